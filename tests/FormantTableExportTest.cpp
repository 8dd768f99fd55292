/*
 * Tests exporting the live formant table as text that can be pasted back into the source array.
 * The checks cover its exact bytes and line ends, replacing an older file whole, the fallback from
 * the Desktop to the home folder, failures that leave no file behind, and the Debug Panel button's
 * messages and layout. Each writing test works in its own temporary folder, made unique with a
 * Uuid and deleted at the end. FormantTableGuard restores the process-wide tables that a test sets
 * up.
 */
#include "DefaultLookScope.h"
#include "FormantTableGuard.h"
#include "MessagePump.h"
#include "ReadableFailures.h"
#include "RenderHarness.h"
#include "ScopedHome.h"

#include "formant_editor/DebugPanel.h"
#include "formant_editor/FormantTableExport.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

namespace
{
    // The name the export writes under, whether it targets the Desktop or the home folder.
    const char* const exportName = "FormantsTable_export.txt";

    // Unique across the test processes that ctest runs side by side.
    juce::File uniqueTempFolder (const juce::String& prefix)
    {
        // A fresh Uuid per call means two test processes never share a folder.
        return juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile (prefix + "-" + juce::Uuid().toString());
    }

    juce::MemoryBlock readBytes (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    juce::String asText (const juce::MemoryBlock& bytes)
    {
        // Decodes exactly getSize bytes, so the block needs no terminating zero.
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    }
}

TEST (FormantTableExport, FactoryTableIsWrittenExactlyAsTheSourceArray)
{
    const FormantTableGuard guard;
    // Loads the factory values so the expected text below is fixed.
    for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        formantsTable.set (i, factoryFormantsTable[i]);

    const auto folder = uniqueTempFolder ("halcyra-export");
    folder.createDirectory();
    const auto target = folder.getChildFile (exportName);
    // ASSERT, so the byte checks never run against a missing file.
    ASSERT_TRUE (writeFormantTableExport (target));

    const auto bytes = readBytes (target);
    const auto* data = static_cast<const unsigned char*> (bytes.getData());

    // The start, byte for byte: UTF-8 without a byte-order mark, the dash as its three bytes, CR LF line ends.
    const char* const expectedStart =
        "// Exported from the Debug Panel \xe2\x80\x94 paste in to replace the array literal in FormantsTable\r\n"
        "\r\n"
        "    // ---- Bass (index 0) ----\r\n"
        "    {\r\n"
        "        // \"oh\"\r\n"
        "        { { 400.0f, 0.93010f, 10.0000f }, { 650.0f, 0.24010f, 7.4000f }, \r\n"
        "          { 2400.0f, 0.08300f, 24.4000f }, { 2600.0f, 0.19800f, 18.3000f }, { 2900.0f, 0.10000f, 24.2000f } },\r\n"
        "        // \"ee\"\r\n"
        "        { { 250.0f, 0.70010f, 5.0000f }, { 2400.0f, 0.15010f, 7.5000f }, \r\n"
        "          { 3157.0f, 0.12910f, 12.0000f }, { 3050.0f, 0.09510f, 25.4000f }, { 3340.0f, 0.00010f, 27.8000f } },\r\n";
    const auto startLength = std::strlen (expectedStart);
    ASSERT_GE (bytes.getSize(), startLength);
    // Comparing as std::string prints both texts when they differ.
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (data), startLength), std::string (expectedStart));

    const char* const expectedEnd =
        "        // \"oo\"\r\n"
        "        { { 284.0f, 0.32210f, 3.2000f }, { 599.0f, 0.45094f, 7.4000f }, \r\n"
        "          { 2258.0f, 0.58898f, 23.1000f }, { 3819.0f, 0.18406f, 24.7000f }, { 4921.0f, 0.27609f, 31.3000f } }\r\n"
        "    }\r\n";
    const auto endLength = std::strlen (expectedEnd);
    // The last vowel of the last block ends without a comma, and the closing brace ends the file.
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (data) + bytes.getSize() - endLength, endLength), std::string (expectedEnd));

    // The whole: 2 header lines, then per voice type a comment, braces and 5 vowels of 3 lines,
    // with an empty line between blocks; every line ends CR LF, no lone LF or CR anywhere.
    const auto text = asText (bytes);
    // Each CR LF removed shortens the text by 2. The count is 96 lines: 2 header lines, 5 blocks
    // of 18 (comment, brace, 15 vowel lines, brace), and 4 empty lines between blocks.
    EXPECT_EQ (text.length(), text.replace ("\r\n", "").length() + 2 * 96);
    // Once the CR LF pairs are gone, no lone CR or LF may remain.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));
    for (int t = 0; t < 5; ++t)
    {
        const char* const names[] = { "Bass", "Male", "Female", "Child", "Monk" };
        EXPECT_TRUE (text.contains ("    // ---- " + juce::String (names[t]) + " (index " + juce::String (t) + ") ----\r\n    {\r\n"));
    }
    // A gain of 0 is printed with five decimals, like every other gain.
    EXPECT_TRUE (text.contains ("{ 4950.0f, 0.00000f, 1.0000f } },\r\n"));   // Female I F5: a gain of 0

    folder.deleteRecursively();
}

