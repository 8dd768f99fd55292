#include "VoiceLaneRender.h"

#include "LfoSineTable.h"
#include "VoiceChunk.h"
#include "VoiceNoise.h"

#include <juce_core/juce_core.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// Vectors are passed by value only inside this file, so the note that their ABI
// differs with and without AVX concerns no caller.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
    using Floats  = LaneFloats;
    using Ints    = LaneInts;
    using Doubles = LaneDoubles;
    constexpr int lanes = 4;

    bool any (Ints m) noexcept              { return _mm_movemask_ps ((__m128) m) != 0; }
    Floats floats (float s) noexcept        { return Floats { s, s, s, s }; }
    Ints ints (std::int32_t s) noexcept     { return Ints { s, s, s, s }; }

    std::int32_t bitsOf (float x) noexcept                { std::int32_t b; std::memcpy (&b, &x, sizeof (b)); return b; }

    /** A phase over count samples in sample order: start[i] is where sample i starts, step (i)
        its advance, and a phase that reaches period wraps once. With the phase and every step
        in [0, period) that wrap always lands inside; otherwise (checked) a phase it leaves
        outside goes through rewrap. Returns the phase after the last sample. Unrolled by four:
        the chain of adds stays the same, the loop's own steps are fewer. */
    template <bool checked, typename Step, typename Rewrap>
    float scanPhase (float phase, float period, Step step, Rewrap rewrap, float* start, int count) noexcept
    {
        const auto advance = [&] (int i)
        {
            start[i] = phase;
            phase = phase + step (i);
            phase = phase >= period ? phase - period : phase;

            if constexpr (checked)
                if (! (phase >= 0.0f && phase < period))
                    phase = rewrap (phase);
        };

        int i = 0;

        for (; i + 4 <= count; i += 4)
        {
            advance (i);
            advance (i + 1);
            advance (i + 2);
            advance (i + 3);
        }

        for (; i < count; ++i)
            advance (i);

        return phase;
    }

    template <typename Step, typename Rewrap>
    float scanPhase (bool inRange, float phase, float period, Step step, Rewrap rewrap, float* start, int count) noexcept
    {
        return inRange ? scanPhase<false> (phase, period, step, rewrap, start, count)
                       : scanPhase<true> (phase, period, step, rewrap, start, count);
    }

    /** The settings every voice reads, taken once per block. */
    struct BlockSettings
    {
        BlockSettings (SynthVoice& first, const VoiceBlockControls& controls) noexcept
        {
            // Every voice reads the same processor members, so the first one's pointers serve all.
            const auto read = [] (const auto* setting) { return setting->load (std::memory_order_relaxed); };

            oscGain = read (first.oscGain);
            airGain = read (first.airGain);
            lfoDepth = *first.lfoDepth;
            modLfoDepth = *first.modLfoDepth;
            pitchRoute = read (first.isLfoPitch) ? 1.0f : 0.0f;
            envelopeRoute = read (first.isLfoEnv);
            bend = first.currentBendFactor();
            tuning = first.currentTuningFactor();
            gliding = controls.gliding;
            glideTargetHz = controls.glideTargetHz;
        }

        float oscGain, airGain, lfoDepth, modLfoDepth, pitchRoute, bend, tuning, glideTargetHz;
        bool envelopeRoute, gliding;
    };

    /** The LFO envelope and the LFO of one voice over count samples. */
    void scanModulation (SynthVoice& voice, VoiceChunk& chunk, int count, const SynthVoice* previousVoice,
                         const VoiceChunk* previous, const BlockSettings& settings) noexcept
    {
        auto& envelope = voice.lfoEnvelope;
        auto& lfo = voice.lfo;
        chunk.modulationStart = { lfo.phase, lfo.increment, envelope.level, envelope.stage, envelope.counter, envelope.sampleRate };

        // Voices started together (a unison) have LFOs in step: the same numbers from the same state.
        if (previous != nullptr && previous->numSamples == count && previous->modulationStart == chunk.modulationStart)
        {
            std::copy (previous->lfoEnvelopeFactor, previous->lfoEnvelopeFactor + count, chunk.lfoEnvelopeFactor);
            std::copy (previous->lfo, previous->lfo + count, chunk.lfo);
            lfo.phase = previousVoice->lfo.phase;
            lfo.value = previousVoice->lfo.value;
            lfo.lastValue = previousVoice->lfo.lastValue;
            envelope.stage = previousVoice->lfoEnvelope.stage;
            envelope.level = previousVoice->lfoEnvelope.level;
            envelope.counter = previousVoice->lfoEnvelope.counter;
            return;
        }

        // Ticked whether or not the result is used, so it stays in step. Sustain and off hold still,
        // and so does the level through the delay, tick after tick up to the last one.
        int i = 0;

        if (envelope.stage == LfoEnvelope::delay)
        {
            const int threshold = LfoEnvelope::delayTicks (envelope.delayMs->load (std::memory_order_relaxed), envelope.sampleRate);
            const int waiting = juce::jlimit (0, count, threshold - 1 - envelope.counter);
            std::fill (chunk.lfoEnvelopeFactor, chunk.lfoEnvelopeFactor + waiting, settings.envelopeRoute ? envelope.level : 1.0f);
            envelope.counter += waiting;
            i = waiting;
        }

        if (envelope.stage == LfoEnvelope::sustain || envelope.stage == LfoEnvelope::off)
        {
            std::fill (chunk.lfoEnvelopeFactor + i, chunk.lfoEnvelopeFactor + count,
                       settings.envelopeRoute ? envelope.level : 1.0f);
        }
        else
        {
            for (; i < count; ++i)
            {
                const float tick = envelope.tick();
                chunk.lfoEnvelopeFactor[i] = settings.envelopeRoute ? tick : 1.0f;
            }
        }

        // The LFO: the phase in sample order, then the table read four samples at a time.
        constexpr float tableLength = (float) lfoSineTableSize;
        const float increment = lfo.increment;
        const bool inRange = increment >= 0.0f && increment < tableLength && lfo.phase >= 0.0f && lfo.phase < tableLength;
        lfo.phase = scanPhase (inRange, lfo.phase, tableLength, [increment] (int) { return increment; },
                               Lfo::wrapPhase, chunk.lfo, count);

        const auto table = [] (std::int32_t t) { return lfoSineTable[t].load (std::memory_order_relaxed); };
        const auto next = [] (std::int32_t t) { return (t + 1) & (lfoSineTableSize - 1); };

        for (int j = 0; j < count; j += lanes)
        {
            const Floats old = loadLanes (chunk.lfo + j);
            const Ints index = __builtin_convertvector (old, Ints) & ints (lfoSineTableSize - 1);
            const Floats a { table (index[0]), table (index[1]), table (index[2]), table (index[3]) };
            const Floats b { table (next (index[0])), table (next (index[1])), table (next (index[2])), table (next (index[3])) };
            storeLanes (chunk.lfo + j, (b - a) * (old - __builtin_convertvector (index, Floats)) + a);
        }

        lfo.value = chunk.lfo[count - 1];
        lfo.lastValue = lfo.value;
    }

    /** The recurrences of one voice over up to n samples, each in sample order: the
        amplitude envelope first, since the voice stops after the sample at which it
        falls silent, then the glide, the LFO envelope and the LFO phase. They depend on
        one another only through that end (and the glide through the release stage,
        which no sample changes but the last). */
    void scanVoice (SynthVoice& voice, VoiceChunk& chunk, int n, const SynthVoice* previousVoice,
                    const VoiceChunk* previous, const BlockSettings& settings) noexcept
    {
        int count = n;

        if (voice.stage == SynthVoice::sustain)
        {
            std::fill (chunk.envelope, chunk.envelope + n, voice.level);
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                chunk.envelope[i] = voice.nextEnvelope();

                if (voice.isIdle())
                {
                    count = i + 1;
                    break;
                }
            }
        }

        chunk.numSamples = count;

        if (settings.gliding)
        {
            for (int i = 0; i < count; ++i)
            {
                voice.advanceGlide (settings.glideTargetHz);
                chunk.baseFrequency[i] = voice.baseFrequency;
            }
        }
        else
        {
            std::fill (chunk.baseFrequency, chunk.baseFrequency + count, voice.baseFrequency);
        }

        scanModulation (voice, chunk, count, previousVoice, previous, settings);
    }

    /** The vibrato factors: a power of two only where the exponent changed, taken over
        from the previous voice where it moved in step. */
    void findVibratoFactors (SynthVoice& voice, VoiceChunk& chunk, const VoiceChunk* previous,
                             const BlockSettings& settings) noexcept
    {
        const Floats depth = floats (settings.lfoDepth), modDepth = floats (settings.modLfoDepth);
        const Floats route = floats (settings.pitchRoute);

        auto& memo = voice.vibrato;
        std::int32_t memoBits = memo.filled ? bitsOf (memo.lastA) : 0;
        bool memoFilled = memo.filled;
        float memoValue = memo.value;
        const int shared = previous != nullptr ? previous->numSamples : 0;

        for (int i = 0; i < chunk.numSamples; i += lanes)
        {
            const Floats v = loadLanes (chunk.lfo + i);
            const Floats envelopeFactor = loadLanes (chunk.lfoEnvelopeFactor + i);
            const Floats exponent = v * (envelopeFactor * depth + modDepth) * route;
            storeLanes (chunk.vibratoExponent + i, exponent);
            const Ints bits = (Ints) exponent;

            // The usual cases, four samples at once: the exponent holds still, or the
            // previous voice had the same exponents (voices in step).
            if (memoFilled && ! any (bits != ints (memoBits)))
            {
                storeLanes (chunk.vibratoFactor + i, floats (memoValue));
                continue;
            }

            if (i + lanes <= shared && ! any (bits != (Ints) loadLanes (previous->vibratoExponent + i)))
            {
                const Floats factors = loadLanes (previous->vibratoFactor + i);
                storeLanes (chunk.vibratoFactor + i, factors);
                memoBits = bits[lanes - 1];
                memoValue = factors[lanes - 1];
                memoFilled = true;
                continue;
            }

            for (int j = i; j < juce::jmin (i + lanes, chunk.numSamples); ++j)
            {
                const float e = chunk.vibratoExponent[j];
                const std::int32_t b = bitsOf (e);

                if (! (memoFilled && b == memoBits))
                {
                    memoValue = (j < shared && bitsOf (previous->vibratoExponent[j]) == b) ? previous->vibratoFactor[j]
                                                                                         : std::pow (2.0f, e);
                    memoBits = b;
                    memoFilled = true;
                }

                chunk.vibratoFactor[j] = memoValue;
            }
        }

        if (memoFilled)
        {
            std::memcpy (&memo.lastA, &memoBits, sizeof (float));
            memo.value = memoValue;
            memo.filled = true;
        }
    }

    /** The per-voice values that stay the same for the whole block. */
    struct VoiceConstants
    {
        float detune = 1.0f;
        double oscillatorRate = 0.0;
        float oscillatorGain = 0.0f, velocityGain = 0.0f;
        float startLeftGain = 0.0f, startRightGain = 0.0f;   // the gains of the block's first sample
    };

    /** Takes a voice's constants, then makes the block's pan update: the first sample is
        panned with the gains held before it, the others with the gains after it. */
    VoiceConstants takeConstants (SynthVoice& voice) noexcept
    {
        VoiceConstants c;
        c.detune = voice.currentDetuneFactor();
        c.oscillatorRate = voice.sampleRate * 8.0;
        c.oscillatorGain = voice.oscillatorGain;
        c.startLeftGain = voice.leftGain;
        c.startRightGain = voice.rightGain;

        const float s = voice.velocitySensitivityAmount->load (std::memory_order_relaxed);
        c.velocityGain = s * voice.velocity + (1.0f - s);

        voice.updatePanGains();
        return c;
    }

    /** Where a chunk's noise came from: with the air level at 0 the draws are skipped,
        and only a sample whose sawtooth is exactly 0 looks up its draw (the sign of
        noise x 0 is all that can reach the output, and only there). */
    struct ChunkNoise
    {
        bool skipped;
        std::uint64_t seedBefore;
        const int* counts;
        int numVoices;
    };

    /** The voice's sound for the chunk, added sample by sample to left and right. */
    void renderVoiceChunk (SynthVoice& voice, int voiceIndex, const VoiceConstants& constants, VoiceChunk& chunk,
                           const ChunkNoise& noise, const BlockSettings& settings, bool blockStart,
                           float* left, float* right) noexcept
    {
        const int n = chunk.numSamples;
        alignas (16) float frequency[VoiceChunk::length], step[VoiceChunk::length], start[VoiceChunk::length];
        alignas (16) float out[VoiceChunk::length];

        const Floats detune = floats (constants.detune), bend = floats (settings.bend), tuning = floats (settings.tuning);
        const Doubles rate = { constants.oscillatorRate, constants.oscillatorRate, constants.oscillatorRate, constants.oscillatorRate };

        // The increment only changes with the frequency. Note whether every increment lies
        // in [0, 1), so that one wrap per sample keeps the phase there.
        float heldHz = voice.frequency;
        Floats heldStep = floats (voice.phaseStep.get (heldHz, voice.sampleRate, SynthVoice::oscillatorStep));
        const Floats zero = floats (0.0f), one = floats (1.0f);
        const Ints laneNumber = { 0, 1, 2, 3 };
        float phase = voice.phase;
        Ints stepOutside = ints (phase >= 0.0f && phase < 1.0f ? 0 : -1);

        for (int i = 0; i < n; i += lanes)
        {
            const Floats hz = (((detune * loadLanes (chunk.baseFrequency + i)) * loadLanes (chunk.vibratoFactor + i)) * bend) * tuning;
            storeLanes (frequency + i, hz);

            if (any ((Ints) hz != ints (bitsOf (heldHz))))
            {
                heldStep = __builtin_convertvector (__builtin_convertvector (hz, Doubles) / rate, Floats);
                heldHz = hz[lanes - 1];
            }

            storeLanes (step + i, heldStep);
            stepOutside |= ~((heldStep >= zero) & (heldStep < one)) & (laneNumber < ints (n - i));
            heldStep = floats (heldStep[lanes - 1]);
        }

        // The oscillator phase, in sample order.
        phase = scanPhase (! any (stepOutside), phase, 1.0f, [&step] (int i) { return step[i]; },
                           SynthVoice::rewrapPhase, start, n);

        voice.phase = phase;
        voice.frequency = frequency[n - 1];

        const Floats oscGain = floats (settings.oscGain), oscillatorGain = floats (constants.oscillatorGain);
        const Floats airGain = floats (settings.airGain), velocityGain = floats (constants.velocityGain);
        const Floats half = floats (0.5f);   // a draw of 0.5 is noise 0, which leaves the saw as it is

        for (int i = 0; i < n; i += lanes)
        {
            const Floats dt = loadLanes (step + i);
            const Floats p = loadLanes (start + i);

            // Two-sample polynomial band-limited step around the jump.
            const Ints nearRise = dt > p;
            const Ints nearFall = ~nearRise & (p > one - dt);
            Floats correction = zero;

            if (any (nearRise | nearFall))
            {
                const Floats t = p / dt;
                const Floats u = (p - one) / dt;
                correction = nearRise ? ((t + t) - t * t) - one
                           : nearFall ? ((u * u + u) + u) + one
                           : zero;
            }

            const Floats saw = (one - (p + p)) + correction;
            const Floats osc = (saw * oscGain) * oscillatorGain;
            Floats draw = noise.skipped ? half : loadLanes (chunk.noise + i);

            if (noise.skipped && any (osc == zero))
                for (int j = 0; j < lanes && i + j < n; ++j)
                    if (osc[j] == 0.0f)
                        draw[j] = VoiceNoise::drawAt (noise.seedBefore, VoiceNoise::drawIndex (noise.counts, noise.numVoices,
                                                                                             voiceIndex, i + j));

            const Floats air = (draw + draw) - one;
            storeLanes (out + i, ((((air * airGain) * floats (1.2f)) + osc) * loadLanes (chunk.envelope + i)) * velocityGain);
        }

        const float leftGain = voice.leftGain, rightGain = voice.rightGain;
        const float firstLeft = left[0] + (blockStart ? constants.startLeftGain : leftGain) * out[0];
        const float firstRight = right[0] + (blockStart ? constants.startRightGain : rightGain) * out[0];

        for (int i = 0; i < n; ++i)
        {
            left[i] = left[i] + leftGain * out[i];
            right[i] = right[i] + rightGain * out[i];
        }

        left[0] = firstLeft;
        right[0] = firstRight;
    }
}

