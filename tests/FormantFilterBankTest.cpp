/*
 * Tests the band-pass coefficient builder, the formant filter bank and the one-pole filter against
 * exact or measured expectations. The helpers evaluate a biquad's frequency response, swap one row
 * of the process-wide formant table for a test and restore it, and hold the atomic controls that
 * the bank reads on each call to process. The filter-bank tests drive process one sample at a time
 * and then measure the output's spectrum, compare it bit for bit with a per-sample reference, or
 * compare two renders. The one-pole tests check the coefficient after each setter, and the settled
 * output of a DC input.
 */
#include "engine/FormantFilterBank.h"
#include "engine/OnePoleFilter.h"

#include "AudioMeasure.h"
#include "FormantTableGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <vector>

namespace
{
    // Evaluates H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) in double precision at
    // z^-1 = e^(-j 2π hz / rate). For example, hz = rate / 4 gives z1 = -j and z2 = -1, so its
    // magnitude is the filter's gain at that frequency.
    std::complex<double> responseOf (const BandPassCoefficients& c, double hz, double rate)
    {
        const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate);
        const auto z2 = z1 * z1;
        return ((double) c.b0 + (double) c.b1 * z1 + (double) c.b2 * z2) / (1.0 + (double) c.a1 * z1 + (double) c.a2 * z2);
    }

    // Exact float equality, because a clamped request must build the very same coefficients as the
    // already-clamped values.
    bool sameCoefficients (const BandPassCoefficients& a, const BandPassCoefficients& b)
    {
        return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
    }

    /** Puts one row of the process-wide table to test values and restores the table afterwards. */
    struct TableRowOverride
    {
        // Saves the whole live table first, then writes frequency, gain and q into parameter slots
        // 0, 1 and 2 of each of the five formants in the row.
        TableRowOverride (int voiceType, int vowelId, const std::array<Formant, 5>& row)
        {
            copyFormantsTable (saved.data());
            for (int f = 0; f < 5; ++f)
            {
                formantsTable.set (voiceType, vowelId, f, 0, row[(size_t) f].frequency);
                formantsTable.set (voiceType, vowelId, f, 1, row[(size_t) f].gain);
                formantsTable.set (voiceType, vowelId, f, 2, row[(size_t) f].q);
            }
        }

        // Writes every saved value back by its flat index, so any edit made to the live table
        // while the override lives is undone, not just this row.
        ~TableRowOverride()
        {
            for (int i = 0; i < FormantsTableLayout::numValues; ++i)
                formantsTable.set (i, saved[(size_t) i]);
        }

        // The live table as copyFormantsTable returns it, in the flat order that
        // FormantsTableLayout uses.
        std::array<float, FormantsTableLayout::numValues> saved;
    };

    // Controls are atomics because process takes them by reference. The defaults are position 0,
    // voice type 1 and the identity vowel order.
    struct BankInputs
    {
        std::atomic<int> position { 0 };
        std::atomic<int> voiceType { 1 };
        std::array<std::atomic<int>, 5> order { { { 0 }, { 1 }, { 2 }, { 3 }, { 4 } } };
    };
}

TEST (BandPassCoefficients, ClampsCentreAndQAndPeaksAtUnitGain)
{
    // Each case pairs a raw request with the centre and Q it should end up at after clamping; both
    // must give identical coefficients.
    struct Case { float centre, q; double rate; float effectiveCentre, effectiveQ; };
    const Case cases[] = {
        { 1000.0f,  5.0f,   44100.0, 1000.0f,  5.0f },
        { 15.0f,    5.0f,   44100.0, 20.0f,    5.0f },  // below 20 Hz is held at 20 Hz
        { 30000.0f, 5.0f,   44100.0, 19845.0f, 5.0f },  // 0.45 x rate is the top
        { 30000.0f, 5.0f,   96000.0, 30000.0f, 5.0f },
        { 2500.0f,  0.05f,  48000.0, 2500.0f,  0.1f },  // Q is raised to 0.1
        { 2500.0f,  30.0f,  48000.0, 2500.0f,  30.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "centre " << c.centre << " q " << c.q << " rate " << c.rate);
        BandPassCoefficients got, expected;
        makeBandPassCoefficients (got, c.centre, c.q, c.rate);
        makeBandPassCoefficients (expected, c.effectiveCentre, c.effectiveQ, c.rate);
        EXPECT_TRUE (sameCoefficients (got, expected));
        // Only b0 and b2 weight the input, so the numerator is b0 + b2 z^-2.
        EXPECT_EQ (got.b1, 0.0f);

        // The response at the clamped centre must be unity gain to within 0.001.
        EXPECT_NEAR (std::abs (responseOf (got, c.effectiveCentre, c.rate)), 1.0, 1e-3);
        // Half power about centre / 2Q either side, while the centre is far from Nyquist.
        const double half = c.effectiveCentre / c.effectiveQ / 2.0;
        // Runs only for Q above 2 with the centre below rate / 8. The 1000 Hz, Q 5 case checks
        // 1100 Hz, and the 20 Hz case checks 22 Hz. The 19845 Hz, 30000 Hz and Q 0.1 cases skip
        // it.
        if (c.effectiveQ > 2.0f && c.effectiveCentre < c.rate / 8.0)
        {
            EXPECT_NEAR (std::abs (responseOf (got, c.effectiveCentre + half, c.rate)), std::sqrt (0.5), 0.05);
        }
    }
}

