#pragma once

#include <atomic>

/** One formant of the table and one band of the filter bank. */
struct Formant
{
    float frequency = 0.0f; // Hz
    float gain = 0.0f;      // linear
    float q = 1.0f;
};

namespace FormantsTableLayout
{
    constexpr int numVoiceTypes = 5;
    constexpr int numVowels = 5;
    constexpr int numFormants = 5;
    constexpr int numParams = 3; // frequency, gain, q
    constexpr int numValues = numVoiceTypes * numVowels * numFormants * numParams; // 375

    /** Index of element (voice type, vowel id, formant, parameter) in a flat table. */
    constexpr int index (int t, int v, int f, int p) noexcept { return ((t * 5 + v) * 5 + f) * 3 + p; }
}

/** A process-wide table of 375 floats. Each element is read and written as one
    indivisible unit (relaxed order), so the audio thread can read while the
    message thread or a state restore writes. */
struct FormantValueTable
{
    std::atomic<float> values[FormantsTableLayout::numValues];
    /** Counts the writes, so a reader can keep what it derived from the table until the next one. */
    std::atomic<unsigned> version { 0 };

    float get (int i) const noexcept                   { return values[i].load (std::memory_order_relaxed); }
    void set (int i, float v) noexcept
    {
        values[i].store (v, std::memory_order_relaxed);
        version.fetch_add (1, std::memory_order_release); // after the value: a reader seeing the count sees the value
    }
    unsigned getVersion() const noexcept               { return version.load (std::memory_order_acquire); }
    float get (int t, int v, int f, int p) const noexcept { return get (FormantsTableLayout::index (t, v, f, p)); }
    void set (int t, int v, int f, int p, float x) noexcept { set (FormantsTableLayout::index (t, v, f, p), x); }
};

/** The live table that sounds (shared by every instance in the process). */
extern FormantValueTable formantsTable;
/** Unclamped copy of formantsTable that proportional edits scale, so they can be undone. */
extern FormantValueTable formantsTableShadow;
/** Factory values, never written. */
extern const float factoryFormantsTable[FormantsTableLayout::numValues];
/** Pitch-bend range in semitones, read by every voice. */
extern std::atomic<int> globalPitchBendRange;

/** Copies the 375 live values (not the shadow) into dest, in table order. */
void copyFormantsTable (float* dest) noexcept;

/** A stored value brought inside the limits the formant editor allows (parameter 0 frequency,
    1 gain, 2 Q; a gain may be 0, a silent formant as in the factory table). Not-a-number reads as 0. */
float boundedFormantValue (float value, int parameter) noexcept;

/** Fills result[0..4] with F1..F5 for a voice type at a vowel position (0..800).
    vowelOrder holds the vowel id (0..4) at each of the five positions. */
void interpolateFormants (int voiceType, int vowelPosition, const int* vowelOrder, Formant* result) noexcept;

/** Writes one value (flat index) into the live table and the same into the shadow: every
    absolute write goes through here so the two tables move together. An index outside the
    table or a value that is not finite changes nothing. */
void writeFormantValue (int index, float value) noexcept;

/** Writes one entry absolutely (both tables, through writeFormantValue) and scales the related entries
    chosen by the two flags by the given ratios; only scaled entries are clamped. Values and
    ratios that are not finite change nothing. */
void applyFormantEdit (int voiceType, int vowelId, int formantIndex,
                       float newFrequency, float newGain, float newQ,
                       float frequencyRatio, float gainRatio, float qRatio,
                       bool allVowels, bool allFormants) noexcept;
