#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

/** Hands reset requests from any thread to the audio thread without a lock.

    While audio runs (between prepare and release) a request only sets a bit;
    the audio thread takes all pending bits at the start of its next block.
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

    /** Posts a request. If audio is not running, calls apply(bits) right here. */
    template <typename ApplyFn>
    void request (std::uint32_t bits, ApplyFn&& apply)
    {
        pending.fetch_or (bits);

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

    /** Audio thread: takes every pending request (0 when none). Never blocks. */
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
    std::atomic<std::uint32_t> pending { 0 };
    std::atomic<bool> audioRunning { false };
    std::atomic<int> directInFlight { 0 };
    std::atomic_flag directApplying = ATOMIC_FLAG_INIT;
};