TEST (FormantFilterBank, EachBandPeaksAtItsStretchedCentreWithItsTableGain)
{
    // Male (type 1), vowel O (position 0 of the default order): one band sounds at a time.
    const float rate = 44100.0f;
    // Each case gives one band a gain of 0.5 and the others 0, so the impulse response holds a
    // single peak.
    const std::array<float, 5> centres { 60.0f, 700.0f, 3000.0f, 3600.0f, 4500.0f };

    // For bands 0 to 2 the expected frequency is centre × stretch, held between 20 Hz and 0.45 ×
    // rate. For example, 3000 × 8 = 24000 comes down to 19845; bands 3 and 4 keep their table
    // centre.
    struct Case { int band; float stretch; float expectedHz; };
    const Case cases[] = {
        { 0, 1.0f,  60.0f },
        { 0, 2.0f,  120.0f },
        { 0, 0.25f, 20.0f },     // 15 Hz is held at 20 Hz
        { 1, 0.5f,  350.0f },
        { 2, 4.0f,  12000.0f },
        { 2, 8.0f,  19845.0f },  // held below 0.45 x rate
        { 3, 4.0f,  3600.0f },   // F4 and F5 ignore the stretch
        { 4, 0.25f, 4500.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "band " << c.band << " stretch " << c.stretch);
        std::array<Formant, 5> row;
        for (int f = 0; f < 5; ++f)
            row[(size_t) f] = { centres[(size_t) f], f == c.band ? 0.5f : 0.0f, 10.0f };
        // The override lasts for this iteration only, so the next case starts from the restored
        // table.
        TableRowOverride table (1, 0, row);

        FormantFilterBank bank;
        bank.prepare (rate);
        BankInputs in;

        // 2^16 = 65536 samples give spectral bins about 44100 / 65536 ≈ 0.67 Hz apart.
        constexpr int order = 16;
        std::vector<float> left (1 << order), right (1 << order);
        for (size_t i = 0; i < left.size(); ++i)
            bank.process (i == 0 ? 1.0f : 0.0f, 0.0f, in.position, in.voiceType, in.order, c.stretch, left[i], right[i]);

        // Silent right input must give exact zeros on the right output, so the channels do not
        // feed each other.
        EXPECT_TRUE (std::all_of (right.begin(), right.end(), [] (float v) { return v == 0.0f; }));

        const auto power = AudioMeasure::powerSpectrum (left, order, false);
        const double peak = AudioMeasure::peakFrequency (power, rate, order, 10.0, 21000.0);
        // The tolerance is 0.5 % plus 0.5 Hz; for example, 0.6 Hz at 20 Hz and 60.5 Hz at 12000
        // Hz.
        EXPECT_NEAR (peak, c.expectedHz, c.expectedHz * 0.005 + 0.5);
        // A unity-gain peak times the table gain of 0.5, with every other band silenced by gain 0.
        EXPECT_NEAR (AudioMeasure::magnitudeAt (left, c.expectedHz, rate), 0.5, 0.01);
    }
}

