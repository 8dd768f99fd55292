/*
 * Unit tests of SynthVoice against a fixture that plays the processor's part: it owns the atomics
 * and plain floats that a voice holds pointers to, builds voices from them and changes them
 * between samples. Voices count their times at eight times the 44.1 kHz host rate, so one
 * millisecond is 352.8 samples. Tests start notes through start, render with renderOne (a
 * frequency update, then one sample) and read the voice's stage, level, phase, pan, LFO and glide
 * fields directly. The process-wide pitch-bend range is set to 2 for each test and restored
 * afterwards.
 */
#include "engine/FormantsTable.h"
#include "engine/LfoSineTable.h"
#include "engine/SynthVoice.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double hostRate = 44100.0;
    // setSampleRate is given the host rate, but stage lengths are counted at this rate: 10 ms is
    // 0.010 × 352800 = 3528 samples.
    constexpr double voiceRate = hostRate * 8.0;

    // The release shape as a function of the release level x; subtracting e^-4 and dividing by 1 -
    // e^-4 makes releaseCurve (1) = 1 and releaseCurve (0) = 0 exactly. It checks that a release
    // started mid-attack picks the level whose curve value equals the old loudness.
    float releaseCurve (float x)
    {
        const float e = std::exp (-4.0f);
        return (std::exp ((1.0f - x) * -4.0f) - e) / (1.0f - e);
    }

    /** The twenty processor members a voice reads, at the processor's defaults,
        plus one voice bound to them at 44.1 kHz. Noise off so renders are repeatable. */
    struct VoiceFixture : ::testing::Test
    {
        // These members are declared before voice because voice's initializer calls settings(),
        // which takes their addresses, and members are initialised in declaration order.
        std::atomic<float> attackMs { 200.0f }, releaseMs { 1500.0f };
        std::atomic<float> velocitySensitivityAmount { 0.0f };
        std::atomic<float> detuneDepth { 0.01f }, spreadDepth { 0.0f };
        float lfoDepth = 0.0f, modLfoDepth = 0.0f, smoothedPitchBend = 0.0f;
        std::atomic<float> lfoEnvDelayTimeMs { 400.0f }, lfoEnvAttackTimeMs { 200.0f }, lfoEnvReleaseTimeMs { 1000.0f };
        std::atomic<bool> isLfoPitch { true }, isLfoEnv { false }, isLfoKbReset { false };
        std::atomic<float> lfoPhase { 0.0f };
        std::atomic<float> oscGain { 1.0f }, airGain { 0.0f }, tune { 0.0f };
        std::atomic<int> panSide { 1 };
        std::atomic<bool> isGlideLegato { false };

        int savedBendRange = 0;

        // The pointers must follow the order of SynthVoice::Settings' fields, because the braces
        // fill it by position.
        SynthVoice::Settings settings()
        {
            return { &attackMs, &releaseMs, &velocitySensitivityAmount, &detuneDepth, &spreadDepth,
                     &lfoDepth, &modLfoDepth, &smoothedPitchBend, &lfoEnvDelayTimeMs, &lfoEnvAttackTimeMs,
                     &lfoEnvReleaseTimeMs, &isLfoPitch, &isLfoEnv, &isLfoKbReset, &lfoPhase,
                     &oscGain, &airGain, &tune, &panSide, &isGlideLegato };
        }

        SynthVoice voice { settings() };

        // The bend range is saved here and restored in TearDown because it outlives the test;
        // range 2 makes a full bend two semitones. The LFO table is filled before any voice
        // renders.
        void SetUp() override
        {
            savedBendRange = globalPitchBendRange.load();
            globalPitchBendRange.store (2);
            fillLfoSineTable();
            voice.setSampleRate (hostRate);
        }

        void TearDown() override { globalPitchBendRange.store (savedBendRange); }

        // Follows the steps of a note start: pan, base frequency from the note number (69 gives
        // 440 Hz, 45 gives 110 Hz), no detune, then startNote.
        void start (SynthVoice& v, int note = 69, float velocity = 1.0f, bool legato = false)
        {
            v.randomisePan();
            v.setBaseFrequency (440.0f * std::pow (2.0f, (float) (note - 69) / 12.0f));
            v.setDetuneOffset (0.0f);
            v.startNote (note, velocity, legato);
        }

        // The frequency is recomputed from the shared settings before each sample, so a change
        // made between calls takes effect on the next sample.
        float renderOne (SynthVoice& v)
        {
            v.updateFrequency();
            return v.renderSample();
        }

        // Renders until the stage leaves `from`; returns the number of samples, -1 if it never does.
        int samplesUntilStageLeaves (int from, int limit = 10000000)
        {
            // n counts the sample that made the change, so a stage that ends on its 3528th sample
            // returns 3528.
            for (int n = 1; n <= limit; ++n)
            {
                renderOne (voice);
                if (voice.stage != from)
                    return n;
            }
            return -1;
        }
    };
}

