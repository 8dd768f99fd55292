/*
 * Builds three small preset dialogs, for delete, initialize and import/export. Each is a message
 * label above two buttons, placed by the shared helpers. The buttons act through the PresetManager
 * and close a dialog by hiding the window the manager keeps for it, rather than destroying it. The
 * import/export dialog can also show a refusal in place of its prompt for a while.
 */
#include "presets/PresetDialogs.h"

#include "presets/PresetManager.h"
#include "presets/RefusalText.h"

namespace
{
    template <typename WindowType>
    void hide (std::unique_ptr<WindowType>& window)
    {
        // Hides rather than destroys, so the window stays with the manager; a missing window is
        // ignored.
        if (window != nullptr)
            window->setVisible (false);
    }

    void setUpMessage (juce::Component& popup, juce::Label& label, const juce::String& text)
    {
        popup.addAndMakeVisible (label);
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
    }

    /** The message on top, a button at each end of the row below it. */
    void layOut (juce::Component& popup, juce::Label& label, juce::Button& left, juce::Button& right, int gap)
    {
        const auto w = popup.getWidth();
        // In a 260 px dialog the buttons sit at x 16 and 144, each 100 wide, so both keep 16 px
        // from the edges. With a gap of 20 they start at y = 16 + 24 + 20 = 60.
        label.setBounds (16, 16, w - 32, 24);
        const auto y = label.getBottom() + gap;
        left.setBounds (16, y, 100, 25);
        right.setBounds (w - 116, y, 100, 25);
    }

    constexpr const char* importExportPrompt = "Import or export a preset";
}

//==============================================================================
DeletePresetPopup::DeletePresetPopup (PresetManager& bar, const juce::String& name, std::function<void()> onDeletedToUse)
    : presetManager (bar), presetName (name), onDeleted (std::move (onDeletedToUse))
{
    setUpMessage (*this, messageLabel, "Delete " + quotedPresetName (presetName) + "?");

    addAndMakeVisible (cancelButton);
    cancelButton.onClick = [this] { hide (presetManager.deleteWindow); };
    addAndMakeVisible (deleteButton);
    deleteButton.onClick = [this] { deleteClicked(); };

    setSize (260, 90);
}

void DeletePresetPopup::resized()
{
    layOut (*this, messageLabel, cancelButton, deleteButton, 20);
}

void DeletePresetPopup::deleteClicked()
{
    // A preset that was not deleted (protected by now, or the file system refused) must not
    // vanish from the list as if it had been.
    if (presetManager.deletePreset (presetName) && onDeleted != nullptr)
        onDeleted();

    // The dialog closes whether or not the deletion succeeded.
    hide (presetManager.deleteWindow);
}

//==============================================================================
InitPresetPopup::InitPresetPopup (PresetManager& bar)
    : presetManager (bar)
{
    // With no current preset, the prompt names the init preset rather than quoting an empty name.
    const auto name = bar.currentPresetName.isEmpty() ? initPresetName : bar.currentPresetName;
    setUpMessage (*this, messageLabel, "Initialize " + quotedPresetName (name) + "?");

    addAndMakeVisible (cancelButton);
    cancelButton.onClick = [this] { hide (presetManager.initWindow); };
    addAndMakeVisible (initializeButton);
    initializeButton.onClick = [this]
    {
        // Initializes first, then hides the window.
        presetManager.initPreset();
        hide (presetManager.initWindow);
    };

    setSize (260, 90);
}

void InitPresetPopup::resized()
{
    layOut (*this, messageLabel, cancelButton, initializeButton, 16);
}

//==============================================================================
ImportExportPopup::ImportExportPopup (PresetManager& bar)
    : presetManager (bar)
{
    setUpMessage (*this, messageLabel, importExportPrompt);

    addAndMakeVisible (importButton);
    importButton.onClick = [this]
    {
        auto& manager = presetManager;
        // The dialog is hidden before the manager's import starts; export below does the same.
        hide (manager.importExportWindow);
        manager.importPreset();
    };
    addAndMakeVisible (exportButton);
    exportButton.onClick = [this]
    {
        auto& manager = presetManager;
        hide (manager.importExportWindow);
        manager.exportPreset();
    };

    setSize (260, 90);
}

void ImportExportPopup::resized()
{
    layOut (*this, messageLabel, importButton, exportButton, 16);
}

void ImportExportPopup::showRefusal (const juce::String& name, const juce::String& reason)
{
    // The refusal replaces the prompt in the same label. After dialogRefusalMilliseconds the
    // prompt returns, unless the popup has been destroyed by then, which the guarded pointer
    // checks.
    messageLabel.setText (refusalText (messageLabel, name, reason), juce::dontSendNotification);

    juce::Component::SafePointer<ImportExportPopup> popup (this);
    juce::Timer::callAfterDelay (dialogRefusalMilliseconds, [popup]
    {
        if (popup != nullptr)
            popup->messageLabel.setText (importExportPrompt, juce::dontSendNotification);
    });
}
