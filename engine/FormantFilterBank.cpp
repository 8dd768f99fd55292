/*
 * Runs five band-pass filters per channel side by side, one per formant, and sums their
 * gain-weighted outputs into one sample per channel. The atomic overload of process loads the
 * shared settings once and passes plain values to the other overload. That overload interpolates
 * formants from the shared table only when position, voice, order or table version change. It
 * recomputes coefficients only for bands whose clamped centre, Q or rate moved, then runs the
 * bands as two four-lane vector steps. prepare sets the rate and clears the filter history.
 */
#include "FormantFilterBank.h"

#include "SimdLanes.h"

#include <algorithm>
#include <cmath>

namespace
{
    // At 48 kHz a 30 kHz request becomes 21600 Hz. A NaN fails both tests and lands on the top.
    float clampCentre (float f, float rate) noexcept
    {
        if (f < 20.0f)
            return 20.0f;
        const float top = 0.45f * rate;
        return f < top ? f : top;
    }

    // The floor keeps alpha finite, and a NaN Q also fails the test and becomes 0.1.
    float clampQ (float q) noexcept
    {
        return q > 0.1f ? q : 0.1f;
    }

    void computeCoefficients (BandPassCoefficients& c, float fc, float q, float rate) noexcept
    {
        const float w0 = (fc * 6.2831855f) / rate;
        const float s = std::sin (w0);
        // For 1000 Hz at 48 kHz, w0 is about 0.1309 and sin about 0.1305, so Q 10 gives alpha
        // about 0.0065. Dividing by a0 gives b0 = alpha / a0 and b1 = 0, which puts unity gain at
        // the centre.
        const float alpha = s / (q + q);
        const float a0 = alpha + 1.0f;
        c.b0 = alpha / a0;
        c.b1 = 0.0f;
        c.b2 = -alpha / a0;
        c.a1 = (std::cos (w0) * -2.0f) / a0;
        c.a2 = (1.0f - alpha) / a0;
    }
}

void makeBandPassCoefficients (BandPassCoefficients& c, float centreHz, float q, double sampleRate) noexcept
{
    const float rate = (float) sampleRate;
    computeCoefficients (c, clampCentre (centreHz, rate), clampQ (q), rate);
}

void FormantFilterBank::prepare (double newSampleRate) noexcept
{
    // Every cached band stores the rate it was built for, so a new rate forces new coefficients on
    // the next sample.
    sampleRate = newSampleRate;
    reset();
}

void FormantFilterBank::reset() noexcept
{
    // Only the filter history is cleared; the caches stay, since they are keyed by their inputs.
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
        // The ids index table rows directly, so -1 becomes 0 and 7 becomes 4.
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
    // Each setting is loaded once per sample, so both channels use the same values.
    process (inL, inR, vowelPosition.load(), voiceTypeIn.load(), order, stretch, outL, outR);
}

void FormantFilterBank::process (float inL, float inR, int position, int type, const int* order,
                                 float stretch, float& outL, float& outR) noexcept
{
    auto& held = formantCache;
    // If a table write lands while interpolating, the older version is cached with newer values,
    // and the next sample interpolates again instead of keeping stale values.
    const unsigned tableVersion = formantsTable.getVersion(); // before the values interpolateFormants reads
    const bool sameFormants = held.valid && position == held.position && type == held.voiceType
                              && std::equal (order, order + 5, held.order) && tableVersion == held.tableVersion;

    if (! sameFormants)
    {
        interpolateFormants (type, position, order, held.formants);
        for (int i = 0; i < numBands; ++i)
            lanes.gain[i] = held.formants[i].gain;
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
        // This is reached when the formants changed or the stretch or rate differ from the last
        // values.
        held.stretch = stretch;
        held.rate = rate;

        for (int i = 0; i < numBands; ++i)
        {
            // Only F1 to F3 follow the stretch: a 400 Hz F1 with stretch 1.5 becomes 600 Hz.
            const float f = i < 3 ? formants[i].frequency * stretch : formants[i].frequency;
            const float fc = clampCentre (f, rate);
            const float q = clampQ (formants[i].q);

            auto& cached = cache[i];
            // The comparison uses clamped values, so two stretches clamped to the same edge reuse
            // the coefficients. The initial -1 entries never match.
            if (! (fc == cached.centre && q == cached.q && rate == cached.rate))
            {
                computeCoefficients (cached.coefficients, fc, q, rate);
                cached.centre = fc;
                cached.q = q;
                cached.rate = rate;

                const auto& c = cached.coefficients;
                lanes.b0[i] = c.b0;
                lanes.b1[i] = c.b1;
                lanes.b2[i] = c.b2;
                lanes.a1[i] = c.a1;
                lanes.a2[i] = c.a2;
            }
        }
    }

    const float inputs[numChannels] = { inL, inR };
    float sums[numChannels];

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& s = state[ch];
        // All four lanes see the same input sample.
        const LaneFloats x = { inputs[ch], inputs[ch], inputs[ch], inputs[ch] };
        float weighted[8];

        // The pass with b = 0 covers bands 0 to 3. The pass with b = 4 covers band 4 plus three
        // spare lanes, whose zero coefficients keep their output at zero.
        for (int b = 0; b < 8; b += 4)
        {
            const LaneFloats x1 = loadLanes (s[0] + b), x2 = loadLanes (s[1] + b);
            const LaneFloats y1 = loadLanes (s[2] + b), y2 = loadLanes (s[3] + b);
            const LaneFloats y = (((loadLanes (lanes.b0 + b) * x + loadLanes (lanes.b1 + b) * x1) + loadLanes (lanes.b2 + b) * x2)
                                  - loadLanes (lanes.a1 + b) * y1) - loadLanes (lanes.a2 + b) * y2;
            // Shifts the history: the input becomes x1, the old x1 becomes x2, the output becomes
            // y1 and the old y1 becomes y2.
            storeLanes (s[0] + b, x);
            storeLanes (s[1] + b, x1);
            storeLanes (s[2] + b, y);
            storeLanes (s[3] + b, y1);
            storeLanes (weighted + b, y * loadLanes (lanes.gain + b));
        }

        // Adding the bands one by one in band order fixes the order of the additions, and the
        // spare lanes are left out.
        float sum = 0.0f;
        for (int i = 0; i < numBands; ++i)
            sum = sum + weighted[i];
        sums[ch] = sum;
    }

    outL = sums[0];
    outR = sums[1];
}
