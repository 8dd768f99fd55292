#include "RenderHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation of the test program passes through here; only those made
// while counting is on (on any thread) are counted.
namespace
{
    std::atomic<bool> counting { false };
    std::atomic<int> allocations { 0 };

    void* countedAlloc (std::size_t size)
    {
        if (counting.load (std::memory_order_relaxed))
            allocations.fetch_add (1);
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size)                                   { return countedAlloc (size); }
void* operator new[] (std::size_t size)                                 { return countedAlloc (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { try { return countedAlloc (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return countedAlloc (size); } catch (...) { return nullptr; } }
void operator delete (void* p) noexcept                                 { std::free (p); }
void operator delete[] (void* p) noexcept                               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }

TEST (NoAllocation, ProcessBlockNeverAllocates)
{
    struct Case { const char* name; int unisonVoices; int channels; };
    const Case cases[] = {
        { "poly, stereo", 9, 2 },
        { "unison of 8, stereo", 8, 2 },
        { "mono, mono output", 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderHarness h (48000.0, 512, c.channels);
        auto& p = h.p();
        p.unisonVoicesNum = c.unisonVoices;
        p.isLfoEnv = true;
        p.isLfoVowel = true;
        p.isLfoFormant = true;
        p.mwVowelAmt = 0.5f;
        p.atLfoAmt = 0.3f;
        p.pbFormantRange = 12;
        RenderHarness::set (p.glideParam, 50.0f);
        RenderHarness::set (p.airParam, 300.0f);
        RenderHarness::set (p.lfoAmountParam, 20.0f);
        RenderHarness::set (p.releaseParam, 20.0f);

        // Warm up once: the first note on a thread creates its random generator.
        h.noteOn (60);
        h.renderBlock();

        // Every kind of event the block handles, queued before counting starts.
        juce::MidiBuffer events;
        const juce::uint8 sysex[] = { 0x7d, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09 };
        events.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 0);
        for (int n = 0; n < 10; ++n)
            events.addEvent (juce::MidiMessage::noteOn (1, 48 + n * 3, (juce::uint8) 90), n);
        events.addEvent (juce::MidiMessage::controllerEvent (1, 1, 100), 20);
        events.addEvent (juce::MidiMessage::channelPressureChange (1, 70), 30);
        events.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 40);
        events.addEvent (juce::MidiMessage::noteOff (1, 51), 50);
        events.addEvent (juce::MidiMessage::noteOn (1, 54, (juce::uint8) 0), 60);

        juce::MidiBuffer releases;
        for (int n = 0; n < 10; ++n)
            releases.addEvent (juce::MidiMessage::noteOff (1, 48 + n * 3), n);

        juce::MidiBuffer none;
        juce::AudioBuffer<float> buffer (c.channels, 512);

        p.releaseAllVoices();            // handed over to the next block
        p.restartLfoEnvelopes();
        RenderHarness::set (p.vowelPosParam, 100.0f);

        allocations = 0;
        counting = true;
        p.processBlock (buffer, events);
        for (int i = 0; i < 20; ++i)
            p.processBlock (buffer, none);
        p.processBlock (buffer, releases);
        for (int i = 0; i < 20; ++i)     // through the release into idle blocks
            p.processBlock (buffer, none);
        counting = false;

        EXPECT_EQ (allocations.load(), 0);
        EXPECT_TRUE (p.voices[0].isIdle());
    }
}
