/*
 * Drives the LFO-depth envelope one tick at a time through delay, attack, sustain, release and
 * off. It rereads the bound atomic times whenever a stage needs them. restart and restartFromZero
 * choose the first stage, and startRelease and stop end it. tick moves the level by a linear step
 * derived from the tick rate that setSampleRate stores. A stage time of zero or below skips that
 * stage at once.
 */
#include "LfoEnvelope.h"

#include <limits>

namespace
{
    float load (const std::atomic<float>* v) noexcept { return v->load (std::memory_order_relaxed); }
}

float LfoEnvelope::stepFor (float timeMs, double tickRate) noexcept
{
    // The step is the fraction of full scale per tick that makes the stage last timeMs: 100 ms at
    // 352800 Hz gives 1000 / (100 × 352800) ≈ 2.83e-5, which is 35280 ticks from 0 to 1.
    return timeMs <= 0.0f ? 1.0f : (float) (1000.0 / ((double) timeMs * tickRate));
}

int LfoEnvelope::delayTicks (float timeMs, double tickRate) noexcept
{
    const double ticks = (double) (timeMs * 0.001f) * tickRate;

    // The count saturates instead of overflowing the int cast, and a negative or NaN product falls
    // through to 0.
    if (ticks >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();

    return ticks > 0.0 ? (int) ticks : 0;
}

LfoEnvelope::LfoEnvelope (const std::atomic<float>* delayTimeMs,
                          const std::atomic<float>* attackTimeMs,
                          const std::atomic<float>* releaseTimeMs) noexcept
    : delayMs (delayTimeMs), attackMs (attackTimeMs), releaseMs (releaseTimeMs)
{
}

float LfoEnvelope::tick() noexcept
{
    switch (stage)
    {
        case delay:
        {
            // The counter rises before the compare, so a 10 ms delay at 352800 Hz (3528 ticks)
            // ends on its 3528th tick. The delay time is reread each tick, so shortening it
            // mid-delay ends the stage sooner.
            ++counter;
            if (counter < delayTicks (load (delayMs), sampleRate))
                return level;

            if (load (attackMs) <= 0.0f)
            {
                level = 1.0f;
                stage = sustain;
                return 1.0f;
            }

            // The attack adds its first step at the next tick.
            stage = attack;
            return level;
        }

        case attack:
        {
            level = level + stepFor (load (attackMs), sampleRate);

            if (level >= 1.0f)
            {
                level = 1.0f;
                stage = sustain;
                return 1.0f;
            }

            return level;
        }

        case release:
        {
            level = level - stepFor (load (releaseMs), sampleRate);

            if (level <= 0.0f)
            {
                stage = off;
                level = 0.0f;
                return 0.0f;
            }

            return level;
        }

        case sustain:
        case off:
        default:
            return level;
    }
}

void LfoEnvelope::restart() noexcept
{
    counter = 0;

    if (load (delayMs) > 0.0f)
        stage = delay;
    else
        beginAttack();
}

void LfoEnvelope::restartFromZero() noexcept
{
    stop();
    restart();
}

void LfoEnvelope::startRelease() noexcept
{
    if (load (releaseMs) > 0.0f)
        stage = release;
    else
        stop();
}

void LfoEnvelope::beginAttack() noexcept
{
    if (load (attackMs) > 0.0f)
    {
        stage = attack;
    }
    else
    {
        level = 1.0f;
        stage = sustain;
    }
}

void LfoEnvelope::stop() noexcept
{
    stage = off;
    level = 0.0f;
}

void LfoEnvelope::setSampleRate (double hostSampleRate) noexcept
{
    sampleRate = hostSampleRate * 8.0;
}
