#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/PluginProcessor.h"

// A host that starts and stops audio while other threads keep posting resets:
// a reset must never run on another thread while a block is being processed,
// two resets must never run at once, and the last request is never lost.
TEST (ResetHandover, RequestsNeverOverlapABlockAndAreNeverLost)
{
    ResetHandover handover;
    std::atomic<bool> inBlock { false };
    std::atomic<int> applying { 0 };
    std::atomic<int> violations { 0 };
    std::atomic<int> postedGeneration { 0 };
    std::atomic<int> appliedGeneration { 0 };
    std::atomic<std::thread::id> audioThreadId {};
    std::atomic<bool> stop { false };

    auto apply = [&] (std::uint32_t)
    {
        if (applying.fetch_add (1) != 0)
            ++violations;
        if (inBlock.load() && std::this_thread::get_id() != audioThreadId.load())
            ++violations;
        appliedGeneration.store (postedGeneration.load());
        if (inBlock.load() && std::this_thread::get_id() != audioThreadId.load())
            ++violations;
        applying.fetch_sub (1);
    };

    std::vector<std::thread> requesters;
    for (int r = 0; r < 2; ++r)
        requesters.emplace_back ([&, r]
        {
            while (! stop.load())
            {
                postedGeneration.fetch_add (1);
                handover.request (r == 0 ? ResetHandover::releaseAllVoices : ResetHandover::snapMainSmoothers, apply);
            }
        });

    for (int cycle = 0; cycle < 200; ++cycle)
    {
        handover.audioStarting();
        std::thread audio ([&]
        {
            audioThreadId.store (std::this_thread::get_id());
            for (int block = 0; block < 20; ++block)
            {
                inBlock.store (true);
                if (const auto bits = handover.takePending())
                    apply (bits);
                for (volatile int spin = 0; spin < 200; ++spin) {}
                inBlock.store (false);
            }
        });
        audio.join();
        handover.audioStopped();
    }

    stop.store (true);
    for (auto& t : requesters)
        t.join();

    // With audio stopped, one more request applies at once and takes everything pending.
    postedGeneration.fetch_add (1);
    handover.request (ResetHandover::clearNoteStack, apply);

    EXPECT_EQ (violations.load(), 0);
    EXPECT_EQ (appliedGeneration.load(), postedGeneration.load());
    EXPECT_EQ (handover.takePending(), 0u);
}

TEST (ResetHandover, WhileAudioRunsRequestsWaitForTheNextBlock)
{
    Torvin_HalcyraAudioProcessor p;
    p.prepareToPlay (48000.0, 256);

    p.heldNotes[0] = { 60, 1 };
    p.heldNoteCounter = 1;
    p.clearNoteStack();
    EXPECT_EQ (p.heldNotes[0].note, 60); // not yet: the audio thread owns the stack

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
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

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
}
