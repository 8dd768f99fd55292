/*
 * Runs the save and rename dialog: prepareForSave or prepareForRename sets dialogMode, the prompt
 * and the prefilled name, and each edit enables the confirm button only for a name that trims to
 * something. confirmClicked checks the name against the allowed names, the protected list and
 * existing files before asking PresetManager to save or rename. A refusal replaces the prompt and
 * disables the button; a delayed callback restores both only if the dialog is still in the mode it
 * refused in. The window hands keyboard focus to the name field whenever it shows or gains focus.
 */
#include "presets/SavePresetPopup.h"

#include "platform/PopupFocus.h"
#include "presets/PresetManager.h"
#include "presets/RefusalText.h"

namespace
{
    /** Strips the characters names may not hold from typed or pasted text and keeps the
        whole name to maxLength characters (a selection counts as already replaced). */
    class DisallowedCharacterRestriction : public juce::TextEditor::InputFilter
    {
    public:
        DisallowedCharacterRestriction (const juce::String& characters, int maximumLength)
            : disallowedCharacters (characters), maxLength (maximumLength) {}

        // Room left is maxLength minus the characters that survive the paste: with 40 allowed, 38
        // typed and 5 selected, at most 7 new characters get through.
        juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override
        {
            auto t = newInput.removeCharacters (disallowedCharacters);

            // A maxLength of zero or less sets no length limit.
            if (maxLength > 0)
                t = t.substring (0, juce::jmax (0, maxLength - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength())));

            return t;
        }

    private:
        juce::String disallowedCharacters;
        int maxLength = 0;
    };
}

SavePresetPopup::SavePresetPopup (PresetManager& bar)
    : presetManager (bar)
{
    addAndMakeVisible (nameLabel);
    nameLabel.setJustificationType (juce::Justification::centred);

    addAndMakeVisible (nameEditor);
    // Passing true hands the filter's ownership to the editor.
    nameEditor.setInputFilter (new DisallowedCharacterRestriction (disallowedPresetNameChars, 40), true);
    nameEditor.onTextChange = [this] { updateSaveButtonState(); };

    addAndMakeVisible (confirmButton);
    confirmButton.setEnabled (false);
    confirmButton.onClick = [this] { confirmClicked(); };

    addAndMakeVisible (cancelButton);
    cancelButton.onClick = [this] { hideWindow(); };

    setSize (280, 130);
}

void SavePresetPopup::resized()
{
    const auto w = getWidth();
    // Rows stack from the top: label 6 to 36, editor 40 to 68, buttons 88 to 113, inside the 130
    // high popup.
    nameLabel.setBounds (16, 6, w - 32, 30);
    nameEditor.setBounds (16, nameLabel.getBottom() + 4, w - 32, 28);
    cancelButton.setBounds (16, nameEditor.getBottom() + 20, 100, 25);
    confirmButton.setBounds (w - 116, cancelButton.getY(), 100, 25);
}

//==============================================================================
void SavePresetPopup::resetToSaveMode()
{
    dialogMode = 0;
    nameLabel.setText ("Preset Name", juce::dontSendNotification);
    confirmButton.setButtonText ("Save");
    updateSaveButtonState();
}

void SavePresetPopup::prepareForSave (const juce::String& name)
{
    resetToSaveMode();
    // Quietly: a change message would, once the message thread ran, put this name back over
    // whatever was typed in the meantime. The Save button is updated here instead.
    nameEditor.setText (name, false);
    // Needed because the quiet setText fires no onTextChange.
    updateSaveButtonState();
}

void SavePresetPopup::prepareForRename (const juce::String& oldName)
{
    resetToSaveMode();
    dialogMode = 1;
    oldPresetName = oldName;
    nameLabel.setText ("Rename " + quotedPresetName (oldName) + "?", juce::dontSendNotification);
    nameEditor.setText (oldName, false);   // quietly, as in prepareForSave
    confirmButton.setButtonText ("Rename");
    updateSaveButtonState();
}

void SavePresetPopup::updateSaveButtonState()
{
    confirmButton.setEnabled (trimPresetNameBlanks (nameEditor.getText()).isNotEmpty());
}

