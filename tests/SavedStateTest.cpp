/*
 * Tests the saved-state block: the magic VC2!, a little-endian length, one line of XML and a
 * trailing zero byte. setEverything moves every saved value off its default, so a save and restore
 * can show that each value comes back bit for bit and saves to the same bytes again. Other tests
 * feed damaged, partial, foreign-tagged and out-of-range blocks through StateBlocks::restore. They
 * check what is refused and what is clamped, wrapped or truncated. They also check that a refused
 * block leaves the processor and the global formant tables untouched, since those tables are
 * shared by every processor instance.
 */
#include <gtest/gtest.h>

#include "FormantTableGuard.h"
#include "ReadableFailures.h"
#include "RenderHarness.h"
#include "StateBlocks.h"
#include "engine/PluginProcessor.h"

namespace
{
    using StateBlocks::blockWith;
    using StateBlocks::restore;

    // Returns what getStateInformation writes, so that a test can use the block as a value.
    juce::MemoryBlock save (Torvin_HalcyraAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // Skips the 8 header bytes (4 of magic, 4 of length) and drops the trailing zero. A block of
    // 509 bytes, for example, gives the 500 bytes of XML.
    juce::String xmlText (const juce::MemoryBlock& block)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    }

    // Every saved value moved off its default, with floats that need all their digits.
    void setEverything (Torvin_HalcyraAudioProcessor& p)
    {
        // The first fourteen parameters are set through RenderHarness::set with plain values; the
        // bool lfoKbResetParam takes the normalised 1.0 directly.
        const auto set = RenderHarness::set;
        set (p.attackParam, 37.0f);
        set (p.releaseParam, 2345.0f);
        set (p.oscVolParam, 640.0f);
        set (p.lowCutParam, 87.0f);
        set (p.highCutParam, 9000.0f);
        set (p.overallVolParam, 512.0f);
        set (p.airParam, 33.0f);
        set (p.vowelPosParam, 123.0f);
        set (p.formantStretchParam, 1.337f);
        set (p.lfoAmountParam, -42.5f);
        set (p.lfoRateParam, 6.66f);
        set (p.detuneParam, 17.0f);
        set (p.spreadParam, 80.0f);
        set (p.glideParam, 250.0f);
        p.lfoKbResetParam->setValueNotifyingHost (1.0f);
        p.tune = 0.37f;
        p.unisonVoicesNum = 4;
        p.isGlideLegato = true;
        p.velocitySensitivityAmount = 0.3f;
        p.mwVowelAmt = -0.21f;
        p.mwLfoAmt = 0.77f;
        p.atVowelAmt = 0.1f;
        p.atLfoAmt = -0.9f;
        p.pbRange = 12;
        p.pbFormantRange = 5;
        // The ampersand, quotes and angle brackets must survive XML escaping on save and
        // unescaping on load.
        p.lastSavedPresetName.set ("Choir & \"Friends\" <1>");
        p.modSourceSelection = 3;
        p.MwDestSelection = 2;
        p.AtDestSelection = 2;
        p.velDestSelection = 1;
        p.PbDestSelection = 2;
        p.lfoPhase = 1024.5f;
        p.lfoEnvDelayTimeMs = 10.1f;
        // This float is written with 16 significant digits, so a save that rounded it to fewer
        // digits would not bring back the same value.
        p.lfoEnvAttackTimeMs = 1.490116119384766e-6f;
        p.lfoEnvReleaseTimeMs = 99.9f;
        p.isLfoEnv = true;
        p.isLfoPitch = false;
        p.isLfoVowel = true;
        p.isLfoFormant = true;
        p.formantAmountMultiplier = 4;
        p.vowelAmountMultuplier = 3;
        p.voiceType = 4;
        // The reversed order makes each slot differ from its default; the round-trip test expects
        // 4 - i.
        const int order[5] = { 4, 3, 2, 1, 0 };
        for (int i = 0; i < 5; ++i)
            p.vowelOrder[(size_t) i] = order[i];
    }
}

