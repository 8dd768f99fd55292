#include "Lfo.h"

#include "LfoSineTable.h"

#include <cmath>

namespace
{
    constexpr float tableLength = (float) lfoSineTableSize;
}

float Lfo::wrapPhase (float p) noexcept
{
    if (! std::isfinite (p))
        return 0.0f;

    p = std::fmod (p, tableLength);

    if (p < 0.0f)
        p += tableLength;

    return p < tableLength ? p : 0.0f; // -tiny + 2048 can round up to 2048
}

float Lfo::tick() noexcept
{
    const float oldPhase = phase;
    const int i = (int) oldPhase;
    const float a = lfoSineTable[i].load (std::memory_order_relaxed);
    const float b = lfoSineTable[(i + 1) & (lfoSineTableSize - 1)].load (std::memory_order_relaxed);

    phase = oldPhase + increment;

    const float out = (b - a) * (oldPhase - (float) i) + a;
    value = out;
    lastValue = out;

    if (phase >= tableLength)
        phase -= tableLength;

    // One subtraction covers every rate the instrument uses; anything beyond that
    // (an absurd rate or tick rate) must still never index outside the table.
    if (! (phase >= 0.0f && phase < tableLength))
        phase = wrapPhase (phase);

    return out;
}

void Lfo::setRate (float newRateHz) noexcept
{
    rateHz = newRateHz;
    updateIncrement();
}

void Lfo::setSampleRate (double hostSampleRate) noexcept
{
    sampleRate = hostSampleRate * 8.0;
    updateIncrement();
}

void Lfo::updateIncrement() noexcept
{
    increment = (float) ((double) rateHz * 2048.0 / sampleRate);
}

void Lfo::setPhase (float newPhase) noexcept
{
    phase = (newPhase >= 0.0f && newPhase < tableLength) ? newPhase : wrapPhase (newPhase);
}