//==============================================================================
void SavePresetPopup::confirmClicked()
{
    const auto name = trimPresetNameBlanks (nameEditor.getText());

    // restoreAfterError enables the button whatever the text holds, so an empty name can still
    // reach here.
    if (name.isEmpty())
        return;

    // Prefilled and pasted names bypass the input filter; none may leave the presets folder.
    if (! isAllowedPresetName (name))
    {
        showRefusal (refusalText (nameLabel, name, " is not allowed"));
        return;
    }

    if (dialogMode == 1)
    {
        performRename (name);
        return;
    }

    presetManager.loadProtectedList();   // another instance may have protected it meanwhile

    if (presetManager.isProtected (name))
    {
        showError (name, true);
        return;
    }

    // Saving over the current preset is allowed unless it is an unsaved import: current "Pad"
    // saved again as "Pad" skips the file check below.
    const auto overwritesCurrent = name == presetManager.currentPresetName && ! presetManager.isUnsavedImport;

    if (! overwritesCurrent && PresetManager::getPresetFile (name).existsAsFile())
    {
        showError (name, false);
        return;
    }

    // A failed save leaves the window open with the refusal showing.
    if (! presetManager.savePreset (name))
    {
        showRefusal (refusalText (nameLabel, name, " could not be saved"));
        return;
    }

    hideWindow();
}

void SavePresetPopup::performRename (const juce::String& newName)
{
    // An unchanged name renames nothing and just closes.
    if (newName == oldPresetName)
    {
        hideWindow();
        return;
    }

    const auto target = PresetManager::getPresetFile (newName);

    // A case-only change skips the protected and existence checks, since the target may be the old
    // file itself; wouldReplaceAnotherFile decides that case instead.
    if (newName.compareIgnoreCase (oldPresetName) != 0)
    {
        presetManager.loadProtectedList();

        if (presetManager.isProtected (newName))
        {
            showError (newName, true);
            return;
        }

        if (target.existsAsFile())
        {
            showError (newName, false);
            return;
        }
    }
    else if (wouldReplaceAnotherFile (PresetManager::getPresetFile (oldPresetName), target))
    {
        // Names differing in letter case alone are two files here; never replace the other one.
        showError (newName, false);
        return;
    }

    presetManager.renamePreset (oldPresetName, newName);

    hideWindow();
}

void SavePresetPopup::showError (const juce::String& name, bool isProtected)
{
    // The protected message names no preset, so it needs no fitting to the label.
    showRefusal (isProtected ? juce::String ("Preset is currently protected") : refusalText (nameLabel, name, " already exists"));
}

void SavePresetPopup::showRefusal (const juce::String& text)
{
    // Captured so the delayed restore can tell whether prepareForSave or prepareForRename switched
    // the mode meanwhile.
    const auto mode = dialogMode;
    nameLabel.setText (text, juce::dontSendNotification);
    confirmButton.setEnabled (false);

    // The SafePointer turns null if the popup is deleted before the delay ends, so the callback
    // then does nothing.
    juce::Component::SafePointer<SavePresetPopup> popup (this);
    juce::Timer::callAfterDelay (refusalMilliseconds, [popup, mode]
    {
        if (popup != nullptr)
            popup->restoreAfterError (mode);
    });
}

void SavePresetPopup::restoreAfterError (int mode)
{
    // A mode switch has already put up its own prompt, which must not be overwritten.
    if (dialogMode != mode)
        return;

    nameLabel.setText (mode == 1 ? "Rename " + quotedPresetName (oldPresetName) + "?" : juce::String ("Preset Name"),
                       juce::dontSendNotification);
    confirmButton.setEnabled (true);
}

void SavePresetPopup::hideWindow()
{
    // The window is only hidden, so the popup and its fields stay for the next showing.
    if (presetManager.saveWindow != nullptr)
        presetManager.saveWindow->setVisible (false);
}

//==============================================================================
void SavePresetWindow::visibilityChanged()
{
    HidingWindow::visibilityChanged();

    if (isVisible())
        focusOnceShown (*this);
}

void SavePresetWindow::focusGained (FocusChangeType cause)
{
    HidingWindow::focusGained (cause);

    // The cast yields null for any other content, and then no field is focused.
    if (auto* popup = dynamic_cast<SavePresetPopup*> (getContentComponent()))
        popup->nameEditor.grabKeyboardFocus();
}

std::unique_ptr<SavePresetWindow> makeSavePresetWindow (PresetManager& bar)
{
    return makePresetDialogWindow<SavePresetWindow> ("Save Preset", std::make_unique<SavePresetPopup> (bar));
}
