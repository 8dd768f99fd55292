/*
 * Gives tests reach into the editor and a ready-made editor to work on. InspectableEditor derives
 * from the editor and republishes its protected members with using-declarations, adding only
 * clickPanelButton, which waits for a click that arrives through the message loop. EditorFixture
 * builds a temporary HOME, a processor and an editor over it, in that order, since members are
 * constructed in declaration order and the editor needs the processor. It then pumps pending
 * messages, so each test starts after the editor's first deferred notifications. Tests reach the
 * editor through e and may reset editor early to close it.
 */
#pragma once

#include "editor/PluginEditor.h"

#include "MessagePump.h"
#include "ScopedHome.h"

#include <memory>

/** The editor with its parts in reach of the tests. */
struct InspectableEditor : public Torvin_HalcyraAudioProcessorEditor
{
    using Torvin_HalcyraAudioProcessorEditor::Torvin_HalcyraAudioProcessorEditor;

    using Torvin_HalcyraAudioProcessorEditor::timerCallback;
    using Torvin_HalcyraAudioProcessorEditor::updateModulationControls;
    using Torvin_HalcyraAudioProcessorEditor::mainAreaOffset;

    using Torvin_HalcyraAudioProcessorEditor::oscVolLabel;
    using Torvin_HalcyraAudioProcessorEditor::oscVolSlider;
    using Torvin_HalcyraAudioProcessorEditor::tuneSlider;
    using Torvin_HalcyraAudioProcessorEditor::tuneLabel;
    using Torvin_HalcyraAudioProcessorEditor::clipLabel;
    using Torvin_HalcyraAudioProcessorEditor::envHeaderLabel;
    using Torvin_HalcyraAudioProcessorEditor::attackSlider;
    using Torvin_HalcyraAudioProcessorEditor::attackLabel;
    using Torvin_HalcyraAudioProcessorEditor::releaseSlider;
    using Torvin_HalcyraAudioProcessorEditor::releaseLabel;
    using Torvin_HalcyraAudioProcessorEditor::lowCutSlider;
    using Torvin_HalcyraAudioProcessorEditor::lowCutLabel;
    using Torvin_HalcyraAudioProcessorEditor::vowelLabels;
    using Torvin_HalcyraAudioProcessorEditor::formantSlider;
    using Torvin_HalcyraAudioProcessorEditor::formantScaleLabels;
    using Torvin_HalcyraAudioProcessorEditor::formantLabel;
    using Torvin_HalcyraAudioProcessorEditor::highCutSlider;
    using Torvin_HalcyraAudioProcessorEditor::highCutLabel;
    using Torvin_HalcyraAudioProcessorEditor::airSlider;
    using Torvin_HalcyraAudioProcessorEditor::airLabel;
    using Torvin_HalcyraAudioProcessorEditor::overallVolSlider;
    using Torvin_HalcyraAudioProcessorEditor::overallVolLabel;
    using Torvin_HalcyraAudioProcessorEditor::detuneSlider;
    using Torvin_HalcyraAudioProcessorEditor::detuneLabel;
    using Torvin_HalcyraAudioProcessorEditor::spreadSlider;
    using Torvin_HalcyraAudioProcessorEditor::spreadLabel;
    using Torvin_HalcyraAudioProcessorEditor::voiceModeBox;
    using Torvin_HalcyraAudioProcessorEditor::glideSlider;
    using Torvin_HalcyraAudioProcessorEditor::glideLabel;
    using Torvin_HalcyraAudioProcessorEditor::pluginLookAndFeel;
    using Torvin_HalcyraAudioProcessorEditor::modSourceLabel;
    using Torvin_HalcyraAudioProcessorEditor::modSourceBox;
    using Torvin_HalcyraAudioProcessorEditor::modTitleLabel;
    using Torvin_HalcyraAudioProcessorEditor::modWheelOnLabel;
    using Torvin_HalcyraAudioProcessorEditor::modDestinationLabel;
    using Torvin_HalcyraAudioProcessorEditor::velocityDestBox;
    using Torvin_HalcyraAudioProcessorEditor::modWheelDestBox;
    using Torvin_HalcyraAudioProcessorEditor::aftertouchDestBox;
    using Torvin_HalcyraAudioProcessorEditor::pitchBendDestBox;
    using Torvin_HalcyraAudioProcessorEditor::modAmountLabel;
    using Torvin_HalcyraAudioProcessorEditor::velocityAmountSlider;
    using Torvin_HalcyraAudioProcessorEditor::modWheelAmountSlider;
    using Torvin_HalcyraAudioProcessorEditor::aftertouchAmountSlider;
    using Torvin_HalcyraAudioProcessorEditor::bendRangeLabel;
    using Torvin_HalcyraAudioProcessorEditor::pitchBendRangeBox;
    using Torvin_HalcyraAudioProcessorEditor::formantBendRangeBox;
    using Torvin_HalcyraAudioProcessorEditor::modAmountByDestination;
    using Torvin_HalcyraAudioProcessorEditor::rightPanelButton;
    using Torvin_HalcyraAudioProcessorEditor::detunePanelOpen;
    using Torvin_HalcyraAudioProcessorEditor::leftPanelButton;
    using Torvin_HalcyraAudioProcessorEditor::modPanelOpen;
    using Torvin_HalcyraAudioProcessorEditor::glideEnabled;
    using Torvin_HalcyraAudioProcessorEditor::vibratoLabel;
    using Torvin_HalcyraAudioProcessorEditor::lfoAmountSlider;
    using Torvin_HalcyraAudioProcessorEditor::lfoAmountLabel;
    using Torvin_HalcyraAudioProcessorEditor::lfoRateSlider;
    using Torvin_HalcyraAudioProcessorEditor::lfoRateLabel;
    using Torvin_HalcyraAudioProcessorEditor::lfoSettingsButton;
    using Torvin_HalcyraAudioProcessorEditor::versionLabel;
    using Torvin_HalcyraAudioProcessorEditor::clipLed;
    using Torvin_HalcyraAudioProcessorEditor::advancedButton;
    using Torvin_HalcyraAudioProcessorEditor::logoMakerLabel;
    using Torvin_HalcyraAudioProcessorEditor::logoProductLabel;
    using Torvin_HalcyraAudioProcessorEditor::webButton;
    using Torvin_HalcyraAudioProcessorEditor::webLabel;
    using Torvin_HalcyraAudioProcessorEditor::openLfoSettings;
    using Torvin_HalcyraAudioProcessorEditor::openFormantEditor;
    using Torvin_HalcyraAudioProcessorEditor::lfoSettingsWindow;
    using Torvin_HalcyraAudioProcessorEditor::formantEditorWindow;
    using Torvin_HalcyraAudioProcessorEditor::presetManager;