TEST (FormantTableExport, ShowsTheLiveTableAndReplacesAnOldFileWhole)
{
    const FormantTableGuard guard;
    // A proportional edit that the limits cut: the file shows the limited value, not the shadow's.
    formantsTable.set (0, 0, 0, 0, 20000.0f);
    formantsTableShadow.set (0, 0, 0, 0, 24000.0f);
    // A live gain of 0 must be written as 0.00000, not raised to a limit.
    formantsTable.set (0, 0, 0, 1, 0.0f);

    const auto folder = uniqueTempFolder ("halcyra-export");
    folder.createDirectory();
    const auto target = folder.getChildFile (exportName);
    // 1000 × 29 characters: the new, shorter export must replace all of it and not leave its tail.
    target.replaceWithText (juce::String::repeatedString ("an older, much longer export\n", 1000));

    ASSERT_TRUE (writeFormantTableExport (target));
    const auto text = asText (readBytes (target));
    // The writer turns the text's LF line ends into CR LF and adds nothing else.
    EXPECT_EQ (text, makeFormantTableExportText().replace ("\n", "\r\n"));
    EXPECT_TRUE (text.contains ("{ { 20000.0f, 0.00000f, 10.0000f }"));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counting hidden files too still finds only the export, so no temporary file is left beside
    // it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);   // no temporary file left

    folder.deleteRecursively();
}

TEST (FormantTableExport, GoesToTheDesktopElseHomeAndSaysWhenItCannot)
{
    struct Case { const char* name; bool homeExists, desktopExists, written; };
    const Case cases[] = {
        { "Desktop folder", true, true, true },
        { "no Desktop: the home folder", true, false, true },
        { "no usable home: nothing written", false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // ScopedHome supplies the home folder for this case and, when homeExists is false, leaves
        // none usable.
        const ScopedHome scopedHome (c.homeExists);
        const auto desktop = scopedHome.folder.getChildFile ("Desktop");
        if (c.desktopExists)
            desktop.createDirectory();

        // Desktop if it exists, else the home folder, else an empty File.
        EXPECT_EQ (SpecialFolders::getDesktopFolder(),
                   c.desktopExists ? desktop : c.homeExists ? scopedHome.folder : juce::File());
        // exportTable reports whether the file was written.
        EXPECT_EQ (exportTable(), c.written);
        if (c.written)
        {
            EXPECT_TRUE ((c.desktopExists ? desktop : scopedHome.folder).getChildFile (exportName).existsAsFile());
        }
    }
}

TEST (FormantTableExport, FailureIsReportedAndLeavesNothingBehind)
{
    const auto folder = uniqueTempFolder ("halcyra-export");
    folder.createDirectory();
    const auto notAFolder = folder.getChildFile ("plain-file");
    notAFolder.replaceWithText ("x");

    // Three bad targets: a parent folder that does not exist, a parent that is a plain file, and
    // an empty File.
    EXPECT_FALSE (writeFormantTableExport (folder.getChildFile ("missing").getChildFile (exportName)));
    EXPECT_FALSE (writeFormantTableExport (notAFolder.getChildFile (exportName)));
    EXPECT_FALSE (writeFormantTableExport (juce::File()));
    // Only the plain file remains, so no failed attempt left anything behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    folder.deleteRecursively();
}

TEST (FormantTableExport, TheButtonSaysHowTheExportWent)
{
    struct Case { const char* name; bool homeExists; const char* message; };
    const Case cases[] = { { "written", true, "Table Exported" }, { "failed", false, "Export Failed" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedHome scopedHome (c.homeExists);
        RenderHarness h;
        juce::Slider vowelSlider;
        DebugPanel panel (h.p(), vowelSlider);
        ASSERT_TRUE (panel.exportButton.isVisible());
        ASSERT_EQ (panel.exportButton.getParentComponent(), &panel);
        EXPECT_EQ (panel.exportButton.getPosition(), juce::Point<int> (290, 10));

        // Calls the click handler directly; the reply shows at once on the button.
        panel.exportButton.onClick();
        EXPECT_EQ (panel.exportButton.getButtonText(), c.message);
        EXPECT_EQ (scopedHome.folder.getChildFile (exportName).existsAsFile(), c.homeExists);
        // The label must return to "Export Table" within 5000 ms while messages are pumped.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.exportButton.getButtonText() == "Export Table"; }, 5000));
    }
}

TEST (FormantTableExport, TheButtonStopsShortOfTheVowelsCaption)
{
    DefaultLookScope look;
    RenderHarness h;
    juce::Slider vowelSlider;
    DebugPanel panel (h.p(), vowelSlider);

    // The caption is right-aligned inside the label's border: its text starts this far left.
    auto& caption = panel.vowelsLabel;
    const auto font = panel.getLookAndFeel().getLabelFont (caption);
    // The caption's text starts at the label's right edge, minus its right border, minus the
    // text's width.
    const float textLeft = (float) (caption.getRight() - caption.getBorderSize().getRight())
                           - font.getStringWidthFloat (caption.getText());
    // The button must end at least 2 px left of where the caption's text begins.
    EXPECT_LE ((float) panel.exportButton.getRight(), textLeft - 2.0f);

    // And the button's own text still fits it (the indents of a 24 px button are 8 px a side).
    const auto buttonFont = panel.getLookAndFeel().getTextButtonFont (panel.exportButton, 24);
    // 24 is the button height passed for the font; 16 is the 8 px indent on each side, and 0.5 px
    // of slack absorbs rounding.
    EXPECT_LE (buttonFont.getStringWidthFloat ("Export Table"), (float) panel.exportButton.getWidth() - 16.0f + 0.5f);
}
