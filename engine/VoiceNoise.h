#pragma once

#include <cstdint>

namespace juce { class Random; }

/** The voices' white-noise draws, taken from the thread's voice generator in bulk.

    The numbers and their order are exactly those of calling juce::Random::nextFloat
    once per draw: voices draw sample by sample, the sounding voices in voice order.
    Dealing a chunk at once lets each voice's draws come from their own interleaved run
    of the generator's sequence, converted four at a time. The seed goes back to the
    generator when this object is destroyed. */
class VoiceNoise
{
public:
    explicit VoiceNoise (juce::Random& generator) noexcept;
    ~VoiceNoise();

    /** Draws for one chunk: sample by sample, voice k = 0 .. numVoices-1 drawing while
        the sample index is below counts[k]. Voice k's draws land in draws[k][0 .. counts[k]-1]. */
    void deal (float* const* draws, const int* counts, int numVoices) noexcept;

    /** Moves past the draws deal would make, without their values. */
    void skip (const int* counts, int numVoices) noexcept;

    /** The seed before the next draw; drawAt (seed, i) is the value of the i-th draw after it. */
    std::uint64_t currentSeed() const noexcept { return seed; }
    static float drawAt (std::uint64_t seedBefore, std::uint64_t index) noexcept;

    /** Which draw (counted from the chunk's first) voice k makes at sample i, for a deal's counts. */
    static std::uint64_t drawIndex (const int* counts, int numVoices, int voice, int sample) noexcept;

private:
    juce::Random& generator;
    std::uint64_t seed;

    VoiceNoise (const VoiceNoise&) = delete;
    VoiceNoise& operator= (const VoiceNoise&) = delete;
};
