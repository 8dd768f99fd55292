#include "VoiceNoise.h"

#include "SimdLanes.h"
#include "VoiceChunk.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <limits>

namespace
{
    /** n steps of juce::Random's sequence, seed -> (seed x 0x5deece66d + 11) mod 2^48,
        as one step with its own multiplier and increment. */
    struct Jump
    {
        static constexpr std::uint64_t mask = 0xffffffffffffull;

        std::uint64_t multiplier = 1, increment = 0;

        static constexpr Jump single() noexcept { return { 0x5deece66dull, 11 }; }

        // This jump, then the other.
        constexpr Jump then (Jump other) const noexcept
        {
            return { (other.multiplier * multiplier) & mask, (other.multiplier * increment + other.increment) & mask };
        }

        static Jump of (std::uint64_t steps) noexcept
        {
            Jump result, power = single();

            for (; steps != 0; steps >>= 1, power = power.then (power))
                if ((steps & 1) != 0)
                    result = result.then (power);

            return result;
        }

        constexpr std::uint64_t apply (std::uint64_t s) const noexcept { return (s * multiplier + increment) & mask; }
    };

    // juce::Random::nextFloat of the number a seed gives.
    float drawOf (std::uint64_t seed) noexcept
    {
        const auto result = static_cast<float> (static_cast<juce::uint32> ((int) (seed >> 16)))
                            / (static_cast<float> (std::numeric_limits<juce::uint32>::max()) + 1.0f);
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    }

    // drawOf for four numbers (the generator's top 32 bits) at once, rounded the same way:
    // both 16-bit halves convert exactly, so their sum is rounded once, like the scalar conversion.
    void drawsOf (const std::uint32_t* numbers, float* draws, int count) noexcept
    {
        const LaneInts low16 = { 0xffff, 0xffff, 0xffff, 0xffff };
        const LaneFloats halfRange = { 65536.0f, 65536.0f, 65536.0f, 65536.0f };
        const float range = static_cast<float> (std::numeric_limits<juce::uint32>::max()) + 1.0f;
        const LaneFloats divisor = { range, range, range, range };
        const float belowOne = 1.0f - std::numeric_limits<float>::epsilon();
        const LaneFloats one = { 1.0f, 1.0f, 1.0f, 1.0f }, capped = { belowOne, belowOne, belowOne, belowOne };

        for (int i = 0; i < count; i += 4)
        {
            LaneInts bits;
            std::memcpy (&bits, numbers + i, sizeof (bits));
            const LaneFloats high = __builtin_convertvector ((bits >> 16) & low16, LaneFloats);
            const LaneFloats low = __builtin_convertvector (bits & low16, LaneFloats);
            const LaneFloats value = (high * halfRange + low) / divisor;
            const LaneFloats result = value == one ? capped : value;
            storeLanes (draws + i, result);
        }
    }
}

VoiceNoise::VoiceNoise (juce::Random& r) noexcept : generator (r), seed ((std::uint64_t) r.getSeed()) {}

VoiceNoise::~VoiceNoise()
{
    // Not setSeed: that looks up (and may first build) JUCE's shared generator, on the audio thread.
    generator = juce::Random ((juce::int64) seed);
}

void VoiceNoise::deal (float* const* draws, const int* counts, int numVoices) noexcept
{
    bool even = numVoices > 0;
    for (int k = 0; k < numVoices; ++k)
        even = even && counts[k] == counts[0];

    if (! even)
    {
        // A voice fell silent within the chunk: one draw after another.
        int longest = 0;
        for (int k = 0; k < numVoices; ++k)
            longest = juce::jmax (longest, counts[k]);

        const auto step = Jump::single();

        for (int i = 0; i < longest; ++i)
            for (int k = 0; k < numVoices; ++k)
                if (i < counts[k])
                {
                    seed = step.apply (seed);
                    draws[k][i] = drawOf (seed);
                }

        return;
    }

    // Every voice draws at every sample, so voice k takes every numVoices-th number from
    // the k-th on: one interleaved run of the sequence per voice.
    const int n = counts[0];
    const auto stride = Jump::of ((std::uint64_t) numVoices);
    std::uint64_t run[8];
    alignas (16) std::uint32_t numbers[8][VoiceChunk::length];

    run[0] = Jump::single().apply (seed);
    for (int k = 1; k < numVoices; ++k)
        run[k] = Jump::single().apply (run[k - 1]);

    for (int i = 0; i < n; ++i)
    {
        for (int k = 0; k < numVoices; ++k)
        {
            numbers[k][i] = (std::uint32_t) (run[k] >> 16);
            seed = run[k];
            run[k] = stride.apply (run[k]);
        }
    }

    for (int k = 0; k < numVoices; ++k)
        drawsOf (numbers[k], draws[k], n);
}

void VoiceNoise::skip (const int* counts, int numVoices) noexcept
{
    std::uint64_t total = 0;
    for (int k = 0; k < numVoices; ++k)
        total += (std::uint64_t) counts[k];

    seed = Jump::of (total).apply (seed);
}

float VoiceNoise::drawAt (std::uint64_t seedBefore, std::uint64_t index) noexcept
{
    return drawOf (Jump::of (index + 1).apply (seedBefore));
}

std::uint64_t VoiceNoise::drawIndex (const int* counts, int numVoices, int voice, int sample) noexcept
{
    std::uint64_t index = 0;

    for (int k = 0; k < numVoices; ++k)
        index += (std::uint64_t) juce::jmin (sample, counts[k]) + (k < voice && sample < counts[k] ? 1u : 0u);

    return index;
}
