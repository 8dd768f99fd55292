/*
 * Drives the preset bar's dialogs through an editor that the PresetDialogs fixture opens with two
 * saved presets, Pad and Other, a protected name Locked, and Pad as the current name. The save,
 * rename, delete, init and import/export dialogs are reached through the bar's show methods, and
 * their popups through the bar's window members. Tests simulate confirm and cancel clicks and
 * check the popup's message label and the window's visibility. They also check the files in the
 * presets folder, the bar's and processor's current name and the presetChanges count. Refusals and
 * their timed return to the prompt are followed by pumping the message loop.
 */
#include "PresetTestSupport.h"
#include "ReadableFailures.h"
#include "StateBlocks.h"

#include "platform/SpecialFolders.h"

#include <algorithm>
#include <functional>
#include <memory>

using namespace PresetTestSupport;

namespace
{
    // Saving Pad and then Other would leave Other current, so makeCurrent puts Pad back.
    // presetChanges is then cleared, so each test counts only its own changes.
    struct PresetDialogs : public PresetFixture
    {
        PresetDialogs()
        {
            e.bar->savePreset ("Pad");
            e.bar->savePreset ("Other");
            e.bar->protectPreset ("Locked");
            makeCurrent ("Pad");
            e.presetChanges = 0;
        }

        // Sets the bar's shown name and the processor's stored name together, so a test can start
        // from a consistent current preset without saving or loading.
        void makeCurrent (const juce::String& name)
        {
            e.bar->setCurrentPresetName (name);
            processor.lastSavedPresetName.set (name);
        }

        juce::File presetFile (const juce::String& name) const { return home.presets().getChildFile (name + ".halcyra"); }

        // As a member it is built after the PresetFixture base, so the editor exists on the base's
        // processor before the constructor body uses e.
        BarInEditor e { processor };
    };

    // Starts from text put in with setText, selects a range and replaces it through
    // insertTextAtCaret as typing would, then returns what the editor holds afterwards.
    juce::String typedThrough (SavePresetPopup& popup, const juce::String& before, juce::Range<int> selection,
                               const juce::String& typed)
    {
        popup.nameEditor.setText (before, false);
        popup.nameEditor.setHighlightedRegion (selection);
        popup.nameEditor.insertTextAtCaret (typed);
        return popup.nameEditor.getText();
    }
}

// Each case opens the dialog prefilled with Pad, replaces the text and confirms. An accepted name
// closes the window, becomes current, gets a file and counts one change. A refused one keeps the
// window open with its message, disables the button and leaves Pad current. Names are trimmed
// before they are checked, a difference in case makes a distinct preset, and after an import even
// the current name counts as existing.
TEST_F (PresetDialogs, SaveDialogSavesOrRefusesWithItsMessage)
{
    const juce::String exists (" already exists");

    const struct { const char* typed; bool protectCurrent, afterImport; const char* message; const char* savedAs; } cases[] = {
        { "Pad",          false, false, nullptr,                          "Pad" },   // the current one is overwritten
        { "  New  ",      false, false, nullptr,                          "New" },
        { "pad",          false, false, nullptr,                          "pad" },   // another preset here
        { "Other",        false, false, "\"Other\" already exists",       nullptr },
        { "  Other  ",    false, false, "\"Other\" already exists",       nullptr },
        { "Locked",       false, false, "Preset is currently protected",  nullptr },
        { "Pad",          true,  false, "Preset is currently protected",  nullptr },
        { "Pad",          false, true,  "\"Pad\" already exists",         nullptr },
        { "~home",        false, false, "\"~home\" is not allowed",       nullptr },   // a prefilled name skips the filter
        { "../../evil",   false, false, "\"../../evil\" is not allowed",  nullptr },
        { "line\nbreak",  false, false, "\"line\nbreak\" is not allowed", nullptr },
    };

    for (const auto& c : cases)
    {
        // The current name, the import flag and protection are reset for every case, so no case
        // depends on the one before; unprotecting at the end undoes a protectCurrent case.
        e.bar->setCurrentPresetName ("Pad");
        e.bar->isUnsavedImport = c.afterImport;
        if (c.protectCurrent)
            e.bar->protectPreset ("Pad");
        e.presetChanges = 0;

        e.bar->showSaveDialog();
        auto& popup = savePopupOf (*e.bar);
        EXPECT_EQ (e.bar->saveWindow->getName(), "Save Preset");
        EXPECT_EQ (popup.nameEditor.getText(), "Pad");
        popup.nameEditor.setText (c.typed);
        popup.confirmClicked();

        if (c.savedAs != nullptr)
        {
            EXPECT_FALSE (e.bar->saveWindow->isVisible()) << c.typed;
            EXPECT_EQ (e.bar->currentPresetName, c.savedAs) << c.typed;
            EXPECT_TRUE (presetFile (c.savedAs).existsAsFile()) << c.typed;
            EXPECT_EQ (e.presetChanges, 1) << c.typed;
        }
        else
        {
            EXPECT_TRUE (e.bar->saveWindow->isVisible()) << c.typed;
            EXPECT_EQ (popup.nameLabel.getText(), c.message) << c.typed;
            EXPECT_FALSE (popup.confirmButton.isEnabled()) << c.typed;
            EXPECT_EQ (e.bar->currentPresetName, "Pad") << c.typed;
            EXPECT_EQ (e.presetChanges, 0) << c.typed;
        }

        e.bar->unprotectPreset ("Pad");
    }

    EXPECT_TRUE (presetFile ("Pad").existsAsFile());
    // The path case must have written nothing outside the presets folder.
    EXPECT_FALSE (home.folder.getChildFile ("evil.halcyra").exists());
}

