#pragma once

#include <atomic>

/** One-pole low-pass (and its complementary high-pass) used by the low and high cuts. */
struct OnePoleFilter
{
    double sampleRate = 44100.0;
    float cutoffHz = 5000.0f;
    std::atomic<float> alpha { 1.0f };
    float state = 0.0f;

    void setSampleRate (double rate) noexcept
    {
        sampleRate = rate;
        updateAlpha();
    }

    void setCutoff (float hz) noexcept
    {
        // The cut-off is set every sample; an unchanged value gives the same alpha.
        if (hz == cutoffHz && alphaIsComputed)
            return;

        cutoffHz = hz;
        updateAlpha();
    }

    float processLowPass (float x) noexcept
    {
        const float a = alpha.load (std::memory_order_relaxed);
        state = (1.0f - a) * state + a * x;
        return state;
    }

    void reset() noexcept { state = 0.0f; }

    float processHighPass (float x) noexcept
    {
        return x - processLowPass (x);
    }

    void updateAlpha() noexcept;

private:
    bool alphaIsComputed = false; // the constructed alpha of 1 does not follow from the cut-off
};
