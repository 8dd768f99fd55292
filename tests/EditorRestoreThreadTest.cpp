#include "EditorHarness.h"
#include "ReadableFailures.h"
#include "StateBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Also run with ThreadSanitizer, which reports any read of what a restore writes that no lock
// or atomic orders. On Linux JUCE serves its messages on a thread of its own wherever the host
// attaches no run loop, so a host's restore on its own thread and the editor's tick run at once.
TEST (EditorRefresh, RestoresOnTheHostsOwnThreadWhileTheEditorTicks)
{
    EditorFixture f;
    auto& p = f.processor;
    const auto nameFor = [] (int attack) { return "Attack " + juce::String (attack); };
    const auto attackFor = [] (int restore) { return 100 + restore % 1000; };
    constexpr int numRestores = 2000;

    const auto first = p.statesRestored.load();
    const auto last = first + (std::uint32_t) numRestores;
    std::atomic<std::uint32_t> begun { first };
    std::thread host ([&]
    {
        for (int i = 0; i < numRestores; ++i)
        {
            ++begun;
            StateBlocks::restore (p, StateBlocks::blockWith ({ { "attackTimeMs", juce::String (attackFor (i)) },
                                                               { "lastSavedPresetName", nameFor (attackFor (i)) } }));
        }
    });

    // A tick while no restore is under way leaves the bar and the knobs on one of the host's restores.
    int quietTicks = 0, mismatches = 0;
    while (p.statesRestored.load() != last)
    {
        const auto restored = p.statesRestored.load(), started = begun.load();
        f.e.timerCallback();

        if (restored != first && restored == started && begun.load() == started)
        {
            ++quietTicks;
            if (f.e.presetManager.currentPresetName != nameFor ((int) f.e.attackSlider.getValue()))
                ++mismatches;
        }
    }

    host.join();
    f.e.timerCallback();

    EXPECT_EQ (mismatches, 0) << "of " << quietTicks << " quiet ticks";
    EXPECT_EQ (f.e.presetManager.currentPresetName, nameFor (attackFor (numRestores - 1)));
    EXPECT_EQ (f.e.attackSlider.getValue(), attackFor (numRestores - 1));
    EXPECT_EQ (p.lastSavedPresetName.get(), nameFor (attackFor (numRestores - 1)));
}
