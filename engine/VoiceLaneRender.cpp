#include "VoiceLaneRender.h"

#include "FormantsTable.h"
#include "LfoSineTable.h"
#include "VoiceLanes.h"

#include <juce_core/juce_core.h>

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <limits>

// Vectors are passed and returned by value only inside this file, so the note that
// their ABI differs with and without AVX concerns no caller.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
    /** The thread's voice generator drawn inline, exactly as juce::Random::nextFloat
        draws (a call per draw would cost more than the draw); the seed goes back to
        the generator when the block is done. */
    struct NoiseSequence
    {
        explicit NoiseSequence (juce::Random& r) noexcept : random (r), seed (r.getSeed()) {}
        ~NoiseSequence() { random.setSeed (seed); }

        float next() noexcept
        {
            seed = (juce::int64) (((((juce::uint64) seed) * 0x5deece66dLL) + 11) & 0xffffffffffffLL);
            const auto result = static_cast<float> (static_cast<juce::uint32> ((int) (seed >> 16)))
                                / (static_cast<float> (std::numeric_limits<juce::uint32>::max()) + 1.0f);
            return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
        }

        juce::Random& random;
        juce::int64 seed;

        JUCE_DECLARE_NON_COPYABLE (NoiseSequence)
    };

    bool any (LaneTypes<4>::Ints m) noexcept
    {
        return _mm_movemask_ps ((__m128) m) != 0;
    }

    bool any (LaneTypes<8>::Ints m) noexcept
    {
        const LaneTypes<4>::Ints low = __builtin_shufflevector (m, m, 0, 1, 2, 3);
        const LaneTypes<4>::Ints high = __builtin_shufflevector (m, m, 4, 5, 6, 7);
        return any (low | high);
    }

    template <typename Vector, typename Scalar>
    Vector splat (Scalar s) noexcept
    {
        Vector v;
        for (int k = 0; k < (int) (sizeof (Vector) / sizeof (Scalar)); ++k)
            v[k] = s;
        return v;
    }

    template <int W>
    void renderLanes (SynthVoice* const* laneVoices, int numVoices, const VoiceBlockControls& controls,
                      float* left, float* right, int numSamples) noexcept
    {
        using Floats  = typename LaneTypes<W>::Floats;
        using Ints    = typename LaneTypes<W>::Ints;
        using Doubles = typename LaneTypes<W>::Doubles;
        const auto floats = [] (float s) { return splat<Floats> (s); };
        const auto ints = [] (std::int32_t s) { return splat<Ints> (s); };

        // Every voice reads the same processor members, so the first one's pointers serve all.
        SynthVoice& first = *laneVoices[0];
        const auto read = [] (const auto* setting) { return setting->load (std::memory_order_relaxed); };

        const Floats zero = floats (0.0f), one = floats (1.0f);
        const Floats oscGain = floats (read (first.oscGain));
        const Floats airGain = floats (read (first.airGain));
        const Floats lfoDepth = floats (*first.lfoDepth);
        const Floats modLfoDepth = floats (*first.modLfoDepth);
        const Floats pitchRoute = floats (read (first.isLfoPitch) ? 1.0f : 0.0f);
        const bool envelopeRoute = read (first.isLfoEnv);
        const bool legato = read (first.isGlideLegato);
        const Floats bend = floats (first.currentBendFactor());
        const Floats tuning = floats (first.currentTuningFactor());
        const Floats glideTarget = floats (controls.glideTargetHz);
        const Floats tableLength = floats ((float) lfoSineTableSize);

        VoiceLanes<W> lanes;
        lanes.load (laneVoices, numVoices);

        // The first sample is panned with the gains held before this block's update.
        Floats nextLeftGain = lanes.leftGain, nextRightGain = lanes.rightGain;
        for (int k = 0; k < numVoices; ++k)
        {
            laneVoices[k]->updatePanGains();
            nextLeftGain[k] = laneVoices[k]->leftGain;
            nextRightGain[k] = laneVoices[k]->rightGain;
        }

        // The sounding lanes, in voice order; a lane leaves when its release ends.
        int sounding[(std::size_t) W];
        int numSounding = numVoices;
        Ints live = ints (0);
        for (int k = 0; k < numVoices; ++k)
        {
            sounding[k] = k;
            live[k] = -1;
        }

        NoiseSequence noise (getVoiceRandom());

        for (int i = 0; i < numSamples; ++i)
        {
            // Glide step.
            if (controls.gliding)
            {
                const Floats steps = lanes.glideStepsLeft;
                const Ints gliding = (steps > zero) & (lanes.stage != ints (SynthVoice::release));
                const Floats from = lanes.glideCurrentHz <= zero ? glideTarget : lanes.glideCurrentHz;
                const Ints midway = steps > one;
                const Floats along = (glideTarget - from) / steps + from;

                lanes.baseFrequency = gliding ? (midway ? along : glideTarget) : lanes.baseFrequency;
                lanes.glideCurrentHz = gliding ? (midway ? along : from)
                                               : (legato ? glideTarget : lanes.glideCurrentHz);
                lanes.glideStepsLeft = gliding ? steps - one : steps;
            }

            // LFO envelope tick.
            {
                const Ints stage = lanes.envStage;
                const Ints moving = (stage != ints (LfoEnvelope::off)) & (stage != ints (LfoEnvelope::sustain));

                if (any (moving))
                {
                    const Ints inDelay = stage == ints (LfoEnvelope::delay);
                    lanes.envCounter = inDelay ? lanes.envCounter + ints (1) : lanes.envCounter;
                    const Ints delayOver = inDelay & (lanes.envCounter >= lanes.envDelayTicks);

                    const Ints inAttack = stage == ints (LfoEnvelope::attack);
                    const Floats risen = lanes.envLevel + lanes.envAttackStep;
                    const Ints attackOver = inAttack & (risen >= one);

                    const Ints inRelease = stage == ints (LfoEnvelope::release);
                    const Floats fallen = lanes.envLevel - lanes.envReleaseStep;
                    const Ints releaseOver = inRelease & (fallen <= zero);

                    lanes.envLevel = inAttack ? (attackOver ? one : risen)
                                   : inRelease ? (releaseOver ? zero : fallen)
                                   : (delayOver & lanes.envAttackIsInstant) ? one : lanes.envLevel;
                    lanes.envStage = delayOver ? (lanes.envAttackIsInstant ? ints (LfoEnvelope::sustain) : ints (LfoEnvelope::attack))
                                   : attackOver ? ints (LfoEnvelope::sustain)
                                   : releaseOver ? ints (LfoEnvelope::off) : stage;
                }
            }

            const Floats envFactor = envelopeRoute ? lanes.envLevel : one;

            // LFO tick: read the table at the phase before the advance.
            Floats v;
            {
                const Ints index = __builtin_convertvector (lanes.lfoPhase, Ints) & ints (lfoSineTableSize - 1);
                alignas (32) std::int32_t at[(std::size_t) W];
                alignas (32) float below[(std::size_t) W], above[(std::size_t) W];
                std::memcpy (at, &index, sizeof (at));

                for (int k = 0; k < W; ++k)
                {
                    below[k] = lfoSineTable[at[k]].load (std::memory_order_relaxed);
                    above[k] = lfoSineTable[(at[k] + 1) & (lfoSineTableSize - 1)].load (std::memory_order_relaxed);
                }

                Floats a, b;
                std::memcpy (&a, below, sizeof (a));
                std::memcpy (&b, above, sizeof (b));

                const Floats old = lanes.lfoPhase;
                Floats next = old + lanes.lfoIncrement;
                v = (b - a) * (old - __builtin_convertvector (index, Floats)) + a;
                next = next >= tableLength ? next - tableLength : next;

                if (any (~((next >= zero) & (next < tableLength))))
                    for (int k = 0; k < W; ++k)
                        if (! (next[k] >= 0.0f && next[k] < (float) lfoSineTableSize))
                            next[k] = Lfo::wrapPhase (next[k]);

                lanes.lfoPhase = next;
                lanes.lfoValue = v;
            }

            // Vibrato: powf only for an exponent that changed, once for lanes in step.
            {
                const Floats exponent = v * (envFactor * lfoDepth + modLfoDepth) * pitchRoute;
                const Ints bits = (Ints) exponent;
                const Ints known = (bits == lanes.vibratoExponentBits) & lanes.vibratoKnown;

                if (any (~known & live))
                {
                    int previous = -1;

                    for (int n = 0; n < numSounding; ++n)
                    {
                        const int k = sounding[n];

                        if (known[k] == 0)
                        {
                            lanes.vibratoFactor[k] = (previous >= 0 && bits[previous] == bits[k])
                                                         ? lanes.vibratoFactor[previous]
                                                         : std::pow (2.0f, exponent[k]);
                            lanes.vibratoExponentBits[k] = bits[k];
                            lanes.vibratoKnown[k] = -1;
                        }

                        previous = k;
                    }
                }
            }

            lanes.frequency = (((lanes.detuneFactor * lanes.baseFrequency) * lanes.vibratoFactor) * bend) * tuning;

            // Amplitude envelope.
            const Ints inAttack = lanes.stage == ints (SynthVoice::attack);
            const Ints inRelease = lanes.stage == ints (SynthVoice::release);
            const Floats risen = lanes.attackStep + lanes.level;
            const Ints attackOver = inAttack & (risen >= one);
            const Floats x = lanes.level - lanes.releaseStep;
            Floats env = inAttack ? (attackOver ? one : risen) : lanes.level;

            if (any (inRelease & live))
                for (int n = 0; n < numSounding; ++n)
                    if (inRelease[sounding[n]] != 0)
                        env[sounding[n]] = SynthVoice::releaseCurve (x[sounding[n]]);

            const Ints finished = inRelease & (x <= zero);
            lanes.level = inAttack ? (attackOver ? one : risen) : inRelease ? (finished ? zero : x) : lanes.level;
            lanes.stage = attackOver ? ints (SynthVoice::sustain) : finished ? ints (SynthVoice::idle) : lanes.stage;
            lanes.releaseOutput = inRelease ? env : lanes.releaseOutput;

            // Band-limited sawtooth.
            const Floats dt = __builtin_convertvector (__builtin_convertvector (lanes.frequency, Doubles) / lanes.oscillatorRate,
                                                      Floats);
            const Floats p = lanes.phase;
            const Ints nearRise = dt > p;
            const Ints nearFall = ~nearRise & (p > one - dt);
            Floats correction = zero;

            if (any ((nearRise | nearFall) & live))
            {
                const Floats t = p / dt;
                const Floats u = (p - one) / dt;
                correction = nearRise ? ((t + t) - t * t) - one
                           : nearFall ? ((u * u + u) + u) + one
                           : zero;
            }

            Floats advanced = p + dt;
            advanced = advanced >= one ? advanced - one : advanced;

            if (any (~((advanced >= zero) & (advanced < one))))
                for (int k = 0; k < W; ++k)
                    if (! (advanced[k] >= 0.0f && advanced[k] < 1.0f))
                        advanced[k] = SynthVoice::rewrapPhase (advanced[k]);

            lanes.phase = advanced;

            const Floats saw = (one - (p + p)) + correction;
            const Floats osc = (saw * oscGain) * lanes.oscillatorGain;

            Floats air = zero;
            for (int n = 0; n < numSounding; ++n)
            {
                const float r = noise.next();
                air[sounding[n]] = (r + r) - 1.0f;
            }

            const Floats out = ((((air * airGain) * floats (1.2f)) + osc) * env) * lanes.velocityGain;

            // Pan and sum in voice order.
            const Floats towardsLeft = lanes.leftGain * out;
            const Floats towardsRight = lanes.rightGain * out;
            float l = 0.0f, r = 0.0f;

            for (int n = 0; n < numSounding; ++n)
            {
                l = l + towardsLeft[sounding[n]];
                r = r + towardsRight[sounding[n]];
            }

            left[i] = l;
            right[i] = r;

            if (i == 0)
            {
                lanes.leftGain = nextLeftGain;
                lanes.rightGain = nextRightGain;
            }

            // A voice whose release ended is stored now and rendered no more.
            if (any (finished & live))
            {
                int kept = 0;

                for (int n = 0; n < numSounding; ++n)
                {
                    const int k = sounding[n];

                    if (finished[k] != 0)
                    {
                        lanes.store (*laneVoices[k], k);
                        live[k] = 0;
                    }
                    else
                    {
                        sounding[kept++] = k;
                    }
                }

                numSounding = kept;

                if (numSounding == 0)
                {
                    std::fill (left + i + 1, left + numSamples, 0.0f);
                    std::fill (right + i + 1, right + numSamples, 0.0f);
                    return;
                }
            }
        }

        for (int n = 0; n < numSounding; ++n)
            lanes.store (*laneVoices[sounding[n]], sounding[n]);
    }
}

void renderVoiceSum (std::array<SynthVoice, 8>& voices, const VoiceBlockControls& controls,
                     float* left, float* right, int numSamples) noexcept
{
    SynthVoice* sounding[8];
    int numSounding = 0;

    for (auto& voice : voices)
    {
        if (voice.isIdle())
            continue;

        if (voice.lfo.rateHz != controls.lfoRateHz)   // same rate, same increment
            voice.setLfoRate (controls.lfoRateHz);

        sounding[numSounding++] = &voice;
    }

    if (numSounding == 0 || numSamples <= 0)
    {
        std::fill (left, left + juce::jmax (0, numSamples), 0.0f);
        std::fill (right, right + juce::jmax (0, numSamples), 0.0f);
        return;
    }

    if (numSounding <= 4)
        renderLanes<4> (sounding, numSounding, controls, left, right, numSamples);
    else
        renderLanes<8> (sounding, numSounding, controls, left, right, numSamples);
}
