#pragma once

#include <atomic>

/** Number of entries in one sine cycle of the LFO table; one cycle is one LFO period. */
constexpr int lfoSineTableSize = 2048;

/** The process-wide sine cycle read by every LFO of every instance.

    Each entry is one indivisible float (relaxed loads and stores), so one
    instance may refill it while another instance's audio thread reads it.
    It holds zeros until the first fill. */
extern std::atomic<float> lfoSineTable[lfoSineTableSize];

/** Writes all 2048 entries with one sine cycle. Every caller writes exactly the
    same values, so concurrent fills from several threads are harmless. Call it
    from prepareToPlay. */
void fillLfoSineTable() noexcept;
