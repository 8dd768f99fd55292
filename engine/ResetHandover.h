#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

/** Hands reset requests from any thread to the audio thread without a lock.

    While audio runs (between prepare and release) a request is only queued;
    the audio thread takes the whole queue at the start of its next block and
    applies it in the order the requests were made. The queue is one atomic word
    of four 4-bit slots, oldest first: a request already queued moves to the end,
    since only its latest place matters (each reset overrides the state it sets).
    While no audio runs, the caller applies the request itself. The switch
    between the two is guarded so that a direct apply never overlaps the first
    block after prepare: prepare waits for direct applies in flight (prepare is
    never called on the audio thread, so it may wait). */
class ResetHandover
{
public:
    enum Request : std::uint32_t
    {
        releaseAllVoices   = 1u << 0,
        clearNoteStack     = 1u << 1,
        restartLfoEnvelope = 1u << 2,
        snapMainSmoothers  = 1u << 3
    };

    /** Posts one request, or several (lowest bit first). If audio is not running,
        calls apply(queue) right here. */
    template <typename ApplyFn>
    void request (std::uint32_t bits, ApplyFn&& apply)
    {
        auto queue = pending.load();
        while (! pending.compare_exchange_weak (queue, enqueue (queue, bits))) {}

        if (audioRunning.load())
            return;

        directInFlight.fetch_add (1);
        if (! audioRunning.load())
        {
            // Two non-audio threads may both get here; only one applies at a time.
            while (directApplying.test_and_set (std::memory_order_acquire))
                std::this_thread::yield();

            if (const auto taken = pending.exchange (0); taken != 0)
                apply (taken);

            directApplying.clear (std::memory_order_release);
        }
        directInFlight.fetch_sub (1);
    }

    /** Calls fn(request) for each request of a taken queue, in the order they were made. */
    template <typename Fn>
    static void forEachInOrder (std::uint32_t queue, Fn&& fn)
    {
        for (; queue != 0; queue >>= slotBits)
            fn ((Request) (queue & slotMask));
    }

    /** Audio thread: takes the queue of pending requests (0 when none). Never blocks. */
    std::uint32_t takePending() noexcept
    {
        if (pending.load (std::memory_order_relaxed) == 0)
            return 0;
        return pending.exchange (0);
    }

    /** Called at the start of prepare: from now on requests are queued. */
    void audioStarting() noexcept
    {
        audioRunning.store (true);
        while (directInFlight.load() != 0)
            std::this_thread::yield();
    }

    /** Called when the host releases resources: requests apply directly again. */
    void audioStopped() noexcept { audioRunning.store (false); }

    bool isAudioRunning() const noexcept { return audioRunning.load(); }

private:
    static constexpr int slotBits = 4;
    static constexpr std::uint32_t slotMask = 0xf;

    static std::uint32_t enqueue (std::uint32_t queue, std::uint32_t bits) noexcept
    {
        for (std::uint32_t bit = 1; bit <= slotMask; bit <<= 1)
        {
            if ((bits & bit) == 0)
                continue;

            std::uint32_t kept = 0;
            int n = 0;
            for (auto q = queue; q != 0; q >>= slotBits)
                if ((q & slotMask) != bit)
                    kept |= (q & slotMask) << (slotBits * n++);

            queue = kept | (bit << (slotBits * n));
        }
        return queue;
    }

    std::atomic<std::uint32_t> pending { 0 };
    std::atomic<bool> audioRunning { false };
    std::atomic<int> directInFlight { 0 };
    std::atomic_flag directApplying = ATOMIC_FLAG_INIT;
};