TEST (SavedState, WrittenBlockLayoutAndTexts)
{
    FormantTableGuard guard;
    Torvin_HalcyraAudioProcessor p;
    const auto block = save (p);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());

    // Layout: 4 bytes of magic, a little-endian uint32 XML length, the XML, then one zero byte.
    // The length counts neither the 8 header bytes nor the final zero, hence size - 9.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (block.getSize() - 9));
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = xmlText (block);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TorvinHalcyraState attackTimeMs=\"200.0\" releaseTimeMs=\"1500.0\""));
    // The stored values 0.9301000237464905 and 31.29999923706055 show that floats are written with
    // enough digits to come back exactly. Whole values keep a trailing .0, as in 200.0.
    EXPECT_TRUE (text.endsWith (" t4_v4_f4_q=\"31.29999923706055\" stateVersion=\"1\"/>")) << text.getLastCharacters (80);
    // The whole XML must be a single line.
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.contains (" t0_v0_f0_freq=\"400.0\" t0_v0_f0_gain=\"0.9301000237464905\" t0_v0_f0_q=\"10.0\""));
    EXPECT_TRUE (text.contains (" unisonVoicesNum=\"9\" glideTimeMs=\"0.0\" isGlideLegato=\"0\""));
    EXPECT_TRUE (text.contains (" isLfoKbReset=\"0\" isLfoEnv=\"0\" isLfoPitch=\"1\""));
    EXPECT_TRUE (text.contains (" voiceType=\"1\" vowelOrder0=\"0\" vowelOrder1=\"1\" vowelOrder2=\"2\" vowelOrder3=\"3\" vowelOrder4=\"4\" t0_v0_f0_freq"));

    // Attribute order: the 47 settings, 375 formant values, then the version.
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // 47 settings, plus 5 voice types × 5 vowels × 5 formants × 3 values (freq, gain, q) = 375,
    // plus stateVersion, gives 423.
    ASSERT_EQ (xml->getNumAttributes(), 423);
    const char* firstNames[] = { "attackTimeMs", "releaseTimeMs", "oscVolumeGain", "lowCutHz", "highCutHz",
                                 "overallVolumeGain", "airVolumeGain", "vowelPosition", "formantStretch",
                                 "lfoAmountKnob", "lfoRate", "detuneAmount", "tune", "spreadAmount", "unisonVoicesNum",
                                 "glideTimeMs", "isGlideLegato", "velocitySensitivityAmount", "mwVowelAmt", "mwLfoAmt",
                                 "atVowelAmt", "atLfoAmt", "pbRange", "pbFormantRange", "lastSavedPresetName",
                                 "modSourceSelection", "MwDestSelection", "AtDestSelection", "velDestSelection",
                                 "PbDestSelection", "lfoPhase", "lfoEnvDelayTimeMs", "lfoEnvAttackTimeMs",
                                 "lfoEnvReleaseTimeMs", "isLfoKbReset", "isLfoEnv", "isLfoPitch", "isLfoVowel",
                                 "isLfoFormant", "formantAmountMultiplier", "vowelAmountMultuplier", "voiceType",
                                 "vowelOrder0", "vowelOrder1", "vowelOrder2", "vowelOrder3", "vowelOrder4" };
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ (xml->getAttributeName (i), firstNames[i]);
    EXPECT_EQ (xml->getAttributeName (47), "t0_v0_f0_freq");
    EXPECT_EQ (xml->getAttributeName (48), "t0_v0_f0_gain");
    // Each formant takes three slots, so f1 starts 3 after f0 at 47. Each voice type takes 5 × 5 ×
    // 3 = 75 slots, so t1 starts at 47 + 75.
    EXPECT_EQ (xml->getAttributeName (50), "t0_v0_f1_freq");
    EXPECT_EQ (xml->getAttributeName (47 + 75), "t1_v0_f0_freq");
    EXPECT_EQ (xml->getAttributeName (421), "t4_v4_f4_q");
    EXPECT_EQ (xml->getAttributeName (422), "stateVersion");
}

