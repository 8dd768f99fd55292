/*
 * Checks renderVoiceSum against a hand-written per-sample loop over the voices, driving both
 * through the same scripted notes. Each case builds eight voices from one Settings, copies them as
 * the reference, then runs block by block. For every block it applies the same play callback to
 * both arrays and reseeds the shared voice generator. It then renders both and compares the
 * generator's ending seed, both channels and every carried-over voice field. The reference's
 * ending seed becomes the next block's starting seed, so later blocks only match if every earlier
 * draw matched.
 */
#include "FormantTableGuard.h"

#include "engine/LfoSineTable.h"
#include "engine/SynthVoice.h"
#include "engine/VoiceLaneRender.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

/*  The lane-wise voice render must give, bit for bit, what rendering the sounding
    voices one after another does, sample by sample. The reference below is that plain
    loop; both run from identical voices and the same noise seed, and every sample,
    every voice field that carries over and the generator's seed must agree. */

namespace
{
    /** The processor members the voices read. */
    struct Settings
    {
        std::atomic<float> attackMs { 5.0f }, releaseMs { 30.0f };
        std::atomic<float> velocitySensitivityAmount { 0.6f };
        std::atomic<float> detuneDepth { 0.2f }, spreadDepth { 0.8f };
        float lfoDepth = 0.1f, modLfoDepth = 0.05f, smoothedPitchBend = 0.3f;
        std::atomic<float> lfoEnvDelayTimeMs { 1.0f }, lfoEnvAttackTimeMs { 2.0f }, lfoEnvReleaseTimeMs { 3.0f };
        std::atomic<bool> isLfoPitch { true }, isLfoEnv { true }, isLfoKbReset { false };
        std::atomic<float> lfoPhase { 100.0f };
        std::atomic<float> oscGain { 0.8f }, airGain { 0.3f }, tune { 0.25f };
        std::atomic<int> panSide { 1 };
        std::atomic<bool> isGlideLegato { true };

        // Voices get addresses, not values, so a change a case makes to these members later, as
        // case two does to spreadDepth, reaches voices already built; the Settings must therefore
        // outlive both voice arrays.
        SynthVoice::Settings pointers()
        {
            return { &attackMs, &releaseMs, &velocitySensitivityAmount, &detuneDepth, &spreadDepth,
                     &lfoDepth, &modLfoDepth, &smoothedPitchBend, &lfoEnvDelayTimeMs, &lfoEnvAttackTimeMs,
                     &lfoEnvReleaseTimeMs, &isLfoPitch, &isLfoEnv, &isLfoKbReset, &lfoPhase,
                     &oscGain, &airGain, &tune, &panSide, &isGlideLegato };
        }
    };

    using Voices = std::array<SynthVoice, 8>;

    // The one-voice-at-a-time loop the lanes replace.
    void renderOneByOne (Voices& voices, const VoiceBlockControls& c, float* left, float* right, int n)
    {
        // Each sample visits the voices in array order and skips idle ones, so the lane render has
        // to reproduce both the skip and the order.
        for (int i = 0; i < n; ++i)
        {
            float l = 0.0f, r = 0.0f;

            for (auto& voice : voices)
            {
                if (voice.isIdle())
                    continue;

                if (c.gliding)
                    voice.advanceGlide (c.glideTargetHz);

                // The rate is set only when it differs, so setLfoRate runs once per voice rather
                // than every sample while the controls stay fixed.
                if (voice.lfo.rateHz != c.lfoRateHz)
                    voice.setLfoRate (c.lfoRateHz);

                voice.updateFrequency();
                const float s = voice.renderSample();
                // Gains are read before updatePanGains, so each sample is panned with the gains
                // from before that sample's update; block 4 of case two relies on this.
                const float gl = voice.getLeftGain(), gr = voice.getRightGain();
                voice.updatePanGains();
                // Float addition is not associative, so the lanes must add voice contributions in
                // this same index order for the sums to match bit for bit.
                l = l + gl * s;
                r = r + gr * s;
            }

            left[i] = l;
            right[i] = r;
        }
    }

    // Comparing representations treats a NaN as equal to an identical NaN and tells +0 from -0,
    // which a == test would not.
    template <typename T>
    bool sameBits (T a, T b) { return std::memcmp (&a, &b, sizeof (T)) == 0; }

