/*
 * Holds the factory formant data and two live tables built from it: formantsTable, read by
 * interpolation and copying, and formantsTableShadow, which keeps unclamped values for
 * proportional edits. Each row is one voice type and vowel, with frequency, gain and Q for five
 * formants, addressed through index. interpolateFormants blends two rows along a vowel order.
 * writeFormantValue sets one entry in both tables. applyFormantEdit writes one formant and scales
 * its neighbours in the shadow, storing clamped copies in formantsTable, so that scaling back
 * restores values the clamp had flattened.
 */
#include "FormantsTable.h"

#include <cmath>
#include <utility>

using namespace FormantsTableLayout;

// Frequency (Hz), gain (linear), Q of F1..F5, one row per voice type and vowel id.
const float factoryFormantsTable[numValues] = {
    // 0 Bass, 0 O
    400.0f, 0.9301f, 10.0f, 650.0f, 0.2401f, 7.4f, 2400.0f, 0.083f, 24.4f, 2600.0f, 0.198f, 18.3f, 2900.0f, 0.1f, 24.2f,
    // 0 Bass, 1 I
    250.0f, 0.7001f, 5.0f, 2400.0f, 0.1501f, 7.5f, 3157.0f, 0.1291f, 12.0f, 3050.0f, 0.0951f, 25.4f, 3340.0f, 0.0001f, 27.8f,
    // 0 Bass, 2 E
    400.0f, 1.0f, 10.0f, 1620.0f, 0.25119f, 20.25f, 2400.0f, 0.35481f, 24.0f, 2800.0f, 0.25119f, 23.3333f, 3100.0f, 0.12589f, 25.8333f,
    // 0 Bass, 3 A
    600.0f, 1.0f, 10.0f, 1040.0f, 0.44668f, 14.8571f, 2250.0f, 0.35481f, 20.4545f, 2450.0f, 0.35481f, 20.4167f, 2750.0f, 0.1f, 21.1538f,
    // 0 Bass, 4 U
    310.0f, 0.7551f, 8.0f, 600.0f, 0.2f, 7.4f, 2400.0f, 0.1501f, 24.0f, 2675.0f, 0.1501f, 22.3f, 2950.0f, 0.01585f, 24.5833f,
    // 1 Male, 0 O
    400.0f, 0.7501f, 5.5f, 800.0f, 0.2601f, 10.0f, 2600.0f, 0.2301f, 26.0f, 2800.0f, 0.23549f, 21.5385f, 3000.0f, 0.04699f, 22.2222f,
    // 1 Male, 1 I
    270.0f, 0.8251f, 7.2f, 1870.0f, 0.17186f, 20.8f, 2800.0f, 0.16511f, 28.0f, 3250.0f, 0.19944f, 27.1f, 3540.0f, 0.05548f, 29.5f,
    // 1 Male, 2 E
    400.0f, 1.0f, 9.0f, 1700.0f, 0.2801f, 21.3f, 2500.0f, 0.2851f, 18.0f, 3200.0f, 0.11655f, 17.0f, 4000.0f, 0.08741f, 24.0f,
    // 1 Male, 3 A
    650.0f, 0.7991f, 7.5f, 1080.0f, 0.47069f, 12.0f, 2650.0f, 0.37505f, 22.1f, 2900.0f, 0.2001f, 22.3f, 3250.0f, 0.07448f, 23.2143f,
    // 1 Male, 4 U
    313.0f, 0.8501f, 8.8f, 600.0f, 0.328f, 10.0f, 2700.0f, 0.14125f, 27.0f, 2900.0f, 0.19953f, 24.1667f, 3300.0f, 0.05012f, 27.5f,
    // 2 Female, 0 O
    590.0f, 0.9001f, 6.0f, 707.0f, 0.2401f, 10.0f, 2710.0f, 0.1471f, 28.3f, 3500.0f, 0.03981f, 26.9231f, 4950.0f, 0.00178f, 36.6667f,
    // 2 Female, 1 I
    310.0f, 0.8601f, 5.9f, 2790.0f, 0.327f, 17.0f, 3310.0f, 0.102f, 22.5f, 3700.0f, 0.024f, 24.7f, 4950.0f, 0.0f, 1.0f,
    // 2 Female, 2 E
    585.0f, 1.0f, 6.7f, 2532.0f, 0.221f, 20.0f, 3049.0f, 0.18f, 20.0f, 3300.0f, 0.09f, 22.0f, 4950.0f, 0.0f, 24.8f,
    // 2 Female, 3 A
    850.0f, 1.0f, 10.0f, 1220.0f, 0.445f, 12.8f, 2810.0f, 0.18f, 23.3f, 610.0f, 0.016f, 26.9f, 4950.0f, 0.0f, 1.0f,
    // 2 Female, 4 U
    418.0f, 1.0f, 6.0f, 960.0f, 0.251f, 10.0f, 2670.0f, 0.03162f, 14.8824f, 3500.0f, 0.01f, 19.4444f, 4950.0f, 0.00063f, 24.75f,
    // 3 Child, 0 O
    680.0f, 1.0f, 11.3f, 1060.0f, 0.28184f, 10.0444f, 3180.0f, 0.07943f, 28.4258f, 3800.0f, 0.0801f, 31.8409f, 4950.0f, 0.00011f, 1.0044f,
    // 3 Child, 1 I
    370.0f, 0.85265f, 4.5f, 3200.0f, 0.22607f, 23.7778f, 3730.0f, 0.04511f, 29.5f, 3900.0f, 0.04549f, 32.5342f, 4950.0f, 0.00011f, 1.0f,
    // 3 Child, 2 E
    690.0f, 0.8737f, 5.9f, 2610.0f, 0.08737f, 20.2287f, 3570.0f, 0.15537f, 23.6001f, 3600.0f, 0.00881f, 24.3f, 4950.0f, 0.00011f, 1.0114f,
    // 3 Child, 3 A
    1030.0f, 0.92632f, 10.0f, 1370.0f, 0.47463f, 12.8f, 3170.0f, 0.0238f, 24.1667f, 3900.0f, 0.09554f, 30.0315f, 4950.0f, 0.00284f, 1.0f,
    // 3 Child, 4 U
    352.0f, 0.78108f, 5.2f, 1170.0f, 0.15849f, 11.7186f, 3260.0f, 0.01778f, 15.953f, 3800.0f, 0.01008f, 21.2272f, 4950.0f, 0.00011f, 1.0044f,
    // 4 Monk, 0 O
    461.0f, 0.5f, 7.6f, 794.0f, 0.415f, 7.0f, 2861.0f, 0.655f, 36.8f, 3838.0f, 0.15f, 27.7f, 4937.0f, 0.27f, 32.6f,
    // 4 Monk, 1 I
    274.0f, 0.4501f, 4.1f, 2146.0f, 0.9002f, 35.5f, 2974.0f, 0.9002f, 30.2f, 3791.0f, 0.24305f, 25.1f, 4946.0f, 0.31957f, 30.4f,
    // 4 Monk, 2 E
    391.0f, 0.5351f, 6.6f, 1963.0f, 0.85081f, 31.5f, 2825.0f, 1.0f, 39.7f, 3808.0f, 0.20334f, 25.0f, 4938.0f, 0.32106f, 32.4f,
    // 4 Monk, 3 A
    790.0f, 0.5601f, 12.3f, 1180.0f, 0.61051f, 16.5f, 2911.0f, 0.68332f, 39.7f, 3810.0f, 0.11202f, 23.4f, 4939.0f, 0.17923f, 39.1f,
    // 4 Monk, 4 U
    284.0f, 0.3221f, 3.2f, 599.0f, 0.45094f, 7.4f, 2258.0f, 0.58898f, 23.1f, 3819.0f, 0.18406f, 24.7f, 4921.0f, 0.27609f, 31.3f,
};

