/*
 * Checks the processor's audible behaviour through RenderHarness. It covers held pitch, vibrato
 * depth, glide shape, formant peaks, vowel modulation, envelope shape and silence, idle stability,
 * soft clipping, mono fold-down, independence across threads, splitting of long blocks and
 * smoother start values. Most tests are tables of cases run in a loop, labelled with SCOPED_TRACE,
 * and each case gets a new harness. The measurements use AudioMeasure spectra and pitch estimates
 * at 48 kHz, usually with attack and detune set to 0, so only the effect under test moves the
 * result.
 */
#include "AudioMeasure.h"
#include "RenderHarness.h"

#include "engine/LfoSineTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace
{
    // Must equal the harness default rate, because pitchOf and the frequency bins are computed
    // with it.
    constexpr double rate = 48000.0;

    double pitchOf (const std::vector<float>& x, int order = 16)
    {
        return AudioMeasure::pitchOf (x, rate, order);
    }

    /** Pitch every hop samples from short windows; returns (time in s of the window centre, Hz). */
    std::vector<std::pair<double, double>> pitchTrack (const std::vector<float>& x, size_t hop = 512, int order = 12)
    {
        std::vector<std::pair<double, double>> track;
        // The window is 2^order samples, 4096 by default or about 85 ms. With the default hop of
        // 512 there is one estimate every 10.7 ms, and a final window that would run past the end
        // is dropped.
        const size_t size = (size_t) 1 << order;
        for (size_t start = 0; start + size <= x.size(); start += hop)
        {
            std::vector<float> frame (x.begin() + (std::ptrdiff_t) start, x.begin() + (std::ptrdiff_t) (start + size));
            track.push_back ({ (double) (start + size / 2) / rate, pitchOf (frame, order) });
        }
        return track;
    }

    /** Restores the process-wide pitch-bend range. */
    struct PitchBendRangeGuard
    {
        ~PitchBendRangeGuard() { globalPitchBendRange = saved; }
        // Captured when the guard is constructed and written back when it is destroyed, so each
        // case starts from the same global range.
        int saved = globalPitchBendRange.load();
    };
}

