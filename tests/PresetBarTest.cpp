/*
 * Exercises the preset bar inside an editor built on the fixture's processor. It covers how the
 * bar shows the current name, where it lays out its controls, and how saving, listing, loading and
 * refusing preset files change the processor's state and name. Each test opens a BarInEditor and
 * drives the bar's methods or simulated mouse events. It then compares state blocks through
 * stateOf, soundOf and sameState and checks the editor's presetChanges count. File-based tests use
 * the fixture's home folder, whose presets() folder holds one "<name>.halcyra" file per preset,
 * and one test also loads a saved file into the built plugin through HostTool.
 */
#include "PresetTestSupport.h"

#include "HostTool.h"
#include "ReadableFailures.h"

using namespace PresetTestSupport;

using PresetBar = PresetFixture;

// Opening the first editor on a processor that has loaded no state applies 00-Init and sets
// stateLoaded. The first editor is scoped so it is gone before the second opens. The second must
// then find stateLoaded set and leave the changed volume of 500 alone, so the init preset is
// applied only once.
TEST_F (PresetBar, AFreshInstanceOpensOnTheInitPresetOnce)
{
    ASSERT_FALSE (processor.stateLoaded);
    {
        BarInEditor e (processor);
        EXPECT_EQ (e.bar->presetNameLabel.getText(), "\"00-Init\"");
        EXPECT_EQ (e.bar->currentPresetName, "00-Init");
        EXPECT_EQ (processor.lastSavedPresetName.get(), "00-Init");
        EXPECT_TRUE (processor.stateLoaded);
        EXPECT_EQ (processor.overallVolParam->get(), 950.0f);
        // Applying the init preset on opening is not reported as a preset change.
        EXPECT_EQ (e.presetChanges, 0);
    }

    RenderHarness::set (processor.overallVolParam, 500.0f);
    BarInEditor reopened (processor);
    EXPECT_EQ (reopened.bar->presetNameLabel.getText(), "\"00-Init\"");
    EXPECT_EQ (processor.overallVolParam->get(), 500.0f);   // nothing applied again
}

TEST_F (PresetBar, ARestoredProjectKeepsItsSoundAndShowsItsName)
{
    // Every stored name is shown as it is and opening writes nothing; names no preset file
    // could have are refused only when the user saves under them.
    const struct { const char* restoredName; const char* label; } cases[] = {
        { "Pad", "\"Pad\"" },
        { "", "" },
        { "  Pad ", "\"  Pad \"" },                                 // earlier versions could store one
        { "../../../etc/passwd", "\"../../../etc/passwd..." },
        { ".hidden", "\".hidden\"" },
    };

    // The path case has 19 characters, so its label is cut by the same rule the name-label test
    // checks. The empty name shows an empty label with no quotes at all.
    for (const auto& c : cases)
    {
        // The sound is moved away from its defaults before the block is taken, and the attack is
        // changed afterwards, so a restore that failed or an editor that rewrote the state would
        // show in the sameState check.
        setUnusualSound (processor);
        processor.lastSavedPresetName.set (c.restoredName);
        auto block = stateOf (processor);
        RenderHarness::set (processor.attackParam, 1.0f);
        // The state is restored before the editor exists, so opening must keep that sound and its
        // stored name instead of applying 00-Init.
        processor.setStateInformation (block.getData(), (int) block.getSize());

        BarInEditor e (processor);
        EXPECT_EQ (e.bar->presetNameLabel.getText(), c.label) << c.restoredName;
        EXPECT_EQ (e.bar->currentPresetName, c.restoredName) << c.restoredName;
        EXPECT_TRUE (sameState (stateOf (processor), block)) << c.restoredName;
    }
}

