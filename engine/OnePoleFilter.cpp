/*
 * Turns the cut-off and sample rate into the one-pole coefficient alpha.
 */
#include "OnePoleFilter.h"

void OnePoleFilter::updateAlpha() noexcept
{
    const float w = (cutoffHz * 6.2831855f) / (float) sampleRate;
    // For 5000 Hz at 44100 Hz, w ≈ 0.712 and alpha ≈ 0.416. Any positive w keeps alpha between 0
    // and 1.
    alpha.store (w / (w + 1.0f), std::memory_order_relaxed);
    alphaIsComputed = true;
}
