#pragma once

#include <array>
#include <atomic>

#include "FormantsTable.h"

/** Normalised biquad coefficients (already divided by a0). */
struct BandPassCoefficients
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

/** Band-pass with 0 dB peak gain at the centre frequency (Audio EQ Cookbook),
    the centre clamped to [20 Hz, 0.45 x rate] and Q raised to at least 0.1. */
void makeBandPassCoefficients (BandPassCoefficients& c, float centreHz, float q, double sampleRate) noexcept;

/** Five parallel band-pass filters per channel, one per formant, following the
    formant table at the current vowel position at every sample. */
class FormantFilterBank
{
public:
    static constexpr int numChannels = 2;
    static constexpr int numBands = 5;

    FormantFilterBank() = default;

    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;

    void process (float inL, float inR,
                  const std::atomic<int>& vowelPosition,
                  const std::atomic<int>& voiceType,
                  const std::array<std::atomic<int>, 5>& vowelOrder,
                  float stretch,
                  float& outL, float& outR) noexcept;

    /** The same with the settings already read; vowelOrder as readVowelOrder leaves it. */
    void process (float inL, float inR, int vowelPosition, int voiceType, const int* vowelOrder,
                  float stretch, float& outL, float& outR) noexcept;

    /** Copies the five vowel ids, each brought into 0..4 (they index the table directly). */
    static void readVowelOrder (const std::array<std::atomic<int>, 5>& vowelOrder, int* order) noexcept;

    /** Per channel x1, x2, y1, y2, each with the bands side by side (see BandLanes). */
    float state[numChannels][4][8] {};
    double sampleRate = 44100.0;

private:
    // The coefficients only depend on the clamped centre, the clamped Q and the
    // rate, so a band whose inputs did not move reuses the last ones unchanged.
    struct CachedBand
    {
        float centre = -1.0f, q = -1.0f, rate = -1.0f;
        BandPassCoefficients coefficients;
    };
    CachedBand cache[numBands];

    // The formants at the last position, kept while the position, voice, vowel order and
    // table stay the same; with an unchanged stretch and rate, so do every band's coefficients.
    struct CachedFormants
    {
        bool valid = false;
        int position = 0, voiceType = 0, order[5] {};
        unsigned tableVersion = 0;
        float stretch = 0.0f, rate = 0.0f;
        Formant formants[numBands];
    };
    CachedFormants formantCache;

    // The five bands run side by side in two groups of four lanes (the last three lanes spare,
    // with zero coefficients), so one vector operation does a step of four bands. Each lane
    // does the scalar band's operations in the same order, so the samples keep their bits.
    struct BandLanes
    {
        float b0[8] {}, b1[8] {}, b2[8] {}, a1[8] {}, a2[8] {}, gain[8] {};
    };
    BandLanes lanes;
};