TEST (SavedState, RoundTripRestoresEverythingExactly)
{
    FormantTableGuard guard;
    Torvin_HalcyraAudioProcessor source;
    setEverything (source);
    // Moves some formant values off the factory table before saving, so that the round trip covers
    // edited values.
    applyFormantEdit (2, 3, 1, 1234.567f, 0.123456f, 13.37f, 1.0f, 1.0f, 1.0f, false, false);
    // A value just off 0.1 checks that table entries are also saved with all their digits.
    formantsTable.set (7, 0.1f + 1e-7f);
    const auto block = save (source);

    float savedTable[FormantsTableLayout::numValues];
    copyFormantsTable (savedTable);
    // Overwriting the global table with -1 means only the restore can bring the saved values back.
    for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        formantsTable.set (i, -1.0f);

    Torvin_HalcyraAudioProcessor restored;
    restore (restored, block);
    EXPECT_TRUE (restored.stateLoaded);

    // The first 15 parameters are compared through their normalised values, which need no
    // knowledge of each parameter's range.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (restored.getParameters()[i]->getValue(), source.getParameters()[i]->getValue()) << i;
    for (int i = 0; i < FormantsTableLayout::numValues; ++i)
    {
        EXPECT_EQ (formantsTable.get (i), savedTable[i]) << i;
        // Restoring fills the shadow table with the same values as the live one.
        EXPECT_EQ (formantsTableShadow.get (i), savedTable[i]) << i;
    }

    EXPECT_EQ (restored.tune.load(), source.tune.load());
    EXPECT_EQ (restored.unisonVoicesNum.load(), 4);
    EXPECT_TRUE (restored.isGlideLegato.load());
    EXPECT_EQ (restored.velocitySensitivityAmount.load(), 0.3f);
    EXPECT_EQ (restored.mwVowelAmt.load(), -0.21f);
    EXPECT_EQ (restored.mwLfoAmt.load(), 0.77f);
    EXPECT_EQ (restored.atVowelAmt.load(), 0.1f);
    EXPECT_EQ (restored.atLfoAmt.load(), -0.9f);
    EXPECT_EQ (restored.pbRange.load(), 12);
    // Restoring pbRange also updates the global pitch-bend range.
    EXPECT_EQ (globalPitchBendRange.load(), 12);
    EXPECT_EQ (restored.pbFormantRange.load(), 5);
    EXPECT_EQ (restored.lastSavedPresetName.get(), source.lastSavedPresetName.get());
    EXPECT_EQ (restored.modSourceSelection.load(), 3);
    EXPECT_EQ (restored.MwDestSelection.load(), 2);
    EXPECT_EQ (restored.AtDestSelection.load(), 2);
    EXPECT_EQ (restored.PbDestSelection.load(), 2);
    EXPECT_EQ (restored.lfoPhase.load(), 1024.5f);
    EXPECT_EQ (restored.lfoEnvDelayTimeMs.load(), 10.1f);
    EXPECT_EQ (restored.lfoEnvAttackTimeMs.load(), 1.490116119384766e-6f);
    EXPECT_EQ (restored.lfoEnvReleaseTimeMs.load(), 99.9f);
    EXPECT_TRUE (restored.lfoKbResetParam->get());
    EXPECT_TRUE (restored.isLfoEnv.load());
    EXPECT_FALSE (restored.isLfoPitch.load());
    EXPECT_TRUE (restored.isLfoVowel.load());
    EXPECT_TRUE (restored.isLfoFormant.load());
    EXPECT_EQ (restored.formantAmountMultiplier.load(), 4);
    EXPECT_EQ (restored.vowelAmountMultuplier.load(), 3);
    EXPECT_EQ (restored.voiceType.load(), 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (restored.vowelOrder[(size_t) i].load(), 4 - i);

    // Saving the restored instance gives the same bytes.
    EXPECT_TRUE (sameState (save (restored), block));
}

TEST (SavedState, RejectedBlocksChangeNothing)
{
    FormantTableGuard guard;
    // Most cases below are copies of this readable block with one part damaged.
    auto valid = blockWith ({ { "attackTimeMs", "10" }, { "t0_v0_f0_freq", "999" } });
    auto* bytes = static_cast<char*> (valid.getData());

    // Writes the length into bytes 4 to 7 in little-endian order, whatever the byte order of the
    // host.
    auto withLength = [&] (juce::int32 length)
    {
        juce::MemoryBlock b (valid);
        const auto le = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
        std::memcpy (static_cast<char*> (b.getData()) + 4, &le, 4);
        return b;
    };
    auto withMagic = [&] (const char* magic)
    {
        juce::MemoryBlock b (valid);
        std::memcpy (b.getData(), magic, 4);
        return b;
    };

    // In order, the cases are: no bytes, a header only, an old magic, a zero length, a negative
    // length, a cut inside the XML, and a well-framed block whose text is not XML.
    const juce::MemoryBlock cases[] = {
        juce::MemoryBlock(),
        juce::MemoryBlock (bytes, 8),
        withMagic ("VC1!"),
        withLength (0),
        withLength (-5),
        juce::MemoryBlock (bytes, 30),           // truncated inside the XML
        [] {
            const char text[] = "this is not xml";
            juce::MemoryBlock b;
            juce::MemoryOutputStream out (b, false);
            out.write ("VC2!", 4);
            // MemoryOutputStream::writeInt writes little-endian, as the header needs. The length
            // leaves out the string's zero, which still follows as the final byte.
            out.writeInt ((int) sizeof (text) - 1);
            out.write (text, sizeof (text));
            return b; }(),
    };

    for (const auto& block : cases)
    {
        Torvin_HalcyraAudioProcessor p;
        restore (p, block);
        EXPECT_FALSE (p.stateLoaded) << block.getSize();
        // 200 and 400 are the defaults, so a refused block has touched neither the parameters nor
        // the global formant table.
        EXPECT_EQ (p.attackParam->get(), 200.0f);
        EXPECT_EQ (formantsTable.get (0), 400.0f);
    }

    // Random garbage of every length must never crash.
    juce::Random random (42);
    // Seed 42 gives the same garbage on every run. Even sizes above 8 get the right magic, so the
    // reader gets past the magic check into random lengths and random text. Only the absence of a
    // crash is checked.
    for (int size = 0; size < 300; ++size)
    {
        juce::MemoryBlock junk ((size_t) size);
        for (size_t i = 0; i < junk.getSize(); ++i)
            junk[i] = (char) random.nextInt (256);
        if (size > 8 && size % 2 == 0)
            std::memcpy (junk.getData(), "VC2!", 4);
        Torvin_HalcyraAudioProcessor p;
        restore (p, junk);
    }
}

TEST (SavedState, RestoreSaysWhetherItAppliedAndLoadedStaysLoaded)
{
    FormantTableGuard guard;
    Torvin_HalcyraAudioProcessor p;
    // This 12-byte block with the VC1! magic is refused, while the one below is accepted and sets
    // attack to 42.
    const auto refused = juce::MemoryBlock ("VC1!xxxxxxxx", 12);
    const auto taken = blockWith ({ { "attackTimeMs", "42" } });

    EXPECT_FALSE (p.restoreState (refused.getData(), (int) refused.getSize()));
    EXPECT_FALSE (p.stateLoaded);
    EXPECT_TRUE (p.restoreState (taken.getData(), (int) taken.getSize()));
    EXPECT_TRUE (p.stateLoaded);

    // A refusal after a taken state says so, and the processor still counts as loaded.
    EXPECT_FALSE (p.restoreState (refused.getData(), (int) refused.getSize()));
    EXPECT_TRUE (p.stateLoaded);
    // The later refusal kept the value from the accepted state.
    EXPECT_EQ (p.attackParam->get(), 42.0f);
}

TEST (SavedState, LengthLargerThanDataParsesWhatIsThere)
{
    Torvin_HalcyraAudioProcessor p;
    auto block = blockWith ({ { "releaseTimeMs", "300" } });
    // The header now claims 100000 bytes of XML, far more than the block holds; the reader still
    // takes the XML that is there.
    const juce::uint32 bigLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 100000);
    std::memcpy (static_cast<char*> (block.getData()) + 4, &bigLength, 4);
    restore (p, block);
    EXPECT_TRUE (p.stateLoaded);
    EXPECT_EQ (p.releaseParam->get(), 300.0f);
}

