#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/ResetHandover.h"

// Built with ThreadSanitizer: it also reports any data race the hand-over lets through.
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