TEST_F (PresetBar, SaveListLoadRestoresTheSoundInAnotherInstance)
{
    BarInEditor a (processor);
    setUnusualSound (processor);
    const auto saved = stateOf (processor);
    // The name has 17 characters, under the 18 that keep both quotes. The label shows its inner
    // quotes as they are, and the file name keeps the ampersand and quotes.
    ASSERT_TRUE (a.bar->savePreset ("Choir & \"Friends\""));
    EXPECT_EQ (a.bar->presetNameLabel.getText(), "\"Choir & \"Friends\"\"");
    EXPECT_EQ (a.presetChanges, 1);

    // The file holds the state block as it was before the save named it.
    juce::MemoryBlock file;
    ASSERT_TRUE (home.presets().getChildFile ("Choir & \"Friends\".halcyra").loadFileAsData (file));
    EXPECT_TRUE (sameState (file, saved));

    // A second RenderHarness gives an independent processor with its own bar; its sound is checked
    // to differ from the saved one before loading, so the load has something to change.
    RenderHarness second;
    BarInEditor b (second.p());
    setUnusualSound (second.p(), 1.0f);   // also moves the shared formant table away
    ASSERT_NE (soundOf (stateOf (second.p())), soundOf (saved));

    // The list is filled from the presets folder, which holds only the file just saved; a left
    // click on row 0 loads it into the second instance.
    b.bar->showPresetList();
    auto* list = listOf (*b.bar);
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->filteredPresetNames, juce::StringArray ({ "Choir & \"Friends\"" }));
    list->listBoxItemClicked (0, mouseEventAt (*list, { 10.0f, 12.0f }, juce::ModifierKeys::leftButtonModifier, false));

    EXPECT_TRUE (sameState (soundOf (stateOf (second.p())), soundOf (saved)));
    // Whole blocks match, so loading sets the second processor's stored name just as the save set
    // the first one's.
    EXPECT_TRUE (sameState (stateOf (second.p()), stateOf (processor)));   // names included
    EXPECT_EQ (b.bar->currentPresetName, "Choir & \"Friends\"");
    EXPECT_EQ (second.p().lastSavedPresetName.get(), "Choir & \"Friends\"");
    EXPECT_EQ (b.presetChanges, 1);
    closeList (*b.bar);
}

TEST_F (PresetBar, APresetLoadsInTheBuiltPluginInAFreshHostProcess)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "the host tool needs a display";

    BarInEditor e (processor);
    setUnusualSound (processor);
    ASSERT_TRUE (e.bar->savePreset ("Pad"));

    const auto out = home.folder.getChildFile ("restored.bin");
    int exitCode = -1;
    // The tool is given the saved preset file as a raw state block and writes the state its plugin
    // then reports to out. A non-zero exit code fails the test and prints the tool's output.
    const auto output = HostTool::run ("save-state", { "--raw", "--raw-state", home.presets().getChildFile ("Pad.halcyra").getFullPathName(),
                                                      "--out", out.getFullPathName() }, exitCode);
    ASSERT_EQ (exitCode, 0) << output;

    juce::MemoryBlock restored;
    ASSERT_TRUE (out.loadFileAsData (restored));
    EXPECT_TRUE (sameState (soundOf (restored), soundOf (stateOf (processor))));
}

// A name of up to 18 characters fits in 20 together with its two quotes. At 19 or more, the label
// keeps the opening quote and the first 19 characters, 20 in all, and puts "..." in place of the
// closing quote. An empty name gives an empty label.
TEST_F (PresetBar, NameLabelShowsQuotedNamesCutAfterTwentyCharacters)
{
    BarInEditor e (processor);

    const struct { const char* name; const char* label; } cases[] = {
        { "", "" },
        { "Pad", "\"Pad\"" },
        { "ABCDEFGHIJKLMNOPQR", "\"ABCDEFGHIJKLMNOPQR\"" },        // 18: both quotes
        { "ABCDEFGHIJKLMNOPQRS", "\"ABCDEFGHIJKLMNOPQRS..." },     // 19: cut
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "\"ABCDEFGHIJKLMNOPQRS..." },
        { "\xc3\x84\xc3\x96\xc3\x9c\xf0\x9f\x8e\xb5" "ABCDEFGHIJKLMNO", "\"\xc3\x84\xc3\x96\xc3\x9c\xf0\x9f\x8e\xb5" "ABCDEFGHIJKLMNO..." },   // code points, not bytes
    };

    for (const auto& c : cases)
    {
        // Names are built from UTF-8, so the last case, whose bytes outnumber its characters,
        // checks that the cut counts characters.
        e.bar->setCurrentPresetName (juce::CharPointer_UTF8 (c.name));
        EXPECT_EQ (e.bar->presetNameLabel.getText(), juce::String (juce::CharPointer_UTF8 (c.label))) << c.name;
    }
}

