/*
 * Tests the process-wide formant table and its shadow: factory start values, interpolation along a
 * vowel order, proportional edits that clamp the live table while the shadow keeps the unclamped
 * value, and absolute writes. Entries are addressed by index(voice type, vowel, formant,
 * parameter), where parameter 0, 1 and 2 are frequency, gain and q, or by the flat index. Edits
 * multiply the entries they reach by the given ratios, starting from the shadow, so an edit that
 * undoes an earlier one returns clamped values to where they were. Each editing test holds a
 * FormantTableGuard, so later tests start from the same values.
 */
#include <gtest/gtest.h>

#include "FormantTableGuard.h"

#include <limits>
#include <utility>

using FormantsTableLayout::index;

namespace
{
    // The identity order: position slots 0 to 4 read vowels 0 to 4.
    const int defaultOrder[5] = { 0, 1, 2, 3, 4 };

    // Checks, with exact equality, that the five interpolated formants equal row (t, v) of the
    // live table.
    void expectRow (const Formant* result, int t, int v)
    {
        for (int f = 0; f < 5; ++f)
        {
            EXPECT_EQ (result[f].frequency, formantsTable.get (t, v, f, 0)) << "F" << f + 1;
            EXPECT_EQ (result[f].gain, formantsTable.get (t, v, f, 1)) << "F" << f + 1;
            EXPECT_EQ (result[f].q, formantsTable.get (t, v, f, 2)) << "F" << f + 1;
        }
    }

    // Counts flat entries that differ at all, compared exactly.
    int countDifferences (const float* before, const FormantValueTable& table)
    {
        int n = 0;
        for (int i = 0; i < FormantsTableLayout::numValues; ++i)
            n += before[i] != table.get (i) ? 1 : 0;
        return n;
    }
}

TEST (FormantsTable, FreshProcessStartsAtFactoryValues)
{
    for (int i = 0; i < FormantsTableLayout::numValues; ++i)
    {
        EXPECT_EQ (formantsTable.get (i), factoryFormantsTable[i]);
        EXPECT_EQ (formantsTableShadow.get (i), factoryFormantsTable[i]);
    }
    // The pitch-bend range also starts at 2.
    EXPECT_EQ (globalPitchBendRange.load(), 2);

    // Spot checks of the irregular rows: Female A F4 sits below F3, Female I F5 is silent.
    EXPECT_EQ (factoryFormantsTable[index (2, 3, 3, 0)], 610.0f);
    EXPECT_EQ (factoryFormantsTable[index (2, 1, 4, 1)], 0.0f);
    EXPECT_EQ (factoryFormantsTable[index (0, 0, 0, 1)], 0.9301f);
    EXPECT_EQ (factoryFormantsTable[index (4, 4, 4, 2)], 31.3f);
    EXPECT_EQ (factoryFormantsTable[index (3, 0, 1, 2)], 10.0444f);
}

// Positions 0 to 800 step through the five order slots, 200 apart. With this order, 0 reads vowel
// 3, 200 reads 0, 400 reads 4, 600 reads 1 and 800 reads 2. Positions and voice types outside the
// range clamp to the nearest end.
TEST (FormantsTable, InterpolationEndsAndClampsGiveExactRows)
{
    const int order[5] = { 3, 0, 4, 1, 2 };
    struct Case { int voiceType, position, expectedType, expectedVowel; };
    const Case cases[] = {
        { 1, -50,  1, 3 },
        { 1, 0,    1, 3 },
        { 1, 200,  1, 0 },
        { 1, 400,  1, 4 },
        { 1, 600,  1, 1 },
        { 1, 800,  1, 2 },
        { 1, 1000, 1, 2 },
        { -3, 0,   0, 3 },
        { 9, 200,  4, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.voiceType << " position " << c.position);
        Formant result[5];
        interpolateFormants (c.voiceType, c.position, order, result);
        expectRow (result, c.expectedType, c.expectedVowel);
    }
}

TEST (FormantsTable, HalfwayBetweenMaleOAndI)
{
    Formant result[5];
    interpolateFormants (1, 100, defaultOrder, result);
    // Position 100 is halfway from vowel 0 to vowel 1 of voice type 1, so each value is the mean
    // of the two rows.
    EXPECT_EQ (result[0].frequency, 335.0f);
    EXPECT_FLOAT_EQ (result[0].gain, 0.7876f);
    EXPECT_FLOAT_EQ (result[0].q, 6.35f);

    // Single-precision (B - A) * f + A, as the filter bank expects it bit for bit.
    const float a = formantsTable.get (1, 0, 1, 0), b = formantsTable.get (1, 1, 1, 0);
    Formant at = result[1];
    interpolateFormants (1, 137, defaultOrder, result);
    // Position 137 gives a fraction of 137 / 200 = 0.685, applied as (B - A) × f + A in float.
    EXPECT_EQ (result[1].frequency, (b - a) * (137.0f / 200.0f) + a);
    EXPECT_NE (at.frequency, result[1].frequency);
}

