/*
 * Renders six fixed scenarios through RenderHarness, each at its own sample rate and block size,
 * and checks an FNV-1a hash of every output sample's bits against a recorded value. Before each
 * case, the bend range is reset to 2 and the shared voice random generator is seeded with 1, so
 * noise and pan draws repeat from run to run. A guard puts the process-wide pitch-bend range back
 * after the whole loop. Each render must first pass a peak check on the left channel, and setting
 * the print variable also writes a name-and-hash line per case.
 */
#include "FormantTableGuard.h"
#include "RenderHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>

/*  Pins the exact output bits of a few fixed scenarios, so a speed-up of the render
    code cannot change a single sample unnoticed.

    The hashes were recorded from the engine as it was before any such work. After an
    intended change of the sound, regenerate them with
        HALCYRA_PRINT_GOLDEN=1 ./HalcyraTests --gtest_filter='RenderGolden.*'
    and paste the printed lines into the table below. */

namespace
{
    // FNV-1a over the bit patterns of every left and right sample, then the sample count.
    std::uint64_t hashOutput (const RenderHarness& h)
    {
        // The standard 64-bit FNV-1a offset basis; the multiplier below is the matching FNV prime.
        std::uint64_t hash = 0xcbf29ce484222325ull;

        auto addWord = [&hash] (std::uint32_t word)
        {
            // Splits the word into bytes with shifts, low byte first. The byte order comes from
            // the value and not from memory layout, so the hash does not depend on host
            // endianness.
            for (int i = 0; i < 4; ++i)
            {
                hash ^= (word >> (8 * i)) & 0xffu;
                hash *= 0x100000001b3ull;
            }
        };

        // All left samples are hashed first, then all right samples, so swapping the channels
        // changes the hash.
        for (const auto* channel : { &h.left, &h.right })
            for (float x : *channel)
            {
                std::uint32_t bits;
                // Copies the raw bits instead of hashing the float value. So -0.0 and 0.0, which
                // compare equal as floats, give different hashes.
                std::memcpy (&bits, &x, sizeof (bits));
                addWord (bits);
            }

        // The total sample count of both channels also enters the hash, cast to 32 bits.
        addWord ((std::uint32_t) (h.left.size() + h.right.size()));
        return hash;
    }

    void setPitchBendRange (RenderHarness& h, int semitones)
    {
        // The field is assigned first so that applyPitchBendRange, called next, acts on the new
        // range.
        h.p().pbRange = semitones;
        h.p().applyPitchBendRange();
    }

    // Wheel and bend move every block, so their smoothers never settle.
    void renderWithMovingControllers (RenderHarness& h, int numBlocks, int& block)
    {
        // The block counter is passed by reference, so each call continues the triangle where the
        // previous call stopped, and the test's later calls do not restart it.
        for (int i = 0; i < numBlocks; ++i, ++block)
        {
            // A 24-block triangle. Phases 0 to 11 give ramps 0 to 110, and phases 12 to 23 give
            // 120 down to 10. For example, phase 5 gives 50 and phase 15 gives (24 - 15) * 10 =
            // 90.
            const int phase = block % 24;
            const int ramp = phase < 12 ? phase * 10 : (24 - phase) * 10;
            h.controller (1, ramp);
            // Centres the bend on 8192 and swings it with the ramp. Ramp 0 gives 992, ramp 120
            // gives 15392, and ramp 50 gives 6992, all within the 14-bit range 0 to 16383.
            h.pitchWheel (8192 + (ramp - 60) * 120);
            h.renderBlock();
        }
    }
}