// Save and Load sit at the left with an 8-pixel gap (0 to 60, then 68 to 128), and Init and
// Imp/Exp sit at the right (583 to 643, then 651 to 731). The name label fills the space between,
// from 133 to 572, one pixel lower than the buttons.
TEST_F (PresetBar, LayoutAtTheEditorsWidth)
{
    BarInEditor e (processor);
    auto& b = *e.bar;

    EXPECT_EQ (b.saveButton.getBounds(), juce::Rectangle<int> (0, 0, 60, 24));
    EXPECT_EQ (b.loadButton.getBounds(), juce::Rectangle<int> (68, 0, 60, 24));
    EXPECT_EQ (b.importExportButton.getBounds(), juce::Rectangle<int> (651, 0, 80, 24));
    EXPECT_EQ (b.initButton.getBounds(), juce::Rectangle<int> (583, 0, 60, 24));
    EXPECT_EQ (b.presetNameLabel.getBounds(), juce::Rectangle<int> (133, 1, 439, 24));
    EXPECT_EQ (b.saveButton.getButtonText(), "Save");
    EXPECT_EQ (b.importExportButton.getButtonText(), "Imp/Exp");
}

// A click opens the list only when it is released with the left button, not at the end of a drag,
// on a non-empty label, and with x between the label's left border and the end of the drawn text,
// both ends included.
TEST_F (PresetBar, OnlyALeftClickOnTheNamesTextOpensTheList)
{
    BarInEditor e (processor);
    auto& label = e.bar->presetNameLabel;
    const auto left = (float) label.getBorderSize().getLeft();
    const auto textWidth = label.getLookAndFeel().getLabelFont (label).getStringWidthFloat (label.getText());
    // The text must be wide enough that offsets of 2 and 3 pixels fall clearly inside it or
    // clearly outside it. Its width is measured in the label's own font, as the bar measures it.
    ASSERT_GT (textWidth, 30.0f);

    const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    const struct { const char* what; float x; juce::ModifierKeys mods; bool dragged, empty, opens; } cases[] = {
        { "on the text",          left + 2.0f,             leftButton,  false, false, true },
        { "at the text's end",    left + textWidth,        leftButton,  false, false, true },
        { "right of the text",    left + textWidth + 3.0f, leftButton,  false, false, false },
        { "in the left border",   left - 2.0f,             leftButton,  false, false, false },
        { "right button",         left + 2.0f,             rightButton, false, false, false },
        { "end of a drag",        left + 2.0f,             leftButton,  true,  false, false },
        { "empty label",          left,                    leftButton,  false, true,  false },
    };

    for (const auto& c : cases)
    {
        e.bar->setCurrentPresetName (c.empty ? "" : "00-Init");
        label.mouseUp (mouseEventAt (label, { c.x, 12.0f }, c.mods, c.dragged));
        EXPECT_EQ (e.bar->presetListCallOut != nullptr, c.opens) << c.what;
        // The list is closed after every case, so one case's open list cannot pass for the next
        // case's.
        closeList (*e.bar);
    }
}