TEST (FormantsTable, RepeatedVowelInOrderGivesFlatSegment)
{
    // Vowel 2 fills the first two slots, so positions 0 to 199 interpolate between identical rows.
    const int order[5] = { 2, 2, 0, 1, 3 };
    Formant result[5];
    for (int pos : { 0, 50, 199 })
    {
        interpolateFormants (0, pos, order, result);
        expectRow (result, 0, 2);
    }
}

TEST (FormantsTable, EditScalesTheChosenEntriesOnly)
{
    // The chosen entries multiply: 1 entry, 5 vowels or 5 formants, or 5 × 5 = 25.
    struct Case { bool allVowels, allFormants; int expectedChangedEntries; };
    const Case cases[] = {
        { false, false, 1 },
        { true,  false, 5 },
        { false, true,  5 },
        { true,  true,  25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.allVowels << c.allFormants);
        FormantTableGuard guard;
        float before[FormantsTableLayout::numValues];
        copyFormantsTable (before);

        // Edit F2 of Male E; ratios of 1.1 on every parameter.
        const float f = before[index (1, 2, 1, 0)] * 1.1f, g = before[index (1, 2, 1, 1)] * 1.1f, q = before[index (1, 2, 1, 2)] * 1.1f;
        // Arguments: voice type, vowel, formant, the new frequency, gain and q, their ratios, then
        // the two flags.
        applyFormantEdit (1, 2, 1, f, g, q, 1.1f, 1.1f, 1.1f, c.allVowels, c.allFormants);

        EXPECT_EQ (formantsTable.get (1, 2, 1, 0), f);
        // The shadow takes the new gain of the edited entry too.
        EXPECT_EQ (formantsTableShadow.get (1, 2, 1, 1), g);

        int changedEntries = 0;
        for (int t = 0; t < 5; ++t)
            for (int v = 0; v < 5; ++v)
                for (int fi = 0; fi < 5; ++fi)
                {
                    const bool changed = before[index (t, v, fi, 0)] != formantsTable.get (t, v, fi, 0);
                    changedEntries += changed ? 1 : 0;
                    if (changed)
                    {
                        EXPECT_EQ (t, 1);
                        EXPECT_TRUE (v == 2 || c.allVowels);
                        EXPECT_TRUE (fi == 1 || c.allFormants);
                    }
                }
        EXPECT_EQ (changedEntries, c.expectedChangedEntries);
    }
}

TEST (FormantsTable, ClampedEditsComeBackFromTheShadow)
{
    FormantTableGuard guard;

    // Female: put F1 of I at 12000 Hz, then double every vowel's F1 through an edit of O.
    applyFormantEdit (2, 1, 0, 12000.0f, 0.5f, 5.0f, 1.0f, 1.0f, 1.0f, false, false);
    const float oF1 = formantsTable.get (2, 0, 0, 0);
    applyFormantEdit (2, 0, 0, oF1 * 2.0f, formantsTable.get (2, 0, 0, 1), formantsTable.get (2, 0, 0, 2),
                      2.0f, 1.0f, 1.0f, true, false);
    EXPECT_EQ (formantsTable.get (2, 1, 0, 0), 20000.0f);
    EXPECT_EQ (formantsTableShadow.get (2, 1, 0, 0), 24000.0f);

    // Halving works from the shadow: 24000 × 0.5 = 12000, where halving the live value would give
    // 10000.
    applyFormantEdit (2, 0, 0, oF1, formantsTable.get (2, 0, 0, 1), formantsTable.get (2, 0, 0, 2),
                      0.5f, 1.0f, 1.0f, true, false);
    EXPECT_EQ (formantsTable.get (2, 1, 0, 0), 12000.0f);
    EXPECT_EQ (formantsTableShadow.get (2, 1, 0, 0), 12000.0f);
}