TEST (SavedState, PartialStatesApplyOnlyWhatIsPresent)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        std::function<void (Torvin_HalcyraAudioProcessor&)> check;
    };

    // The second argument of blockWith names the root tag. The first two cases show that a foreign
    // tag is neither refused nor ignored.
    const Case cases[] = {
        { "other tag, no attributes", blockWith ({}, "SomethingElse"), [] (auto& p) {
              EXPECT_EQ (p.attackParam->get(), 200.0f);
              EXPECT_EQ (p.vowelOrder[0].load(), 0);
              EXPECT_EQ (p.vowelOrder[4].load(), 4); } },
        { "other tag is read like ours", blockWith ({ { "attackTimeMs", "55" } }, "Whatever"), [] (auto& p) {
              EXPECT_EQ (p.attackParam->get(), 55.0f); } },
        { "vowelOrder0 alone", blockWith ({ { "vowelOrder0", "3" } }), [] (auto& p) {
              // The presence of vowelOrder0 makes the whole order read, so each of vowelOrder1 to
              // vowelOrder4 that is absent reads as 0.
              const int expected[5] = { 3, 0, 0, 0, 0 };
              for (int i = 0; i < 5; ++i)
                  EXPECT_EQ (p.vowelOrder[(size_t) i].load(), expected[i]); } },
        { "vowel order without its first entry", blockWith ({ { "vowelOrder1", "4" }, { "vowelOrder4", "0" } }), [] (auto& p) {
              // Without vowelOrder0 the other entries are ignored, and the order stays 0, 1, 2, 3,
              // 4.
              for (int i = 0; i < 5; ++i)
                  EXPECT_EQ (p.vowelOrder[(size_t) i].load(), i); } },
        { "vowel position is not snapped", blockWith ({ { "vowelPosition", "200" } }), [] (auto& p) {
              // 200 lands at normalised 0.25 and is not moved to a step.
              EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (p.vowelPosParam)->getValue(), 0.25f); } },
        { "parameters clamp into range", blockWith ({ { "lowCutHz", "10" }, { "overallVolumeGain", "5000" } }), [] (auto& p) {
              // 10 clamps up to 20 and 5000 clamps down to 1000.
              EXPECT_EQ (p.lowCutParam->get(), 20.0f);
              EXPECT_EQ (p.overallVolParam->get(), 1000.0f); } },
        { "selections truncate", blockWith ({ { "modSourceSelection", "2.9" }, { "unisonVoicesNum", "4" } }), [] (auto& p) {
              // 2.9 truncates to 2 rather than rounding to 3.
              EXPECT_EQ (p.modSourceSelection.load(), 2);
              EXPECT_EQ (p.unisonVoicesNum.load(), 4); } },
        { "kb reset on", blockWith ({ { "isLfoKbReset", "1" } }), [] (auto& p) {
              EXPECT_TRUE (p.lfoKbResetParam->get()); } },
        { "bool texts", blockWith ({ { "isLfoPitch", "TRUE" }, { "isLfoEnv", "maybe" }, { "isGlideLegato", "2" } }), [] (auto& p) {
              // "TRUE" and "2" read as true, while "maybe" reads as false.
              EXPECT_TRUE (p.isLfoPitch.load());
              EXPECT_FALSE (p.isLfoEnv.load());
              EXPECT_TRUE (p.isGlideLegato.load()); } },
        { "non-numbers read as zero", blockWith ({ { "tune", "abc" }, { "pbFormantRange", "x" } }), [] (auto& p) {
              // Text that is not a number reads as 0 for both the float and the int.
              EXPECT_EQ (p.tune.load(), 0.0f);
              EXPECT_EQ (p.pbFormantRange.load(), 0); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FormantTableGuard guard;
        Torvin_HalcyraAudioProcessor p;
        restore (p, c.block);
        // Every case counts as loaded, even the block with no attributes and a foreign tag.
        EXPECT_TRUE (p.stateLoaded);
        c.check (p);
    }
}