    /** Clicks a side-panel triangle as the mouse would, and waits for the click to arrive. */
    void clickPanelButton (juce::Button& button)
    {
        /* The toggle state before the click is the mark to wait for. */
        const bool before = button.getToggleState();
        /* triggerClick posts the click as a message, so the button's state and the editor's
           reaction change only once the loop delivers it. */
        button.triggerClick();
        /* Pumps until the toggle state differs from before, so the panel has opened or closed when
           this returns. */
        pumpMessagesUntil ([&] { return button.getToggleState() != before; });
    }
};

/** A processor with its editor open, after the editor's first deferred notifications,
    with a HOME of its own so that the preset bar never sees the user's presets. */
struct EditorFixture
{
    EditorFixture()
    {
        /* Delivers the messages the editor posted while being built, so a test's first check does
           not race them. */
        pumpPendingMessages();
    }

    ~EditorFixture()
    {
        /* The editor goes first, while the processor it was built on still exists; if a test has
           already reset it, this reset does nothing. */
        editor.reset();
    }

    /* Declared first, so it is built before the processor and editor and torn down after them,
       keeping the preset bar away from the user's own presets. */
    ScopedHome home;
    Torvin_HalcyraAudioProcessor processor;
    /* Constructed after processor, which it is given, because it is declared later. */
    std::unique_ptr<InspectableEditor> editor = std::make_unique<InspectableEditor> (processor);
    /* Bound once editor exists; it is valid only until a test resets editor. */
    InspectableEditor& e = *editor;
};