namespace
{
    template <std::size_t... I>
    constexpr FormantValueTable makeFactoryTable (const float (&src)[numValues], std::index_sequence<I...>)
    {
        // The index pack expands into one element per value, so the table can be built as a
        // constant expression.
        return FormantValueTable { { src[I]... } };
    }

    // Clamping tests the lower limit first, so NaN ends up at the upper limit.
    float clampToLimits (float x, float lo, float hi) noexcept
    {
        if (x < lo)
            return lo;
        // clampToLimits (0.00005f, 0.0001f, 1.0f) gives 0.0001, and 3.0f with the same limits
        // gives 1.
        return x < hi ? x : hi;
    }
}

// Both tables start as copies of the factory data, so the shadow begins equal to the live table.
FormantValueTable formantsTable       = makeFactoryTable (factoryFormantsTable, std::make_index_sequence<numValues>());
FormantValueTable formantsTableShadow = makeFactoryTable (factoryFormantsTable, std::make_index_sequence<numValues>());
std::atomic<int> globalPitchBendRange { 2 };

void copyFormantsTable (float* dest) noexcept
{
    // Reads through get, entry by entry, in table order.
    for (int i = 0; i < numValues; ++i)
        dest[i] = formantsTable.get (i);
}

float boundedFormantValue (float value, int parameter) noexcept
{
    // parameter selects frequency (0), gain (1) or Q (2) and must be one of those. A non-finite
    // value first becomes 0, so a NaN frequency ends at 20 Hz and a NaN Q at 1.
    const float lower[3] = { 20.0f, 0.0f, 1.0f };
    const float upper[3] = { 20000.0f, 1.0f, 50.0f };
    if (! std::isfinite (value))
        value = 0.0f;
    return clampToLimits (value, lower[parameter], upper[parameter]);
}

