// What the editor's controls do: writes into the processor, and the pop-up windows and web link.
#include "editor/PluginEditor.h"

#include "editor/EditorTexts.h"
#include "editor/controls/QuietSwitch.h"
#include "platform/OwnerWindow.h"
#include "platform/PopupPlacement.h"

// The parameter's own range turns the knob's units into the 0-to-1 value the host sees.
// setValueNotifyingHost lets the host record the move as automation.
void Torvin_HalcyraAudioProcessorEditor::writeParameter (juce::AudioParameterFloat* parameter, double value)
{
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
}

void Torvin_HalcyraAudioProcessorEditor::onVoiceModeChanged()
{
    // The selected id is written unchanged as the voice count. Id 9 stands for Poly.
    const int id = voiceModeBox.getSelectedId();
    audioProcessor.unisonVoicesNum = id;

    // Poly leaves the held notes alone; every stacked mode starts from a clean stack.
    glideEnabled = id != 9;

    // Switching into a stacked mode clears the held-note stack and flags a voice reset. The first
    // note after the switch then starts fresh voices instead of carrying on from notes held
    // earlier.
    if (glideEnabled)
    {
        audioProcessor.clearNoteStack();
        audioProcessor.resetVoicesOnNextNote = true;
    }

    // Only the enabled state changes; the glide value stays. showProcessor repeats this on every
    // tick.
    QuietSwitch::setEnabled (glideSlider, glideEnabled);
}

void Torvin_HalcyraAudioProcessorEditor::onVowelSliderChanged()
{
    // The slider shows 800 minus the position, and the int cast truncates. For example, a slider
    // value of 300.7 gives 499.3, truncated to 499, and the parameter gets 499 / 800 = 0.62375.
    const int position = (int) (800.0 - vowelSlider.getValue());
    audioProcessor.vowelPosParam->setValueNotifyingHost ((float) position / 800.0f);

    // An opened formant editor follows at once rather than on the next tick, even while it is
    // hidden.
    if (formantEditorWindow != nullptr)
        formantEditorWindow->panel.setVowelPosition (position);
}

//==============================================================================
double* Torvin_HalcyraAudioProcessorEditor::amountForDestination (int firstEntry, int destinationId) noexcept
{
    // Only "Vowel" (1) and "LFO Amt" (2) have an entry; a restored state may name any id.
    if (destinationId != ModulationAmount::vowelDestination && destinationId != ModulationAmount::lfoDestination)
        return nullptr;

    // For example, aftertouch (firstEntry 2) with "LFO Amt" (2) gives entry 3, the A. Touch -> LFO
    // Amt amount.
    return &modAmountByDestination[(size_t) (firstEntry + destinationId - 1)];
}

void Torvin_HalcyraAudioProcessorEditor::onAmountDestinationChanged (ModRoute route)
{
    // Only shows the amount stored for the new destination; nothing is written.
    const int id = route.destinationBox.getSelectedId();

    if (auto* amount = amountForDestination (route.firstEntry, id))
        route.amountSlider.setValue (*amount, juce::dontSendNotification);

    // selection is the processor's own atomic, so the new destination takes effect even if the
    // amount is never touched.
    route.selection = id;
    // A double-click reset now goes back to the amount stored for the new destination.
    route.amountSlider.defaultValue = route.shownAmount (id);
}

void Torvin_HalcyraAudioProcessorEditor::onAmountChanged (ModRoute route)
{
    const int id = route.destinationBox.getSelectedId();
    const double value = route.amountSlider.getValue();

    // The editor's percent copy and the processor's stored value are written together. A
    // destination the boxes don't offer changes neither.
    if (auto* amount = amountForDestination (route.firstEntry, id))
    {
        *amount = value;
        route.amountFor (id) = ModulationAmount::stored (id, value);
    }
}

Torvin_HalcyraAudioProcessorEditor::ModRoute Torvin_HalcyraAudioProcessorEditor::modWheelRoute() noexcept
{
    // The mod wheel owns entries 0 and 1 of modAmountByDestination.
    return { modWheelDestBox, modWheelAmountSlider, 0, audioProcessor.MwDestSelection,
             audioProcessor.mwVowelAmt, audioProcessor.mwLfoAmt };
}

Torvin_HalcyraAudioProcessorEditor::ModRoute Torvin_HalcyraAudioProcessorEditor::aftertouchRoute() noexcept
{
    // Aftertouch owns entries 2 and 3.
    return { aftertouchDestBox, aftertouchAmountSlider, 2, audioProcessor.AtDestSelection,
             audioProcessor.atVowelAmt, audioProcessor.atLfoAmt };
}

//==============================================================================
void Torvin_HalcyraAudioProcessorEditor::openMakerWebsite()
{
    juce::URL (EditorTexts::makerSiteUrl).launchInDefaultBrowser();
}

void Torvin_HalcyraAudioProcessorEditor::openLfoSettings()
{
    // The window is built once and kept. Later opens reuse it wherever it was left.
    if (lfoSettingsWindow == nullptr)
    {
        lfoSettingsWindow = makeLfoSettingsWindow (audioProcessor);

        // Left edge under the button's, 4 px below it.
        const auto button = screenBoundsOf (lfoSettingsButton);
        const auto wanted = lfoSettingsWindow->getBounds().withPosition (button.getX(), button.getBottom() + 4);
        lfoSettingsWindow->showAt (placePopupWindow (*lfoSettingsWindow, wanted, *this), this);
    }
    else
    {
        lfoSettingsWindow->showAgain (this);
    }
}

void Torvin_HalcyraAudioProcessorEditor::openFormantEditor()
{
    if (formantEditorWindow == nullptr)
    {
        formantEditorWindow = std::make_unique<DebugPanelWindow> (audioProcessor, vowelSlider);
        // Reordering vowels in the formant editor relabels the letters at once, without waiting
        // for the timer.
        formantEditorWindow->panel.onVowelOrderChanged = [this] { updateVowelLabels(); };

        // Centred under the button, 40 px below it.
        const auto button = screenBoundsOf (advancedButton);
        const int w = formantEditorWindow->getWidth(), h = formantEditorWindow->getHeight();
        // For example, a button at x 500 and 78 wide, with a 400 px window, gives x 500 + 39 - 200
        // = 339.
        const juce::Rectangle<int> wanted (button.getX() + button.getWidth() / 2 - w / 2, button.getBottom() + 40, w, h);
        formantEditorWindow->showAt (placePopupWindow (*formantEditorWindow, wanted, *this), this);
    }
    else
    {
        formantEditorWindow->showAgain (this);
    }

    // This runs on every open, whether the window is new or reused.
    formantEditorWindow->panel.clearApplyToAll();
}

void Torvin_HalcyraAudioProcessorEditor::hidePopupsWhileHostWindowHidden()
{
    auto shows = [] (const auto& window) { return window != nullptr && window->isVisible(); };

    // This cheap check comes first, so the owner-window query runs only while some pop-up is
    // showing.
    if (! (shows (lfoSettingsWindow) || shows (formantEditorWindow) || presetManager.isShowingPopup()))
        return;

    // A window the host has hidden would leave its pop-ups on screen, owned by nothing shown.
    if (! isOwnerWindowHidden (this))
        return;

    // Windows are hidden, not destroyed, so reopening brings back the same window and its state.
    if (lfoSettingsWindow != nullptr)
        lfoSettingsWindow->setVisible (false);

    if (formantEditorWindow != nullptr)
        formantEditorWindow->setVisible (false);

    presetManager.hidePopups();
}