TEST (Render, HeldNotePitchFollowsNoteDetuneTuneAndBend)
{
    struct Case
    {
        const char* name;
        std::function<void (RenderHarness&)> setUp;
        std::vector<double> expectedHz;
    };

    const Case cases[] = {
        { "A3, first voice start detuned by -0.5 x 1 %", [] (RenderHarness&) {}, { 220.0 * std::pow (2.0, -0.005 / 12.0) } },
        { "A2 without detune", [] (RenderHarness& h) { RenderHarness::set (h.p().detuneParam, 0.0f); h.noteOff (57); h.noteOn (45); },
          { 110.0 } },
        { "tune +50 cents", [] (RenderHarness& h) { RenderHarness::set (h.p().detuneParam, 0.0f); h.p().tune = 0.5f; },
          { 220.0 * std::pow (2.0, 0.5 / 12.0) } },
        { "bend fully down over a range of 7", [] (RenderHarness& h)
          {
              RenderHarness::set (h.p().detuneParam, 0.0f);
              h.p().pbRange = 7;
              h.p().applyPitchBendRange();
              h.pitchWheel (0);
          },
          { 220.0 * std::pow (2.0, -7.0 / 12.0) } },
        { "bend fully up over the default range of 2", [] (RenderHarness& h)
          {
              RenderHarness::set (h.p().detuneParam, 0.0f);
              h.pitchWheel (16383);
          },
          { 220.0 * std::pow (2.0, 2.0 * (8191.0 / 8192.0) / 12.0) } },
        { "two unison voices detuned 100 %: half a semitone either side", [] (RenderHarness& h)
          {
              RenderHarness::set (h.p().detuneParam, 100.0f);
              h.p().unisonVoicesNum = 2;
          },
          { 220.0 * std::pow (2.0, -0.5 / 12.0), 220.0 * std::pow (2.0, 0.5 / 12.0) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PitchBendRangeGuard bendRange;
        RenderHarness h;
        RenderHarness::set (h.p().attackParam, 0.0f);
        h.noteOn (57);
        c.setUp (h);
        h.renderSeconds (1.5);

        const auto held = h.leftBetween (0.1, 1.5);
        const int order = 16;
        const auto power = AudioMeasure::powerSpectrum (held, order);
        // With order 16, each bin is 48000 / 65536, about 0.73 Hz.
        const double binHz = rate / (1 << order);

        // The lowest spectral peak must be the first expected pitch, which rules out any lower
        // component. A tolerance of 2e-4 is about 0.044 Hz at 220 Hz, finer than one bin.
        EXPECT_NEAR (AudioMeasure::lowestPeak (power, binHz), c.expectedHz.front(), c.expectedHz.front() * 2e-4);
        for (double hz : c.expectedHz)
            EXPECT_NEAR (AudioMeasure::peakFrequency (power, rate, order, hz * 0.985, hz * 1.015), hz, hz * 2e-4);
    }
}

TEST (Render, VibratoDepthFollowsLfoAmountWheelAndPressure)
{
    struct Case
    {
        const char* name;
        float lfoAmountPercent;
        std::function<void (RenderHarness&)> setUp;
        // In octaves, so log2 of the highest and lowest pitch relative to 220 Hz can be compared
        // directly.
        double expectedOctaves; // peak deviation either way
    };

    const Case cases[] = {
        { "LFO amount 10 %", 10.0f, [] (RenderHarness&) {}, 0.1 },
        { "mod wheel to LFO 0.25, wheel full", 0.0f, [] (RenderHarness& h) { h.p().mwLfoAmt = 0.25f; h.controller (1, 127); }, 0.25 },
        { "amount 10 % plus pressure to LFO 0.1", 10.0f, [] (RenderHarness& h) { h.p().atLfoAmt = 0.1f; h.pressure (127); }, 0.2 },
        { "LFO to pitch off", 10.0f, [] (RenderHarness& h) { h.p().isLfoPitch = false; }, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderHarness h;
        auto& p = h.p();
        RenderHarness::set (p.attackParam, 0.0f);
        RenderHarness::set (p.detuneParam, 0.0f);
        // At 1 Hz, the 2.1 s measured span holds more than two LFO cycles, so both extremes are
        // tracked.
        RenderHarness::set (p.lfoRateParam, 1.0f);
        RenderHarness::set (p.lfoAmountParam, c.lfoAmountPercent);
        c.setUp (h);
        h.noteOn (57);
        h.renderSeconds (2.3);

        double lowest = 1e9, highest = 0.0;
        for (auto [t, hz] : pitchTrack (h.leftBetween (0.2, 2.3)))
        {
            lowest = std::min (lowest, hz);
            highest = std::max (highest, hz);
        }

        // The tolerance is 0.01 octave plus 3 %. For 0.25 octave, that allows 0.0175.
        EXPECT_NEAR (std::log2 (highest / 220.0), c.expectedOctaves, 0.01 + c.expectedOctaves * 0.03);
        EXPECT_NEAR (std::log2 (220.0 / lowest), c.expectedOctaves, 0.01 + c.expectedOctaves * 0.03);
    }
}

TEST (Render, MonoGlideIsLinearInHertzOverTheGlideTime)
{
    struct Case { float glideMs; bool legato; };
    const Case cases[] = { { 400.0f, false }, { 200.0f, false }, { 400.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "glide " << c.glideMs << " legato " << c.legato);
        RenderHarness h (rate, 480);
        auto& p = h.p();
        p.unisonVoicesNum = 1;
        p.isGlideLegato = c.legato;
        RenderHarness::set (p.attackParam, 0.0f);
        RenderHarness::set (p.detuneParam, 0.0f);
        RenderHarness::set (p.glideParam, c.glideMs);

        h.noteOn (57);
        h.renderSeconds (0.5);          // the first glide (from 0 Hz without legato) is over
        h.noteOn (69);                  // overlapping: glides 220 -> 440 Hz
        h.renderSeconds (0.3 + c.glideMs / 1000.0);

        const double noteTime = 0.5;
        // The window starts 0.1 s before the second note, so track times are offset by 0.1 s,
        // which is subtracted again in the check below.
        const auto track = pitchTrack (h.leftBetween (noteTime - 0.1, noteTime + c.glideMs / 1000.0 + 0.3), 128);

        // Linear in Hz: 275, 330 and 385 Hz are passed at a quarter, half and three quarters of the glide.
        for (double fraction : { 0.25, 0.5, 0.75 })
        {
            // Targets of 275, 330 and 385 Hz, which a glide that is linear in hertz passes at a
            // quarter, half and three quarters of its time.
            const double target = 220.0 + 220.0 * fraction;
            double crossing = -1.0;
            // Interpolates linearly between the two estimates that bracket the target. With a 400
            // ms glide, 330 Hz should be crossed 0.2 s after the note-on.
            for (size_t i = 1; i < track.size() && crossing < 0.0; ++i)
                if (track[i - 1].second < target && track[i].second >= target)
                    crossing = track[i - 1].first + (track[i].first - track[i - 1].first)
                                                     * (target - track[i - 1].second) / (track[i].second - track[i - 1].second);
            // If no crossing was found, crossing stays -1 and this check fails with -1.1.
            EXPECT_NEAR (crossing - 0.1, fraction * c.glideMs / 1000.0, 0.006) << "fraction " << fraction;
        }
        EXPECT_NEAR (track.back().second, 440.0, 1.0);
    }
}

TEST (Render, FirstMonoNoteStartsAtItsPitchLegatoOrNot)
{
    // A voice that has never glided starts its first glide at the target rather than at 0 Hz.
    for (bool legato : { true, false })
    {
        SCOPED_TRACE (legato);
        RenderHarness h (rate, 480);
        auto& p = h.p();
        p.unisonVoicesNum = 1;
        p.isGlideLegato = legato;
        RenderHarness::set (p.attackParam, 0.0f);
        RenderHarness::set (p.detuneParam, 0.0f);
        RenderHarness::set (p.glideParam, 1000.0f);
        h.noteOn (69);
        h.renderSeconds (0.25);
        // With a glide of 1000 ms, a start from 0 Hz would still be far below 440 Hz at 0.1 to
        // 0.25 s.
        EXPECT_NEAR (pitchOf (h.leftBetween (0.1, 0.25), 12), 440.0, 3.0);
    }
}

TEST (Render, VowelSpectralEnvelopePeaksAtTheTableFormants)
{
    struct Case
    {
        const char* name;
        int voiceType;
        float vowelPosition, stretch;
        std::vector<double> formantsHz; // the envelope must peak near each
        // Zero means no bend, and the wheel is not moved.
        int formantBendRange = 0;       // with the pitch wheel fully up
    };

    const Case cases[] = {
        { "Male E",                       1, 400.0f, 1.0f, { 400.0, 1700.0, 2500.0 } },
        { "Female A",                     2, 600.0f, 1.0f, { 850.0, 1220.0, 2810.0 } },
        { "Bass A",                       0, 600.0f, 1.0f, { 600.0, 1040.0, 2250.0 } },
        { "Male halfway from O to I",     1, 100.0f, 1.0f, { 335.0, 1335.0, 2700.0 } },
        { "Monk E, stretch 0.8: F1-F3 move, F4 F5 stay", 4, 400.0f, 0.8f, { 313.0, 1570.0, 2260.0, 3808.0, 4938.0 } },
        { "Monk E, stretch 1.1",          4, 400.0f, 1.1f, { 430.0, 2159.0, 3108.0, 3808.0, 4938.0 } },
        // F4 (3808 Hz) stays too, but the moved F3 right above it is 25 times louder and hides it.
        { "Monk E, wheel up with a formant bend of 7", 4, 400.0f, 1.0f, { 586.0, 2941.0, 4233.0, 4938.0 }, 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderHarness h;
        auto& p = h.p();
        // Noise only: a flat source, so the spectrum is the formant envelope.
        RenderHarness::set (p.oscVolParam, 0.0f);
        RenderHarness::set (p.airParam, 1000.0f);
        RenderHarness::set (p.attackParam, 0.0f);
        RenderHarness::set (p.vowelPosParam, c.vowelPosition);
        RenderHarness::set (p.formantStretchParam, c.stretch);
        p.voiceType = c.voiceType;
        p.pbFormantRange = c.formantBendRange;
        if (c.formantBendRange != 0)
            h.pitchWheel (16383);
        h.noteOn (60);
        // Seeded after the note is queued but before rendering, so every draw for this note comes
        // from the same seed.
        getVoiceRandom().setSeed (1);   // the same noise every run
        h.renderSeconds (2.1);

        const int order = 12;
        // With order 12, each bin is about 11.7 Hz. Smoothing the power spectrum turns the noise
        // into a usable envelope.
        const auto envelope = AudioMeasure::smoothed (AudioMeasure::powerSpectrum (h.leftBetween (0.1, 2.1), order), 2);

        // The envelope's maximum within 7 % of each formant lies within 3 % of it: a peak, not a skirt.
        for (double f : c.formantsHz)
            EXPECT_NEAR (AudioMeasure::peakFrequency (envelope, rate, order, f * 0.93, f * 1.07), f, f * 0.03) << "formant " << f;
    }
}

TEST (Render, WheelPressureAndLfoMoveTheVowelPosition)
{
    struct Case
    {
        const char* name;
        std::function<void (RenderHarness&)> setUp;
        int expectedLowest, expectedHighest; // over the last half second
    };

    const Case cases[] = {
        { "wheel up, vowel amount 0.5: half way from 400 to 800", [] (RenderHarness& h) { h.p().mwVowelAmt = 0.5f; h.controller (1, 127); }, 600, 600 },
        { "wheel up, vowel amount -0.5: half way from 400 to 0", [] (RenderHarness& h) { h.p().mwVowelAmt = -0.5f; h.controller (1, 127); }, 200, 200 },
        { "full pressure, vowel amount 1: 800 beyond", [] (RenderHarness& h) { h.p().atVowelAmt = 1.0f; h.pressure (127); }, 1200, 1200 },
        { "LFO to vowel, depth 0.5 x 2: the whole range", [] (RenderHarness& h)
          {
              h.p().isLfoVowel = true;
              RenderHarness::set (h.p().lfoAmountParam, 50.0f);
              RenderHarness::set (h.p().lfoRateParam, 4.0f);
          }, 0, 800 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 32-sample blocks let the vowel position be read often: 750 blocks of 32 samples cover
        // the last 0.5 s.
        RenderHarness h (rate, 32);
        c.setUp (h);
        h.noteOn (60);
        h.renderSeconds (0.5);

        // Sentinels that any real reading replaces on the first block.
        int lowest = 100000, highest = -100000;
        for (int i = 0; i < 750; ++i)
        {
            h.renderBlock();
            lowest = std::min (lowest, h.p().currentVowelPosition.load());
            highest = std::max (highest, h.p().currentVowelPosition.load());
        }
        // Allows 6 units of vowel position either way for smoother settling and LFO sampling.
        EXPECT_NEAR (lowest, c.expectedLowest, 6);
        EXPECT_NEAR (highest, c.expectedHighest, 6);
    }
}

TEST (Render, AttackIsLinearReleaseFollowsItsCurveThenExactSilence)
{
    RenderHarness h (rate, 480);
    auto& p = h.p();
    RenderHarness::set (p.attackParam, 400.0f);
    RenderHarness::set (p.releaseParam, 800.0f);
    RenderHarness::set (p.detuneParam, 0.0f);

    h.noteOn (81);
    h.renderSeconds (0.6);
    h.noteOff (81);
    h.renderSeconds (1.0);

    const auto& x = h.left;
    auto levelAt = [&] (double t)
    {
        // 600 samples are exactly 11 periods of 880 Hz, so the window holds no partial cycle.
        const auto centre = (size_t) (t * rate), half = (size_t) 300;
        // Takes the RMS of 600 samples centred on t. Every t used here is at least 0.1 s, so
        // centre - half never goes below 0.
        return AudioMeasure::rms (x, centre - half, centre + half);
    };
    const double sustain = AudioMeasure::rms (x, (size_t) (0.45 * rate), (size_t) (0.6 * rate));
    const double e = std::exp (-4.0);
    // Normalised so that progress 0 gives 1 and progress 1 gives 0. At progress 0.5, it gives
    // (e^-2 - e^-4) / (1 - e^-4), about 0.119.
    auto releaseCurve = [e] (double progress) { return (std::exp ((1.0 - progress) * -4.0) - e) / (1.0 - e); };

    // The filters and the oversampler delay the envelope by a few ms: find it where the attack is halfway.
    double delay = 0.0;
    // Steps in 0.5 ms up to 30 ms until the level at 0.2 s plus the delay reaches half the sustain
    // level, which is the midpoint of a linear 400 ms attack.
    while (delay < 0.03 && levelAt (0.2 + delay) < 0.5 * sustain)
        delay += 0.0005;
    EXPECT_LT (delay, 0.015);

    struct Point { double time, expected; };
    const Point points[] = {
        { 0.1, 0.25 }, { 0.3, 0.75 }, { 0.39, 0.975 },             // linear attack over 400 ms
        { 0.6 + 0.2, releaseCurve (0.75) },                        // release: x falls linearly over 800 ms
        { 0.6 + 0.4, releaseCurve (0.5) },
        { 0.6 + 0.6, releaseCurve (0.25) },
    };
    for (const auto& pt : points)
        EXPECT_NEAR (levelAt (pt.time + delay) / sustain, pt.expected, 0.015) << "at " << pt.time << " s";

    // The voice is idle 800 ms after the note-off; from the next block on the output is exactly 0.
    const auto silentFrom = (size_t) ((0.6 + 0.8) * rate) + 480;
    // The tail from about 1.31 s to 1.39 s must still be non-zero, so the silence that follows
    // comes from the voice ending and not from an earlier fade to nothing.
    EXPECT_GT (AudioMeasure::rms (x, silentFrom - 4800, silentFrom - 960), 0.0);
    EXPECT_TRUE (std::all_of (x.begin() + (std::ptrdiff_t) silentFrom, x.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_TRUE (std::all_of (p.voices.begin(), p.voices.end(), [] (const SynthVoice& v) { return v.isIdle(); }));
}

TEST (Render, NothingMovesWhileEveryVoiceIsIdle)
{
    RenderHarness h;
    auto& p = h.p();
    // A release of 0 lets the voice go idle within the block after the note-off, which renderBlock
    // renders.
    RenderHarness::set (p.releaseParam, 0.0f);
    h.noteOn (60);
    h.renderSeconds (0.1);
    h.noteOff (60);
    h.renderBlock();

    // Collects the formant filter states, the low-cut and high-cut filter states, six smoother
    // values, the LFO phase and envelope level, the clip hold counter, the vowel position and the
    // smoothed bend, all as floats for one exact comparison.
    auto snapshot = [&p]
    {
        std::vector<float> s;
        for (auto& channel : p.formantBank.state)
            for (auto& band : channel)
                s.insert (s.end(), std::begin (band), std::end (band));
        for (auto* bank : { &p.lowCutLeft, &p.lowCutRight, &p.highCutLeft, &p.highCutRight })
            for (auto& f : *bank)
                s.push_back (f.state);
        for (auto* sm : { &p.highCutSmoother, &p.lowCutSmoother, &p.vowelSmoother, &p.formantStretchSmoother,
                          &p.mwVowelSmoother, &p.pitchBendSmoother })
            s.push_back (sm->getCurrentValue());
        s.push_back (p.globalLfo.phase);
        s.push_back (p.globalLfoEnvelope.level);
        s.push_back ((float) p.clipHoldCounter);
        s.push_back ((float) p.currentVowelPosition.load());
        s.push_back (p.smoothedPitchBend);
        return s;
    };

    const auto before = snapshot();
    const auto renderedBefore = h.left.size();

    // Changes that would move the smoothers and filters if any processing ran while every voice is
    // idle.
    RenderHarness::set (p.vowelPosParam, 100.0f);
    RenderHarness::set (p.lowCutParam, 2000.0f);
    h.controller (1, 127);
    h.pitchWheel (0);
    h.render (4800);

    // Exact float equality: not even a rounding-level drift is allowed.
    EXPECT_EQ (snapshot(), before);
    EXPECT_TRUE (std::all_of (h.left.begin() + (std::ptrdiff_t) renderedBefore, h.left.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_TRUE (std::all_of (h.right.begin() + (std::ptrdiff_t) renderedBefore, h.right.end(), [] (float v) { return v == 0.0f; }));
}

TEST (SoftClip, CurveAndHold)
{
    Torvin_HalcyraAudioProcessor p;
    p.prepareToPlay (44100.0, 64);
    EXPECT_EQ (p.clipHoldSamples, 11760);

    struct Case { float in, out, tolerance; };
    const Case cases[] = {
        { 1.7f,   1.7f,    0.0f },     // untouched from -2.2 to 1.8
        { -2.1f,  -2.1f,   0.0f },
        { 1.8f,   1.8f,    1e-6f },
        { 1.9f,   1.8924f, 1e-4f },
        { -2.3f,  -2.2924f, 1e-4f },
        { 50.0f,  2.0f,    1e-5f },    // the ceiling
        { -50.0f, -2.4f,   1e-5f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (p.softClip (c.in), c.out, c.tolerance) << "in " << c.in;

    // Both channels count down one hold: 11760 unclipped values keep the flag, the next clears it.
    p.softClip (3.0f);
    for (int i = 0; i < 11760; ++i)
    {
        p.softClip (0.0f);
        ASSERT_TRUE (p.clipActive) << i;
    }
    p.softClip (0.0f);
    EXPECT_FALSE (p.clipActive);
}

TEST (SoftClip, LoudUnisonLightsTheClipFlag)
{
    RenderHarness h;
    auto& p = h.p();
    p.unisonVoicesNum = 8;
    RenderHarness::set (p.attackParam, 0.0f);
    h.noteOn (48);
    h.renderBlock();
    // Eight unison voices at full level are expected to clip within the first block.
    EXPECT_TRUE (p.clipIndicator.load());

    // Quiet: the flag clears once the hold of 1/60 s has run out.
    RenderHarness::set (p.oscVolParam, 100.0f);
    // 0.05 s is 2400 samples, rendered as 5 blocks of 512.
    h.renderSeconds (0.05);
    EXPECT_FALSE (p.clipIndicator.load());
}

TEST (Render, MonoOutputIsTheMidOfBothSides)
{
    // Spread 100 with every voice panned hard right: a left-only mono output would be all but silent.
    auto play = [] (int channels)
    {
        RenderHarness h (rate, 256, channels);
        auto& p = h.p();
        // Confirms that the harness's mono layout request really gave a one-channel output.
        EXPECT_EQ (p.getTotalNumOutputChannels(), channels);
        RenderHarness::set (p.attackParam, 10.0f);
        RenderHarness::set (p.spreadParam, 100.0f);
        h.noteOn (57);
        h.noteOn (64);

        // Start the notes in a block of no samples, then put their random pans hard right.
        juce::AudioBuffer<float> empty (channels, 0);
        // A block of 0 samples hands the note-ons to the voices without rendering, so their pans
        // can be overridden before any audio exists.
        p.processBlock (empty, h.midi);
        h.midi.clear();
        for (auto& voice : p.voices)
        {
            voice.panPosition = 1.0f;
            voice.cachedSpread = -1.0f;
            voice.updatePanGains();
        }
        h.renderSeconds (0.2);
        return std::make_pair (h.left, h.right);
    };

    const auto mono = play (1).first;
    const auto [left, right] = play (2);
    ASSERT_EQ (mono.size(), left.size());
    for (size_t i = 0; i < mono.size(); ++i)
        ASSERT_EQ (mono[i], (left[i] + right[i]) * 0.5f) << i;

    const auto n = mono.size();
    // Everything is panned hard right, so the left channel must be under a thousandth of the right
    // channel's RMS.
    EXPECT_LT (AudioMeasure::rms (left, 0, n), 0.001 * AudioMeasure::rms (right, 0, n));
    EXPECT_GT (AudioMeasure::rms (mono, 0, n), 0.4 * AudioMeasure::rms (right, 0, n));
}

TEST (Render, TwoInstancesOnTwoThreadsRenderAsIfAlone)
{
    // Air 0 and spread 0 make the output independent of the random pan and noise draws.
    auto perform = [] (int which)
    {
        RenderHarness h (rate, 128);
        auto& p = h.p();
        RenderHarness::set (p.attackParam, 5.0f);
        if (which == 0)
        {
            for (int n : { 48, 55, 64, 71 })
                h.noteOn (n);
        }
        else
        {
            p.unisonVoicesNum = 4;
            p.voiceType = 2;
            p.isLfoVowel = true;
            p.isLfoFormant = true;
            RenderHarness::set (p.lfoAmountParam, 20.0f);
            RenderHarness::set (p.detuneParam, 30.0f);
            h.noteOn (60);
        }
        for (int i = 0; i < 20; ++i)
        {
            h.renderSeconds (0.01);
            // A new note every 10 ms, 20 times per run, so both threads keep starting voices.
            h.noteOn (60 + i % 12);   // keeps the note-on counter busy on both threads
        }
        return h.left;
    };

    // The reference renders run one after the other on the test thread, with nothing running
    // alongside them.
    const auto aloneA = perform (0), aloneB = perform (1);

    for (int round = 0; round < 3; ++round)
    {
        // A third thread keeps refilling the shared sine table, as other instances' prepareToPlay would.
        std::atomic<bool> done { false };
        // Loops until both render threads have been joined, so the refilling overlaps the whole of
        // both renders.
        std::thread refill ([&] { while (! done) fillLfoSineTable(); });

        std::vector<float> a, b;
        std::thread ta ([&] { a = perform (0); });
        std::thread tb ([&] { b = perform (1); });
        ta.join();
        tb.join();
        done = true;
        refill.join();

        // Whole vectors compared bit for bit, in each of three rounds.
        EXPECT_EQ (a, aloneA);
        EXPECT_EQ (b, aloneB);
    }
}

TEST (Render, BlockLongerThanPreparedRendersTheSameInPieces)
{
    // The voices read the vibrato depth and the bend as the previous block left them; a block
    // split into pieces must not let them see values from inside the block. So the wheel, the
    // pressure and the bend move here while vibrato, LFO envelope and formant routes run.
    auto play = [] (int preparedSize)
    {
        Torvin_HalcyraAudioProcessor p;
        // The buffer below always holds 512 samples, so with a prepared size of 100 or 1 each
        // processBlock call gets a block longer than it was prepared for.
        p.prepareToPlay (rate, preparedSize);
        RenderHarness::set (p.attackParam, 5.0f);
        RenderHarness::set (p.lfoAmountParam, 30.0f);
        p.mwLfoAmt = 0.8f;
        p.atVowelAmt = 0.5f;
        p.isLfoEnv = true;
        p.isLfoVowel = true;
        p.isLfoFormant = true;
        p.pbFormantRange = 7;
        p.lfoEnvDelayTimeMs = 0.0f;

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, 512);
        for (int i = 0; i < 12; ++i)
        {
            juce::MidiBuffer midi;
            if (i == 0)
            {
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
            }
            // The values change every block. For example, i = 4 gives a controller value of 148 %
            // 128 = 20, and i = 6 gives a bend of 18006 % 16384 = 1622.
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (i * 37) % 128), 0);
            midi.addEvent (juce::MidiMessage::channelPressureChange (1, (i * 53) % 128), 0);
            midi.addEvent (juce::MidiMessage::pitchWheel (1, (i * 3001) % 16384), 0);
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + 512);
        }
        return out;
    };

    const auto whole = play (512);
    // Must match the 512-prepared render exactly, bit for bit.
    EXPECT_EQ (play (100), whole);
    EXPECT_EQ (play (1), whole);
}

TEST (Render, At192kHzBlocksOfOneSampleRenderAsOneLongBlock)
{
    auto play = [] (int blockSize)
    {
        // No vibrato: the voices of a first block read the depth before any post chain ran, so
        // a vibrato would start one block late, and the block size would show.
        RenderHarness h (192000.0, blockSize);
        RenderHarness::set (h.p().attackParam, 5.0f);
        RenderHarness::set (h.p().detuneParam, 30.0f);
        RenderHarness::set (h.p().vowelPosParam, 650.0f);
        for (int n : { 48, 55, 64 })
            h.noteOn (n);
        // At 192 kHz, 9600 samples is 9600 blocks of 1 or exactly 20 blocks of 480, so both
        // lengths match.
        h.render (9600);   // 50 ms
        return h.left;
    };

    const auto single = play (1);
    ASSERT_EQ (single.size(), 9600u);
    EXPECT_EQ (single, play (480));
    // The second half must carry signal, so the equality above does not pass on silence.
    EXPECT_GT (AudioMeasure::rms (single, 4800, 9600), 0.01);
}

TEST (Render, RestoredStateStartsTheMainSmoothersAtItsValues)
{
    struct Case { bool restored; float highCut, lowCut, vowel, stretch; };
    const Case cases[] = {
        { false, 20000.0f, 20.0f, 400.0f, 1.0f },     // a fresh instance starts at the defaults
        { true,  5000.0f,  200.0f, 100.0f, 2.0f },    // a restored one where the state put the parameters
    };

    for (const auto& c : cases)
    {
        // A bare processor without a harness, so the parameters can be set before prepareToPlay
        // reads them.
        Torvin_HalcyraAudioProcessor p;
        RenderHarness::set (p.highCutParam, 5000.0f);
        RenderHarness::set (p.lowCutParam, 200.0f);
        RenderHarness::set (p.vowelPosParam, 100.0f);
        RenderHarness::set (p.formantStretchParam, 2.0f);
        // Set directly, standing in for a state load, before prepareToPlay decides where the
        // smoothers start.
        p.stateLoaded = c.restored;
        p.prepareToPlay (rate, 256);

        // Exact equality: each smoother must start at its value and not ramp toward it.
        EXPECT_EQ (p.highCutSmoother.getCurrentValue(), c.highCut);
        EXPECT_EQ (p.lowCutSmoother.getCurrentValue(), c.lowCut);
        EXPECT_EQ (p.vowelSmoother.getCurrentValue(), c.vowel);
        EXPECT_EQ (p.formantStretchSmoother.getCurrentValue(), c.stretch);
        // Only the high-cut smoother is checked for being still.
        EXPECT_FALSE (p.highCutSmoother.isSmoothing());
    }
}
