#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/OwnedFileChooser.h"
#include "presets/ClickableLabel.h"
#include "presets/PresetDialogWindow.h"
#include "presets/PresetStorage.h"

class Torvin_HalcyraAudioProcessor;
class SavePresetWindow;
class InitPresetWindow;
class DeletePresetWindow;
class ImportExportWindow;
class SavePresetPopup;

/** The preset bar: Save, Load, Init and Imp/Exp buttons and the current preset's name.
    It owns the preset dialogs and carries out every preset operation against its processor
    and the preset files. Message thread only.

    The operations that write or apply something return whether they did, so that a dialog
    never reports a failure as a success; nothing else is reported. */
class PresetManager : public juce::Component
{
public:
    explicit PresetManager (Torvin_HalcyraAudioProcessor& processorToUse);
    ~PresetManager() override;

    void resized() override;

    //==============================================================================
    /** Called after every save, load, init and import that changed the sound or its name. */
    std::function<void()> onPresetChanged;

    juce::StringArray protectedPresetNames;
    Torvin_HalcyraAudioProcessor* processor = nullptr;

    juce::TextButton saveButton { "Save" }, loadButton { "Load" }, initButton { "Init" }, importExportButton { "Imp/Exp" };
    ClickableLabel presetNameLabel;

    std::unique_ptr<SavePresetWindow> saveWindow;
    std::unique_ptr<InitPresetWindow> initWindow;
    std::unique_ptr<DeletePresetWindow> deleteWindow;
    std::unique_ptr<ImportExportWindow> importExportWindow;
    juce::Component::SafePointer<juce::CallOutBox> presetListCallOut;
    /** The last chooser launched; it says itself whether it is still open. */
    std::unique_ptr<OwnedFileChooser> fileChooser;

    juce::String currentPresetName;
    bool isUnsavedImport = false;
    /** The restore (the processor's statesRestored count) whose name the bar shows; the
        editor's controls follow the same one. A newer count is a restore still to show. */
    std::uint32_t restoreShown = 0;

    //==============================================================================
    // Storage (PresetStorage.cpp). The three paths are invalid Files when there is no
    // application-data folder or the name is not allowed.
    static juce::File getPresetsFolder();
    static juce::File getPresetFile (const juce::String& name);
    static juce::File getProtectedListFile();

    void loadProtectedList();
    bool saveProtectedList();
    bool isProtected (const juce::String& name) const;
    void protectPreset (const juce::String& name);
    void unprotectPreset (const juce::String& name);

    //==============================================================================
    // Operations (PresetOperations.cpp).
    bool savePreset (const juce::String& name);
    bool loadPreset (const juce::String& name);
    bool initPreset();
    bool renamePreset (const juce::String& oldName, const juce::String& newName);
    bool deletePreset (const juce::String& name);
    void importPreset();
    void exportPreset();
    /** The file the export chooser starts on: the current name on the desktop, else "Untitled". */
    juce::File exportStartFile() const;
    void importChosenFile (const OwnedFileChooser& chooser);
    void exportToChosenFile (const OwnedFileChooser& chooser);
    /** The work of the two chooser callbacks, given the chosen file. */
    bool importFile (const juce::File& file);
    bool exportToFile (const juce::File& file);

    void setCurrentPresetName (const juce::String& name);
    void updateNameLabel();
    /** Takes the processor's stored name as the current preset, as a newly opened bar does
        after a restore, as the name of restore: the statesRestored count, read before the
        name. Writes nothing. */
    void showStoredName (std::uint32_t restore);

    //==============================================================================
    // Dialogs and the list.
    void showSaveDialog();
    void showRenameDialog (const juce::String& name);
    void showDeleteDialog (const juce::String& name, std::function<void()> onDeleted);
    void showPresetList();
    void showInitDialog();
    void showImportExportDialog();

    /** Whether a dialog, the preset list or a file chooser is open. */
    bool isShowingPopup() const;
    /** Hides the dialogs and closes the preset list; an open file chooser is cancelled, as
        nothing would show it again. The user opens each again. Writes nothing. */
    void hidePopups();

private:
    /** Applies a state block, named name, as the restore the bar shows; false when the
        processor rejected it and changed nothing. */
    bool applyStateBlock (const void* data, size_t size, const juce::String& name);
    /** Sets the current name, and the processor's saved name as the name of restore (a
        statesRestored count) unless a later restore has landed since. */
    void takeName (const juce::String& name, std::uint32_t restore);
    void showSaveWindow (const juce::String& title, const std::function<void (SavePresetPopup&)>& prepare);
    /** Opens the import/export dialog again, saying why the file of that name was not imported. */
    void showImportRefusal (const juce::String& name, const juce::String& reason);
    /** Shows a chooser as fileChooser; done gets it once the user has chosen or cancelled. */
    void launchFileChooser (std::unique_ptr<OwnedFileChooser> chooser, int chooserFlags,
                            std::function<void (const OwnedFileChooser&)> done);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
