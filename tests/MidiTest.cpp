/*
 * Tests voice allocation, MIDI controller values, the global LFO envelope and the processor's
 * reset requests. Each test drives a fresh RenderHarness with short note scripts, then reads the
 * processor's voices and fields directly. play() turns a script into queued events and rendered
 * blocks. applyMidiOnly() runs the queued events through processBlock with no samples, so the
 * state a note-on leaves is seen before any audio advances it. describeVoices() flattens the voice
 * array into one string that each case compares whole. Fields are set on the processor before
 * playing, and no state carries from one case to the next.
 */
#include "RenderHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace
{
    /** A short MIDI script: "+60" note-on (velocity 100), "+60/20" with velocity 20, "-60" note-off,
        "|" renders one block with everything queued so far. */
    void play (RenderHarness& h, const std::string& script)
    {
        juce::StringArray tokens;
        // Splitting on single spaces leaves empty tokens where spaces are doubled; removing them
        // keeps such scripts valid.
        tokens.addTokens (script, " ", "");
        tokens.removeEmptyStrings();

        for (const auto& t : tokens)
        {
            // Any token that is not "|" and does not start with "+" or "-" is skipped without
            // effect.
            if (t == "|")
                h.renderBlock();
            else if (t.startsWithChar ('+'))
                h.noteOn (t.substring (1).getIntValue(),
                          t.containsChar ('/') ? t.fromFirstOccurrenceOf ("/", false, false).getIntValue() : 100);
            else if (t.startsWithChar ('-'))
                h.noteOff (t.substring (1).getIntValue());
        }
        // The closing render applies whatever was queued after the last "|". A script ending in
        // "|" therefore renders one extra, empty block.
        h.renderBlock();
    }

    /** Applies the queued MIDI without rendering any audio (a block of 0 samples). */
    void applyMidiOnly (RenderHarness& h)
    {
        // Two channels of zero samples: processBlock handles the MIDI but advances no envelope or
        // glide.
        juce::AudioBuffer<float> empty (2, 0);
        h.p().processBlock (empty, h.midi);
        // Without this, the next render would apply the same events a second time.
        h.midi.clear();
    }

    /** Each voice as "60H" (held: attack or sustain), "60R" (releasing) or "." (idle). */
    std::string describeVoices (const Torvin_HalcyraAudioProcessor& p)
    {
        // Entries follow the order of the voice array, so a case's expected string fixes which
        // voice slot took which note.
        std::string out;
        for (const auto& v : p.voices)
        {
            if (! out.empty())
                out += ' ';
            if (v.isIdle())
                out += '.';
            else
                out += std::to_string (v.getNote()) + (v.isReleasing() ? "R" : "H");
        }
        return out;
    }

    struct AllocationCase
    {
        const char* name;
        int unisonVoices;   // 9 = poly
        bool legato;
        const char* script;
        const char* expectedVoices;
    };

    // An attack of 0 makes a note-on hold at once. A release of 1000 ms keeps released voices in
    // the releasing state, since each 32-sample block at 48 kHz lasts under a millisecond. Without
    // it, "R" could turn into "." before the check.
    void runCase (const AllocationCase& c)
    {
        SCOPED_TRACE (c.name);
        RenderHarness h (48000.0, 32);
        h.p().unisonVoicesNum = c.unisonVoices;
        h.p().isGlideLegato = c.legato;
        RenderHarness::set (h.p().attackParam, 0.0f);
        RenderHarness::set (h.p().releaseParam, 1000.0f);

        play (h, c.script);
        EXPECT_EQ (describeVoices (h.p()), c.expectedVoices);
    }
}

