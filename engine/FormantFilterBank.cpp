#include "FormantFilterBank.h"

#include <algorithm>
#include <cmath>

namespace
{
    float clampCentre (float f, float rate) noexcept
    {
        if (f < 20.0f)
            return 20.0f;
        const float top = 0.45f * rate;
        return f < top ? f : top;
    }

    float clampQ (float q) noexcept
    {
        return q > 0.1f ? q : 0.1f;
    }

    void computeCoefficients (BandPassCoefficients& c, float fc, float q, float rate) noexcept
    {
        const float w0 = (fc * 6.2831855f) / rate;
        const float s = std::sin (w0);
        const float alpha = s / (q + q);
        const float a0 = alpha + 1.0f;
        c.b0 = alpha / a0;
        c.b1 = 0.0f;
        c.b2 = -alpha / a0;
        c.a1 = (std::cos (w0) * -2.0f) / a0;
        c.a2 = (1.0f - alpha) / a0;
    }

    float runBand (const BandPassCoefficients& c, float* s, float x) noexcept
    {
        const float y = (((c.b0 * x + c.b1 * s[0]) + c.b2 * s[1]) - c.a1 * s[2]) - c.a2 * s[3];
        s[1] = s[0];
        s[0] = x;
        s[3] = s[2];
        s[2] = y;
        return y;
    }
}

void makeBandPassCoefficients (BandPassCoefficients& c, float centreHz, float q, double sampleRate) noexcept
{
    const float rate = (float) sampleRate;
    computeCoefficients (c, clampCentre (centreHz, rate), clampQ (q), rate);
}

void FormantFilterBank::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void FormantFilterBank::reset() noexcept
{
    for (auto& channel : state)
        for (auto& band : channel)
            for (auto& v : band)
                v = 0.0f;
}

void FormantFilterBank::readVowelOrder (const std::array<std::atomic<int>, 5>& vowelOrder, int* order) noexcept
{
    for (int i = 0; i < 5; ++i)
    {
        const int v = vowelOrder[(size_t) i].load();
        order[i] = v < 0 ? 0 : (v > 4 ? 4 : v);
    }
}

void FormantFilterBank::process (float inL, float inR,
                                 const std::atomic<int>& vowelPosition,
                                 const std::atomic<int>& voiceTypeIn,
                                 const std::array<std::atomic<int>, 5>& vowelOrderIn,
                                 float stretch,
                                 float& outL, float& outR) noexcept
{
    int order[5];
    readVowelOrder (vowelOrderIn, order);
    process (inL, inR, vowelPosition.load(), voiceTypeIn.load(), order, stretch, outL, outR);
}

void FormantFilterBank::process (float inL, float inR, int position, int type, const int* order,
                                 float stretch, float& outL, float& outR) noexcept
{
    auto& held = formantCache;
    const unsigned tableVersion = formantsTable.getVersion(); // before the values interpolateFormants reads
    const bool sameFormants = held.valid && position == held.position && type == held.voiceType
                              && std::equal (order, order + 5, held.order) && tableVersion == held.tableVersion;

    if (! sameFormants)
    {
        interpolateFormants (type, position, order, held.formants);
        held.valid = true;
        held.position = position;
        held.voiceType = type;
        std::copy (order, order + 5, held.order);
        held.tableVersion = tableVersion;
    }

    const auto* formants = held.formants;
    const float rate = (float) sampleRate;

    // A NaN stretch never compares equal, so it takes the full path every time, as it always did.
    if (! (sameFormants && stretch == held.stretch && rate == held.rate))
    {
        held.stretch = stretch;
        held.rate = rate;

        for (int i = 0; i < numBands; ++i)
        {
            const float f = i < 3 ? formants[i].frequency * stretch : formants[i].frequency;
            const float fc = clampCentre (f, rate);
            const float q = clampQ (formants[i].q);

            auto& cached = cache[i];
            if (! (fc == cached.centre && q == cached.q && rate == cached.rate))
            {
                computeCoefficients (cached.coefficients, fc, q, rate);
                cached.centre = fc;
                cached.q = q;
                cached.rate = rate;
            }
        }
    }

    float sumL = 0.0f, sumR = 0.0f;

    for (int i = 0; i < numBands; ++i)
    {
        const auto& c = cache[i].coefficients;
        sumL = sumL + runBand (c, state[0][i], inL) * formants[i].gain;
        sumR = sumR + runBand (c, state[1][i], inR) * formants[i].gain;
    }

    outL = sumL;
    outR = sumR;
}