TEST (SavedState, PitchBendRangeFollowsOnlyWhenPresent)
{
    FormantTableGuard guard;
    Torvin_HalcyraAudioProcessor a, b;
    restore (a, blockWith ({ { "pbRange", "7" } }));
    EXPECT_EQ (a.pbRange.load(), 7);
    EXPECT_EQ (globalPitchBendRange.load(), 7);

    restore (b, blockWith ({ { "tune", "0.5" } }));
    // b keeps its default of 2, and the global range keeps a's 7, because b's block has no
    // pbRange.
    EXPECT_EQ (b.pbRange.load(), 2);
    EXPECT_EQ (globalPitchBendRange.load(), 7);
}

TEST (SavedState, FormantTableGroupRule)
{
    FormantTableGuard guard;
    Torvin_HalcyraAudioProcessor p;

    // This block has t1_v1_f1_freq but no t0_v0_f0_freq, so the table is not read and the entry
    // stays at its factory value.
    restore (p, blockWith ({ { "t1_v1_f1_freq", "1111" } }));
    EXPECT_EQ (formantsTable.get (1, 1, 1, 0), factoryFormantsTable[FormantsTableLayout::index (1, 1, 1, 0)]);

    // An unclamped shadow left by an edit is replaced by the table's values.
    applyFormantEdit (0, 1, 0, 20000.0f, 1.0f, 5.0f, 100.0f, 1.0f, 1.0f, true, false);
    ASSERT_NE (formantsTableShadow.get (0, 0, 0, 0), formantsTable.get (0, 0, 0, 0));

    // With t0_v0_f0_freq present the table is read: that entry takes 432.5 and the whole shadow is
    // copied from the live table. Entries absent from the block keep their live values, including
    // the 20000 left by the edit.
    restore (p, blockWith ({ { "t0_v0_f0_freq", "432.5" } }));
    EXPECT_EQ (formantsTable.get (0, 0, 0, 0), 432.5f);
    for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        EXPECT_EQ (formantsTableShadow.get (i), formantsTable.get (i)) << i;
    EXPECT_EQ (formantsTable.get (0, 2, 0, 0), 20000.0f); // other entries keep their live values
}