TEST (VoiceAllocation, PolyAndMonoStacks)
{
    // In the earliest-started case, -60 leaves voice 0 as the only releasing voice, so +70 takes
    // it. Once everything is released, +71 and +72 steal the voices of 61 and 62, which started
    // before 70. Voice 0 keeps 70.
    const AllocationCase cases[] = {
        { "poly: one voice per note, in order", 9, false,
          "+60 +64 +67", "60H 64H 67H . . . . ." },
        { "poly: a ninth held note is dropped", 9, false,
          "+60 +61 +62 +63 +64 +65 +66 +67 | +70", "60H 61H 62H 63H 64H 65H 66H 67H" },
        { "poly: a full instrument steals its only releasing voice", 9, false,
          "+60 +61 +62 +63 +64 +65 +66 +67 | -63 | +70", "60H 61H 62H 70H 64H 65H 66H 67H" },
        { "poly: among releasing voices the earliest started is stolen", 9, false,
          "+60 +61 +62 +63 +64 +65 +66 +67 | -60 | +70 | -61 -62 -63 -64 -65 -66 -67 -70 | +71 +72",
          "70R 71H 72H 63R 64R 65R 66R 67R" },
        { "poly: an idle voice is taken before a releasing one", 9, false,
          "+60 +61 | -60 | +62", "60R 61H 62H . . . . ." },
        { "poly: the same note twice sounds twice, one note-off releases both", 9, false,
          "+60 +60 | -60", "60R 60R . . . . . ." },
        { "poly: velocity 0 is a note-off", 9, false,
          "+60 +64 | +60/0", "60R 64H . . . . . ." },
        { "mono: one voice follows the newest note", 1, false,
          "+60 | +64", "64H . . . . . . ." },
        { "unison: three stacked voices", 3, false,
          "+60", "60H 60H 60H . . . . ." },
        { "mono: releasing the newest returns to the one still held", 2, false,
          "+60 | +64 | -64", "60H 60H . . . . . ." },
        { "mono: releasing an older held note changes nothing", 2, false,
          "+60 | +64 | -60", "64H 64H . . . . . ." },
        { "mono: releasing the last held note releases the voices", 2, false,
          "+60 | +64 | -60 | -64", "64R 64R . . . . . ." },
        { "mono: a note-off for a note never held changes nothing", 2, false,
          "+60 | -67", "60H 60H . . . . . ." },
        { "mono: a note pushed twice frees its older slot first and stays on top", 1, false,
          "+60 | +64 | +60 | -60", "60H . . . . . . ." },
        { "mono: a seventeenth note sounds but is not remembered, so its release changes nothing", 2, false,
          "+40 +41 +42 +43 +44 +45 +46 +47 +48 +49 +50 +51 +52 +53 +54 +55 | +56 | -56", "56H 56H . . . . . ." },
        { "mono: with the stack full, releasing the newest remembered note returns below it", 2, false,
          "+40 +41 +42 +43 +44 +45 +46 +47 +48 +49 +50 +51 +52 +53 +54 +55 | +56 | -56 -55", "54H 54H . . . . . ." },
        { "mono: a freed slot of a full stack takes the next note", 1, false,
          "+40 +41 +42 +43 +44 +45 +46 +47 +48 +49 +50 +51 +52 +53 +54 +55 | -45 | +60 | -60", "55H . . . . . . ." },
    };

    for (const auto& c : cases)
        runCase (c);
}

