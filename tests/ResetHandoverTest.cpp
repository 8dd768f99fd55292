/*
 * Checks how the processor hands reset requests to the audio thread: clearing the held-note stack,
 * releasing all voices and restarting the LFO envelopes. While the processor is prepared, a
 * request takes effect only in the next processBlock; after releaseResources it applies at once.
 * One test races requests and state saves from a second thread against rendering and then requires
 * finite output. Another queues several requests within one block and checks that they apply in
 * the order made.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/PluginProcessor.h"

TEST (ResetHandover, WhileAudioRunsRequestsWaitForTheNextBlock)
{
    Torvin_HalcyraAudioProcessor p;
    p.prepareToPlay (48000.0, 256);

    // Slot 0 and the counter are filled by hand so that the clear has something to undo.
    p.heldNotes[0] = { 60, 1 };
    p.heldNoteCounter = 1;
    p.clearNoteStack();
    EXPECT_EQ (p.heldNotes[0].note, 60); // not yet: the audio thread owns the stack

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // The first block after the request applies it, so slot 0 goes back to -1 and the counter to
    // 0.
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.heldNotes[0].note, -1);
    EXPECT_EQ (p.heldNoteCounter, 0);

    // Once the host releases resources, requests apply at once again.
    p.releaseResources();
    p.heldNotes[2] = { 61, 2 };
    p.clearNoteStack();
    EXPECT_EQ (p.heldNotes[2].note, -1);
}

TEST (ResetHandover, ProcessorSurvivesResetsFromOtherThreadsWhileRendering)
{
    Torvin_HalcyraAudioProcessor p;
    p.prepareToPlay (48000.0, 128);
    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        // Every 40 blocks a note starts and 20 blocks later the same note stops, so voices keep
        // starting and releasing. Block 40 starts 48 + 16 = 64, and block 60 stops 48 + (60 - 20)
        // % 24 = 64.
        for (int block = 0; block < 3000; ++block)
        {
            midi.clear();
            if (block % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 24, 0.8f), 0);
            if (block % 40 == 20)
                midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (block - 20) % 24), 3);
            p.processBlock (buffer, midi);
        }
        stop.store (true);
    });

    std::thread other ([&]
    {
        juce::MemoryBlock state;
        // Sends every kind of request until the audio thread is done, so requests can land at any
        // point of a block.
        while (! stop.load())
        {
            p.releaseAllVoices();
            p.clearNoteStack();
            p.restartLfoEnvelopes();
            p.getStateInformation (state); // snaps the main smoothers
        }
    });

    audio.join();
    other.join();

    // After both threads have ended, one more block must still give finite samples in both
    // channels.
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
}

TEST (ResetHandover, RequestsMadeWithinOneBlockApplyInTheOrderMade)
{
    enum Op { restart, release };
    struct Case { std::vector<Op> ops; int expectedStage; };
    // Delay and attack of 0: a restarted envelope is at once in sustain; a released one fades.
    const Case cases[] = {
        { { restart, release }, LfoEnvelope::release },
        { { release, restart }, LfoEnvelope::sustain },
        { { restart, release, restart }, LfoEnvelope::sustain },
        { { release, restart, release }, LfoEnvelope::release },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "case " << (&c - cases));
        Torvin_HalcyraAudioProcessor p;
        p.isLfoEnv = true;
        p.lfoEnvDelayTimeMs = 0.0f;
        p.lfoEnvAttackTimeMs = 0.0f;
        p.prepareToPlay (48000.0, 256);

        juce::AudioBuffer<float> buffer (2, 256), empty (2, 0);
        juce::MidiBuffer midi, none;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        p.processBlock (buffer, midi);
        p.restartLfoEnvelopes();
        p.processBlock (buffer, none);
        // With zero delay and attack, the restarted global envelope must already sit in sustain
        // before each case's requests.
        ASSERT_EQ (p.globalLfoEnvelope.stage, LfoEnvelope::sustain);

        // The expected stage is always that of the last request made: a release leaves the
        // envelope in release, and a restart puts it back in sustain.
        for (auto op : c.ops)
            op == restart ? p.restartLfoEnvelopes() : p.releaseAllVoices();
        p.processBlock (empty, none);   // applies the requests, renders nothing

        EXPECT_EQ (p.globalLfoEnvelope.stage, c.expectedStage);
        EXPECT_EQ (p.voices[0].lfoEnvelope.stage, c.expectedStage);
        EXPECT_TRUE (p.voices[0].isReleasing());   // restarting envelopes never revives a released voice
    }
}