TEST (SavedState, IndexValuesComeBackInsideTheirTables)
{
    struct Case { const char* name; const char* value; int expectedInt; float expectedPhase; };
    // unisonVoicesNum and the indices clamp; the LFO phase wraps around the sine table.
    const Case cases[] = {
        { "unisonVoicesNum", "0",     1, 0 },
        { "unisonVoicesNum", "17",    9, 0 },
        { "unisonVoicesNum", "-3",    1, 0 },
        { "voiceType",       "-1",    0, 0 },
        { "voiceType",       "12",    4, 0 },
        { "vowelOrder0",     "5",     4, 0 },
        { "vowelOrder0",     "-2",    0, 0 },
        { "lfoPhase",        "2048",  0, 0.0f },
        { "lfoPhase",        "2100.5", 0, 52.5f },
        { "lfoPhase",        "-512",  0, 1536.0f },
        { "lfoPhase",        "nan",   0, 0.0f },
        { "lfoPhase",        "1e300", 0, 0.0f },
    };

    // lfoPhase wraps by 2048: 2100.5 - 2048 = 52.5 and -512 + 2048 = 1536, while nan and 1e300
    // give 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.name << "=" << c.value);
        Torvin_HalcyraAudioProcessor p;
        restore (p, blockWith ({ { c.name, c.value } }));
        const juce::String name (c.name);
        // Each case checks only the value it restored, so expectedPhase matters only for lfoPhase
        // and expectedInt only for the others.
        if (name == "unisonVoicesNum") { EXPECT_EQ (p.unisonVoicesNum.load(), c.expectedInt); }
        if (name == "voiceType")       { EXPECT_EQ (p.voiceType.load(), c.expectedInt); }
        if (name == "vowelOrder0")     { EXPECT_EQ (p.vowelOrder[0].load(), c.expectedInt); }
        if (name == "lfoPhase")
        {
            EXPECT_EQ (p.lfoPhase.load(), c.expectedPhase);
            // Whatever the input, the phase must end inside [0, 2048).
            EXPECT_GE (p.lfoPhase.load(), 0.0f);
            EXPECT_LT (p.lfoPhase.load(), 2048.0f);
        }
    }
}