TEST (FormantsTable, ScaledZeroGainSitsAtTheLowerLimit)
{
    FormantTableGuard guard;
    // Female E F5 edited with all vowels: Female I F5 (gain 0) is scaled.
    applyFormantEdit (2, 2, 4, 4950.0f, 0.5f, 24.8f, 1.0f, 2.0f, 1.0f, true, false);
    EXPECT_EQ (formantsTableShadow.get (2, 1, 4, 1), 0.0f);
    EXPECT_EQ (formantsTable.get (2, 1, 4, 1), 0.0001f);
    // q limits: Female I F5 has q 1, scaled by 1 stays at the lower limit 1.
    EXPECT_EQ (formantsTable.get (2, 1, 4, 2), 1.0f);
}

TEST (FormantsTable, EditedEntryIsStoredUnclamped)
{
    FormantTableGuard guard;
    // The entry being edited keeps its own values even past the limits, here 25000 Hz, a gain of 3
    // and a q of 80.
    applyFormantEdit (0, 0, 0, 25000.0f, 3.0f, 80.0f, 1.0f, 1.0f, 1.0f, true, true);
    EXPECT_EQ (formantsTable.get (0, 0, 0, 0), 25000.0f);
    EXPECT_EQ (formantsTableShadow.get (0, 0, 0, 0), 25000.0f);
    EXPECT_EQ (formantsTable.get (0, 0, 0, 1), 3.0f);
    EXPECT_EQ (formantsTable.get (0, 0, 0, 2), 80.0f);
}

TEST (FormantsTable, OutOfRangeEditIsIgnored)
{
    FormantTableGuard guard;
    float before[FormantsTableLayout::numValues];
    copyFormantsTable (before);
    // A voice type of 5, a vowel of -1 and a formant of 7 are each out of range, so none of these
    // calls changes either table.
    applyFormantEdit (5, 0, 0, 1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f, true, true);
    applyFormantEdit (0, -1, 0, 1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f, true, true);
    applyFormantEdit (0, 0, 7, 1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f, true, true);
    EXPECT_EQ (countDifferences (before, formantsTable), 0);
    EXPECT_EQ (countDifferences (before, formantsTableShadow), 0);
}

TEST (FormantsTable, CopyReturnsLiveValuesNotShadow)
{
    FormantTableGuard guard;
    // Vowel 0 F1 goes to 15000 Hz; the ratio of 2 over all vowels then makes it 30000 in the
    // shadow and 20000 in the live table.
    applyFormantEdit (3, 0, 0, 15000.0f, 1.0f, 10.0f, 1.0f, 1.0f, 1.0f, false, false);
    applyFormantEdit (3, 1, 0, formantsTable.get (3, 1, 0, 0), 1.0f, 10.0f, 2.0f, 1.0f, 1.0f, true, false);

    float copy[FormantsTableLayout::numValues];
    copyFormantsTable (copy);
    EXPECT_EQ (copy[index (3, 0, 0, 0)], 20000.0f);
    EXPECT_EQ (formantsTableShadow.get (3, 0, 0, 0), 30000.0f);
}

TEST (FormantsTable, AbsoluteWriteMovesBothTablesAndRefusesWhatCannotSound)
{
    FormantTableGuard guard;
    // A clamped proportional edit leaves the shadow apart from the live table.
    applyFormantEdit (3, 0, 0, 15000.0f, 1.0f, 10.0f, 1.0f, 1.0f, 1.0f, false, false);
    applyFormantEdit (3, 1, 0, formantsTable.get (3, 1, 0, 0), 1.0f, 10.0f, 2.0f, 1.0f, 1.0f, true, false);
    const int entry = index (3, 0, 0, 0);
    ASSERT_NE (formantsTable.get (entry), formantsTableShadow.get (entry));

    // An absolute write sets both tables, closing the gap that the clamp left.
    writeFormantValue (entry, 321.0f);
    EXPECT_EQ (formantsTable.get (entry), 321.0f);
    EXPECT_EQ (formantsTableShadow.get (entry), 321.0f);

    float before[FormantsTableLayout::numValues];
    copyFormantsTable (before);
    const std::pair<int, float> refused[] = { { entry, std::numeric_limits<float>::quiet_NaN() },
                                              { entry, std::numeric_limits<float>::infinity() },
                                              { -1, 1.0f }, { FormantsTableLayout::numValues, 1.0f } };
    // NaN, infinity and the indices -1 and numValues are each refused, so neither table changes.
    for (const auto& [i, value] : refused)
        writeFormantValue (i, value);
    EXPECT_EQ (countDifferences (before, formantsTable), 0);
    EXPECT_EQ (formantsTableShadow.get (entry), 321.0f);
}