//==============================================================================
TEST_F (VoiceFixture, FreshVoiceIsIdleAndSilent)
{
    // Never started and never given a sample rate, yet it must still render exact zeros.
    SynthVoice fresh { settings() };
    EXPECT_TRUE (fresh.isIdle());
    EXPECT_FALSE (fresh.isActive());
    EXPECT_EQ (fresh.getNote(), -1);
    EXPECT_EQ (fresh.frequency, 440.0f);
    EXPECT_EQ (fresh.lfo.rateHz, 5.0f);
    EXPECT_EQ (fresh.lfoEnvelope.stage, LfoEnvelope::off);
    EXPECT_EQ (fresh.oscillatorGain, std::sqrt (2.0f));

    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (renderOne (fresh), 0.0f);

    // Eight voices built at once share the processor's members.
    auto voices = SynthVoice::makeArray<8> (settings());
    // makeArray hands the same Settings to every voice, so even the last voice points at the
    // fixture's own members.
    EXPECT_EQ (voices[7].attackMs, &attackMs);
    EXPECT_EQ (voices[7].panSide, &panSide);
    EXPECT_EQ (voices[7].lfoEnvelope.releaseMs, &lfoEnvReleaseTimeMs);
}

TEST_F (VoiceFixture, EnvelopeStagesLastTheirTimes)
{
    // 10 ms at 8 x 44.1 kHz is 3528 samples; float accumulation may shift the end by a sample or two.
    attackMs = 10.0f;
    releaseMs = 10.0f;
    start (voice);
    EXPECT_EQ (voice.stage, SynthVoice::attack);
    EXPECT_NEAR (samplesUntilStageLeaves (SynthVoice::attack), 3528, 3);
    EXPECT_EQ (voice.stage, SynthVoice::sustain);
    EXPECT_EQ (voice.level, 1.0f);

    // A sustaining voice sounds until it is released.
    EXPECT_EQ (samplesUntilStageLeaves (SynthVoice::sustain, 100000), -1);

    voice.releaseNote();
    EXPECT_TRUE (voice.isReleasing());
    // Release starts from the full sustain level, since releaseCurve (1) = 1, so the level is
    // unchanged until the first release sample.
    EXPECT_EQ (voice.level, 1.0f);
    EXPECT_NEAR (samplesUntilStageLeaves (SynthVoice::release), 3528, 3);
    EXPECT_TRUE (voice.isIdle());
    EXPECT_EQ (voice.level, 0.0f);
}

TEST_F (VoiceFixture, ZeroTimesTakeEffectAtTheFirstSample)
{
    // With zero times, each stage must be finished within one rendered sample.
    attackMs = 0.0f;
    releaseMs = 0.0f;
    start (voice);
    renderOne (voice);
    EXPECT_EQ (voice.stage, SynthVoice::sustain);
    EXPECT_EQ (voice.level, 1.0f);

    voice.releaseNote();
    renderOne (voice);
    EXPECT_TRUE (voice.isIdle());
    // releaseOutput may end slightly below zero after the last step, so a small negative value is
    // allowed.
    EXPECT_LE (voice.releaseOutput, 0.0f);
    EXPECT_GT (voice.releaseOutput, -0.02f);
}