void renderVoiceSum (std::array<SynthVoice, 8>& voices, const VoiceBlockControls& controls,
                     float* left, float* right, int numSamples) noexcept
{
    std::fill (left, left + juce::jmax (0, numSamples), 0.0f);
    std::fill (right, right + juce::jmax (0, numSamples), 0.0f);

    std::array<SynthVoice*, 8> sounding;
    int numSounding = 0;

    for (auto& voice : voices)
    {
        if (voice.isIdle())
            continue;

        if (voice.lfo.rateHz != controls.lfoRateHz)   // same rate, same increment
            voice.setLfoRate (controls.lfoRateHz);

        sounding[(size_t) numSounding++] = &voice;
    }

    if (numSounding == 0 || numSamples <= 0)
        return;

    const BlockSettings settings (*sounding[0], controls);

    std::array<VoiceConstants, 8> constants;
    for (int k = 0; k < numSounding; ++k)
        constants[(size_t) k] = takeConstants (*sounding[(size_t) k]);

    std::array<VoiceChunk, 8> chunks;
    VoiceNoise noise (getVoiceRandom());
    const bool noAir = bitsOf (settings.airGain) == 0;

    for (int chunkStart = 0; chunkStart < numSamples && numSounding > 0; chunkStart += VoiceChunk::length)
    {
        const int n = juce::jmin (VoiceChunk::length, numSamples - chunkStart);
        int counts[8];
        float* draws[8];

        for (int k = 0; k < numSounding; ++k)
        {
            auto& chunk = chunks[(size_t) k];
            scanVoice (*sounding[(size_t) k], chunk, n, k > 0 ? sounding[(size_t) k - 1] : nullptr,
                       k > 0 ? &chunks[(size_t) k - 1] : nullptr, settings);
            counts[k] = chunk.numSamples;
            draws[k] = chunk.noise;
        }

        const ChunkNoise chunkNoise { noAir, noise.currentSeed(), counts, numSounding };

        if (noAir)
            noise.skip (counts, numSounding);
        else
            noise.deal (draws, counts, numSounding);

        for (int k = 0; k < numSounding; ++k)
        {
            auto& chunk = chunks[(size_t) k];
            findVibratoFactors (*sounding[(size_t) k], chunk, k > 0 ? &chunks[(size_t) k - 1] : nullptr, settings);
            renderVoiceChunk (*sounding[(size_t) k], k, constants[(size_t) k], chunk, chunkNoise, settings, chunkStart == 0,
                              left + chunkStart, right + chunkStart);
        }

        // Voices that fell silent render no more.
        int kept = 0;
        for (int k = 0; k < numSounding; ++k)
        {
            if (sounding[(size_t) k]->isIdle())
                continue;

            sounding[(size_t) kept] = sounding[(size_t) k];
            constants[(size_t) kept] = constants[(size_t) k];
            ++kept;
        }

        numSounding = kept;
    }
}