void interpolateFormants (int voiceType, int vowelPosition, const int* vowelOrder, Formant* result) noexcept
{
    // The voice type is forced into 0..4, and a negative position counts as 0.
    const int t = voiceType < 0 ? 0 : (voiceType > 4 ? 4 : voiceType);
    const int pos = vowelPosition < 0 ? 0 : vowelPosition;

    // At 800 or more the last vowel in the order is held, which also keeps segment + 1 from
    // passing index 4.
    if (pos >= 800)
    {
        const int row = index (t, vowelOrder[4], 0, 0);
        for (int f = 0; f < numFormants; ++f)
            result[f] = { formantsTable.get (row + f * 3), formantsTable.get (row + f * 3 + 1), formantsTable.get (row + f * 3 + 2) };
        return;
    }

    // Each 200 steps move from one vowel in the order to the next. For example, 350 gives segment
    // 1 and fraction 0.75, three quarters of the way from vowelOrder[1] to vowelOrder[2].
    const int segment = pos / 200;
    const float fraction = (float) (pos % 200) / 200.0f;
    const int rowA = index (t, vowelOrder[segment], 0, 0);
    const int rowB = index (t, vowelOrder[segment + 1], 0, 0);

    // Written as (b - a) * fraction + a, so a fraction of 0 returns a itself.
    auto lerp = [fraction] (float a, float b) noexcept { return (b - a) * fraction + a; };

    for (int f = 0; f < numFormants; ++f)
    {
        const int a = rowA + f * 3, b = rowB + f * 3;
        result[f].frequency = lerp (formantsTable.get (a),     formantsTable.get (b));
        result[f].gain      = lerp (formantsTable.get (a + 1), formantsTable.get (b + 1));
        result[f].q         = lerp (formantsTable.get (a + 2), formantsTable.get (b + 2));
    }
}

void writeFormantValue (int index, float value) noexcept
{
    // A value that is not a number (a typed "nan") would silence the instrument for good.
    if (index < 0 || index >= numValues || ! std::isfinite (value))
        return;

    // Both tables get the same value, so the shadow agrees with the live entry again.
    formantsTable.set (index, value);
    formantsTableShadow.set (index, value);
}

void applyFormantEdit (int voiceType, int vowelId, int formantIndex,
                       float newFrequency, float newGain, float newQ,
                       float frequencyRatio, float gainRatio, float qRatio,
                       bool allVowels, bool allFormants) noexcept
{
    // Out-of-range indices would write outside the tables: ignore such an edit.
    auto inRange = [] (int i) { return i >= 0 && i < 5; };
    if (! inRange (voiceType) || ! inRange (vowelId) || ! inRange (formantIndex))
        return;

    // This is the edited formant's frequency entry; its gain and Q follow at +1 and +2.
    const int edited = index (voiceType, vowelId, formantIndex, 0);
    const float newValues[3] = { newFrequency, newGain, newQ };
    // These pass through writeFormantValue, so the edited entry gets the new values unclamped in
    // both tables and a non-finite value is dropped.
    for (int p = 0; p < 3; ++p)
        writeFormantValue (edited + p, newValues[p]);

    // A ratio taken against a zero entry is infinite; it scales nothing rather than poisoning the shadow.
    auto usable = [] (float ratio) { return std::isfinite (ratio) ? ratio : 1.0f; };
    const float ratios[3] = { usable (frequencyRatio), usable (gainRatio), usable (qRatio) };
    const float lower[3]  = { 20.0f, 0.0001f, 1.0f };
    const float upper[3]  = { 20000.0f, 1.0f, 50.0f };

    for (int v = 0; v < numVowels; ++v)
    {
        // Only the edited vowel is visited unless allVowels is set. With allVowels set and
        // allFormants clear, the same formant in every vowel of this voice type is scaled.
        if (v != vowelId && ! allVowels)
            continue;

        for (int f = 0; f < numFormants; ++f)
        {
            if (f != formantIndex && ! allFormants)
                continue;
            // The edited entry already holds its new values and is not scaled again.
            if (v == vowelId && f == formantIndex)
                continue;

            const int entry = index (voiceType, v, f, 0);
            for (int p = 0; p < 3; ++p)
            {
                // A gain of 0.5 scaled by 4 stays 2 in the shadow but is stored as 1 in the live
                // table. A later ratio of 0.25 brings both back to 0.5.
                const float scaled = formantsTableShadow.get (entry + p) * ratios[p];
                formantsTableShadow.set (entry + p, scaled);
                formantsTable.set (entry + p, clampToLimits (scaled, lower[p], upper[p]));
            }
        }
    }
}