TEST_F (VoiceFixture, ReleaseDuringAttackContinuesFromTheSameLoudness)
{
    start (voice);
    // Forces a half-loud attack, so the release has a known starting loudness.
    voice.level = 0.5f;

    voice.releaseNote();
    EXPECT_EQ (voice.lfoEnvelope.stage, LfoEnvelope::release); // sent to release with the note
    // 0.8312507 is the level whose releaseCurve value is 0.5: solving exp (-4 (1 - x)) = 0.5 (1 -
    // e^-4) + e^-4 gives x ≈ 0.83125.
    EXPECT_NEAR (voice.level, 0.8312507f, 1.0e-6f);
    EXPECT_NEAR (releaseCurve (voice.level), 0.5f, 1.0e-5f);

    renderOne (voice);
    // At the default 1500 ms release, one sample lowers the level by 1 / (1500 × 352.8) ≈ 1.89e-6.
    const float step = (float) (1000.0 / (1500.0 * voiceRate));
    EXPECT_NEAR (voice.level, 0.8312507f - step, 1.0e-6f);
    EXPECT_LT (voice.releaseOutput, 0.5f);
    EXPECT_GT (voice.releaseOutput, 0.4999f);
}

TEST_F (VoiceFixture, RestartingAFadingVoiceResumesFromItsLoudness)
{
    attackMs = 0.0f;

    for (const bool legato : { false, true })
    {
        start (voice);
        renderOne (voice);
        voice.releaseNote();
        // 100000 samples are under a fifth of the 529200-sample release, so the voice is still
        // fading.
        for (int i = 0; i < 100000; ++i)
            renderOne (voice);

        const float fading = voice.releaseOutput;
        ASSERT_GT (fading, 0.05f);
        ASSERT_LT (fading, 0.95f);

        start (voice, 60, 1.0f, legato);
        EXPECT_EQ (voice.stage, SynthVoice::attack);
        // The new attack starts from the loudness heard, releaseOutput, not from the release
        // stage's own level.
        EXPECT_EQ (voice.level, fading) << "legato " << legato;
    }

    // Released and restarted before any release sample (same block): no drop to silence.
    start (voice);
    renderOne (voice);
    voice.releaseNote();
    // No release sample has been rendered, so the level is still the full sustain level.
    start (voice, 62);
    EXPECT_NEAR (voice.level, 1.0f, 1.0e-6f);

    // A sustaining voice restarted without legato starts from 0; with legato it keeps its level.
    start (voice, 64, 1.0f, false);
    EXPECT_EQ (voice.level, 0.0f);
    renderOne (voice);
    start (voice, 65, 1.0f, true);
    EXPECT_EQ (voice.level, 1.0f);
}

TEST_F (VoiceFixture, VelocitySensitivityScalesTheOutput)
{
    // The expected gain is 1 - s + s × v for sensitivity s and velocity v: s = 0.5 with v = 0.3
    // gives 0.5 + 0.15 = 0.65, and s = 1 with v = 0 silences the voice.
    struct Case { float sensitivity; float velocity; float gain; };
    const Case cases[] = {
        { 0.0f, 0.3f, 1.0f },
        { 1.0f, 0.3f, 0.3f },
        { 0.5f, 0.3f, 0.65f },
        { 1.0f, 0.0f, 0.0f },
    };

    attackMs = 0.0f;

    for (const auto& c : cases)
    {
        // Fresh voices for each case, so phase and envelope do not carry over between cases.
        SynthVoice reference { settings() }, scaled { settings() };
        reference.setSampleRate (hostRate);
        scaled.setSampleRate (hostRate);
        start (reference, 69, 1.0f);
        start (scaled, 69, c.velocity);

        for (int i = 0; i < 400; ++i)
        {
            // Both voices read one shared sensitivity, so it is switched before each render, and
            // the reference always plays unscaled.
            velocitySensitivityAmount = 0.0f;
            const float ref = renderOne (reference);
            velocitySensitivityAmount = c.sensitivity;
            const float out = renderOne (scaled);
            ASSERT_NEAR (out, ref * c.gain, 1.0e-6f) << "sample " << i << ", sensitivity " << c.sensitivity;
        }
    }
}