//==============================================================================
TEST_F (PresetBar, LoadingAMissingOrRejectedFileChangesNoNameAndTellsNobody)
{
    BarInEditor e (processor);
    ASSERT_TRUE (e.bar->savePreset ("Pad"));
    const auto good = stateOf (processor);
    const auto before = soundOf (good);
    // Saving Pad makes it the current name. The count is then cleared, so what is checked at the
    // end covers only the failed loads.
    e.presetChanges = 0;

    // damaged copies the good block and overwrites one byte. Offset 0 lies in the leading magic,
    // and offset 8 is the first byte after the 8-byte header, where the XML text begins.
    const auto damaged = [&] (const juce::MemoryBlock& b, size_t offset, char value)
    {
        auto copy = b;
        static_cast<char*> (copy.getData())[offset] = value;
        return copy;
    };
    // truncated keeps half the bytes. zeroLength clears bytes 4 and 5, the low two bytes of the
    // little-endian length, which gives a length of zero for any block under 65536 bytes.
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    juce::MemoryBlock zeroLength (good);
    static_cast<char*> (zeroLength.getData())[4] = 0;
    static_cast<char*> (zeroLength.getData())[5] = 0;

    const struct { const char* what; juce::MemoryBlock content; } cases[] = {
        { "truncated", truncated },
        { "other magic", damaged (good, 0, 'X') },
        { "length zero", zeroLength },
        { "text is no XML", damaged (good, 8, '#') },
        { "empty file", {} },
    };

    // Every case is written to the same Broken file. A refused load must leave the bar's name, the
    // processor's stored name and the sound untouched, and rendering must stay finite.
    for (const auto& c : cases)
    {
        writeFile (home.presets().getChildFile ("Broken.halcyra"), c.content);
        EXPECT_FALSE (e.bar->loadPreset ("Broken")) << c.what;
        EXPECT_EQ (e.bar->currentPresetName, "Pad") << c.what;
        EXPECT_EQ (processor.lastSavedPresetName.get(), "Pad") << c.what;
        EXPECT_TRUE (sameState (soundOf (stateOf (processor)), before)) << c.what;
        EXPECT_TRUE (rendersFinite()) << c.what;
    }

    // A file deleted meanwhile: the held voices are still let go, nothing else happens.
    harness.noteOn (60);
    harness.renderBlock();
    // sounding counts voices that are active and not yet releasing, so a release of the held note
    // shows as a drop to zero.
    const auto sounding = [&]
    {
        return std::count_if (processor.voices.begin(), processor.voices.end(),
                              [] (const SynthVoice& v) { return v.isActive() && ! v.isReleasing(); });
    };
    ASSERT_GT (sounding(), 0);
    EXPECT_FALSE (e.bar->loadPreset ("Gone"));
    // The release takes effect in the next rendered block, which is why voices are counted only
    // after rendering.
    harness.renderBlock();
    EXPECT_EQ (sounding(), 0);
    EXPECT_EQ (e.bar->currentPresetName, "Pad");
    EXPECT_EQ (e.presetChanges, 0);
}

