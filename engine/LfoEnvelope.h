#pragma once

#include <atomic>

/** Delay/attack/sustain/release envelope that scales the LFO depth.

    It keeps no copies of its times: it reads the processor's three atomic
    millisecond values at every tick, so an edit takes effect at the next tick.
    Plain value type: no allocation, no locks; audio thread only. */
struct LfoEnvelope
{
    enum Stage : int
    {
        off     = 0,
        delay   = 1,
        attack  = 2,
        sustain = 3,
        release = 4
    };

    /** Binds the envelope to the processor's delay, attack and release times (ms).
        The pointers must outlive the envelope. */
    LfoEnvelope (const std::atomic<float>* delayTimeMs,
                 const std::atomic<float>* attackTimeMs,
                 const std::atomic<float>* releaseTimeMs) noexcept;

    /** One step at the tick rate; returns the new level (0 to 1). */
    float tick() noexcept;

    /** counter = 0, then delay if the delay time > 0, else attack if the attack
        time > 0, else level 1 and sustain. Keeps the level in the first two cases. */
    void restart() noexcept;

    /** What the instrument does whenever it restarts an envelope: off, level 0,
        counter 0, then restart(), so the envelope always starts from 0. */
    void restartFromZero() noexcept;

    /** Release from the current level if the release time > 0; otherwise off at level 0. */
    void startRelease() noexcept;

    /** Attack if the attack time > 0; otherwise level 1 and sustain. */
    void beginAttack() noexcept;

    /** Off at level 0. */
    void stop() noexcept;

    /** Takes a host rate in Hz; the envelope then ticks at 8 x that rate. */
    void setSampleRate (double hostSampleRate) noexcept;

    /** Level change per tick of a stage lasting timeMs; a time of 0 or below takes one tick. */
    static float stepFor (float timeMs, double tickRate) noexcept;
    /** Ticks the delay stage lasts, truncated, saturating instead of overflowing. */
    static int delayTicks (float timeMs, double tickRate) noexcept;

    //==============================================================================
    const std::atomic<float>* delayMs;   // processor lfoEnvDelayTimeMs
    const std::atomic<float>* attackMs;  // processor lfoEnvAttackTimeMs
    const std::atomic<float>* releaseMs; // processor lfoEnvReleaseTimeMs
    double sampleRate = 44100.0;         // tick rate, Hz
    int stage = off;
    float level = 0.0f;                  // output, 0 to 1
    int counter = 0;                     // ticks spent in the delay stage
};
