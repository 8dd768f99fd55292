#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PresetManager;

/** The preset list shown in a call-out from the bar: a filter field, the preset names
    (padlocks on protected ones, the current one highlighted) and a hint strip.
    A left click loads a preset; a right click offers Rename, Delete and Protect/Unprotect. */
class LoadPresetContent : public juce::Component,
                          public juce::ListBoxModel
{
public:
    explicit LoadPresetContent (PresetManager& bar);

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

    void applyFilter();
    void showContextMenu (const juce::String& name);
    void handleContextMenuResult (int result, const juce::String& name, bool wasProtected);
    void removeDeletedName (const juce::String& name);
    void scrollToCurrentPreset();

    /** The bar goes away before the call-out it dismissed does; every use checks it is still there. */
    juce::Component::SafePointer<PresetManager> presetManager;
    juce::TextEditor filterEditor;
    juce::ListBox presetListBox { "presetListBox", this };
    juce::StringArray allPresetNames;
    juce::StringArray filteredPresetNames;

private:
    void dismissCallOut();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadPresetContent)
};