// Damaged preset files, through load and through import: the instance never hangs, never turns
// non-finite or stays silent, and takes the file's name only when the processor took its state.
TEST_F (PresetBar, DamagedPresetFilesNeitherBreakTheInstanceNorMisnameIt)
{
    // Good is saved first, so every round can return to it by loading.
    BarInEditor e (processor);
    ASSERT_TRUE (e.bar->savePreset ("Good"));
    const auto good = stateOf (processor);
    // text is the block's XML: it skips the 8-byte header and drops the final byte, the
    // terminating zero.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (good.getData()) + 8, (int) good.getSize() - 9);

    // blockOf frames XML in the same layout: the four-byte magic, the XML length as an int, the
    // XML bytes and one zero byte. Edited text therefore reaches the reader looking like a real
    // state.
    const auto blockOf = [] (const juce::MemoryBlock& xmlBytes)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) xmlBytes.getSize());
        out.write (xmlBytes.getData(), xmlBytes.getSize());
        out.writeByte (0);
        return out.getMemoryBlock();
    };
    const auto textBlock = [&] (const juce::String& t) { return blockOf (juce::MemoryBlock (t.toRawUTF8(), t.getNumBytesAsUTF8())); };

    // Bytes that are not UTF-8 inside a quoted value once made JUCE's XML reader loop for ever.
    juce::MemoryOutputStream notUtf8;
    // Only the value of lastSavedPresetName is replaced, by bytes that are not UTF-8; the text up
    // to the attribute's opening quote and from its closing quote on is kept as it was.
    notUtf8 << text.upToFirstOccurrenceOf ("lastSavedPresetName=\"", true, false);
    notUtf8.write ("x\x99\x92\xbb\x98\xa6y", 7);
    notUtf8 << text.fromFirstOccurrenceOf ("lastSavedPresetName=\"", false, false).fromFirstOccurrenceOf ("\"", true, false);

    // The nan and inf case puts non-finite and out-of-range float text into parameters and into a
    // formant frequency; the inserted x= takes over the frequency's old value, so the attribute
    // list stays well formed. The huge numbers overflow a double and an int.
    std::vector<std::pair<juce::String, juce::MemoryBlock>> cases {
        { "not UTF-8", blockOf (notUtf8.getMemoryBlock()) },
        { "nan and inf", textBlock (text.replace ("attackTimeMs=\"200.0\"", "attackTimeMs=\"nan\"")
                                        .replace ("velocitySensitivityAmount=\"0.75\"", "velocitySensitivityAmount=\"inf\"")
                                        .replace ("tune=\"0.0\"", "tune=\"-inf\"")
                                        .replace ("t1_v0_f0_freq=", "t1_v0_f0_freq=\"nan\" x=")
                                        .replace ("lfoPhase=\"0.0\"", "lfoPhase=\"1e39\"")) },
        { "huge numbers", textBlock (text.replace ("overallVolumeGain=\"950.0\"", "overallVolumeGain=\"-1e309\"")
                                         .replace ("unisonVoicesNum=\"9\"", "unisonVoicesNum=\"99999999999\"")) },
    };

    // The flipped bytes fall in the magic, the length field, the start of the XML, inside the
    // text, near its end and on the terminating zero. XOR makes each chosen byte differ from its
    // old value.
    for (size_t offset : { (size_t) 2, (size_t) 6, (size_t) 9, good.getSize() / 3, good.getSize() / 2, good.getSize() - 3, good.getSize() - 1 })
    {
        auto flipped = good;
        static_cast<juce::uint8*> (flipped.getData())[offset] ^= 0xa5;
        cases.push_back ({ "byte " + juce::String ((int) offset) + " flipped", flipped });
    }

    for (const auto& [what, content] : cases)
    {
        // A fresh processor's restoreState is the reference: the bar must take the file, and its
        // name, exactly when a processor accepts the same bytes.
        Torvin_HalcyraAudioProcessor judge;
        const auto accepted = judge.restoreState (content.getData(), (int) content.getSize());

        // Each block is tried both by loading from the presets folder and by importing from
        // outside it.
        for (const bool viaImport : { false, true })
        {
            // Loading Good first makes it the name that a refused file must leave in place.
            e.bar->loadPreset ("Good");
            const auto file = viaImport ? home.folder.getChildFile ("Damaged.halcyra") : home.presets().getChildFile ("Damaged.halcyra");
            writeFile (file, content);

            const auto took = viaImport ? e.bar->importFile (file) : e.bar->loadPreset ("Damaged");
            const auto label = what + (viaImport ? " (import)" : " (load)");
            EXPECT_EQ (took, accepted) << label;
            EXPECT_EQ (e.bar->currentPresetName, accepted ? "Damaged" : "Good") << label;
            EXPECT_TRUE (rendersFinite()) << label;

            // Whatever the file did, the good preset sings again afterwards.
            ASSERT_TRUE (e.bar->loadPreset ("Good")) << label;
            EXPECT_TRUE (rendersFinite()) << label;
            // A peak above 0.01 in the left channel shows the reloaded preset is not silent.
            EXPECT_GT (*std::max_element (harness.left.begin(), harness.left.end()), 0.01f) << label;

            file.deleteFile();
            // An accepted import opens the save dialog; hiding it keeps it from carrying over into
            // the next round.
            if (e.bar->saveWindow != nullptr)
                e.bar->saveWindow->setVisible (false);
        }
    }
}