TEST_F (VoiceFixture, SawtoothRunsAtTheNoteFrequency)
{
    // Count the falling zero crossings of a 1 s render at the oversampled rate (the jump rises).
    struct Case { int note; float expectedHz; };
    // Notes 45 and 93 are two octaves below and above 69.
    const Case cases[] = { { 69, 440.0f }, { 45, 110.0f }, { 93, 1760.0f } };

    attackMs = 0.0f;

    for (const auto& c : cases)
    {
        SynthVoice v { settings() };
        v.setSampleRate (hostRate);
        start (v, c.note);

        float previous = renderOne (v);
        float peak = std::abs (previous);
        int crossings = 0;

        // voiceRate samples make one second, so the crossing count is the frequency in hertz; the
        // tolerance of 1 allows a crossing at either edge.
        for (int i = 1; i < (int) voiceRate; ++i)
        {
            const float s = renderOne (v);
            if (previous > 0.0f && s <= 0.0f)
                ++crossings;
            peak = std::max (peak, std::abs (s));
            previous = s;
        }

        EXPECT_NEAR (crossings, c.expectedHz, 1.0f) << "note " << c.note;
        EXPECT_NEAR (peak, std::sqrt (2.0f), 0.05f); // +-1 saw at the fixed sqrt 2 gain
    }
}

TEST_F (VoiceFixture, PitchAboveTheOversampledRateStaysBounded)
{
    attackMs = 0.0f;
    start (voice);
    // The phase moves 2.7 cycles per sample; renderSample is called directly, so updateFrequency
    // cannot overwrite this frequency.
    voice.frequency = (float) (voiceRate * 2.7);

    for (int i = 0; i < 100; ++i)
    {
        const float s = voice.renderSample();
        // The phase must wrap back into [0, 1) however large the increment.
        ASSERT_GE (voice.phase, 0.0f);
        ASSERT_LT (voice.phase, 1.0f);
        ASSERT_LT (std::abs (s), 4.0f);
    }
}

TEST_F (VoiceFixture, OscillatorPhaseCarriesAcrossNoteStarts)
{
    start (voice);
    for (int i = 0; i < 123; ++i)
        renderOne (voice);

    const float phase = voice.phase;
    ASSERT_GT (phase, 0.0f);
    start (voice, 72);
    // startNote does not reset the oscillator phase.
    EXPECT_EQ (voice.phase, phase);
}

