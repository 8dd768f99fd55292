#include "VoiceLaneRender.h"

#include "FormantsTable.h"
#include "LfoSineTable.h"
#include "VoiceLanes.h"

#include <juce_core/juce_core.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// Vectors are passed and returned by value only inside this file, so the note that
// their ABI differs with and without AVX concerns no caller.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
    using Floats  = LaneFloats;
    using Ints    = LaneInts;
    using Doubles = LaneDoubles;
    constexpr int groupSize = VoiceLaneGroup::size;

    bool any (Ints m) noexcept
    {
        return _mm_movemask_ps ((__m128) m) != 0;
    }

    Floats floats (float s) noexcept  { return Floats { s, s, s, s }; }
    Ints ints (std::int32_t s) noexcept { return Ints { s, s, s, s }; }

    /** juce::Random's linear congruential sequence, seed -> (seed x multiplier + increment) mod 2^48. */
    namespace lcg
    {
        constexpr std::uint64_t multiplier = 0x5deece66dull, increment = 11, mask = 0xffffffffffffull;

        // Four steps at once, for four interleaved runs of the sequence.
        constexpr std::uint64_t multiplier4 = (multiplier * multiplier * multiplier * multiplier) & mask;
        constexpr std::uint64_t increment4 = (increment * (1 + multiplier + multiplier * multiplier
                                                          + multiplier * multiplier * multiplier)) & mask;

        // One step back (the multiplier is odd, so it has an inverse).
        constexpr std::uint64_t inverseOf (std::uint64_t m) noexcept
        {
            std::uint64_t inverse = m; // Newton's iteration doubles the correct low bits each round
            for (int i = 0; i < 5; ++i)
                inverse *= 2 - m * inverse;
            return inverse & mask;
        }

        constexpr std::uint64_t inverseMultiplier = inverseOf (multiplier);
        static_assert (((inverseMultiplier * multiplier) & mask) == 1);
    }

    /** The thread's voice generator, drawn exactly as juce::Random::nextFloat draws:
        the same numbers in the same order. A call per draw would cost more than the
        draw, so numbers are drawn ahead into a small stock, four interleaved steps of
        the sequence at a time and converted four at a time; the generator gets back
        the seed that follows the last number used. */
    class NoiseSequence
    {
    public:
        explicit NoiseSequence (juce::Random& r) noexcept : random (r), seed ((std::uint64_t) r.getSeed()) {}
        ~NoiseSequence() { random.setSeed ((juce::int64) seedAfterLastTaken()); }

        /** The next count (1 to 4) numbers in lanes 0 .. count-1; later lanes hold numbers not yet taken. */
        Floats take (int count) noexcept
        {
            if (position + groupSize > stocked)
                refill();

            Floats v;
            std::memcpy (&v, stock + position, sizeof (v));
            position += count;
            return v;
        }

    private:
        static constexpr std::uint64_t multiplier = lcg::multiplier, increment = lcg::increment, mask = lcg::mask;

        static constexpr std::uint64_t step (std::uint64_t s) noexcept { return (s * multiplier + increment) & mask; }

        std::uint64_t seedAfterLastTaken() const noexcept
        {
            auto s = seed;
            for (int i = position; i < stocked; ++i)
                s = ((s - increment) * lcg::inverseMultiplier) & mask;
            return s;
        }

        void refill() noexcept
        {
            const int left = stocked - position;
            std::memmove (stock, stock + position, (size_t) left * sizeof (float));
            position = 0;
            stocked = left;

            const int count = (stockSize - left) & ~(groupSize - 1);
            alignas (16) std::uint32_t drawn[stockSize];

            std::uint64_t s[groupSize];
            s[0] = step (seed);
            for (int k = 1; k < groupSize; ++k)
                s[k] = step (s[k - 1]);

            for (int j = 0; j < count; j += groupSize)
            {
                for (int k = 0; k < groupSize; ++k)
                {
                    drawn[j + k] = (std::uint32_t) (s[k] >> 16);
                    seed = s[k];
                    s[k] = (s[k] * lcg::multiplier4 + lcg::increment4) & mask;
                }
            }

            for (int j = 0; j < count; j += groupSize)
            {
                Ints bits;
                std::memcpy (&bits, drawn + j, sizeof (bits));

                // float (uint32) rounded once, as the scalar conversion does: both halves are exact.
                const Floats high = __builtin_convertvector ((bits >> 16) & ints (0xffff), Floats);
                const Floats low = __builtin_convertvector (bits & ints (0xffff), Floats);
                const Floats value = (high * floats (65536.0f) + low)
                                     / floats (static_cast<float> (std::numeric_limits<std::uint32_t>::max()) + 1.0f);
                const Floats result = value == floats (1.0f) ? floats (1.0f - std::numeric_limits<float>::epsilon()) : value;
                std::memcpy (stock + stocked + j, &result, sizeof (result));
            }

            stocked += count;
        }

        static constexpr int stockSize = 128;

        juce::Random& random;
        std::uint64_t seed;             // the seed after the last number in the stock
        alignas (16) float stock[stockSize + groupSize] {};
        int position = 0, stocked = 0;

        JUCE_DECLARE_NON_COPYABLE (NoiseSequence)
    };

    /** The per-block values every lane shares, read once per block. */
    struct SharedValues
    {
        explicit SharedValues (SynthVoice& first, const VoiceBlockControls& controls) noexcept
        {
            // Every voice reads the same processor members, so the first one's pointers serve all.
            const auto read = [] (const auto* setting) { return setting->load (std::memory_order_relaxed); };

            oscGain = floats (read (first.oscGain));
            airGain = floats (read (first.airGain));
            lfoDepth = floats (*first.lfoDepth);
            modLfoDepth = floats (*first.modLfoDepth);
            pitchRoute = floats (read (first.isLfoPitch) ? 1.0f : 0.0f);
            envelopeRoute = read (first.isLfoEnv);
            legato = read (first.isGlideLegato);
            bend = floats (first.currentBendFactor());
            tuning = floats (first.currentTuningFactor());
            gliding = controls.gliding;
            glideTarget = floats (controls.glideTargetHz);
        }

        const Floats zero = floats (0.0f), one = floats (1.0f);
        const Floats tableLength = floats ((float) lfoSineTableSize);
        Floats oscGain, airGain, lfoDepth, modLfoDepth, pitchRoute, bend, tuning, glideTarget;
        bool envelopeRoute, legato, gliding;
    };

    /** One group of up to four voices: the lanes, which of them still sound, and the
        gains the lanes take after the first sample. */
    struct Group
    {
        void load (SynthVoice* const* groupVoices, int count) noexcept
        {
            voices = groupVoices;
            lanes.load (groupVoices, count);

            // The first sample is panned with the gains held before this block's update.
            nextLeftGain = lanes.leftGain;
            nextRightGain = lanes.rightGain;
            live = ints (0);
            finished = ints (0);
            numSounding = count;
            soundingIsPrefix = true;

            for (int k = 0; k < count; ++k)
            {
                voices[k]->updatePanGains();
                nextLeftGain[k] = voices[k]->leftGain;
                nextRightGain[k] = voices[k]->rightGain;
                sounding[k] = k;
                live[k] = -1;
            }
        }

        /** One oversampled sample of every sounding lane, added to l and r in voice order.
            previousBits / previousFactor carry the last vibrato across groups. */
        void renderSample (const SharedValues& sv, NoiseSequence& noise, float& l, float& r,
                           std::int32_t& previousBits, float& previousFactor, bool& hasPrevious) noexcept
        {
            const Floats zero = sv.zero, one = sv.one;

            // Glide step.
            if (sv.gliding)
            {
                const Floats steps = lanes.glideStepsLeft;
                const Ints gliding = (steps > zero) & (lanes.stage != ints (SynthVoice::release));
                const Floats from = lanes.glideCurrentHz <= zero ? sv.glideTarget : lanes.glideCurrentHz;
                const Ints midway = steps > one;
                const Floats along = (sv.glideTarget - from) / steps + from;

                lanes.baseFrequency = gliding ? (midway ? along : sv.glideTarget) : lanes.baseFrequency;
                lanes.glideCurrentHz = gliding ? (midway ? along : from)
                                               : (sv.legato ? sv.glideTarget : lanes.glideCurrentHz);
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

            const Floats envFactor = sv.envelopeRoute ? lanes.envLevel : one;

            // LFO tick: read the table at the phase before the advance.
            Floats v;
            {
                const Ints index = __builtin_convertvector (lanes.lfoPhase, Ints) & ints (lfoSineTableSize - 1);
                const auto table = [] (std::int32_t i) { return lfoSineTable[i].load (std::memory_order_relaxed); };
                const auto next = [] (std::int32_t i) { return (i + 1) & (lfoSineTableSize - 1); };
                const Floats a { table (index[0]), table (index[1]), table (index[2]), table (index[3]) };
                const Floats b { table (next (index[0])), table (next (index[1])), table (next (index[2])), table (next (index[3])) };

                const Floats old = lanes.lfoPhase;
                Floats advanced = old + lanes.lfoIncrement;
                v = (b - a) * (old - __builtin_convertvector (index, Floats)) + a;
                advanced = advanced >= sv.tableLength ? advanced - sv.tableLength : advanced;

                if (any (~((advanced >= zero) & (advanced < sv.tableLength))))
                    for (int k = 0; k < groupSize; ++k)
                        if (! (advanced[k] >= 0.0f && advanced[k] < (float) lfoSineTableSize))
                            advanced[k] = Lfo::wrapPhase (advanced[k]);

                lanes.lfoPhase = advanced;
                lanes.lfoValue = v;
            }

            // Vibrato: powf only for an exponent that changed, once for voices in step.
            {
                const Floats exponent = v * (envFactor * sv.lfoDepth + sv.modLfoDepth) * sv.pitchRoute;
                const Ints bits = (Ints) exponent;
                const Ints known = (bits == lanes.vibratoExponentBits) & lanes.vibratoKnown;

                const int first = sounding[0], last = sounding[numSounding - 1];

                if (any (~known & live))
                {
                    if (! any (~(bits == ints (bits[first])) & live))
                    {
                        // All in step (a unison): one power for the group.
                        const float factor = known[first] != 0 ? lanes.vibratoFactor[first]
                                           : (hasPrevious && previousBits == bits[first]) ? previousFactor
                                           : std::pow (2.0f, exponent[first]);
                        lanes.vibratoFactor = live ? floats (factor) : lanes.vibratoFactor;
                        lanes.vibratoExponentBits = live ? bits : lanes.vibratoExponentBits;
                        lanes.vibratoKnown = live | lanes.vibratoKnown;
                    }
                    else
                    {
                        for (int n = 0; n < numSounding; ++n)
                        {
                            const int k = sounding[n];

                            if (known[k] == 0)
                            {
                                lanes.vibratoFactor[k] = (hasPrevious && previousBits == bits[k]) ? previousFactor
                                                                                                 : std::pow (2.0f, exponent[k]);
                                lanes.vibratoExponentBits[k] = bits[k];
                                lanes.vibratoKnown[k] = -1;
                            }

                            hasPrevious = true;
                            previousBits = bits[k];
                            previousFactor = lanes.vibratoFactor[k];
                        }
                    }
                }

                hasPrevious = true;
                previousBits = bits[last];
                previousFactor = lanes.vibratoFactor[last];
            }

            lanes.frequency = (((lanes.detuneFactor * lanes.baseFrequency) * lanes.vibratoFactor) * sv.bend) * sv.tuning;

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

            finished = inRelease & (x <= zero) & live;
            lanes.level = inAttack ? (attackOver ? one : risen) : inRelease ? ((x <= zero) ? zero : x) : lanes.level;
            lanes.stage = attackOver ? ints (SynthVoice::sustain) : (inRelease & (x <= zero)) ? ints (SynthVoice::idle) : lanes.stage;
            lanes.releaseOutput = inRelease ? env : lanes.releaseOutput;

            // Band-limited sawtooth.
            const Doubles hz = __builtin_convertvector (lanes.frequency, Doubles);
            const Floats dt = __builtin_convertvector (hz / lanes.oscillatorRate, Floats);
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
                for (int k = 0; k < groupSize; ++k)
                    if (! (advanced[k] >= 0.0f && advanced[k] < 1.0f))
                        advanced[k] = SynthVoice::rewrapPhase (advanced[k]);

            lanes.phase = advanced;

            const Floats saw = (one - (p + p)) + correction;
            const Floats osc = (saw * sv.oscGain) * lanes.oscillatorGain;

            Floats draws;
            if (soundingIsPrefix)
            {
                draws = noise.take (numSounding);
            }
            else
            {
                draws = zero;
                for (int n = 0; n < numSounding; ++n)
                    draws[sounding[n]] = noise.take (1)[0];
            }

            const Floats air = (draws + draws) - one;

            const Floats out = ((((air * sv.airGain) * floats (1.2f)) + osc) * env) * lanes.velocityGain;

            // Pan and sum in voice order.
            const Floats towardsLeft = lanes.leftGain * out;
            const Floats towardsRight = lanes.rightGain * out;

            for (int n = 0; n < numSounding; ++n)
            {
                l = l + towardsLeft[sounding[n]];
                r = r + towardsRight[sounding[n]];
            }
        }

        /** After the first sample: the gains of the block's pan update. */
        void takeNextGains() noexcept
        {
            lanes.leftGain = nextLeftGain;
            lanes.rightGain = nextRightGain;
        }

        /** Stores the lanes whose release ended this sample; they render no more. */
        void retireFinished() noexcept
        {
            if (! any (finished))
                return;

            int kept = 0;

            for (int n = 0; n < numSounding; ++n)
            {
                const int k = sounding[n];

                if (finished[k] != 0)
                {
                    lanes.store (*voices[k], k);
                    live[k] = 0;
                }
                else
                {
                    sounding[kept++] = k;
                }
            }

            numSounding = kept;
            soundingIsPrefix = numSounding == 0 || sounding[numSounding - 1] == numSounding - 1;
        }

        void storeAll() const noexcept
        {
            for (int n = 0; n < numSounding; ++n)
                lanes.store (*voices[sounding[n]], sounding[n]);
        }

        VoiceLaneGroup lanes;
        SynthVoice* const* voices = nullptr;
        Floats nextLeftGain, nextRightGain;
        Ints live, finished;
        int sounding[groupSize];
        int numSounding = 0;
        bool soundingIsPrefix = true;   // the sounding lanes are 0 .. numSounding-1
    };

    template <int numGroups>
    void renderGroups (SynthVoice* const* laneVoices, int numVoices, const VoiceBlockControls& controls,
                       float* left, float* right, int numSamples) noexcept
    {
        const SharedValues shared (*laneVoices[0], controls);

        std::array<Group, (size_t) numGroups> groups;
        for (int g = 0; g < numGroups; ++g)
            groups[(size_t) g].load (laneVoices + (size_t) (g * groupSize), juce::jmin (groupSize, numVoices - g * groupSize));

        NoiseSequence noise (getVoiceRandom());

        for (int i = 0; i < numSamples; ++i)
        {
            float l = 0.0f, r = 0.0f;
            std::int32_t previousBits = 0;
            float previousFactor = 1.0f;
            bool hasPrevious = false;
            int numSounding = 0;

            for (auto& group : groups)
            {
                if (group.numSounding > 0)
                    group.renderSample (shared, noise, l, r, previousBits, previousFactor, hasPrevious);

                if (i == 0)
                    group.takeNextGains();

                group.retireFinished();
                numSounding += group.numSounding;
            }

            left[i] = l;
            right[i] = r;

            if (numSounding == 0)
            {
                std::fill (left + i + 1, left + numSamples, 0.0f);
                std::fill (right + i + 1, right + numSamples, 0.0f);
                return;
            }
        }

        for (auto& group : groups)
            group.storeAll();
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

    if (numSounding <= VoiceLaneGroup::size)
        renderGroups<1> (sounding, numSounding, controls, left, right, numSamples);
    else
        renderGroups<2> (sounding, numSounding, controls, left, right, numSamples);
}
