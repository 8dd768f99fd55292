// Keeping the editor in step with the processor: the 33 ms refresh, the knobs'
// "default" and "reset" values, and the refresh after a preset change.
#include "editor/PluginEditor.h"

#include "editor/EditorTexts.h"
#include "editor/controls/QuietSwitch.h"
#include "engine/StoredSettings.h"

#include <cmath>

namespace
{
    void show (juce::Slider& slider, double value)    { slider.setValue (value, juce::dontSendNotification); }
    void select (juce::ComboBox& box, int id)         { box.setSelectedId (id, juce::dontSendNotification); }
    double valueOf (const juce::AudioParameterFloat* p) { return (double) p->get(); }

    /** The stretch ratio as the formant slider shows it, in semitones. */
    double formantSemitones (const juce::AudioParameterFloat* stretch)
    {
        return 12.0 * (double) std::log2 (stretch->get());
    }
}

void Torvin_HalcyraAudioProcessorEditor::timerCallback()
{
    hidePopupsWhileHostWindowHidden();

    // A state restored underneath (a host's restore) is shown as a newly opened editor would
    // show it: the bar's name and the knobs' defaults too, not only the values. The count is
    // taken once, before anything is read: a restore landing after it is then one this tick
    // has not shown, and the next tick shows all of it, name and knobs alike.
    const auto restore = audioProcessor.statesRestored.load();
    if (restore != presetManager.restoreShown)
    {
        presetManager.showStoredName (restore);
        refreshFromProcessor();
        return;
    }

    showProcessor();
}

void Torvin_HalcyraAudioProcessorEditor::showProcessor()
{
    auto& p = audioProcessor;

    show (attackSlider, valueOf (p.attackParam));
    show (releaseSlider, valueOf (p.releaseParam));
    show (oscVolSlider, valueOf (p.oscVolParam));
    show (lowCutSlider, valueOf (p.lowCutParam));
    show (highCutSlider, valueOf (p.highCutParam));
    show (airSlider, valueOf (p.airParam));
    show (overallVolSlider, valueOf (p.overallVolParam));
    show (vowelSlider, 800.0 - valueOf (p.vowelPosParam));
    show (lfoAmountSlider, valueOf (p.lfoAmountParam));
    show (lfoRateSlider, valueOf (p.lfoRateParam));
    show (detuneSlider, valueOf (p.detuneParam));
    show (tuneSlider, p.tune.load() * 100.0);
    show (spreadSlider, valueOf (p.spreadParam));
    show (glideSlider, valueOf (p.glideParam));

    select (voiceModeBox, p.unisonVoicesNum.load());
    glideEnabled = voiceModeBox.getSelectedId() != 9;
    QuietSwitch::setEnabled (glideSlider, glideEnabled);
    glideSlider.legato = p.isGlideLegato.load();

    show (velocityAmountSlider, p.velocitySensitivityAmount.load() * 100.0);

    for (auto route : { modWheelRoute(), aftertouchRoute() })
        for (int id : { ModulationAmount::vowelDestination, ModulationAmount::lfoDestination })
            *amountForDestination (route.firstEntry, id) = route.shownAmount (id);

    // A NaN counts as a wheel away from 0.
    modWheelOnLabel.setVisible (! (p.modWheelValue.load() == 0.0f));

    select (modSourceBox, p.modSourceSelection.load());
    select (modWheelDestBox, p.MwDestSelection.load());
    select (aftertouchDestBox, p.AtDestSelection.load());

    // A restored destination the boxes don't offer has no amount: its slider rests at 0, as in a newly opened editor.
    for (auto route : { modWheelRoute(), aftertouchRoute() })
    {
        const auto* amount = amountForDestination (route.firstEntry, route.destinationBox.getSelectedId());
        show (route.amountSlider, amount != nullptr ? *amount : 0.0);
    }

    select (pitchBendRangeBox, p.pbRange.load() + 1);
    select (pitchBendDestBox, p.PbDestSelection.load());
    select (formantBendRangeBox, p.pbFormantRange.load() + 1);

    show (formantSlider, formantSemitones (p.formantStretchParam));

    // A restore or automation can change anything underneath: the panel, the letters and the
    // pop-ups show it as a newly opened editor would. All of it only reads the processor.
    updateModulationControls();
    updateVowelLabels();

    if (formantEditorWindow != nullptr)
        formantEditorWindow->panel.syncFromProcessor();

    if (lfoSettingsWindow != nullptr)
        lfoSettingsWindow->settings.syncFromProcessor();
}