TEST_F (VoiceFixture, FrequencyCombinesDetuneVibratoBendAndTune)
{
    struct Case
    {
        const char* name;
        float detuneOffset, tuneSemitones, bend, depth, modDepth;
        bool pitchRoute, envelopeRoute;
        // expectedRatio is the frequency over 440 Hz. Detune offset × detuneDepth 0.01 is in
        // semitones (0.5 gives 2^(0.005 / 12) ≈ 1.0002888), as are tune and bend × range 2.
        // lfoDepth plus modLfoDepth is in octaves at the LFO's +1. With the envelope route on and
        // its level at 0, only modLfoDepth remains, which gives 2^0.25.
        double expectedRatio;
    };

    // The LFO is parked at a quarter cycle, where the table reads +1.
    const Case cases[] = {
        { "plain",              0.0f, 0.0f,  0.0f, 0.0f, 0.0f,  true,  false, 1.0 },
        { "detune",             0.5f, 0.0f,  0.0f, 0.0f, 0.0f,  true,  false, 1.0002888 },
        { "tune",               0.0f, 1.0f,  0.0f, 0.0f, 0.0f,  true,  false, std::pow (2.0, 1.0 / 12.0) },
        { "bend up by range 2", 0.0f, 0.0f,  1.0f, 0.0f, 0.0f,  true,  false, std::pow (2.0, 2.0 / 12.0) },
        { "bend down half",     0.0f, 0.0f, -0.5f, 0.0f, 0.0f,  true,  false, std::pow (2.0, -1.0 / 12.0) },
        { "vibrato one octave", 0.0f, 0.0f,  0.0f, 1.0f, 0.0f,  true,  false, 2.0 },
        { "mod depth adds",     0.0f, 0.0f,  0.0f, 0.5f, 0.25f, true,  false, std::pow (2.0, 0.75) },
        { "pitch route off",    0.0f, 0.0f,  0.0f, 1.0f, 0.5f,  false, false, 1.0 },
        { "envelope at zero",   0.0f, 0.0f,  0.0f, 1.0f, 0.25f, true,  true,  std::pow (2.0, 0.25) },
        { "all at once",        -1.0f, -0.5f, 0.5f, 0.1f, 0.0f, true,  false,
          std::pow (2.0, -0.01 / 12.0) * std::pow (2.0, 0.1) * std::pow (2.0, 1.0 / 12.0) * std::pow (2.0, -0.5 / 12.0) },
    };

    for (const auto& c : cases)
    {
        SynthVoice v { settings() };
        v.setSampleRate (hostRate);
        start (v);
        v.setDetuneOffset (c.detuneOffset);
        v.lfo.setPhase (512.0f);

        tune = c.tuneSemitones;
        smoothedPitchBend = c.bend;
        lfoDepth = c.depth;
        modLfoDepth = c.modDepth;
        isLfoPitch = c.pitchRoute;
        isLfoEnv = c.envelopeRoute; // the envelope sits in its 400 ms delay at level 0

        v.updateFrequency();
        // The tolerance is relative, so it scales with the ratio.
        EXPECT_NEAR (v.frequency / 440.0, c.expectedRatio, 2.0e-6 * c.expectedRatio) << c.name;
    }
}

TEST_F (VoiceFixture, LfoAndItsEnvelopeAdvanceWithEveryFrequencyUpdate)
{
    isLfoEnv = false; // ticked even when its result is not used
    voice.setLfoRate (5.0f);
    start (voice);
    EXPECT_EQ (voice.lfoEnvelope.stage, LfoEnvelope::delay);

    for (int i = 0; i < 10; ++i)
        voice.updateFrequency();

    EXPECT_EQ (voice.lfoEnvelope.counter, 10);
    // Each update adds 5 Hz × 2048 table steps / 352800 samples ≈ 0.029 steps.
    EXPECT_FLOAT_EQ (voice.lfo.phase, 10.0f * (float) (5.0 * 2048.0 / voiceRate));
}

TEST_F (VoiceFixture, NoteStartResetsTheLfoOnlyWithKeyboardReset)
{
    // 300 is the voice's own phase and 1024 the shared reset phase, so the two outcomes can be
    // told apart.
    voice.lfo.setPhase (300.0f);
    lfoPhase = 1024.0f;

    start (voice);
    EXPECT_EQ (voice.lfo.phase, 300.0f);

    isLfoKbReset = true;
    start (voice);
    EXPECT_EQ (voice.lfo.phase, 1024.0f);

    // Every note start restarts the LFO envelope from level 0.
    voice.lfoEnvelope.stage = LfoEnvelope::sustain;
    voice.lfoEnvelope.level = 1.0f;
    voice.lfoEnvelope.counter = 50;
    // With no delay, a note start sends the envelope straight to attack.
    lfoEnvDelayTimeMs = 0.0f;
    start (voice);
    EXPECT_EQ (voice.lfoEnvelope.stage, LfoEnvelope::attack);
    EXPECT_EQ (voice.lfoEnvelope.level, 0.0f);
    EXPECT_EQ (voice.lfoEnvelope.counter, 0);

    voice.lfoEnvelope.level = 0.5f;
    voice.restartLfoEnvelope();
    EXPECT_EQ (voice.lfoEnvelope.level, 0.0f);
    EXPECT_EQ (voice.lfoEnvelope.stage, LfoEnvelope::attack);
}