TEST (VoiceAllocation, CountersAtTheirWrap)
{
    // Counters are pushed close to the largest int, so each case crosses the overflow point within
    // a few note-ons.
    constexpr int top = std::numeric_limits<int>::max();
    struct Case
    {
        const char* name;
        int unisonVoices;
        // Runs after the harness is set up but before the script, so the very first note-on
        // already uses the counter near its limit.
        std::function<void (Torvin_HalcyraAudioProcessor&)> nearTheWrap;
        const char* script;
        const char* expectedVoices;
    };

    const Case cases[] = {
        // Voices 0-2 get the last serials before the wrap, voices 3-7 the first ones after it.
        { "poly: the earliest started voice is stolen across the serial wrap", 9,
          [] (auto&) { noteOnCounter = top - 3; },
          "+60 +61 +62 +63 +64 +65 +66 +67 | -60 -61 -62 -63 -64 -65 -66 -67 | +70",
          "70H 61R 62R 63R 64R 65R 66R 67R" },
        { "mono: the newest held note is found across the push-stamp limit", 1,
          [] (auto& p) { p.heldNoteCounter = top - 1; },
          "+60 | +62 | +64 | -64", "62H . . . . . . ." },
        { "mono: an older held note after renumbering", 1,
          [] (auto& p) { p.heldNoteCounter = top - 1; },
          "+60 | +62 | +64 | -64 | -62", "60H . . . . . . ." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderHarness h (48000.0, 32);
        h.p().unisonVoicesNum = c.unisonVoices;
        RenderHarness::set (h.p().attackParam, 0.0f);
        RenderHarness::set (h.p().releaseParam, 1000.0f);
        // Must come before play(): a note-on made before this would take a serial far from the
        // wrap.
        c.nearTheWrap (h.p());
        play (h, c.script);
        EXPECT_EQ (describeVoices (h.p()), c.expectedVoices);
    }

    // The detune offsets run on through the counter's wrap in their order of four.
    RenderHarness h;
    auto& p = h.p();
    p.detuneOffsetCounter = top - 2;       // its offset is entry 1 of the four
    // Six note-ons take six successive counter values, crossing the wrap after the third.
    play (h, "+60 +61 +62 +63 +64 +65");
    // The pattern repeats every four entries: entries 0 and 4, and entries 1 and 5, are equal.
    const float expected[] = { 0.5f, -1.0f, 1.0f, -0.5f, 0.5f, -1.0f };
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ (p.voices[k].detuneOffset, expected[k]) << k;
    // The counter runs top-1, top, then 0, 1, 2, 3. Because top+1 is a multiple of four,
    // restarting at 0 keeps the cycle of offsets unbroken.
    EXPECT_EQ (p.detuneOffsetCounter, 3);
}

TEST (VoiceAllocation, MonoReturnUsesTheLastVelocityAndGlides)
{
    RenderHarness h (48000.0, 32);
    auto& p = h.p();
    p.unisonVoicesNum = 2;
    RenderHarness::set (p.glideParam, 100.0f);

    // The first note has velocity 127 and the second 20. The expected velocity below is 20/127, so
    // the returning note takes the last velocity played, not its own.
    play (h, "+57/127 | +69/20");
    // 48000/5 samples is 200 ms, twice the 100 ms glide.
    h.render (48000 / 5);            // both glides done
    play (h, "-69");

    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ (p.voices[(size_t) k].getNote(), 57);
        EXPECT_FLOAT_EQ (p.voices[(size_t) k].velocity, 20.0f * 0.007874016f);
        // 100 ms at 48 kHz, 8x oversampled, minus the one block just rendered.
        EXPECT_FLOAT_EQ (p.voices[(size_t) k].glideStepsLeft, 38400.0f - 32.0f * 8.0f);
    }
    // Note 57 is 220 Hz under standard MIDI tuning, where note 69 is 440 Hz.
    EXPECT_FLOAT_EQ (p.glideTargetHz, 220.0f);
}

TEST (VoiceAllocation, GlideLengthFollowsLegatoAndGlideTime)
{
    struct Case { bool legato; float glideMs; bool overlapping; float expectedSteps; };
    const Case cases[] = {
        { false, 250.0f, false, 96000.0f },   // 0.25 s x 48 kHz x 8
        { true,  250.0f, false, 0.0f },       // a phrase's first note does not glide
        { true,  250.0f, true,  96000.0f },   // an overlapping legato note does
        { false, 0.0f,   true,  0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "legato " << c.legato << " glide " << c.glideMs << " overlapping " << c.overlapping);
        RenderHarness h (48000.0, 32);
        auto& p = h.p();
        p.unisonVoicesNum = 1;
        p.isGlideLegato = c.legato;
        RenderHarness::set (p.glideParam, c.glideMs);
        // A release of 0 makes -60 idle the voice at once, which the assertion after play()
        // requires.
        RenderHarness::set (p.releaseParam, 0.0f);

        play (h, "+60 | -60");  // released at once: the next note starts a phrase
        ASSERT_TRUE (p.voices[0].isIdle());

        // 62 stays held, so the note-on of 64 overlaps it and counts as legato.
        if (c.overlapping)
            play (h, "+62");

        // No audio yet, so the steps are seen as the note-on left them.
        h.noteOn (64);
        // Only the note-on is applied, with no samples, so glideStepsLeft is exactly what the
        // note-on set.
        applyMidiOnly (h);
        EXPECT_FLOAT_EQ (p.voices[0].glideStepsLeft, c.expectedSteps);
    }
}

