/*
 * Tests how presets are stored on disk: which names map to files in the presets folder, how blanks
 * at a name's ends are trimmed and refused in any C locale, how the protected-names list file is
 * read and rewritten, and that failed writes leave old presets and the current name untouched.
 * Each fixture test gets its own HOME from PresetFixture, builds a PresetManager inside a
 * BarInEditor, and then checks both the bar's fields and the files it left behind. Two scoped
 * helpers change process-wide state for a block, one the file-size limit and one the C locale, and
 * their destructors put it back. The InitState tests check the embedded init block against the
 * file in the source tree, the generator's output and the values the processor restores.
 */
#include "HostTool.h"
#include "PresetTestSupport.h"
#include "ReadableFailures.h"

#include "editor/lookandfeel/EmbeddedResources.h"

#include <clocale>
#include <csignal>
#include <string>
#include <sys/resource.h>

using namespace PresetTestSupport;

namespace
{
    using PresetStorage = PresetFixture;

    /** Makes every write past the given size fail, as a full disk would (root cannot bypass it). */
    struct ScopedFileSizeLimit
    {
        // Saves the current limit and the old SIGXFSZ handler first, so the destructor can restore
        // both. Ignoring the signal matters because by default a write past the soft limit kills
        // the process; with the signal ignored, the write just fails. Only the soft limit changes.
        explicit ScopedFileSizeLimit (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &old);
            oldHandler = std::signal (SIGXFSZ, SIG_IGN);
            auto limit = old;
            limit.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &limit);
        }

        ~ScopedFileSizeLimit()
        {
            // Restores the limit before the handler, so no write can meet the small limit while
            // the default handler is back.
            setrlimit (RLIMIT_FSIZE, &old);
            std::signal (SIGXFSZ, oldHandler);
        }

        rlimit old {};
        void (*oldHandler) (int) = nullptr;
    };

    /** Switches the C library's locale for the scope, as a host may have done for its own ends. */
    struct ScopedCLocale
    {
        // The previous locale name is copied into a std::string before the switch because a later
        // setlocale call may overwrite the buffer the returned pointer refers to. applied is false
        // when the named locale is not installed, and the locale then stays as it was.
        explicit ScopedCLocale (const char* name)
            : previous (std::setlocale (LC_ALL, nullptr)), applied (std::setlocale (LC_ALL, name) != nullptr) {}

        ~ScopedCLocale() { std::setlocale (LC_ALL, previous.c_str()); }

        std::string previous;
        bool applied;
    };

    // Lists only the folder's direct children, files and folders alike, by file name. They are
    // sorted with case counted, so a stray temporary file shows up in a comparison.
    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
}