// A folder with content stands at Blocked's file path, so the write fails. The failure is shown as
// a refusal and the current name does not move to Blocked.
TEST_F (PresetDialogs, ASaveTheDiskRefusesIsShownAsARefusal)
{
    ASSERT_TRUE (presetFile ("Blocked").getChildFile ("inside").createDirectory());

    e.bar->showSaveDialog();
    auto& popup = savePopupOf (*e.bar);
    popup.nameEditor.setText ("Blocked");
    popup.confirmClicked();

    EXPECT_TRUE (e.bar->saveWindow->isVisible());
    EXPECT_EQ (popup.nameLabel.getText(), "\"Blocked\" could not be saved");
    EXPECT_EQ (e.bar->currentPresetName, "Pad");
    EXPECT_EQ (processor.lastSavedPresetName.get(), "Pad");
    EXPECT_EQ (e.presetChanges, 0);
}

TEST_F (PresetDialogs, ARefusalShowsForItsTimeThenThePromptOfItsModeReturns)
{
    e.bar->showSaveDialog();
    auto& popup = savePopupOf (*e.bar);
    popup.nameEditor.setText ("Other");
    popup.confirmClicked();
    ASSERT_EQ (popup.nameLabel.getText(), "\"Other\" already exists");
    // The counter is read only after the refusal is seen, so the measured time is a lower bound on
    // how long the message stayed.
    const auto refusedAt = juce::Time::getMillisecondCounter();

    // Still shown 700 ms on: the prompt is first seen back no sooner.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return popup.nameLabel.getText() == "Preset Name"; }, 5000));
    EXPECT_GE (juce::Time::getMillisecondCounter() - refusedAt, 700u);
    EXPECT_TRUE (popup.confirmButton.isEnabled());

    // Reopened in the other mode before the time is up: the pending restore leaves it alone.
    // Timers of one delay fire in the order they were started, so once this one has fired,
    // so has the restore.
    popup.confirmClicked();
    // restoreDone is held through a shared pointer captured by value, so the timer's lambda never
    // refers to a destroyed local.
    auto restoreDone = std::make_shared<bool> (false);
    juce::Timer::callAfterDelay (SavePresetPopup::refusalMilliseconds, [restoreDone] { *restoreDone = true; });
    // The rename dialog uses the same popup, which is why the same reference is checked once the
    // restore has fired.
    e.bar->showRenameDialog ("Other");
    EXPECT_EQ (e.bar->saveWindow->getName(), "Rename Preset");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return *restoreDone; }, 5000));
    EXPECT_EQ (popup.nameLabel.getText(), "Rename \"Other\"?");
    EXPECT_EQ (popup.confirmButton.getButtonText(), "Rename");

    // Reopened in the same mode with no name: the restore enables the button, a click does nothing.
    e.bar->showSaveDialog();
    popup.nameEditor.setText ("Other");
    popup.confirmClicked();
    // Clearing the current name makes the reopened save dialog start empty, with its button off,
    // while the earlier refusal's restore is still pending.
    e.bar->setCurrentPresetName ({});
    e.bar->showSaveDialog();
    EXPECT_FALSE (popup.confirmButton.isEnabled());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return popup.confirmButton.isEnabled(); }, 5000));
    EXPECT_EQ (popup.nameLabel.getText(), "Preset Name");
    EXPECT_EQ (popup.nameEditor.getText(), "");
    popup.confirmClicked();
    EXPECT_TRUE (e.bar->saveWindow->isVisible());
    EXPECT_EQ (e.presetChanges, 0);
}