TEST (VoiceAllocation, ModeChangeReleasesEverythingAtTheNextNote)
{
    RenderHarness h (48000.0, 32);
    auto& p = h.p();
    play (h, "+60 +64 +67");

    // What the editor does when the voice mode becomes unison.
    p.unisonVoicesNum = 2;
    // Clearing the stack and flagging a reset is done on the processor directly, with no note
    // playing in between.
    p.clearNoteStack();
    p.resetVoicesOnNextNote = true;

    play (h, "+72");
    // In a unison of 2, voices 0 and 1 take 72 from 60 and 64. Voice 2, never reused, is released
    // by the reset.
    EXPECT_EQ (describeVoices (p), "72H 72H 67R . . . . .");
    EXPECT_FALSE (p.resetVoicesOnNextNote.load());
    EXPECT_EQ (p.heldNotes[0].note, 72);
    // An order of 1 means the push stamps count again from the start after clearNoteStack.
    EXPECT_EQ (p.heldNotes[0].order, 1);
}

TEST (MidiControllers, ValuesFromDataBytes)
{
    RenderHarness h (48000.0, 32);
    auto& p = h.p();

    struct Case { juce::MidiMessage message; float modWheel, pressure, bend; };
    // Values persist between messages, so each row expects the values left by every message so
    // far. Pitch bend maps 8192 to 0, 0 to -1 and 16383 to 8191/8192. The pressure on channel 3
    // and the mod wheel on channel 2 are both taken, so no channel is filtered.
    const Case cases[] = {
        { juce::MidiMessage::controllerEvent (1, 1, 127),    1.0f, 0.0f, 0.0f },
        { juce::MidiMessage::controllerEvent (1, 7, 10),     1.0f, 0.0f, 0.0f },     // other controllers: nothing
        { juce::MidiMessage::channelPressureChange (3, 64),  1.0f, 64.0f / 127.0f, 0.0f },
        { juce::MidiMessage::pitchWheel (1, 8192),           1.0f, 64.0f / 127.0f, 0.0f },
        { juce::MidiMessage::pitchWheel (1, 0),              1.0f, 64.0f / 127.0f, -1.0f },
        { juce::MidiMessage::pitchWheel (16, 16383),         1.0f, 64.0f / 127.0f, 8191.0f / 8192.0f },
        { juce::MidiMessage::controllerEvent (2, 1, 0),      0.0f, 64.0f / 127.0f, 8191.0f / 8192.0f },
        { juce::MidiMessage::programChange (1, 5),           0.0f, 64.0f / 127.0f, 8191.0f / 8192.0f },
    };

    for (const auto& c : cases)
    {
        h.add (c.message);
        h.renderBlock();
        EXPECT_EQ (p.modWheelValue.load(), c.modWheel);
        EXPECT_EQ (p.channelPressureValue, c.pressure);
        EXPECT_EQ (p.pitchBendValue, c.bend);
    }

    // A system-exclusive message is ignored without disturbing the notes.
    const juce::uint8 sysex[] = { 0x7d, 0x01, 0x02 };
    // The sysex message and the note-on share one block. The note must still sound after the sysex
    // is skipped.
    h.add (juce::MidiMessage::createSysExMessage (sysex, 3));
    h.noteOn (60);
    h.renderBlock();
    EXPECT_EQ (p.voices[0].getNote(), 60);
}

TEST (GlobalLfoEnvelope, PolyRestartsOnlyAtAPhraseStartMonoAtEveryNote)
{
    struct Case { int unisonVoices; int expectedCounterAfterSecondNote; };
    // After the first note one 32-sample block ticks the delay counter 32 times.
    const Case cases[] = { { 9, 32 }, { 1, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.unisonVoices);
        RenderHarness h (48000.0, 32);
        auto& p = h.p();
        p.unisonVoicesNum = c.unisonVoices;
        p.isLfoEnv = true;

        play (h, "+60");
        // One 32-sample block follows the note-on, and the default delay has not run out, so the
        // envelope is still in delay.
        EXPECT_EQ (p.globalLfoEnvelope.stage, LfoEnvelope::delay);
        EXPECT_EQ (p.globalLfoEnvelope.counter, 32);

        // In poly, 60 is still held when 64 arrives, so the envelope keeps its count of 32. In
        // mono, every note restarts it at 0.
        h.noteOn (64);
        applyMidiOnly (h);
        EXPECT_EQ (p.globalLfoEnvelope.counter, c.expectedCounterAfterSecondNote);

        // Letting every note go sends the envelope to release (from level 0 it ends at the next tick).
        h.noteOff (60);
        h.noteOff (64);
        applyMidiOnly (h);
        EXPECT_EQ (p.globalLfoEnvelope.stage, LfoEnvelope::release);
    }
}

