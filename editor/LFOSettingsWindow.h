#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/HidingWindow.h"

#include "editor/lookandfeel/NoArrowComboBoxLookAndFeel.h"

#include <memory>

class Torvin_HalcyraAudioProcessor;
class LfoLookAndFeel;

/** The degree-sign suffix of the LFO phase read-out (" °"). */
extern const juce::String lfoPhaseSuffix;

/** The LFO options that have no room on the main editor: key reset and its phase, the
    LFO envelope and its times, and the three LFO destinations. Every control writes
    straight into the processor; the processor's members are the only state. */
class LFOSettings : public juce::Component
{
public:
    explicit LFOSettings (Torvin_HalcyraAudioProcessor& processor);
    ~LFOSettings() override;

    /** Sets every control from the processor without notifications. */
    void syncFromProcessor();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void setupEnvelopeKnob (juce::Slider& knob, juce::Label& label, const juce::String& text,
                            double maximum, double startValue);
    void drawLfoPreview (juce::Graphics& g, juce::Rectangle<int> area);
    void setEnvelopeKnobsEnabled (bool enabled);

    Torvin_HalcyraAudioProcessor& processor;
    NoArrowComboBoxLookAndFeel noArrowLookAndFeel;
    std::unique_ptr<LfoLookAndFeel> lfoLookAndFeel;
    juce::Image backgroundImage;

public:
    // The controls, public so that the editor and tests can reach them like a user would.
    juce::ToggleButton kbResetToggle { "KB Reset" };
    juce::Slider phaseSlider;
    juce::Label phaseLabel { {}, "Phase:" };
    juce::ToggleButton envelopeToggle { "Envelope" };
    juce::Slider lfoDelaySlider;
    juce::Label lfoDelayLabel;
    juce::Slider lfoAttackSlider;
    juce::Label lfoAttackLabel;
    juce::Slider lfoReleaseSlider;
    juce::Label lfoReleaseLabel;
    juce::ComboBox vowelDepthBox;
    juce::ComboBox formantDepthBox;
    juce::ToggleButton pitchToggle { "Pitch" };
    juce::ToggleButton vowelToggle { "Vowel" };
    juce::ToggleButton formantToggle { "Formant" };
    juce::Label destinationLabel { {}, "Destination:" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOSettings)
};

/** The "LFO Settings" pop-up: its close button only hides it. */
class LFOSettingsWindow : public HidingWindow
{
public:
    explicit LFOSettingsWindow (Torvin_HalcyraAudioProcessor& processor);

    LFOSettings settings;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOSettingsWindow)
};

/** A new LFO settings window, already visible; the caller places it and sets its owner. */
std::unique_ptr<LFOSettingsWindow> makeLfoSettingsWindow (Torvin_HalcyraAudioProcessor& processor);