TEST (RenderGolden, OutputBitsMatchTheRecordedHashes)
{
    // One scenario: a label for SCOPED_TRACE and printing, the harness rate and block size, the
    // MIDI and parameter script, and the hash it must produce.
    struct Case
    {
        const char* name;
        double sampleRate;
        int blockSize;
        std::function<void (RenderHarness&)> play;
        std::uint64_t expected;
    };

    const Case cases[] = {
        { "one note", 48000.0, 512, [] (RenderHarness& h)
          {
              RenderHarness::set (h.p().attackParam, 10.0f);
              h.noteOn (57);
              h.renderSeconds (0.5);
              h.noteOff (57);
              h.renderSeconds (0.2);
          }, 0x960bd7269f435c70ull },

        { "poly chord, velocities, noise, spread, a stolen releasing voice", 48000.0, 512, [] (RenderHarness& h)
          {
              auto& p = h.p();
              RenderHarness::set (p.attackParam, 30.0f);
              RenderHarness::set (p.releaseParam, 400.0f);
              RenderHarness::set (p.airParam, 300.0f);
              RenderHarness::set (p.spreadParam, 80.0f);
              p.velocitySensitivityAmount = 0.7f;
              int velocity = 40;
              // Eight notes with rising velocities of 40, 51, ..., 117, so every velocity stays
              // within 127 and each voice gets a different level.
              for (int n : { 48, 52, 55, 59, 62, 65, 69, 72 })
              {
                  h.noteOn (n, velocity);
                  velocity += 11;
              }
              h.renderSeconds (0.4);
              h.noteOff (48);
              h.noteOff (52);
              h.renderSeconds (0.1);
              h.noteOn (50, 90);            // takes over a fading voice
              RenderHarness::set (p.spreadParam, 30.0f);
              h.renderSeconds (0.2);
              for (int n : { 50, 55, 59, 62, 65, 69, 72 })
                  h.noteOff (n);
              h.renderSeconds (0.6);        // the whole tail, down to silence
          }, 0x4a7ac2768896168cull },

        { "unison: vibrato, LFO to vowel and formant, wheel, bend, glide, edits mid-note", 44100.0, 300, [] (RenderHarness& h)
          {
              auto& p = h.p();
              // Eight unison voices, all of them modulated by the LFO routes and the controllers
              // set below.
              p.unisonVoicesNum = 8;
              p.isLfoVowel = true;
              p.isLfoFormant = true;
              p.isLfoEnv = true;
              p.lfoEnvDelayTimeMs = 50.0f;
              p.lfoEnvAttackTimeMs = 100.0f;
              p.lfoEnvReleaseTimeMs = 200.0f;
              p.mwVowelAmt = 0.5f;
              p.mwLfoAmt = 0.2f;
              p.pbFormantRange = 12;
              setPitchBendRange (h, 2);
              RenderHarness::set (p.attackParam, 20.0f);
              RenderHarness::set (p.releaseParam, 300.0f);
              RenderHarness::set (p.lfoAmountParam, 10.0f);
              RenderHarness::set (p.lfoRateParam, 5.5f);
              RenderHarness::set (p.detuneParam, 20.0f);
              RenderHarness::set (p.spreadParam, 80.0f);
              RenderHarness::set (p.airParam, 100.0f);
              RenderHarness::set (p.glideParam, 80.0f);
              int block = 0;
              h.noteOn (57);
              renderWithMovingControllers (h, 60, block);
              h.noteOn (64);                // glides up from 57
              renderWithMovingControllers (h, 60, block);
              p.tune = -0.3f;
              RenderHarness::set (p.detuneParam, 45.0f);
              RenderHarness::set (p.lfoRateParam, 7.0f);
              // The bend range moves from 2 to 7 while the wheel keeps moving, so the same wheel
              // values give wider bends from here on.
              setPitchBendRange (h, 7);
              renderWithMovingControllers (h, 40, block);
              h.noteOff (64);               // glides back down to 57
              renderWithMovingControllers (h, 40, block);
              h.noteOff (57);
              renderWithMovingControllers (h, 60, block);
          }, 0xb730106cc5aa8339ull },

        { "staggered notes with vibrato, LFO envelope and bend: voices out of step", 48000.0, 128, [] (RenderHarness& h)
          {
              auto& p = h.p();
              p.isLfoEnv = true;
              p.lfoEnvDelayTimeMs = 30.0f;
              p.lfoEnvAttackTimeMs = 150.0f;
              p.atLfoAmt = 0.3f;
              RenderHarness::set (p.attackParam, 5.0f);
              RenderHarness::set (p.releaseParam, 200.0f);
              RenderHarness::set (p.lfoAmountParam, 40.0f);
              RenderHarness::set (p.lfoRateParam, 6.0f);
              RenderHarness::set (p.detuneParam, 10.0f);
              // The bend climbs 150 per block over 4 notes of 13 blocks each, 52 steps in all,
              // ending at 8192 + 7800 = 15992, still below 16383.
              int bend = 8192;
              for (int n : { 60, 64, 67, 71 })
              {
                  h.noteOn (n);
                  // The pressure value is the note number, 60 to 71, so each new note raises the
                  // pressure.
                  h.pressure (n);
                  for (int i = 0; i < 13; ++i)
                  {
                      bend += 150;
                      h.pitchWheel (bend);
                      h.renderBlock();
                  }
              }
              h.noteOff (60);
              h.noteOff (67);
              h.renderSeconds (0.3);
          }, 0x01c2e323f31945faull },

        { "attack, release and host rate edited while a note sounds", 48000.0, 256, [] (RenderHarness& h)
          {
              auto& p = h.p();
              RenderHarness::set (p.attackParam, 500.0f);
              RenderHarness::set (p.releaseParam, 1000.0f);
              h.noteOn (52);
              h.renderSeconds (0.1);
              RenderHarness::set (p.attackParam, 150.0f);   // the rest of the attack goes faster
              h.renderSeconds (0.1);
              // Only the processor is re-prepared, so h.rate stays 48000 and renderSeconds would
              // count at the wrong rate. That is why render (9600) is used here: 0.1 s at 96 kHz.
              p.prepareToPlay (96000.0, h.block);          // the host switches rate mid-note
              h.render (9600);
              h.noteOff (52);
              h.render (9600);
              RenderHarness::set (p.releaseParam, 300.0f);  // the rest of the release goes faster
              h.render (9600);
              // Back at 48 kHz, the same 9600 samples span 0.2 s.
              p.prepareToPlay (48000.0, h.block);          // and back, mid-release
              h.render (9600);
          }, 0x2302b833d6078ad8ull },

        { "release from the attack, instant attack, retrigger in the tail", 48000.0, 256, [] (RenderHarness& h)
          {
              auto& p = h.p();
              RenderHarness::set (p.attackParam, 500.0f);
              RenderHarness::set (p.releaseParam, 250.0f);
              p.tune = 0.25f;
              h.noteOn (45);
              h.renderSeconds (0.1);
              h.noteOff (45);               // half way up the attack
              h.renderSeconds (0.1);
              // An attack of 0 for the retrigger, which comes while the first note's release is
              // still sounding.
              RenderHarness::set (p.attackParam, 0.0f);
              h.noteOn (45);
              h.renderSeconds (0.1);
              h.noteOff (45);
              h.renderSeconds (0.4);
          }, 0x5d6c5d361b9119b4ull },
    };

    // Must outlive every case, because the cases call setPitchBendRange.
    FormantTableGuard guard; // restores the process-wide pitch-bend range
    // Only the variable's presence matters; any value turns printing on.
    const bool print = std::getenv ("HALCYRA_PRINT_GOLDEN") != nullptr;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new harness, and so a new processor, for each case, so no voice or smoother state
        // carries over from the previous case.
        RenderHarness h (c.sampleRate, c.blockSize);
        // Resets the range before every case, because the unison case leaves it at 7.
        setPitchBendRange (h, 2);
        // The generator is shared, so it must be reseeded after the harness exists and before any
        // note starts drawing from it.
        getVoiceRandom().setSeed (1);   // the same noise and pan positions every run
        c.play (h);

        // A silent render would pin nothing.
        float peak = 0.0f;
        // Only the left channel is checked for level.
        for (float x : h.left)
            peak = std::max (peak, std::abs (x));
        EXPECT_GT (peak, 0.01f);

        const auto hash = hashOutput (h);

        if (print)
            std::cout << "\"" << c.name << "\": 0x" << std::hex << hash << std::dec << "ull\n";

        EXPECT_EQ (hash, c.expected);
    }
}