void Torvin_HalcyraAudioProcessorEditor::updateSliderDefaults()
{
    auto& p = audioProcessor;
    const std::pair<ResettableSlider*, const juce::AudioParameterFloat*> knobs[] = {
        { &attackSlider, p.attackParam },   { &releaseSlider, p.releaseParam }, { &oscVolSlider, p.oscVolParam },
        { &airSlider, p.airParam },         { &overallVolSlider, p.overallVolParam },
        { &lowCutSlider, p.lowCutParam },   { &highCutSlider, p.highCutParam },
        { &lfoAmountSlider, p.lfoAmountParam }, { &lfoRateSlider, p.lfoRateParam },
        { &detuneSlider, p.detuneParam },   { &spreadSlider, p.spreadParam },   { &glideSlider, p.glideParam },
    };

    for (auto& [slider, parameter] : knobs)
        slider->defaultValue = valueOf (parameter);

    vowelSlider.defaultValue = 800.0 - valueOf (p.vowelPosParam);
    tuneSlider.defaultValue = p.tune.load() * 100.0;
    velocityAmountSlider.defaultValue = p.velocitySensitivityAmount.load() * 100.0;
    for (auto route : { modWheelRoute(), aftertouchRoute() })
        route.amountSlider.defaultValue = route.shownAmount (route.selection.load());
    formantSlider.defaultValue = formantSemitones (p.formantStretchParam);
}

void Torvin_HalcyraAudioProcessorEditor::setSliderResetValues()
{
    // The processor's factory values, in the knobs' own units.
    using P = Torvin_HalcyraAudioProcessor;
    const auto factory = [] (auto setting) { return (double) StoredSettings::factoryValue (setting); };

    const std::pair<ResettableSlider*, juce::AudioParameterFloat* P::*> parameterKnobs[] = {
        { &attackSlider, &P::attackParam },         { &releaseSlider, &P::releaseParam },
        { &oscVolSlider, &P::oscVolParam },         { &airSlider, &P::airParam },
        { &overallVolSlider, &P::overallVolParam }, { &lowCutSlider, &P::lowCutParam },
        { &highCutSlider, &P::highCutParam },       { &lfoAmountSlider, &P::lfoAmountParam },
        { &lfoRateSlider, &P::lfoRateParam },       { &detuneSlider, &P::detuneParam },
        { &spreadSlider, &P::spreadParam },         { &glideSlider, &P::glideParam },
    };

    for (auto& [slider, parameter] : parameterKnobs)
        slider->resetValue = factory (parameter);

    vowelSlider.resetValue = 800.0 - factory (&P::vowelPosParam);
    tuneSlider.resetValue = factory (&P::tune) * 100.0;
    velocityAmountSlider.resetValue = factory (&P::velocitySensitivityAmount) * 100.0;
    // Both amount knobs start on their vowel amounts.
    constexpr int vowel = ModulationAmount::vowelDestination;
    modWheelAmountSlider.resetValue = ModulationAmount::shown (vowel, StoredSettings::factoryValue (&P::mwVowelAmt));
    aftertouchAmountSlider.resetValue = ModulationAmount::shown (vowel, StoredSettings::factoryValue (&P::atVowelAmt));
    formantSlider.resetValue = 12.0 * std::log2 (factory (&P::formantStretchParam));
}

//==============================================================================
void Torvin_HalcyraAudioProcessorEditor::refreshFromProcessor()
{
    updateSliderDefaults();
    // Brings the hidden windows along too, so they are right when shown again.
    showProcessor();

    if (formantEditorWindow != nullptr)
        formantEditorWindow->panel.clearApplyToAll();
}

void Torvin_HalcyraAudioProcessorEditor::updateVowelLabels()
{
    for (size_t i = 0; i < vowelLabels.size(); ++i)
    {
        // The processor keeps every entry of the order within 0 to 4.
        const int vowel = audioProcessor.vowelOrder[i].load();
        // Compared first: every tick relabels, and an unchanged letter costs no new string.
        if (vowelLabels[i].getText() != EditorTexts::vowelLetters[vowel])
            vowelLabels[i].setText (EditorTexts::vowelLetters[vowel], juce::dontSendNotification);
        vowelLabels[i].setJustificationType (juce::Justification::centred);
    }
}