TEST (ProcessorResets, ReleaseAllVoicesAndRestartEnvelopesReachTheVoices)
{
    RenderHarness h (48000.0, 32);
    auto& p = h.p();
    p.isLfoEnv = true;
    play (h, "+60 +64");

    p.releaseAllVoices();                   // handed over: applied at the next block
    // Nothing changes until a block runs, because the release is only a request.
    EXPECT_EQ (describeVoices (p), "60H 64H . . . . . .");
    applyMidiOnly (h);
    EXPECT_EQ (describeVoices (p), "60R 64R . . . . . .");
    EXPECT_EQ (p.globalLfoEnvelope.stage, LfoEnvelope::release);

    // With no delay and no attack, a restart reaches sustain at level 1 within the zero-sample
    // block.
    p.lfoEnvDelayTimeMs = 0.0f;
    p.lfoEnvAttackTimeMs = 0.0f;
    p.restartLfoEnvelopes();
    applyMidiOnly (h);
    // The check covers every voice, including idle ones, so a restart reaches all voices and not
    // just the sounding ones.
    for (const auto& v : p.voices)
    {
        EXPECT_EQ (v.lfoEnvelope.stage, LfoEnvelope::sustain);
        EXPECT_EQ (v.lfoEnvelope.level, 1.0f);
    }
    EXPECT_EQ (p.globalLfoEnvelope.stage, LfoEnvelope::sustain);

    EXPECT_TRUE (p.updateAllVoicesFree());  // releasing voices count as free
    play (h, "+67");
    // One held voice is enough to make it false.
    EXPECT_FALSE (p.updateAllVoicesFree());
}

TEST (ProcessorResets, EnvelopeEdgesOfReleaseAndRestart)
{
    // A release time of 0 ends every LFO envelope at once.
    {
        RenderHarness h (48000.0, 32);
        auto& p = h.p();
        p.isLfoEnv = true;
        p.lfoEnvDelayTimeMs = 0.0f;
        p.lfoEnvAttackTimeMs = 0.0f;
        p.lfoEnvReleaseTimeMs = 0.0f;
        play (h, "+60 +64");
        ASSERT_EQ (p.globalLfoEnvelope.stage, LfoEnvelope::sustain);

        p.releaseAllVoices();
        applyMidiOnly (h);
        EXPECT_EQ (describeVoices (p), "60R 64R . . . . . .");
        // The global envelope and both sounding voices' envelopes must all be off at level 0 after
        // the release.
        for (const auto* env : { &p.globalLfoEnvelope, &p.voices[0].lfoEnvelope, &p.voices[1].lfoEnvelope })
        {
            EXPECT_EQ (env->stage, LfoEnvelope::off);
            EXPECT_EQ (env->level, 0.0f);
        }
    }

    // A 400 ms delay: a restart holds every envelope at 0 for 400 ms, then the attack begins.
    {
        // With 48-sample blocks, 0.399 s is 19152 samples, exactly 399 blocks, which stays under
        // the 19200-sample delay of 400 ms. Another 0.002 s (96 samples, 2 blocks) passes the end
        // of the delay, so the attack has begun.
        RenderHarness h (48000.0, 48);
        auto& p = h.p();
        p.isLfoEnv = true;
        p.lfoEnvDelayTimeMs = 400.0f;
        p.lfoEnvAttackTimeMs = 100.0f;
        play (h, "+60");
        // 0.6 s is more than the 400 ms delay plus 100 ms attack, so sustain is reached before the
        // restart.
        h.renderSeconds (0.6);
        ASSERT_EQ (p.globalLfoEnvelope.stage, LfoEnvelope::sustain);

        p.restartLfoEnvelopes();
        h.renderSeconds (0.399);
        for (const auto* env : { &p.globalLfoEnvelope, &p.voices[0].lfoEnvelope })
        {
            EXPECT_EQ (env->stage, LfoEnvelope::delay);
            EXPECT_EQ (env->level, 0.0f);
        }
        h.renderSeconds (0.002);
        for (const auto* env : { &p.globalLfoEnvelope, &p.voices[0].lfoEnvelope })
        {
            EXPECT_EQ (env->stage, LfoEnvelope::attack);
            EXPECT_GT (env->level, 0.0f);
        }
    }
}