    void expectSameVoice (const SynthVoice& a, const SynthVoice& b, int index)
    {
        SCOPED_TRACE ("voice " + std::to_string (index));
        EXPECT_EQ (a.stage, b.stage);
        EXPECT_TRUE (sameBits (a.level, b.level));
        EXPECT_TRUE (sameBits (a.releaseOutput, b.releaseOutput));
        EXPECT_TRUE (sameBits (a.phase, b.phase));
        EXPECT_TRUE (sameBits (a.frequency, b.frequency));
        EXPECT_TRUE (sameBits (a.baseFrequency, b.baseFrequency));
        EXPECT_TRUE (sameBits (a.glideCurrentHz, b.glideCurrentHz));
        EXPECT_TRUE (sameBits (a.glideStepsLeft, b.glideStepsLeft));
        EXPECT_TRUE (sameBits (a.leftGain, b.leftGain));
        EXPECT_TRUE (sameBits (a.rightGain, b.rightGain));
        EXPECT_TRUE (sameBits (a.lfo.phase, b.lfo.phase));
        EXPECT_TRUE (sameBits (a.lfo.increment, b.lfo.increment));
        EXPECT_TRUE (sameBits (a.lfo.lastValue, b.lfo.lastValue));
        EXPECT_EQ (a.lfoEnvelope.stage, b.lfoEnvelope.stage);
        EXPECT_EQ (a.lfoEnvelope.counter, b.lfoEnvelope.counter);
        EXPECT_TRUE (sameBits (a.lfoEnvelope.level, b.lfoEnvelope.level));
    }

    // Frequency, detune and pan are set before startNote, which always gets note 60 and velocity
    // 0.7, so cases differ only in the values passed here.
    void start (SynthVoice& v, float hz, float detuneOffset, float pan, bool legato = false)
    {
        v.setBaseFrequency (hz);
        v.setDetuneOffset (detuneOffset);
        v.panPosition = pan;
        v.startNote (60, 0.7f, legato);
    }
}

