/*
 * Checks that processBlock makes no heap allocation or release on its audio thread. Every C
 * allocation function is routed through a counter by linker wrapping, and so are the global
 * operator new and delete. Only threads that have switched counting on add to the shared total.
 * The first test shows that each route is counted, including JUCE's compiled code, and that other
 * threads are not. The second test starts a new thread and drives the processor through a busy mix
 * of events, reset requests and releases. It then requires a total of zero.
 */
#include "RenderHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>

// The test program is linked with --wrap for the C allocation functions (see tests/CMakeLists.txt),
// and replaces operator new, so every allocation and release made by our code or JUCE's passes
// through here. Only those on a thread that has switched counting on are counted.
namespace
{
    // Relaxed increments are enough: the total is read only after the counting work or thread has
    // finished.
    std::atomic<int> allocations { 0 };
    // Per-thread, so the test runner and other threads allocate freely without touching the count.
    thread_local bool countingOnThisThread = false;

    void note() noexcept
    {
        if (countingOnThisThread)
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    // Switches counting on for its scope only, so the flag cannot stay set past the work being
    // measured.
    struct CountingOnThisThread
    {
        CountingOnThisThread()  { countingOnThisThread = true; }
        ~CountingOnThisThread() { countingOnThisThread = false; }
    };
}

extern "C"
{
    // Under --wrap, the linker resolves these names to the original C functions.
    void* __real_malloc (std::size_t);
    void* __real_calloc (std::size_t, std::size_t);
    void* __real_realloc (void*, std::size_t);
    void  __real_free (void*);
    int   __real_posix_memalign (void**, std::size_t, std::size_t);
    void* __real_aligned_alloc (std::size_t, std::size_t);

    void* __wrap_malloc (std::size_t size)                       { note(); return __real_malloc (size); }
    void* __wrap_calloc (std::size_t n, std::size_t size)        { note(); return __real_calloc (n, size); }
    void* __wrap_realloc (void* p, std::size_t size)             { note(); return __real_realloc (p, size); }
    // A free of a null pointer does nothing and is not counted, which keeps counts paired with
    // real allocations.
    void  __wrap_free (void* p)                                  { if (p != nullptr) note(); __real_free (p); }
    int   __wrap_posix_memalign (void** p, std::size_t a, std::size_t size) { note(); return __real_posix_memalign (p, a, size); }
    void* __wrap_aligned_alloc (std::size_t a, std::size_t size) { note(); return __real_aligned_alloc (a, size); }
}

namespace
{
    // Calls __real_malloc, not malloc. Calling malloc from here would reach __wrap_malloc and
    // count each new twice.
    void* newed (std::size_t size)
    {
        note();
        // A zero-byte request is raised to one byte, so new still returns a distinct non-null
        // pointer.
        if (void* p = __real_malloc (size == 0 ? 1 : size))
            return p;
        // A failed throwing new must raise bad_alloc rather than return null.
        throw std::bad_alloc();
    }

    void deleted (void* p) noexcept
    {
        if (p != nullptr)
            note();
        __real_free (p);
    }
}

void* operator new (std::size_t size)                                   { return newed (size); }
void* operator new[] (std::size_t size)                                 { return newed (size); }
// The nothrow forms turn that exception into a null return.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { try { return newed (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return newed (size); } catch (...) { return nullptr; } }
void operator delete (void* p) noexcept                                 { deleted (p); }
void operator delete[] (void* p) noexcept                               { deleted (p); }
// Sized deletes forward too, so sized deallocation is counted like the rest.
void operator delete (void* p, std::size_t) noexcept                    { deleted (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { deleted (p); }

TEST (NoAllocation, EveryWayOfAllocatingIsCounted)
{
    // Resets the total, counts only while work runs, then reads and zeroes the total in one step.
    auto countWhile = [] (const std::function<void()>& work)
    {
        allocations = 0;
        {
            CountingOnThisThread on;
            work();
        }
        return allocations.exchange (0);
    };

    static void* volatile sink = nullptr;   // keeps the compiler from eliding the pairs
    // malloc, realloc and free make three counted calls.
    EXPECT_EQ (countWhile ([] { sink = std::malloc (16); sink = std::realloc (sink, 64); std::free (sink); }), 3);
    EXPECT_EQ (countWhile ([] { sink = std::calloc (4, 4); std::free (sink); }), 2);
    EXPECT_EQ (countWhile ([] { sink = ::operator new (8); ::operator delete (sink); }), 2);
    // JUCE's compiled code: a memory block allocates, grows with realloc and frees.
    EXPECT_GE (countWhile ([] { juce::MemoryBlock block (100); block.setSize (100000); sink = block.getData(); }), 3);

    // Other threads are not counted.
    std::thread ([] { sink = std::malloc (8); std::free (sink); }).join();
    // The other thread's flag was never set, so its malloc and free leave the total at zero.
    EXPECT_EQ (allocations.load(), 0);
}

TEST (NoAllocation, ProcessBlockNeverAllocatesFromTheFirstBlockOnAFreshThread)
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
        // A newly created thread means its thread-local state begins with the first counted block.
        // Any allocation made on a first call would therefore show up.
        RenderHarness h (48000.0, 512, c.channels);
        auto& p = h.p();
        // Unison, the LFO routings, glide, air and a short release are all switched on, so their
        // code runs inside the counted blocks.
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

        // Every kind of event the block handles, queued before the audio thread starts.
        juce::MidiBuffer events;
        const juce::uint8 sysex[] = { 0x7d, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09 };
        events.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 0);
        for (int n = 0; n < 10; ++n)
            events.addEvent (juce::MidiMessage::noteOn (1, 48 + n * 3, (juce::uint8) 90), n);
        events.addEvent (juce::MidiMessage::controllerEvent (1, 1, 100), 20);
        events.addEvent (juce::MidiMessage::channelPressureChange (1, 70), 30);
        events.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 40);
        events.addEvent (juce::MidiMessage::noteOff (1, 51), 50);
        // A note-on with velocity 0 counts as a note-off.
        events.addEvent (juce::MidiMessage::noteOn (1, 54, (juce::uint8) 0), 60);

        juce::MidiBuffer releases;
        for (int n = 0; n < 10; ++n)
            releases.addEvent (juce::MidiMessage::noteOff (1, 48 + n * 3), n);

        juce::MidiBuffer none;
        juce::AudioBuffer<float> buffer (c.channels, 512);

        // These requests are pending before the thread starts, so handing them over happens inside
        // the first counted block.
        p.releaseAllVoices();            // handed over to the first block
        p.restartLfoEnvelopes();
        RenderHarness::set (p.vowelPosParam, 100.0f);

        allocations = 0;
        std::thread audio ([&]
        {
            CountingOnThisThread on;     // from the very first block on this thread
            p.processBlock (buffer, events);
            for (int i = 0; i < 20; ++i)
                p.processBlock (buffer, none);
            // The same requests are repeated from the audio thread while it runs.
            p.releaseAllVoices();        // requests arriving while audio runs
            p.snapMainSmoothers();
            p.processBlock (buffer, releases);
            // Twenty blocks of 512 samples last about 213 ms at 48 kHz, far past the 20 ms
            // release, so voice 0 ends idle.
            for (int i = 0; i < 20; ++i) // through the release into idle blocks
                p.processBlock (buffer, none);
        });
        // The total is read only after the thread has finished its last block.
        audio.join();

        EXPECT_EQ (allocations.load(), 0);
        EXPECT_TRUE (p.voices[0].isIdle());
    }
}
