#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "presets/PresetDialogWindow.h"

class PresetManager;

/** Asks whether to delete one preset. */
class DeletePresetPopup : public juce::Component
{
public:
    DeletePresetPopup (PresetManager& bar, const juce::String& name, std::function<void()> onDeletedToUse);

    void resized() override;
    /** Deletes the preset unless it is protected by now; onDeleted runs only when it was deleted. */
    void deleteClicked();

    PresetManager& presetManager;
    juce::String presetName;
    std::function<void()> onDeleted;
    juce::Label messageLabel;
    juce::TextButton cancelButton { "Cancel" }, deleteButton { "Delete" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeletePresetPopup)
};

/** Asks whether to apply the init state. */
class InitPresetPopup : public juce::Component
{
public:
    explicit InitPresetPopup (PresetManager& bar);

    void resized() override;

    PresetManager& presetManager;
    juce::Label messageLabel;
    juce::TextButton cancelButton { "Cancel" }, initializeButton { "Initialize" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InitPresetPopup)
};

/** Offers importing a preset file or exporting the current sound to one. */
class ImportExportPopup : public juce::Component
{
public:
    explicit ImportExportPopup (PresetManager& bar);

    void resized() override;
    /** Says for 1,400 ms why the file named name was not imported, then asks again. */
    void showRefusal (const juce::String& name, const juce::String& reason);

    PresetManager& presetManager;
    juce::Label messageLabel;
    juce::TextButton importButton { "Import" }, exportButton { "Export" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportExportPopup)
};

//==============================================================================
// The dialogs' windows: their close buttons only hide them.
class DeletePresetWindow : public HidingWindow
{
public:
    using HidingWindow::HidingWindow;
};

class InitPresetWindow : public HidingWindow
{
public:
    using HidingWindow::HidingWindow;
};

class ImportExportWindow : public HidingWindow
{
public:
    using HidingWindow::HidingWindow;
};
