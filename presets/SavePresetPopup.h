#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "presets/PresetDialogWindow.h"
#include "presets/RefusalText.h"

class PresetManager;

/** The dialog that names a preset to save, or gives a preset a new name. A refusal shows
    in its label for 1,400 ms while the window stays open. */
class SavePresetPopup : public juce::Component
{
public:
    explicit SavePresetPopup (PresetManager& bar);

    void resized() override;

    void resetToSaveMode();
    void prepareForSave (const juce::String& name);
    void prepareForRename (const juce::String& oldName);
    void updateSaveButtonState();
    void confirmClicked();
    void performRename (const juce::String& newName);
    void showError (const juce::String& name, bool isProtected);
    /** Shows any refusal text for 1,400 ms, then the prompt of the mode it was shown in. */
    void showRefusal (const juce::String& text);
    void restoreAfterError (int mode);

    PresetManager& presetManager;
    juce::Label nameLabel { {}, "Preset Name" };
    juce::TextEditor nameEditor;
    juce::TextButton confirmButton { "Save" }, cancelButton { "Cancel" };
    int dialogMode = 0;   // 0 save, 1 rename
    juce::String oldPresetName;

    static constexpr int refusalMilliseconds = dialogRefusalMilliseconds;

private:
    void hideWindow();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetPopup)
};

/** The save dialog's window: once it shows, the keys typed go to the name field, without a
    click into it first. */
class SavePresetWindow : public HidingWindow
{
public:
    using HidingWindow::HidingWindow;

    void visibilityChanged() override;
    /** Whatever gives the window the focus gives it to the name field. */
    void focusGained (FocusChangeType cause) override;
};

/** The save window, built, placed and shown, with a SavePresetPopup for bar as its content. */
std::unique_ptr<SavePresetWindow> makeSavePresetWindow (PresetManager& bar);
