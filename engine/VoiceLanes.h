#pragma once

#include <cstdint>
#include <cstring>

#include "SynthVoice.h"

/** Four single-precision lanes (GCC/Clang vector extensions): one SSE2 register, the
    x86-64 baseline. Each lane gets exactly the IEEE operation a scalar register would,
    as long as no multiply-add is fused (the engine is built with -ffp-contract=off). */
typedef float        LaneFloats  __attribute__ ((vector_size (16)));
typedef std::int32_t LaneInts    __attribute__ ((vector_size (16)));
typedef double       LaneDoubles __attribute__ ((vector_size (32)));

/** The render state of up to four sounding voices, one lane per voice, field by field.

    Why this layout: every oversampled sample, each sounding voice does the same
    arithmetic on its own numbers; with one field of four voices in one register, an
    instruction advances them all (eight voices are two groups). The lanes hold only the
    sounding voices, in voice order, so the voice sum still adds them in that order and
    a single note costs one group. Between blocks the SynthVoice objects own the state
    (notes start and stop there); a block loads the lanes from them and stores each lane
    back when its voice falls silent or the block ends. Lanes past the last voice repeat
    the first voice's numbers and are never stored or heard. */
struct VoiceLaneGroup
{
    static constexpr int size = 4;

    using Floats  = LaneFloats;
    using Ints    = LaneInts;
    using Doubles = LaneDoubles;

    /** Loads laneVoices[0 .. numVoices-1] (1 to 4) into the lanes, with the constants
        of this block (settings are read once per block). */
    void load (SynthVoice* const* laneVoices, int numVoices) noexcept
    {
        for (int k = 0; k < size; ++k)
        {
            SynthVoice& v = *laneVoices[k < numVoices ? k : 0];

            frequency[k] = v.frequency;
            phase[k] = v.phase;
            stage[k] = v.stage;
            level[k] = v.level;
            releaseOutput[k] = v.releaseOutput;
            baseFrequency[k] = v.baseFrequency;
            glideCurrentHz[k] = v.glideCurrentHz;
            glideStepsLeft[k] = v.glideStepsLeft;
            leftGain[k] = v.leftGain;
            rightGain[k] = v.rightGain;

            lfoPhase[k] = v.lfo.phase;
            lfoIncrement[k] = v.lfo.increment;
            lfoValue[k] = v.lfo.value;

            envStage[k] = v.lfoEnvelope.stage;
            envLevel[k] = v.lfoEnvelope.level;
            envCounter[k] = v.lfoEnvelope.counter;

            const float vibratoExponent = v.vibrato.lastA;
            std::memcpy (&vibratoExponentBits[k], &vibratoExponent, sizeof (float));
            vibratoFactor[k] = v.vibrato.value;
            vibratoKnown[k] = v.vibrato.filled ? -1 : 0;

            // Constant for the block: settings are read once per block.
            const float s = v.velocitySensitivityAmount->load (std::memory_order_relaxed);
            velocityGain[k] = s * v.velocity + (1.0f - s);
            attackStep[k] = v.attackStep.get (v.attackMs->load (std::memory_order_relaxed), v.envSampleRate,
                                              SynthVoice::envelopeStep);
            releaseStep[k] = v.releaseStep.get (v.releaseMs->load (std::memory_order_relaxed), v.envSampleRate,
                                                SynthVoice::envelopeStep);
            oscillatorRate[k] = v.sampleRate * 8.0;
            oscillatorGain[k] = v.oscillatorGain;
            detuneFactor[k] = v.currentDetuneFactor();

            const auto& env = v.lfoEnvelope;
            envDelayTicks[k] = LfoEnvelope::delayTicks (env.delayMs->load (std::memory_order_relaxed), env.sampleRate);
            envAttackStep[k] = LfoEnvelope::stepFor (env.attackMs->load (std::memory_order_relaxed), env.sampleRate);
            envReleaseStep[k] = LfoEnvelope::stepFor (env.releaseMs->load (std::memory_order_relaxed), env.sampleRate);
            envAttackIsInstant[k] = env.attackMs->load (std::memory_order_relaxed) <= 0.0f ? -1 : 0;
        }
    }

    /** Writes lane k's state back into its voice. */
    void store (SynthVoice& v, int k) const noexcept
    {
        v.frequency = frequency[k];
        v.phase = phase[k];
        v.stage = stage[k];
        v.level = level[k];
        v.releaseOutput = releaseOutput[k];
        v.baseFrequency = baseFrequency[k];
        v.glideCurrentHz = glideCurrentHz[k];
        v.glideStepsLeft = glideStepsLeft[k];
        v.leftGain = leftGain[k];
        v.rightGain = rightGain[k];

        v.lfo.phase = lfoPhase[k];
        v.lfo.value = lfoValue[k];
        v.lfo.lastValue = lfoValue[k];

        v.lfoEnvelope.stage = envStage[k];
        v.lfoEnvelope.level = envLevel[k];
        v.lfoEnvelope.counter = envCounter[k];

        if (vibratoKnown[k] != 0)
        {
            std::memcpy (&v.vibrato.lastA, &vibratoExponentBits[k], sizeof (float));
            v.vibrato.value = vibratoFactor[k];
            v.vibrato.filled = true;
        }
    }

    // State carried from sample to sample (the SynthVoice fields of the same names).
    Floats frequency, phase, level, releaseOutput, baseFrequency, glideCurrentHz, glideStepsLeft;
    Floats leftGain, rightGain;
    Ints stage;
    Floats lfoPhase, lfoIncrement, lfoValue;
    Ints envStage, envCounter;
    Floats envLevel;

    // The last vibrato exponent (as bits, compared exactly) and its power of two.
    Ints vibratoExponentBits, vibratoKnown;
    Floats vibratoFactor;

    // Constant for the block.
    Floats velocityGain, attackStep, releaseStep, oscillatorGain, detuneFactor;
    Doubles oscillatorRate;                // 8 x host rate
    Ints envDelayTicks, envAttackIsInstant;
    Floats envAttackStep, envReleaseStep;
};