TEST_F (VoiceFixture, NoteStartsTakeIncreasingSerials)
{
    SynthVoice other { settings() };
    start (voice, 60, 0.8f);
    start (other, 64, 0.6f);

    // Serials come from one counter across voices: each start takes the next number, whichever
    // voice makes it.
    EXPECT_EQ (other.getNoteOnSerial(), voice.getNoteOnSerial() + 1);
    EXPECT_EQ (voice.getNote(), 60);
    EXPECT_EQ (voice.velocity, 0.8f);

    start (voice, 67);
    EXPECT_EQ (voice.getNoteOnSerial(), other.getNoteOnSerial() + 1);
}

TEST_F (VoiceFixture, PanAlternatesSidesAndSpreadSetsTheGains)
{
    for (const float spread : { 0.0f, 0.5f, 1.0f })
    {
        spreadDepth = spread;
        // panSide is shared alternation state: each start takes its side and flips it, so starts
        // alternate positive, negative, positive.
        panSide = 1;

        for (int n = 0; n < 6; ++n)
        {
            SynthVoice v { settings() };
            start (v);

            const bool positive = (n % 2) == 0;
            EXPECT_EQ (v.panPosition >= 0.0f, positive) << "start " << n;
            EXPECT_EQ (panSide.load(), positive ? -1 : 1);

            // Constant-power pan: the angle is π/4 ± spread × π/4, so spread 0 centres every voice
            // at cos (π/4) = sin (π/4) ≈ 0.7071, and spread 1 at pan 1 gives π/2, right only.
            const float angle = (spread * v.panPosition) * 0.7853982f + 0.7853982f;
            EXPECT_FLOAT_EQ (v.getLeftGain(), std::cos (angle));
            EXPECT_FLOAT_EQ (v.getRightGain(), std::sin (angle));
            EXPECT_NEAR (v.getLeftGain() * v.getLeftGain() + v.getRightGain() * v.getRightGain(), 1.0f, 1.0e-6f);

            if (spread == 0.0f)
            {
                EXPECT_NEAR (v.getLeftGain(), 0.7071068f, 1.0e-6f);
                EXPECT_NEAR (v.getRightGain(), 0.7071068f, 1.0e-6f);
            }
            else if (std::abs (v.panPosition) > 0.1f)
            {
                // Pans within 0.1 of centre are skipped, because there the two gains are nearly
                // equal.
                EXPECT_EQ (v.getRightGain() > v.getLeftGain(), positive);
            }
        }
    }
}

TEST_F (VoiceFixture, PanGainsFollowOnlyASpreadChange)
{
    spreadDepth = 1.0f;
    start (voice);
    // Setting the pan by hand does not change the gains; only updatePanGains with a new spread
    // recomputes them.
    voice.panPosition = 1.0f;

    voice.updatePanGains(); // same spread: cached gains stay
    const float left = voice.getLeftGain();
    // cos (π/2) is what a recompute at pan 1 and spread 1 would give.
    EXPECT_NE (left, std::cos (0.7853982f * 2.0f));

    spreadDepth = 0.5f;
    voice.updatePanGains();
    // Spread 0.5 at pan 1 gives angle = 0.5 × π/4 + π/4 = 3π/8.
    EXPECT_FLOAT_EQ (voice.getLeftGain(), std::cos (0.5f * 0.7853982f + 0.7853982f));
    EXPECT_EQ (voice.cachedSpread, 0.5f);
}

TEST_F (VoiceFixture, GlideStepsLinearlyInHertz)
{
    // A first glide: let legato park the glide at 100 Hz, then glide 4 steps to 200.
    isGlideLegato = true;
    // With legato on, this call parks glideCurrentHz at 100 Hz.
    voice.advanceGlide (100.0f);
    EXPECT_EQ (voice.glideCurrentHz, 100.0f);
    isGlideLegato = false;

    start (voice);
    voice.setGlideSteps (4.0f);

    std::vector<float> bases;
    for (int i = 0; i < 6; ++i)
    {
        voice.advanceGlide (200.0f);
        bases.push_back (voice.baseFrequency);
    }

    // Four steps from 100 to 200 Hz move 25 Hz each; after landing, further calls hold the target.
    EXPECT_EQ (bases, (std::vector<float> { 125.0f, 150.0f, 175.0f, 200.0f, 200.0f, 200.0f }));
    // glideCurrentHz keeps the last intermediate value, 175, while baseFrequency is set to the
    // target.
    EXPECT_EQ (voice.glideCurrentHz, 175.0f);

    // The next glide starts where the last one left off.
    voice.setGlideSteps (2.0f);
    // Two steps from 175 to 75 Hz are 50 Hz each, so the first step lands on 125.
    voice.advanceGlide (75.0f);
    EXPECT_EQ (voice.baseFrequency, 125.0f);
}

