#pragma once

#include "SimdLanes.h"

#include <cstring>

/** One voice's values for each sample of a chunk of oversampled samples, one array per
    quantity (structure of arrays).

    Why this layout: a voice's state moves from sample to sample through recurrences
    (the LFO and oscillator phases, both envelopes, the glide), which only a scan in
    sample order can follow without changing a bit. Everything else (the vibrato
    exponent, the frequency, the phase increment, the band-limited saw, the noise and
    the panned sum) is the same arithmetic on independent samples. So the scans write
    their per-sample results into these arrays, and the rest runs over them four
    consecutive samples per SIMD register. Voices stay apart, so each one is added to
    the sum in voice order, as one voice after another would be. */
struct VoiceChunk
{
    static constexpr int length = 128;      // oversampled samples, a multiple of 4

    int numSamples = 0;                      // samples the voice sounds in this chunk

    /** The LFO's and LFO envelope's state at the chunk's start: voices whose states match
        bit for bit produce the same numbers. */
    struct ModulationState
    {
        float lfoPhase, lfoIncrement, envelopeLevel;
        int envelopeStage, envelopeCounter;
        double envelopeRate;

        bool operator== (const ModulationState& o) const noexcept
        {
            return same (lfoPhase, o.lfoPhase) && same (lfoIncrement, o.lfoIncrement) && same (envelopeLevel, o.envelopeLevel)
                && envelopeStage == o.envelopeStage && envelopeCounter == o.envelopeCounter && same (envelopeRate, o.envelopeRate);
        }

        template <typename T>
        static bool same (T a, T b) noexcept { return std::memcmp (&a, &b, sizeof (T)) == 0; }
    };

    ModulationState modulationStart {};

    // Written by the scan of the voice's envelopes and LFO.
    alignas (16) float baseFrequency[length];
    alignas (16) float lfoEnvelopeFactor[length]; // the LFO envelope's factor on the depth
    alignas (16) float lfo[length];
    alignas (16) float envelope[length];          // amplitude

    // The white-noise draws, dealt out in the order the voices draw them.
    alignas (16) float noise[length];

    // The vibrato exponent (compared bit for bit) and its power of two, so that the next
    // voice can take the power over when it moves in step with this one.
    alignas (16) float vibratoExponent[length];
    alignas (16) float vibratoFactor[length];
};