TEST (FormantFilterBank, ReusedCoefficientsGiveTheSameSamplesAsRecomputingEverySample)
{
    FormantFilterBank bank;
    bank.prepare (48000.0);
    BankInputs in;
    in.voiceType = 2;

    // Per channel and band: x[n-1], x[n-2], y[n-1], y[n-2], updated in that order below.
    float refState[2][5][4] {};
    // A fixed seed makes the positions and input noise the same on every run.
    juce::Random random (7);

    // Restores the table after the edits made at samples 1200 and 2600.
    FormantTableGuard tableGuard;

    for (int i = 0; i < 4000; ++i)
    {
        // Hold the position and stretch for stretches of samples, then move them.
        if (i % 500 == 0)
            in.position = random.nextInt (801);

        // While the position holds, the table is edited or the vowels reordered: the bank
        // must not keep the formants it found before.
        if (i == 1200 || i == 2600)
            for (int v = 0; v < 5; ++v)
            {
                // Scales F2 frequency by 1.1 and F5 gain by 0.5 for every vowel of voice type 2.
                formantsTable.set (2, v, 1, 0, formantsTable.get (2, v, 1, 0) * 1.1f);
                formantsTable.set (2, v, 4, 1, formantsTable.get (2, v, 4, 1) * 0.5f);
            }
        if (i == 3300)
        {
            // Swaps vowels 1 and 2 in the order without moving the position.
            in.order[1] = 2;
            in.order[2] = 1;
        }
        // Stretch is 1 for 700 samples, then ramps each sample for the next 700. For example, at i
        // = 700 it is 0.5 + 0.21 = 0.71, so coefficients there cannot be reused from the previous
        // sample.
        const float stretch = (i / 700) % 2 == 0 ? 1.0f : 0.5f + (float) i * 0.0003f;
        const float xL = random.nextFloat() * 2.0f - 1.0f, xR = random.nextFloat() * 2.0f - 1.0f;

        float oL, oR;
        bank.process (xL, xR, in.position, in.voiceType, in.order, stretch, oL, oR);

        int order[5];
        for (int v = 0; v < 5; ++v)
            order[v] = in.order[(size_t) v];
        Formant formants[5];
        // The reference recomputes the formants and coefficients from scratch on every sample.
        interpolateFormants (2, in.position.load(), order, formants);
        float sums[2] = { 0.0f, 0.0f };
        for (int b = 0; b < 5; ++b)
        {
            BandPassCoefficients c;
            // Only the first three bands take the stretch, as the filter bank applies it.
            makeBandPassCoefficients (c, b < 3 ? formants[b].frequency * stretch : formants[b].frequency, formants[b].q, 48000.0);
            const float x[2] = { xL, xR };
            for (int ch = 0; ch < 2; ++ch)
            {
                auto* s = refState[ch][b];
                // The brackets fix the order of float operations, which the exact comparison below
                // requires.
                const float y = (((c.b0 * x[ch] + c.b1 * s[0]) + c.b2 * s[1]) - c.a1 * s[2]) - c.a2 * s[3];
                s[1] = s[0]; s[0] = x[ch]; s[3] = s[2]; s[2] = y;
                // Gain is applied after filtering, and bands are summed in index order.
                sums[ch] = sums[ch] + y * formants[b].gain;
            }
        }

        // ASSERT stops at the first differing sample, so the report names where the two first
        // diverge.
        ASSERT_EQ (oL, sums[0]) << "sample " << i;
        ASSERT_EQ (oR, sums[1]) << "sample " << i;
    }
}

TEST (FormantFilterBank, VowelOrderOutsideTheTableReadsTheNearestVowel)
{
    auto render = [] (int lastVowel)
    {
        FormantFilterBank bank;
        bank.prepare (44100.0);
        BankInputs in;
        // Position 800 is the end of the range, so only order[4] decides the vowel heard.
        in.position = 800;
        in.order[4] = lastVowel;
        std::vector<float> out;
        for (int i = 0; i < 256; ++i)
        {
            float l, r;
            bank.process (i == 0 ? 1.0f : 0.0f, 0.0f, in.position, in.voiceType, in.order, 1.0f, l, r);
            out.push_back (l);
        }
        return out;
    };

    // Vowel index 7 must read vowel 4, and -3 must read vowel 0; the renders are compared sample
    // for sample.
    EXPECT_EQ (render (7), render (4));
    EXPECT_EQ (render (-3), render (0));
}

TEST (OnePoleFilter, CoefficientFollowsCutoffAndRate)
{
    struct Case { double rate; float cutoff; float expectedAlpha; };
    const Case cases[] = {
        { 44100.0, 20.0f,    0.0028414f },
        { 44100.0, 20000.0f, 0.7402272f },
        { 48000.0, 1000.0f,  0.1157483f },
    };

    for (const auto& c : cases)
    {
        OnePoleFilter f;
        f.setSampleRate (c.rate);
        f.setCutoff (c.cutoff);
        // alpha is read through its atomic, as the audio thread would read it.
        EXPECT_NEAR (f.alpha.load(), c.expectedAlpha, 1e-6f);
    }

    // A fresh filter's alpha of 1 is not derived from its 5000 Hz, so setting 5000 Hz must compute it.
    OnePoleFilter fresh;
    // The fresh filter's alpha starts at 1 even though its cutoff is already 5000 Hz.
    EXPECT_EQ (fresh.alpha.load(), 1.0f);
    fresh.setCutoff (5000.0f);
    // Setting the cutoff it already holds must still recompute alpha.
    EXPECT_NEAR (fresh.alpha.load(), 0.4160172f, 1e-6f);
}

TEST (OnePoleFilter, HighPassRemovesDcAndLowPassKeepsIt)
{
    OnePoleFilter lp, hp;
    for (auto* f : { &lp, &hp })
    {
        f->setSampleRate (48000.0);
        f->setCutoff (20.0f);
    }

    // One second at 48000 Hz with a 20 Hz cutoff gives both filters time to settle on the constant
    // input of 1.
    float low = 0.0f, high = 1.0f;
    for (int i = 0; i < 48000; ++i)
    {
        low = lp.processLowPass (1.0f);
        high = hp.processHighPass (1.0f);
    }
    // The low-pass settles at the DC level and the high-pass output decays to 0.
    EXPECT_NEAR (low, 1.0f, 1e-4f);
    EXPECT_NEAR (high, 0.0f, 1e-4f);
}
