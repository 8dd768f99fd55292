#pragma once

/** A sine oscillator reading the shared lfoSineTable with linear interpolation.

    Plain value type: no allocation, no locks. Its tick rate is eight times the
    rate handed to setSampleRate, because the voices run oversampled; the
    instrument-wide LFO is given the host rate divided by 8 so it ticks at the
    host rate. */
struct Lfo
{
    /** One step: returns the interpolated value at the current phase (-1 to 1),
        then advances the phase by increment. */
    float tick() noexcept;

    /** Sets the oscillator frequency in Hz and recomputes the increment. */
    void setRate (float newRateHz) noexcept;

    /** Takes a host rate in Hz; the LFO then ticks at 8 x that rate. Recomputes the increment. */
    void setSampleRate (double hostSampleRate) noexcept;

    /** increment = rateHz x 2048 / sampleRate, computed in double, stored as float. */
    void updateIncrement() noexcept;

    /** Moves the read position, in table units [0, 2048). A value outside that
        range (e.g. from an odd saved state) is wrapped into it; NaN becomes 0. */
    void setPhase (float newPhase) noexcept;

    /** Brings any phase into [0, 2048); NaN and infinities restart at 0. */
    static float wrapPhase (float p) noexcept;

    /** The output of the last tick. */
    float getValue() const noexcept { return lastValue; }

    //==============================================================================
    double sampleRate = 44100.0; // tick rate, Hz
    float rateHz = 5.0f;         // oscillator frequency, Hz
    float phase = 0.0f;          // read position in table units, [0, 2048)
    float increment = 0.0f;      // phase advance per tick, table units
    float value = 0.0f;          // output of the last tick
    float lastValue = 0.0f;      // copy of value, returned by getValue
};