TEST (VoiceLaneRender, MatchesRenderingTheVoicesOneAfterAnother)
{
    struct Case
    {
        const char* name;
        double hostRate;
        std::vector<int> blocks;                                    // oversampled samples per block
        std::function<void (Settings&)> configure;
        std::function<void (Settings&, Voices&, int block)> play;   // before each block, on both sets of voices
        VoiceBlockControls controls;
    };

    const Case cases[] = {
        { "unison in step: vibrato through the LFO envelope's delay and attack, noise, pan update",
          44100.0, { 4096, 4096, 4096 },
          [] (Settings&) {},
          [] (Settings&, Voices& v, int block)
          {
              // Detune (k % 4) - 1.5 gives -1.5, -0.5, 0.5, 1.5 twice over, and pan k / 8 - 0.5
              // runs from -0.5 up to 0.375.
              if (block == 0)
                  for (int k = 0; k < 8; ++k)
                      start (v[(size_t) k], 220.0f, (float) (k % 4) - 1.5f, (float) k / 8.0f - 0.5f);
          },
          { false, 0.0f, 5.5f } },

        { "staggered chord: voices ending mid-block, idle gaps, a retrigger, odd block lengths",
          48000.0, { 1000, 37, 4096, 300, 4096, 4096, 129 },
          [] (Settings& s) { s.lfoDepth = 0.4f; s.isLfoEnv = false; },
          [] (Settings& s, Voices& v, int block)
          {
              // Blocks 0 to 3 start voices 0, 2, 4 and 6 at 110, 220, 330 and 440 Hz, leaving the
              // odd voices idle throughout.
              if (block < 4)
                  start (v[(size_t) block * 2], 110.0f * (float) (block + 1), 0.5f, 0.3f);
              if (block == 1) v[0].releaseNote();
              if (block == 3) { v[2].releaseNote(); v[4].releaseNote(); }
              if (block == 4) s.spreadDepth = 0.3f;                  // the first sample keeps the old gains
              if (block == 4) start (v[2], 500.0f, -1.0f, -0.9f);   // resumes from its fading level
              if (block == 5) for (auto& voice : v) if (voice.isActive()) voice.releaseNote();
          },
          { false, 0.0f, 7.0f } },

        { "mono glide with legato, released while gliding",
          44100.0, { 512, 512, 2048, 2048 },
          [] (Settings& s) { s.airGain = 0.0f; },
          [] (Settings&, Voices& v, int block)
          {
              if (block == 0)
                  for (int k = 0; k < 3; ++k)
                  {
                      start (v[(size_t) k], 200.0f, (float) k, 0.1f * (float) k);
                      // With gliding controls, each of the three voices then steps from 200 Hz
                      // toward the 330 Hz target.
                      v[(size_t) k].setGlideSteps (3000.0f);
                  }
              if (block == 2) v[1].releaseNote();
          },
          { true, 330.0f, 2.0f } },

        { "no air and no oscillator: every sample looks up its skipped draw",
          44100.0, { 600, 600 },
          [] (Settings& s) { s.airGain = 0.0f; s.oscGain = 0.0f; },
          [] (Settings&, Voices& v, int block) { if (block == 0) { start (v[3], 300.0f, 0.0f, 0.0f); start (v[5], 301.0f, 0.0f, 0.5f); } },
          { false, 0.0f, 5.0f } },

        { "a pitch above the oversampled rate, one voice, instant attack and release",
          44100.0, { 700, 700 },
          [] (Settings& s) { s.attackMs = 0.0f; s.releaseMs = 0.0f; s.tune = 30.0f; },
          [] (Settings&, Voices& v, int block)
          {
              if (block == 0) start (v[6], 90000.0f, 0.0f, 1.0f);
              if (block == 1) v[6].releaseNote();
          },
          { false, 0.0f, 100.0f } },

        { "an LFO rate past the oversampled rate: its phase leaves the table every sample",
          44100.0, { 600, 600 },
          [] (Settings&) {},
          [] (Settings&, Voices& v, int block) { if (block == 0) { start (v[1], 220.0f, 0.0f, 0.0f); start (v[2], 330.0f, 1.0f, 0.5f); } },
          { false, 0.0f, 500000.0f } },
    };

    // Global state both renders read is set once, before any voice is made.
    FormantTableGuard guard;
    globalPitchBendRange.store (7);
    fillLfoSineTable();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Settings settings;
        c.configure (settings);

        Voices lanes = SynthVoice::makeArray<8> (settings.pointers());
        for (auto& v : lanes)
            v.setSampleRate (c.hostRate);
        // The copy also shares the same Settings pointers, so a settings change in play affects
        // both arrays; applying it twice writes the same value.
        Voices reference = lanes;

        // Carried from block to block.
        juce::int64 seed = 12345;

        for (int b = 0; b < (int) c.blocks.size(); ++b)
        {
            SCOPED_TRACE ("block " + std::to_string (b));
            // play runs once per array with the same arguments, so it must act the same way on
            // each for the two arrays to stay identical.
            c.play (settings, lanes, b);
            c.play (settings, reference, b);

            const int n = c.blocks[(size_t) b];
            std::vector<float> laneLeft ((size_t) n), laneRight ((size_t) n), refLeft ((size_t) n), refRight ((size_t) n);

            // Both renders start from the same seed, and the lanes' ending seed is kept before the
            // second reseed overwrites it.
            getVoiceRandom().setSeed (seed);
            renderVoiceSum (lanes, c.controls, laneLeft.data(), laneRight.data(), n);
            const auto laneSeed = getVoiceRandom().getSeed();

            getVoiceRandom().setSeed (seed);
            renderOneByOne (reference, c.controls, refLeft.data(), refRight.data(), n);
            seed = getVoiceRandom().getSeed();

            // A matching seed shows both paths drew the same number of random values, not only
            // that the audio agrees.
            EXPECT_EQ (laneSeed, seed);
            EXPECT_EQ (std::memcmp (laneLeft.data(), refLeft.data(), (size_t) n * sizeof (float)), 0);
            EXPECT_EQ (std::memcmp (laneRight.data(), refRight.data(), (size_t) n * sizeof (float)), 0);

            // Idle voices are compared too, so a lane render that touched a skipped voice would
            // fail here.
            for (int k = 0; k < 8; ++k)
                expectSameVoice (lanes[(size_t) k], reference[(size_t) k], k);
        }
    }
}