TEST (PresetNames, NameFromPathSplitsAtTheLastSeparatorAndTheLastDot)
{
    // Each case pairs a path with the expected name: the text after the last forward slash, with
    // everything from the last dot on removed, unless that dot is the name's first character. So
    // a.b.halcyra gives a.b, .halcyra stays whole, and the extension is cut in either case.
    const struct { const char* path; const char* name; } cases[] = {
        { "/home/u/Sounds.old/Pad",        "Pad" },        // a dot only in a folder name
        { "/home/u/x/a.b.halcyra",         "a.b" },
        { "/home/u/x/My.Pad.halcyra",      "My.Pad" },
        { "/home/u/x/.halcyra",            ".halcyra" },   // the dot starts the file name
        { "/home/u/x/Pad.HALCYRA",         "Pad" },
        { "Pad",                           "Pad" },
        { "C:\\x\\Pad.halcyra",            "C:\\x\\Pad" }, // a backslash is no separator here
        { "",                              "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (presetNameFromPath (c.path), juce::String (c.name)) << c.path;
}

TEST_F (PresetStorage, PresetFilesNeverLeaveThePresetsFolderNorHide)
{
    const auto folder = PresetManager::getPresetsFolder();
    ASSERT_EQ (folder, home.presets());

    const struct { const char* name; bool allowed; } cases[] = {
        { "Pad", true }, { "My.Pad", true }, { "Choir & \"Friends\"", true }, { "pad", true }, { "a b", true },
        { "", false }, { "   ", false }, { " Pad ", false }, { "Pad ", false }, { " Pad", false },
        { "../evil", false }, { "..", false }, { ".", false },
        { "a/b", false }, { "/etc/passwd", false }, { "back\\slash", false }, { ".hidden", false },
        { "~user", false }, { "tab\there", false }, { "line\nbreak", false }, { "del\x7f", false },
    };

    for (const auto& c : cases)
    {
        // An allowed name maps to the name plus .halcyra directly inside the presets folder. Each
        // refused name, such as one with a separator, a leading dot, blanks at an end or a control
        // character, maps to the empty juce::File.
        const auto file = PresetManager::getPresetFile (c.name);
        EXPECT_EQ (isAllowedPresetName (c.name), c.allowed) << c.name;

        if (c.allowed)
        {
            EXPECT_EQ (file.getParentDirectory(), folder) << c.name;
            EXPECT_EQ (file.getFileName(), juce::String (c.name) + ".halcyra") << c.name;
        }
        else
        {
            EXPECT_EQ (file, juce::File()) << c.name;
        }
    }
}

// Which characters are blanks must not depend on the locale the host runs in: in glibc's "C"
// locale iswspace knows only ASCII blanks, in "C.UTF-8" also EM SPACE and IDEOGRAPHIC SPACE
// (but no no-break space).
// The save dialog trims exactly the blanks the name check refuses at a name's ends.
TEST_F (PresetStorage, BlanksAtANamesEndsAreTheSameCharactersInEveryLocale)
{
    // Builds strings from UTF-8 bytes so that the non-ASCII characters below are decoded as UTF-8
    // and not as single bytes.
    const auto u = [] (const char* utf8) { return juce::String (juce::CharPointer_UTF8 (utf8)); };
    const juce::String em = u ("\xe2\x80\x83"), nbsp = u ("\xc2\xa0"), ideographic = u ("\xe3\x80\x80"),
                       figure = u ("\xe2\x80\x87"), zeroWidth = u ("\xe2\x80\x8b");

    // typed is what goes into the dialog, trimmed is what trimPresetNameBlanks must give back, and
    // allowed says whether the typed text itself passes isAllowedPresetName; blanks inside a name
    // leave it allowed and untouched.
    const struct { juce::String typed, trimmed; bool allowed; } cases[] = {
        { "Pad",                       "Pad",                   true },
        { " Pad ",                     "Pad",                   false },
        { "\tPad",                     "Pad",                   false },
        { em + "Pad",                  "Pad",                   false },
        { "Pad" + em,                  "Pad",                   false },
        { "Pad" + em + "Lead",         "Pad" + em + "Lead",     true },
        { nbsp + "Pad" + nbsp,         nbsp + "Pad" + nbsp,     true },   // no-break spaces are no blanks,
        { "Pad" + nbsp + "Lead",       "Pad" + nbsp + "Lead",   true },
        { ideographic + "Pad",         "Pad",                   false },
        { "Pad" + ideographic + "Lead", "Pad" + ideographic + "Lead", true },
        { "Pad" + figure,              "Pad" + figure,          true },   // as in a UTF-8 host's locale
        { em + " " + ideographic,      "",                      false },
        { "Pad" + zeroWidth,           "Pad" + zeroWidth,       true },   // no blank: it has no width
    };

    // One bar serves both locales and every case, which is why each save below first deletes any
    // file of its trimmed name left by the earlier locale's pass.
    BarInEditor e (processor);

    for (const char* locale : { "C", "C.UTF-8" })
    {
        const ScopedCLocale scoped (locale);
        ASSERT_TRUE (scoped.applied) << locale;

        for (const auto& c : cases)
        {
            const auto what = juce::String (locale) + ": \"" + c.typed + "\"";
            EXPECT_EQ (trimPresetNameBlanks (c.typed), c.trimmed) << what;
            EXPECT_EQ (isAllowedPresetName (c.typed), c.allowed) << what;

            // The dialog saves a typed name as trimmed, and the trimmed name is always allowed.
            PresetManager::getPresetFile (c.trimmed).deleteFile();
            e.bar->showSaveDialog();
            auto& popup = savePopupOf (*e.bar);
            popup.nameEditor.setText (c.typed);
            pumpPendingMessages();   // the editor tells of the change asynchronously
            // The confirm button follows the trimmed text. For example, em plus a space plus the
            // ideographic blank trims to nothing, so the button is disabled and the case ends
            // before any save.
            EXPECT_EQ (popup.confirmButton.isEnabled(), c.trimmed.isNotEmpty()) << what;

            if (c.trimmed.isEmpty())
                continue;

            popup.confirmClicked();
            // A hidden save window means the save went through; on failure, the popup's label text
            // is printed to show why.
            EXPECT_FALSE (e.bar->saveWindow->isVisible()) << what << " shows " << popup.nameLabel.getText();
            EXPECT_EQ (e.bar->currentPresetName, c.trimmed) << what;
            EXPECT_TRUE (PresetManager::getPresetFile (c.trimmed).existsAsFile()) << what;
        }
    }
}

TEST_F (PresetStorage, FirstUseCreatesTheFoldersAndStartsWithNoProtection)
{
    // The fixture's HOME starts without a .config folder, so everything checked below was made by
    // constructing the bar.
    ASSERT_FALSE (home.folder.getChildFile (".config").exists());

    BarInEditor e (processor);

    EXPECT_TRUE (home.presets().isDirectory());
    EXPECT_EQ (PresetManager::getProtectedListFile(), home.listFile());
    // Only the presets folder is made up front: the list file does not exist yet and the bar's
    // list is empty.
    EXPECT_FALSE (home.listFile().exists());
    EXPECT_TRUE (e.bar->protectedPresetNames.isEmpty());
}

TEST_F (PresetStorage, WithoutAHomeFolderNothingIsWrittenAnywhere)
{
    BarInEditor e (processor);

    // An empty HOME, the root folder and a path that does not exist each count as no home. In
    // each, every path getter returns the empty juce::File, saving fails without changing the
    // current name, and protecting must create nothing.
    for (const char* badHome : { "", "/", "/nonexistent-halcyra-home" })
    {
        ScopedHome::set (badHome);

        EXPECT_EQ (PresetManager::getPresetsFolder(), juce::File()) << badHome;
        EXPECT_EQ (PresetManager::getPresetFile ("Pad"), juce::File()) << badHome;
        EXPECT_EQ (PresetManager::getProtectedListFile(), juce::File()) << badHome;
        EXPECT_FALSE (e.bar->savePreset ("Pad")) << badHome;
        EXPECT_EQ (e.bar->currentPresetName, initPresetName);
        e.bar->protectPreset ("Pad");
    }

    // No save succeeded, so the change callback never ran, and the paths under the root show that
    // nothing was created there either.
    EXPECT_EQ (e.presetChanges, 0);
    EXPECT_FALSE (juce::File ("/Drovik").exists());
    EXPECT_FALSE (juce::File ("/.config/Drovik").exists());
    EXPECT_FALSE (juce::File ("/nonexistent-halcyra-home").exists());
}

TEST_F (PresetStorage, AFileInPlaceOfThePresetsFolderFailsSavesAndListsNothing)
{
    // Creates the folder above the presets folder, then a plain file where the presets folder
    // belongs, before the bar is built.
    home.presets().getParentDirectory().createDirectory();
    ASSERT_TRUE (home.presets().replaceWithText ("not a folder"));

    BarInEditor e (processor);

    EXPECT_FALSE (e.bar->savePreset ("Pad"));
    EXPECT_EQ (e.bar->currentPresetName, initPresetName);
    EXPECT_EQ (textOf (home.presets()), "not a folder");
}

TEST_F (PresetStorage, ProtectedListFileParsing)
{
    // Lines split at CR, LF or CR LF. Lines of blanks only are dropped, a repeated line is kept
    // once (B in the fifth case), and every other line is kept with its blanks and case as
    // written.
    const struct { const char* text; juce::StringArray names; } cases[] = {
        { "", {} },
        { "\r\n\n   \r\n", {} },
        { "\n   \r\n  Pad  \nPad\r\n\r\n", { "  Pad  ", "Pad" } },   // kept as they stand
        { "pad\r\nPad", { "pad", "Pad" } },
        { "B\rA\r\nB\nC", { "B", "A", "C" } },
        { "\tLead\t\r\nChoir & \"Friends\"", { "\tLead\t", "Choir & \"Friends\"" } },   // a line is a name as it stands
    };

    BarInEditor e (processor);

    for (const auto& c : cases)
    {
        // The text is written with no Unicode header and with its line endings left as they are,
        // so each kind of separator reaches the parser.
        ASSERT_TRUE (home.listFile().replaceWithText (c.text, false, false, nullptr));
        e.bar->loadProtectedList();
        EXPECT_EQ (e.bar->protectedPresetNames, c.names) << c.text;
    }

    home.listFile().deleteFile();
    ASSERT_TRUE (home.listFile().createDirectory());   // a folder in its place reads as an empty list
    e.bar->loadProtectedList();
    EXPECT_TRUE (e.bar->protectedPresetNames.isEmpty());
}

TEST_F (PresetStorage, ProtectingWritesTheListFileAtOnce)
{
    BarInEditor e (processor);

    // Protecting a name already on the list adds nothing, and names differ by case, so these three
    // calls leave two lines.
    e.bar->protectPreset ("Pad");
    e.bar->protectPreset ("Pad");
    e.bar->protectPreset ("pad");
    EXPECT_EQ (textOf (home.listFile()), "Pad\r\npad");   // CR LF between names, none after the last
    EXPECT_TRUE (e.bar->isProtected ("Pad"));
    EXPECT_FALSE (e.bar->isProtected ("PAD"));

    // Removing every name leaves the list file in place, empty rather than deleted.
    e.bar->unprotectPreset ("pad");
    e.bar->unprotectPreset ("Pad");
    EXPECT_TRUE (home.listFile().existsAsFile());
    EXPECT_EQ (home.listFile().getSize(), 0);
    EXPECT_FALSE (e.bar->isProtected ("Pad"));
}

// A file put into the folder by hand whose name has blanks at its ends is no preset: it is not
// listed, loaded, deleted or protected, and it never shares a protection with the trimmed name.
TEST_F (PresetStorage, NamesWithBlanksAtTheirEndsAreNoPresetsAndShareNoProtection)
{
    // Both a spaced and a trimmed preset file exist, so any mix-up between the two names would
    // show in the checks below.
    const auto spacedFile = home.presets().getChildFile ("  spaced  .halcyra");
    writeFile (spacedFile, stateOf (processor));
    writeFile (home.presets().getChildFile ("spaced.halcyra"), stateOf (processor));

    BarInEditor e (processor);
    // Protecting a name with blanks at its ends is refused, so neither spelling becomes protected.
    e.bar->protectPreset ("  spaced  ");
    EXPECT_FALSE (e.bar->isProtected ("spaced"));
    EXPECT_FALSE (e.bar->isProtected ("  spaced  "));

    e.bar->protectPreset ("spaced");
    // Unprotecting the spaced spelling must not remove the trimmed name, which stays the file's
    // only line.
    e.bar->unprotectPreset ("  spaced  ");
    EXPECT_TRUE (e.bar->isProtected ("spaced"));
    EXPECT_EQ (textOf (home.listFile()), "spaced");

    // A line written by hand with blanks at its ends protects nothing else, and stays in the file.
    ASSERT_TRUE (home.listFile().replaceWithText ("  other  \r\nspaced", false, false, nullptr));
    // A new bar reads the hand-written list when it is built. The spaced line counts for no
    // trimmed name, and a new protection is appended after the hand-written lines, which are kept
    // as they stand.
    BarInEditor reopened (processor);
    EXPECT_FALSE (reopened.bar->isProtected ("other"));
    reopened.bar->protectPreset ("Lead");
    EXPECT_EQ (textOf (home.listFile()), "  other  \r\nspaced\r\nLead");
    reopened.bar->unprotectPreset ("Lead");

    reopened.bar->showPresetList();
    ASSERT_NE (listOf (*reopened.bar), nullptr);
    // The load list shows only the trimmed preset; the spaced file is skipped.
    EXPECT_EQ (listOf (*reopened.bar)->allPresetNames, juce::StringArray ("spaced"));
    closeList (*reopened.bar);

    // Load, save and delete all refuse the spaced name, the file stays on disk, and the current
    // name stays the init name.
    EXPECT_FALSE (reopened.bar->loadPreset ("  spaced  "));
    EXPECT_FALSE (reopened.bar->savePreset ("  spaced  "));
    EXPECT_FALSE (reopened.bar->deletePreset ("  spaced  "));
    EXPECT_TRUE (spacedFile.existsAsFile());
    EXPECT_EQ (reopened.bar->currentPresetName, initPresetName);
}

// Each bar holds the list it read; another instance's protections must still count.
TEST_F (PresetStorage, ABarWithAnOlderListNeitherDeletesNorDropsProtectedPresets)
{
    writeFile (home.presets().getChildFile ("Pad.halcyra"), stateOf (processor));
    // Both bars read the list before any protection, so older never sees Pad in its own list.
    BarInEditor older (processor), other (processor);

    other.bar->protectPreset ("Pad");

    // Deleting must consult the list file as it is now, so Pad, protected only through the other
    // bar, survives.
    EXPECT_FALSE (older.bar->deletePreset ("Pad"));
    EXPECT_TRUE (home.presets().getChildFile ("Pad.halcyra").existsAsFile());

    // Protecting merges with the names now in the file, so older keeps Pad, which it never read,
    // and appends Lead.
    older.bar->protectPreset ("Lead");
    EXPECT_EQ (textOf (home.listFile()), "Pad\r\nLead");

    // Unprotecting from the other bar removes Lead even though that bar never protected it,
    // leaving only Pad.
    other.bar->unprotectPreset ("Lead");
    EXPECT_EQ (textOf (home.listFile()), "Pad");
}

TEST_F (PresetStorage, AFailedWriteKeepsTheOldPresetAndTheOldName)
{
    BarInEditor e (processor);
    // The first save fires the change callback once and the Lead save makes it two; no failed save
    // below may add to the count.
    ASSERT_TRUE (e.bar->savePreset ("Pad"));
    const auto saved = home.presets().getChildFile ("Pad.halcyra").loadFileAsString();
    ASSERT_EQ (e.presetChanges, 1);

    // With a changed sound, any Pad written under the limit would no longer match saved.
    setUnusualSound (processor);
    ASSERT_TRUE (e.bar->savePreset ("Lead"));

    {
        // A nearly full disk: the first 4 KB of the ~11 KB block fit, the rest does not.
        ScopedFileSizeLimit fullDisk (4096);
        // An overwrite, an export onto an existing file and a new save each fail under the limit.
        EXPECT_FALSE (e.bar->savePreset ("Pad"));
        EXPECT_FALSE (e.bar->exportToFile (home.presets().getChildFile ("Pad.halcyra")));
        EXPECT_FALSE (e.bar->savePreset ("New"));
    }

    // After the limit is lifted, the old Pad is intact, New was never created, and the current and
    // stored names still say Lead from the last good save.
    EXPECT_EQ (home.presets().getChildFile ("Pad.halcyra").loadFileAsString(), saved);
    EXPECT_FALSE (home.presets().getChildFile ("New.halcyra").exists());
    EXPECT_EQ (e.bar->currentPresetName, "Lead");
    EXPECT_EQ (processor.lastSavedPresetName.get(), "Lead");
    EXPECT_EQ (e.presetChanges, 2);
    EXPECT_EQ (namesIn (home.presets()), juce::StringArray ({ "Lead.halcyra", "Pad.halcyra" }));   // no temporary file left
}

TEST_F (PresetStorage, AFolderWhereThePresetFileWouldGoFailsTheSave)
{
    BarInEditor e (processor);
    ASSERT_TRUE (home.presets().getChildFile ("Pad.halcyra").getChildFile ("keep").createDirectory());

    // The save fails without removing the folder or its child, changing the name or firing the
    // callback.
    EXPECT_FALSE (e.bar->savePreset ("Pad"));
    EXPECT_EQ (e.bar->currentPresetName, initPresetName);
    EXPECT_EQ (e.presetChanges, 0);
    EXPECT_TRUE (home.presets().getChildFile ("Pad.halcyra/keep").isDirectory());

    // replaceFileContent refuses the folder path too, while writing zero bytes to a new path
    // succeeds and leaves a file of size zero.
    EXPECT_FALSE (replaceFileContent (home.presets().getChildFile ("Pad.halcyra"), "x", 1));
    EXPECT_TRUE (replaceFileContent (home.presets().getChildFile ("Empty.txt"), "", 0));
    EXPECT_EQ (home.presets().getChildFile ("Empty.txt").getSize(), 0);
}

//==============================================================================
TEST (InitState, EmbeddedBlockIsTheGeneratorsOutputAndAWholeStateBlock)
{
    const auto resource = getEmbeddedResource ("_00Init_halcyra");
    ASSERT_NE (resource.data, nullptr);
    const juce::MemoryBlock embedded (resource.data, (size_t) resource.size);

    juce::MemoryBlock inTree;
    // The embedded block must hold the same state as the file kept in the source tree, as judged
    // by sameState.
    ASSERT_TRUE (juce::File (HALCYRA_SOURCE_DIR "/resources/00-Init.halcyra").loadFileAsData (inTree));
    EXPECT_TRUE (sameState (embedded, inTree));

    const juce::TemporaryFile generated ("halcyra");
    int exitCode = 0;
    // Runs the generator program on a temporary file and requires exit code 0, printing its log
    // otherwise; its output must match the embedded block too.
    const auto log = HostTool::runProgram ({ HALCYRA_INITSTATE_PATH, generated.getFile().getFullPathName() }, exitCode);
    ASSERT_EQ (exitCode, 0) << log;
    juce::MemoryBlock regenerated;
    ASSERT_TRUE (generated.getFile().loadFileAsData (regenerated));
    EXPECT_TRUE (sameState (regenerated, embedded));

    const auto* bytes = static_cast<const char*> (embedded.getData());
    const auto size = embedded.getSize();
    // The block is a four-character tag, a little-endian length at bytes 4 to 7, the XML text and
    // one zero byte. For a 1000-byte block, the length reads 991, the text covers bytes 8 to 998
    // and byte 999 is zero.
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    // The text is read from byte 8 with the stored length, leaving out the zero byte. It must be a
    // single line that starts with the XML declaration and the state element's attackTimeMs and
    // ends with stateVersion.
    const auto text = juce::String::fromUTF8 (bytes + 8, (int) size - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TorvinHalcyraState attackTimeMs="));
    EXPECT_TRUE (text.endsWith (" stateVersion=\"1\"/>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
}

TEST_F (PresetStorage, EmbeddedInitStateRestoresEveryValueOfTheInitTable)
{
    // Move every saved value off the init table first: all 47 settings and all 375 entries to 3.
    auto block = stateOf (processor);
    // Takes the attribute names from the processor's own saved state, so the block built below
    // sets exactly the attributes the processor writes.
    const auto written = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (written, nullptr);
    juce::XmlElement threes ("TorvinHalcyraState");
    for (int i = 0; i < written->getNumAttributes(); ++i)
        threes.setAttribute (written->getAttributeName (i), "3");
    // Every attribute of the new element holds 3. Loading it makes voiceType 3, which shows the
    // state was applied before the init block is loaded over it.
    juce::AudioProcessor::copyXmlToBinary (threes, block);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    ASSERT_EQ (processor.voiceType.load(), 3);

    const auto init = getEmbeddedResource ("_00Init_halcyra");
    // Loads the embedded init block over that state, so any setting or table entry it failed to
    // set would keep its moved value and fail below.
    processor.setStateInformation (init.data, init.size);

    auto& p = processor;
    // Each case pairs a setting's saved name with its value read back from the processor and the
    // value the init block must give it; integer and boolean fields are cast to double so one
    // comparison serves all.
    const struct { const char* what; double value, expected; } cases[] = {
        { "attackTimeMs", p.attackParam->get(), 200.0 },         { "releaseTimeMs", p.releaseParam->get(), 1500.0 },
        { "oscVolumeGain", p.oscVolParam->get(), 1000.0 },       { "lowCutHz", p.lowCutParam->get(), 20.0 },
        { "highCutHz", p.highCutParam->get(), 20000.0 },         { "overallVolumeGain", p.overallVolParam->get(), 950.0 },
        { "airVolumeGain", p.airParam->get(), 0.0 },             { "vowelPosition", p.vowelPosParam->get(), 400.0 },
        { "formantStretch", p.formantStretchParam->get(), 1.0 }, { "lfoAmountKnob", p.lfoAmountParam->get(), 0.0 },
        { "lfoRate", p.lfoRateParam->get(), 5.0 },               { "detuneAmount", p.detuneParam->get(), 1.0 },
        { "tune", p.tune, 0.0 },                                 { "spreadAmount", p.spreadParam->get(), 0.0 },
        { "unisonVoicesNum", (double) p.unisonVoicesNum, 9 },    { "glideTimeMs", p.glideParam->get(), 0.0 },
        { "isGlideLegato", (double) p.isGlideLegato, 0 },        { "velocitySensitivityAmount", p.velocitySensitivityAmount, 0.75 },
        { "mwVowelAmt", p.mwVowelAmt, 0.0 },                     { "mwLfoAmt", p.mwLfoAmt, 0.0 },
        { "atVowelAmt", p.atVowelAmt, 0.0 },                     { "atLfoAmt", p.atLfoAmt, 0.0 },
        { "pbRange", (double) p.pbRange, 0 },                    { "globalPitchBendRange", (double) globalPitchBendRange, 0 },
        { "pbFormantRange", (double) p.pbFormantRange, 12 },     { "modSourceSelection", (double) p.modSourceSelection, 1 },
        { "MwDestSelection", (double) p.MwDestSelection, 1 },    { "AtDestSelection", (double) p.AtDestSelection, 1 },
        { "velDestSelection", (double) p.velDestSelection, 1 },  { "PbDestSelection", (double) p.PbDestSelection, 2 },
        { "lfoPhase", p.lfoPhase, 0.0 },                         { "lfoEnvDelayTimeMs", p.lfoEnvDelayTimeMs, 400.0 },
        { "lfoEnvAttackTimeMs", p.lfoEnvAttackTimeMs, 200.0 },   { "lfoEnvReleaseTimeMs", p.lfoEnvReleaseTimeMs, 1000.0 },
        { "isLfoKbReset", (double) p.lfoKbResetParam->get(), 0 }, { "isLfoEnv", (double) p.isLfoEnv, 0 },
        { "isLfoPitch", (double) p.isLfoPitch, 1 },              { "isLfoVowel", (double) p.isLfoVowel, 0 },
        { "isLfoFormant", (double) p.isLfoFormant, 0 },          { "formantAmountMultiplier", (double) p.formantAmountMultiplier, 2 },
        { "vowelAmountMultuplier", (double) p.vowelAmountMultuplier, 2 }, { "voiceType", (double) p.voiceType, 1 },
        { "vowelOrder0", (double) p.vowelOrder[0], 0 },          { "vowelOrder1", (double) p.vowelOrder[1], 1 },
        { "vowelOrder2", (double) p.vowelOrder[2], 2 },          { "vowelOrder3", (double) p.vowelOrder[3], 3 },
        { "vowelOrder4", (double) p.vowelOrder[4], 4 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.value, c.expected) << c.what;

    // The init block also carries a preset name, which the processor must store.
    EXPECT_EQ (p.lastSavedPresetName.get(), "00-Init");

    // Both the formants table and its shadow copy must equal the factory table at every index.
    for (int i = 0; i < FormantsTableLayout::numValues; ++i)
    {
        EXPECT_EQ (formantsTable.get (i), factoryFormantsTable[i]) << i;
        EXPECT_EQ (formantsTableShadow.get (i), factoryFormantsTable[i]) << i;
    }
}