TEST_F (PresetDialogs, TypedNamesLoseForbiddenCharactersAndStopAtFortyCharacters)
{
    e.bar->showSaveDialog();
    auto& popup = savePopupOf (*e.bar);
    const juce::String forty ("0123456789012345678901234567890123456789");

    const struct { const char* before; juce::Range<int> selection; juce::String typed; juce::String after; } cases[] = {
        { "",     { 0, 0 }, "/",                 "" },
        { "",     { 0, 0 }, "a.b/c\\d:e*f?g\"h<i>j|k", "abcdefghijk" },
        { "",     { 0, 0 }, forty + "0123456789", forty },   // a paste of 50 keeps 40
        { forty.toRawUTF8(), { 40, 40 }, "x", forty },
        { forty.toRawUTF8(), { 35, 40 }, "xyz", forty.substring (0, 35) + "xyz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (typedThrough (popup, c.before, c.selection, c.typed), c.after) << c.typed;

    // Names written in by the bar itself are never cut or stripped.
    const juce::String longName ("My.Imported.Preset.With.A.Name.Longer.Than.Forty");
    e.bar->setCurrentPresetName (longName);
    e.bar->showSaveDialog();
    EXPECT_EQ (popup.nameEditor.getText(), longName);
    popup.confirmClicked();
    // Confirming saves under the whole unfiltered name, dots and length included.
    EXPECT_TRUE (presetFile (longName).existsAsFile());
}

// A quick typist's first keys land before the message thread has run again; nothing the
// dialog did on opening may later put the prefilled name back over them.
TEST_F (PresetDialogs, KeysTypedTheMomentADialogOpensAreKept)
{
    // Both dialogs use the save popup, so each case opens one, types over its prefilled name and
    // cancels before the next.
    const struct { const char* dialog; std::function<void()> open; const char* label; } cases[] = {
        { "save",   [&] { e.bar->showSaveDialog(); },          "Preset Name" },
        { "rename", [&] { e.bar->showRenameDialog ("Other"); }, "Rename \"Other\"?" },
    };

    for (const auto& c : cases)
    {
        c.open();
        auto& popup = savePopupOf (*e.bar);
        ASSERT_EQ (popup.nameLabel.getText(), c.label) << c.dialog;

        // Selecting everything and then inserting replaces the prefilled name as a keystroke
        // would.
        popup.nameEditor.selectAll();
        popup.nameEditor.insertTextAtCaret ("Quick");
        // The editor tells of the change by a message: it is delivered first, however slow the
        // machine, then later ones get time to undo the typing.
        pumpPendingMessages();
        pumpMessages (100);

        EXPECT_EQ (popup.nameEditor.getText(), "Quick") << c.dialog;
        EXPECT_TRUE (popup.confirmButton.isEnabled()) << c.dialog;

        popup.nameEditor.selectAll();
        // Two spaces trim to an empty name, so the button must turn off once the change message
        // has been delivered.
        popup.nameEditor.insertTextAtCaret ("  ");
        pumpPendingMessages();
        EXPECT_FALSE (popup.confirmButton.isEnabled()) << c.dialog << ": a blank name cannot be saved";

        // onClick is called directly so the dialog is closed before the next case opens it.
        popup.cancelButton.onClick();
    }
}

//==============================================================================
TEST_F (PresetDialogs, RenameMovesOnlyItsOwnFile)
{
    ASSERT_TRUE (e.bar->savePreset ("PAD2"));
    ASSERT_TRUE (e.bar->savePreset ("pad2"));   // names differing in case only are two presets here
    makeCurrent ("Pad");

    // Each case renames through the dialog and checks the current name in both the bar and the
    // processor. A refused rename leaves the source file as it was; an accepted one puts the same
    // content under the new name. Renaming a preset onto another whose name differs only in case
    // is refused, while a case change of its own name moves it in place.
    const struct { const char* from; const char* to; const char* message; const char* current; } cases[] = {
        { "pad2",  "PAD2",   "\"PAD2\" already exists",         "Pad" },
        { "Pad",   "Other",  "\"Other\" already exists",        "Pad" },
        { "Pad",   "Locked", "Preset is currently protected",   "Pad" },
        { "Pad",   "a/b",    "\"a/b\" is not allowed",          "Pad" },
        { "Pad",   "Pad",    nullptr,                           "Pad" },
        { "Pad",   "PAD",    nullptr,                           "PAD" },   // case alone: in place, the name follows
        { "Other", "Fresh",  nullptr,                           "PAD" },   // not the current one: the label stays
    };

    for (const auto& c : cases)
    {
        // The source file's text is read first, so either outcome can be compared with it.
        const auto before = presetFile (c.from).loadFileAsString();
        e.bar->showRenameDialog (c.from);
        auto& popup = savePopupOf (*e.bar);
        EXPECT_EQ (popup.nameLabel.getText(), "Rename \"" + juce::String (c.from) + "\"?");
        popup.nameEditor.setText (c.to);
        popup.confirmClicked();

        EXPECT_EQ (e.bar->currentPresetName, c.current) << c.from << " -> " << c.to;
        EXPECT_EQ (processor.lastSavedPresetName.get(), c.current) << c.from << " -> " << c.to;

        if (c.message != nullptr)
        {
            EXPECT_TRUE (e.bar->saveWindow->isVisible()) << c.to;
            EXPECT_EQ (popup.nameLabel.getText(), c.message) << c.to;
            EXPECT_EQ (presetFile (c.from).loadFileAsString(), before) << c.to;
        }
        else
        {
            EXPECT_FALSE (e.bar->saveWindow->isVisible()) << c.to;
            EXPECT_EQ (presetFile (c.to).loadFileAsString(), before) << c.to;
        }
    }

    // After the loop, Pad lives on as PAD and Other as Fresh, while both case variants of pad2
    // remain.
    EXPECT_TRUE (presetFile ("PAD2").existsAsFile());
    EXPECT_TRUE (presetFile ("pad2").existsAsFile());
    EXPECT_FALSE (presetFile ("Pad").existsAsFile());
    EXPECT_FALSE (presetFile ("Other").existsAsFile());

    // The bar itself never moves a preset onto another one either.
    EXPECT_FALSE (e.bar->renamePreset ("pad2", "PAD2"));
    // Renaming a preset that has no file fails as well.
    EXPECT_FALSE (e.bar->renamePreset ("Gone", "Fresh2"));
    EXPECT_TRUE (presetFile ("pad2").existsAsFile());
    EXPECT_TRUE (presetFile ("PAD2").existsAsFile());
}

TEST_F (PresetDialogs, DeleteDialogDeletesOnlyWhatIsReallyDeleted)
{
    ASSERT_TRUE (e.bar->savePreset ("Kept"));
    ASSERT_TRUE (presetFile ("Stuck").getChildFile ("inside").createDirectory());   // cannot be deleted
    e.bar->protectPreset ("Kept");
    makeCurrent ("Pad");

    // A preset counts as deleted only when its file is gone. The completion callback then runs
    // once, and if the preset was current both names are cleared. A protected preset and a folder
    // that cannot be removed keep their file, and the callback and the current name stay as they
    // were.
    const struct { const char* name; bool current, deleted; } cases[] = {
        { "Other", false, true },
        { "Kept",  false, false },   // protected
        { "Stuck", true,  false },
        { "Pad",   true,  true },
    };

    for (const auto& c : cases)
    {
        if (c.current)
            makeCurrent (c.name);
        const auto current = e.bar->currentPresetName;
        int completions = 0;

        e.bar->showDeleteDialog (c.name, [&] { ++completions; });
        auto* popup = dynamic_cast<DeletePresetPopup*> (e.bar->deleteWindow->getContentComponent());
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (e.bar->deleteWindow->getName(), "Delete Preset");
        EXPECT_EQ (popup->messageLabel.getText(), "Delete \"" + juce::String (c.name) + "\"?");

        popup->deleteButton.triggerClick();
        // The window hides only once the message loop has run, so messages are pumped until it is
        // hidden.
        pumpMessagesUntil ([&] { return ! e.bar->deleteWindow->isVisible(); });

        EXPECT_FALSE (e.bar->deleteWindow->isVisible()) << c.name;
        EXPECT_EQ (completions, c.deleted ? 1 : 0) << c.name;
        EXPECT_EQ (presetFile (c.name).exists(), ! c.deleted) << c.name;
        EXPECT_EQ (e.bar->currentPresetName, c.deleted && c.current ? juce::String() : current) << c.name;
        // Whatever happened, the processor's stored name follows the bar's.
        EXPECT_EQ (processor.lastSavedPresetName.get(), e.bar->currentPresetName) << c.name;
    }
    // Pad was deleted while it was current, so the label ends up empty.
    EXPECT_EQ (e.bar->presetNameLabel.getText(), "");
}

TEST_F (PresetDialogs, CancelAndCloseChangeNothing)
{
    // The preset list file's text is taken first, so any rewrite of it by a dismissed dialog would
    // show.
    const auto listBefore = textOf (home.listFile());

    // The three dialogs are dismissed three ways: the delete popup's cancel button, the init
    // window's close button and the save popup's cancel button.
    e.bar->showDeleteDialog ("Pad", {});
    dynamic_cast<DeletePresetPopup*> (e.bar->deleteWindow->getContentComponent())->cancelButton.triggerClick();
    e.bar->showInitDialog();
    e.bar->initWindow->closeButtonPressed();
    e.bar->showSaveDialog();
    savePopupOf (*e.bar).cancelButton.triggerClick();
    pumpMessagesUntil ([&] { return ! e.bar->deleteWindow->isVisible() && ! e.bar->saveWindow->isVisible(); });

    EXPECT_FALSE (e.bar->deleteWindow->isVisible());
    EXPECT_FALSE (e.bar->initWindow->isVisible());
    EXPECT_FALSE (e.bar->saveWindow->isVisible());
    EXPECT_TRUE (presetFile ("Pad").existsAsFile());
    EXPECT_EQ (e.bar->currentPresetName, "Pad");
    EXPECT_EQ (textOf (home.listFile()), listBefore);
    EXPECT_EQ (e.presetChanges, 0);
}

TEST_F (PresetDialogs, InitDialogNamesThePresetItWouldReplace)
{
    e.bar->showInitDialog();
    auto* first = dynamic_cast<InitPresetPopup*> (e.bar->initWindow->getContentComponent());
    EXPECT_EQ (first->messageLabel.getText(), "Initialize \"Pad\"?");
    EXPECT_EQ (e.bar->initWindow->getName(), "Init Preset");
    // The SafePointer becomes null when the first window is deleted, which the last check relies
    // on.
    juce::Component::SafePointer<juce::Component> firstWindow (e.bar->initWindow.get());

    // The sound is moved away from its defaults first, so the reset to 950 volume and the factory
    // formant entry is visible.
    setUnusualSound (processor);
    first->initializeButton.triggerClick();
    pumpMessagesUntil ([&] { return ! e.bar->initWindow->isVisible(); });

    EXPECT_FALSE (e.bar->initWindow->isVisible());
    EXPECT_EQ (e.bar->currentPresetName, "");
    EXPECT_EQ (processor.lastSavedPresetName.get(), "");
    EXPECT_EQ (e.bar->presetNameLabel.getText(), "");
    EXPECT_EQ (processor.overallVolParam->get(), 950.0f);
    EXPECT_EQ (formantsTable.get (0), factoryFormantsTable[0]);
    EXPECT_EQ (e.presetChanges, 1);

    e.bar->showInitDialog();   // a new window, the old one gone
    // With no current name, the message names 00-Init instead.
    EXPECT_EQ (dynamic_cast<InitPresetPopup*> (e.bar->initWindow->getContentComponent())->messageLabel.getText(),
               "Initialize \"00-Init\"?");
    EXPECT_EQ (firstWindow, nullptr);
}

TEST_F (PresetDialogs, DialogWindowsSitOverTheEditorAndOnlyHideWhenClosed)
{
    e.bar->showImportExportDialog();
    auto& window = *e.bar->importExportWindow;
    EXPECT_EQ (window.getName(), "Import / Export");
    EXPECT_EQ (window.getContentComponent()->getBounds().getWidth(), 260);
    EXPECT_EQ (window.getContentComponent()->getBounds().getHeight(), 90);

    // The editor stand-in is at (0, 0, 770, 360): centred across it, centre at a third of its height.
    const auto b = window.getBounds();
    // With the window's width w and height h, the left edge is 385 - w/2, half of 770, and the top
    // is 120 - h/2, a third of 360.
    EXPECT_EQ (b.getX(), 385 - b.getWidth() / 2);
    EXPECT_EQ (b.getY(), 120 - b.getHeight() / 2);

    // Closing only hides the window: the bar still holds the same window object afterwards.
    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (e.bar->importExportWindow.get(), &window);
}

TEST_F (PresetDialogs, DialogWindowsStayInFrontOfTheEditorsWindow)
{
    // The editor is given a native window of its own, so the dialogs have a window to be transient
    // for; X11WindowProbe reads the native window ids.
    e.editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    e.editor.setVisible (true);
    const auto editorWindow = X11WindowProbe::nativeWindowOf (e.editor);
    ASSERT_NE (editorWindow, 0u);

    e.bar->showSaveDialog();
    e.bar->saveWindow->setVisible (false);
    e.bar->showRenameDialog ("Pad");   // shown again: marked again
    e.bar->showInitDialog();
    e.bar->showDeleteDialog ("Pad", {});
    e.bar->showImportExportDialog();

    // Each of the four windows must be visible and name the editor's window as its X11
    // transient-for window.
    for (juce::Component* window : { (juce::Component*) e.bar->saveWindow.get(), (juce::Component*) e.bar->initWindow.get(),
                                     (juce::Component*) e.bar->deleteWindow.get(), (juce::Component*) e.bar->importExportWindow.get() })
    {
        EXPECT_TRUE (window->isVisible()) << window->getName();
        EXPECT_EQ (X11WindowProbe::transientForOf (X11WindowProbe::nativeWindowOf (*window)), editorWindow) << window->getName();
    }
}

//==============================================================================
TEST_F (PresetDialogs, ImportTakesTheFilesNameAndOffersToSaveIt)
{
    setUnusualSound (processor);
    const auto sound = stateOf (processor);
    const auto outside = home.folder.getChildFile ("Downloads/Other.halcyra");
    writeFile (outside, sound);
    // initPreset is reported as one change, so the import brings presetChanges to 2.
    e.bar->initPreset();

    // The import takes the sound, names the preset after the file without its extension and marks
    // it as an unsaved import, which opens the save dialog prefilled with that name.
    ASSERT_TRUE (e.bar->importFile (outside));
    EXPECT_TRUE (sameState (soundOf (stateOf (processor)), soundOf (sound)));
    EXPECT_EQ (e.bar->currentPresetName, "Other");
    EXPECT_EQ (processor.lastSavedPresetName.get(), "Other");
    EXPECT_TRUE (e.bar->isUnsavedImport);
    EXPECT_EQ (e.presetChanges, 2);

    ASSERT_NE (e.bar->saveWindow, nullptr);
    EXPECT_TRUE (e.bar->saveWindow->isVisible());
    auto& popup = savePopupOf (*e.bar);
    EXPECT_EQ (popup.nameEditor.getText(), "Other");
    popup.confirmClicked();   // a preset of that name exists already
    EXPECT_EQ (popup.nameLabel.getText(), "\"Other\" already exists");

    popup.nameEditor.setText ("Imported");
    popup.confirmClicked();
    EXPECT_FALSE (e.bar->saveWindow->isVisible());
    // Saving under a new name clears the unsaved-import mark.
    EXPECT_FALSE (e.bar->isUnsavedImport);
    EXPECT_TRUE (presetFile ("Imported").existsAsFile());
}

// An import that is refused says why in the import/export dialog, and leaves everything as
// it was: the sound, the name, the presets folder and the notes being played.
TEST_F (PresetDialogs, AnImportThatCannotBecomeAPresetSaysWhyAndChangesNothing)
{
    // good is the default state, taken before setUnusualSound, so a wrongly accepted import would
    // change the sound that is checked.
    const auto good = stateOf (processor);
    // The 27 bytes are the 26 characters and the terminating zero.
    const juce::MemoryBlock notAState ("plain text, no state block", 27);
    enum class Made { nothing, folder, file };

    const struct { const char* fileName; Made made; juce::MemoryBlock content; const char* refusal; } cases[] = {
        { ".hidden.halcyra",     Made::file,    good,      "\".hidden\" is not allowed" },   // would save as a hidden file
        { "~backup.halcyra",     Made::file,    good,      "\"~backup\" is not allowed" },
        { ".halcyra",            Made::file,    good,      "\".halcyra\" is not allowed" },
        { "  spaced  .halcyra",  Made::file,    good,      "\"  spaced  \" is not allowed" },
        { "Missing.halcyra",     Made::nothing, {},        "\"Missing\" could not be read" },   // gone since it was chosen
        { "Folder.halcyra",      Made::folder,  {},        "\"Folder\" could not be read" },    // unreadable even for root
        { "Empty.halcyra",       Made::file,    {},        "\"Empty\" is not a preset" },
        { "Text.halcyra",        Made::file,    notAState, "\"Text\" is not a preset" },
        { "Half.halcyra",        Made::file,    juce::MemoryBlock (good.getData(), good.getSize() / 2), "\"Half\" is not a preset" },
        // A whole state block, but of something else: a host's block like it would be applied.
        { "Foreign.halcyra",     Made::file,    StateBlocks::blockWith ({ { "attackTimeMs", "55" } }, "SomethingElse"),
                                                           "\"Foreign\" is not a preset" },
    };

    setUnusualSound (processor);
    const auto before = soundOf (stateOf (processor));
    const auto presetsBefore = home.presets().findChildFiles (juce::File::findFilesAndDirectories, true, "*");

    const auto sounding = [&]
    {
        return std::count_if (processor.voices.begin(), processor.voices.end(),
                              [] (const SynthVoice& v) { return v.isActive() && ! v.isReleasing(); });
    };
    // A held note shows that a refused import releases nothing, unlike a failed load, which lets
    // held voices go.
    harness.noteOn (60);
    harness.renderBlock();
    ASSERT_GT (sounding(), 0);

    for (const auto& c : cases)
    {
        // Each case starts with no import/export window, so the refusal must open one to show its
        // message.
        e.bar->importExportWindow.reset();

        // Built as a path: getChildFile would read "~backup" as another user's home folder.
        const juce::File file (home.folder.getFullPathName() + "/Downloads/" + c.fileName);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        if (c.made == Made::folder)
        {
            ASSERT_TRUE (file.getChildFile ("inside").createDirectory()) << c.fileName;
        }
        else if (c.made == Made::file)
        {
            // Given no bytes JUCE deletes the file; create then makes it, empty.
            ASSERT_TRUE (file.replaceWithData (c.content.getData(), c.content.getSize()) && file.create()) << c.fileName;
        }

        // The refusal must come before anything is applied: the name, the import mark, the sound,
        // the presets folder and the held note all stay, and no save dialog shows. Spaced names
        // are refused here rather than trimmed as Save trims them.
        EXPECT_FALSE (e.bar->importFile (file)) << c.fileName;
        harness.renderBlock();

        EXPECT_EQ (e.bar->currentPresetName, "Pad") << c.fileName;
        EXPECT_EQ (processor.lastSavedPresetName.get(), "Pad") << c.fileName;
        EXPECT_FALSE (e.bar->isUnsavedImport) << c.fileName;
        EXPECT_TRUE (sameState (soundOf (stateOf (processor)), before)) << c.fileName;
        EXPECT_GT (sounding(), 0) << c.fileName;
        EXPECT_EQ (home.presets().findChildFiles (juce::File::findFilesAndDirectories, true, "*"), presetsBefore) << c.fileName;
        EXPECT_TRUE (e.bar->saveWindow == nullptr || ! e.bar->saveWindow->isVisible()) << c.fileName;

        ASSERT_NE (e.bar->importExportWindow, nullptr) << c.fileName;
        EXPECT_TRUE (e.bar->importExportWindow->isVisible()) << c.fileName;
        auto& label = dynamic_cast<ImportExportPopup&> (*e.bar->importExportWindow->getContentComponent()).messageLabel;
        EXPECT_EQ (label.getText(), c.refusal) << c.fileName;
        // The message goes back to the dialog's prompt once its display time has passed.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return label.getText() == "Import or export a preset"; }, 5000)) << c.fileName;
    }

    e.bar->importExportWindow.reset();
    EXPECT_FALSE (e.bar->importFile ({}));   // a cancelled chooser: no word
    EXPECT_EQ (e.bar->importExportWindow, nullptr);

    harness.noteOff (60);
    EXPECT_EQ (e.presetChanges, 0);
    EXPECT_TRUE (rendersFinite());
}

// A refusal names what it refused; a long name gives way in its middle so that the reason
// is never cut off by the dialog's width, measured in the font the dialog draws with.
TEST_F (PresetDialogs, RefusalsOfLongNamesShortenTheNameNotTheReason)
{
    // Forty W's make one of the widest names of the longest length typing allows, and forty mixed
    // letters a more typical one.
    const juce::String wide ("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const juce::String mixed ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    ASSERT_EQ (wide.length(), 40);
    ASSERT_EQ (mixed.length(), 40);

    // Both are saved so that Save and Rename refuse them as existing.
    for (const auto& name : { wide, mixed })
        ASSERT_TRUE (e.bar->savePreset (name));
    makeCurrent ("Pad");

    // saveAs, renameTo and the import closures each cause a refusal and return the label showing
    // it; the import ones return null when no import/export window opened.
    const auto saveAs = [this] (const juce::String& name) -> juce::Label*
    {
        e.bar->showSaveDialog();
        auto& popup = savePopupOf (*e.bar);
        popup.nameEditor.setText (name);
        popup.confirmClicked();
        return &popup.nameLabel;
    };

    const auto renameTo = [this] (const juce::String& name) -> juce::Label*
    {
        e.bar->showRenameDialog ("Pad");
        auto& popup = savePopupOf (*e.bar);
        popup.nameEditor.setText (name);
        popup.confirmClicked();
        return &popup.nameLabel;
    };

    // importOf fixes what stands at the path: a real state, so only the name is refused; text that
    // is no state; or, for empty content, a folder that cannot be read.
    const auto importOf = [this] (const juce::MemoryBlock& content)
    {
        return [this, content] (const juce::String& name) -> juce::Label*
        {
            const juce::File file (home.folder.getFullPathName() + "/Downloads/" + name + ".halcyra");
            // Whatever an earlier case left at the path is removed first, so each case starts
            // clean.
            file.deleteRecursively();

            if (content.isEmpty())
                file.getChildFile ("inside").createDirectory();   // a folder: cannot be read
            else
                writeFile (file, content);

            e.bar->importFile (file);
            auto* popup = e.bar->importExportWindow == nullptr ? nullptr
                            : dynamic_cast<ImportExportPopup*> (e.bar->importExportWindow->getContentComponent());
            return popup != nullptr ? &popup->messageLabel : nullptr;
        };
    };
    const auto import = importOf (stateOf (processor));
    const auto importText = importOf (juce::MemoryBlock ("no state", 8));
    const auto importFolder = importOf ({});

    const struct { const char* what; std::function<juce::Label* (const juce::String&)> refuse; juce::String name, reason; bool shortened; } cases[] = {
        { "save",   saveAs,   wide,        " already exists", true },
        { "save",   saveAs,   mixed,       " already exists", true },
        { "save",   saveAs,   "Other",     " already exists", false },
        { "rename", renameTo, wide,        " already exists", true },
        { "import", import,   "~" + mixed, " is not allowed", true },
        { "import", import,   "~x",        " is not allowed", false },
        { "import", importText,   mixed,   " is not a preset", true },
        { "import", importText,   "x",     " is not a preset", false },
        { "import", importFolder, mixed,   " could not be read", true },
    };

    for (const auto& c : cases)
    {
        auto* shown = c.refuse (c.name);
        ASSERT_NE (shown, nullptr) << c.what << ": " << c.name;
        auto& label = *shown;
        const auto text = label.getText();
        const auto font = label.getLookAndFeel().getLabelFont (label);
        const auto area = label.getLookAndFeel().getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

        // The text must fit inside the label's border, measured in the label's own font.
        EXPECT_LE (font.getStringWidthFloat (text), (float) area.getWidth()) << c.what << ": " << text;
        EXPECT_TRUE (text.endsWith ("\"" + c.reason)) << c.what << ": " << text;

        if (c.shortened)
        {
            // Both ends of the name stay, so the user can still tell which one it was.
            EXPECT_TRUE (text.startsWith ("\"" + c.name.substring (0, 3))) << c.what << ": " << text;
            EXPECT_TRUE (text.contains (c.name.getLastCharacters (3) + "\"")) << c.what << ": " << text;
            // 0x2026 is the single ellipsis character put where the middle of the name was
            // removed.
            EXPECT_TRUE (text.containsChar (0x2026)) << c.what << ": " << text;
        }
        else
        {
            // A name short enough is shown whole, in quotes, before the reason.
            EXPECT_EQ (text, "\"" + c.name + "\"" + c.reason) << c.what;
        }
    }
}

TEST_F (PresetDialogs, ExportForcesTheExtensionAndUsesTheSafeWriter)
{
    setUnusualSound (processor);
    const auto sound = stateOf (processor);
    const auto desk = home.folder.getChildFile ("Desktop");
    desk.createDirectory();

    // The chosen extension is replaced by .halcyra, or .halcyra is appended when there is none:
    // mine.txt becomes mine.halcyra and My.Pad becomes My.halcyra.
    const struct { const char* chosen; const char* written; } cases[] = {
        { "mine.txt", "mine.halcyra" },
        { "My.Pad", "My.halcyra" },
        { "plain", "plain.halcyra" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (e.bar->exportToFile (desk.getChildFile (c.chosen))) << c.chosen;
        juce::MemoryBlock written;
        ASSERT_TRUE (desk.getChildFile (c.written).loadFileAsData (written)) << c.chosen;
        EXPECT_TRUE (sameState (soundOf (written), soundOf (sound))) << c.chosen;
    }

    // A folder with content where the file would go makes the write fail, and an empty file, as a
    // cancelled chooser gives, is refused too.
    ASSERT_TRUE (desk.getChildFile ("Busy.halcyra/inside").createDirectory());
    EXPECT_FALSE (e.bar->exportToFile (desk.getChildFile ("Busy.halcyra")));
    EXPECT_FALSE (e.bar->exportToFile ({}));
    // Export never changes the current name or reports a change.
    EXPECT_EQ (e.bar->currentPresetName, "Pad");
    EXPECT_EQ (e.presetChanges, 0);
}

TEST_F (PresetDialogs, AStoredNameNoPresetFileCouldHaveIsNoCurrentPreset)
{
    // Such a name is shown as stored; Save never takes it for the preset it resembles, and
    // Export proposes no path from it.
    const struct { const char* stored; const char* saveMessage; const char* exportName; } cases[] = {
        { "Pad",      nullptr,                          "Pad.halcyra" },   // the current one is overwritten
        { "  Pad ",   "\"Pad\" already exists",         "Untitled.halcyra" },
        { "../Pad",   "\"../Pad\" is not allowed",      "Untitled.halcyra" },
    };

    // Only Pad names a preset file itself, so only it is overwritten in place. "  Pad " is trimmed
    // to Pad but is not the current preset's own name, so it is refused as existing, and ../Pad is
    // not allowed. Export starts from the stored name on the desktop only for Pad and from
    // Untitled otherwise.
    for (const auto& c : cases)
    {
        makeCurrent (c.stored);
        const auto padFile = presetFile ("Pad").loadFileAsString();
        e.bar->showSaveDialog();
        auto& popup = savePopupOf (*e.bar);
        EXPECT_EQ (popup.nameEditor.getText(), c.stored);
        popup.confirmClicked();

        if (c.saveMessage == nullptr)
        {
            EXPECT_FALSE (e.bar->saveWindow->isVisible()) << c.stored;
        }
        else
        {
            EXPECT_EQ (popup.nameLabel.getText(), c.saveMessage) << c.stored;
            EXPECT_EQ (presetFile ("Pad").loadFileAsString(), padFile) << c.stored;
        }

        EXPECT_EQ (e.bar->exportStartFile().getFullPathName(),
                   SpecialFolders::getDesktopFolder().getChildFile (c.exportName).getFullPathName()) << c.stored;
        // The save window is hidden so the next case opens it afresh.
        e.bar->saveWindow->setVisible (false);
    }
}

TEST_F (PresetDialogs, ImportAndExportButtonsHideTheirDialogBeforeTheChooser)
{
    // Each button must hide the import/export window by the time its chooser exists, so the test
    // waits for the chooser and then checks the window.
    for (auto* which : { "Import", "Export" })
    {
        e.bar->showImportExportDialog();
        auto* popup = dynamic_cast<ImportExportPopup*> (e.bar->importExportWindow->getContentComponent());
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (popup->messageLabel.getText(), "Import or export a preset");

        auto& button = juce::String (which) == "Import" ? popup->importButton : popup->exportButton;
        EXPECT_EQ (button.getButtonText(), which);
        button.triggerClick();
        pumpMessagesUntil ([&] { return e.bar->fileChooser != nullptr; });

        EXPECT_FALSE (e.bar->importExportWindow->isVisible()) << which;
        EXPECT_NE (e.bar->fileChooser, nullptr) << which;
        e.bar->fileChooser.reset();   // as a cancelled chooser leaves things
    }

    EXPECT_EQ (e.bar->currentPresetName, "Pad");
}