TEST_F (VoiceFixture, GlideEdgeCases)
{
    // A fractional length still lands exactly on the target.
    voice.glideCurrentHz = 100.0f;
    start (voice);
    voice.setGlideSteps (2.5f);
    for (int i = 0; i < 3; ++i)
        voice.advanceGlide (200.0f);
    // 2.5 steps give (200 - 100) / 2.5 = 40 Hz each, so 140 and 180; the third call lands on the
    // target rather than on 220.
    EXPECT_FLOAT_EQ (voice.glideCurrentHz, 180.0f);
    EXPECT_EQ (voice.baseFrequency, 200.0f);
    EXPECT_LE (voice.glideStepsLeft, 0.0f);

    // A releasing voice's glide stands still.
    voice.setGlideSteps (10.0f);
    // releaseNote comes after setGlideSteps, so an unchanged 10 shows that no step was taken.
    voice.releaseNote();
    voice.advanceGlide (400.0f);
    EXPECT_EQ (voice.baseFrequency, 200.0f);
    EXPECT_EQ (voice.glideStepsLeft, 10.0f);

    // Zero steps do nothing without legato.
    start (voice);
    voice.setGlideSteps (0.0f);
    voice.setBaseFrequency (330.0f);
    voice.advanceGlide (400.0f);
    EXPECT_EQ (voice.baseFrequency, 330.0f);
    EXPECT_FLOAT_EQ (voice.glideCurrentHz, 180.0f);

    // A voice that never glided does not slide up from 0 Hz.
    SynthVoice fresh { settings() };
    // fresh has never glided, so its first advanceGlide jumps straight to the target despite the
    // 100 steps.
    start (fresh);
    fresh.setGlideSteps (100.0f);
    fresh.advanceGlide (440.0f);
    EXPECT_EQ (fresh.baseFrequency, 440.0f);
}

TEST_F (VoiceFixture, AirAddsBoundedNoiseOnTopOfTheSaw)
{
    attackMs = 0.0f;
    // A saw gain of 0 leaves only the noise.
    oscGain = 0.0f;
    airGain = 1.0f;
    start (voice);

    double sum = 0.0, sumSquares = 0.0;
    float lo = 0.0f, hi = 0.0f;
    // With 200000 samples, the standard error of the mean is about sqrt (0.48 / 200000) ≈ 0.0015,
    // well inside the 0.01 tolerance.
    const int n = 200000;

    for (int i = 0; i < n; ++i)
    {
        const float s = renderOne (voice);
        lo = std::min (lo, s);
        hi = std::max (hi, s);
        sum += s;
        sumSquares += (double) s * s;
    }

    // Uniform noise in [-1.2, 1.2): mean 0, variance 1.2^2 / 3.
    EXPECT_GE (lo, -1.2f);
    EXPECT_LT (hi, 1.2f);
    // These two bounds check that the noise actually comes near both ends of its range.
    EXPECT_LT (lo, -1.1f);
    EXPECT_GT (hi, 1.1f);
    EXPECT_NEAR (sum / n, 0.0, 0.01);
    EXPECT_NEAR (sumSquares / n, 1.44 / 3.0, 0.01);
}

// setGlobalPitchBendRange writes the same global that the voices read; the old value is put back
// because it outlasts this test.
TEST (SynthVoiceGlobals, PitchBendRangeSetterIsProcessWide)
{
    const int saved = globalPitchBendRange.load();
    setGlobalPitchBendRange (7);
    EXPECT_EQ (globalPitchBendRange.load(), 7);
    setGlobalPitchBendRange (saved);
}
