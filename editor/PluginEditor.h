#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

#include "editor/LFOSettingsWindow.h"
#include "editor/ModulationAmount.h"
#include "editor/controls/ClipIndicatorLED.h"
#include "editor/controls/GlideSlider.h"
#include "editor/controls/ResettableSlider.h"
#include "editor/controls/TrianglePanelButton.h"
#include "editor/lookandfeel/ComboBoxArrowLookAndFeel.h"
#include "editor/lookandfeel/ImageBackgroundLookAndFeel.h"
#include "editor/lookandfeel/PluginFontLookAndFeel.h"
#include "editor/lookandfeel/SocketedKnobLookAndFeel.h"
#include "engine/PluginProcessor.h"
#include "formant_editor/DebugPanelWindow.h"
#include "platform/XErrorFilter.h"
#include "presets/PresetManager.h"

/** The instrument's window: a fixed 770 x 360 main area and two 110 px side panels
    (modulation on the left, detune and spread on the right) that widen it when open.

    There are no parameter attachments: each control's callback writes the processor
    straight away, and a 33 ms timer puts every control back in step with the processor
    without notification, so automation, preset loads and state restores show up
    without echoing back. The member functions live in four files: construction
    (PluginEditor.cpp), layout and painting (PluginEditorLayout.cpp), the refresh
    (PluginEditorRefresh.cpp) and the handlers (PluginEditorHandlers.cpp).
*/
class Torvin_HalcyraAudioProcessorEditor : public juce::AudioProcessorEditor,
                                           public juce::Timer
{
public:
    explicit Torvin_HalcyraAudioProcessorEditor (Torvin_HalcyraAudioProcessor&);
    ~Torvin_HalcyraAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Brings every control and any pop-up window in line with the processor; the preset bar calls it. */
    void refreshFromProcessor();
    /** Relabels the vowel letters from the processor's vowel order; the formant editor calls it. */
    void updateVowelLabels();

    static constexpr int mainWidth = 770;
    static constexpr int panelWidth = 110;
    static constexpr int editorHeight = 360;

protected:
    void timerCallback() override;

    //============================================================================== construction
    void setupKnob (ResettableSlider& slider, juce::Label& label, const juce::String& caption,
                    double minimum, double maximum, double startValue,
                    const juce::String& suffix, int decimals);
    void setupAmountSlider (ResettableSlider& slider, double minimum);
    void setupLabels();
    void setupVowelAndFormantSliders();
    void setupModulationPanel();
    void setupComboBoxes();

    //============================================================================== layout and refresh
    /** The main area's x offset: 110 while the modulation panel is open. */
    int mainAreaOffset() const noexcept { return modPanelOpen ? panelWidth : 0; }
    int editorWidth() const noexcept;
    void placeLogoAndLink (int cx);
    void drawPanelImage (juce::Graphics& g, const juce::Image& image, int x);
    /** Shows the processor's values in every control and pop-up; the 33 ms tick. Writes nothing. */
    void showProcessor();
    void updateModulationControls();
    void updateSliderDefaults();
    void setSliderResetValues();
    void onModPanelToggled();
    void onDetunePanelToggled();

    //============================================================================== handlers
    /** Writes a knob's value into a host parameter, snapped to the parameter's own interval. */
    static void writeParameter (juce::AudioParameterFloat* parameter, double value);
    void onVoiceModeChanged();
    void onVowelSliderChanged();
    /** A source whose amount slider edits one of two amounts, chosen by its destination box. */
    struct ModRoute
    {
        juce::ComboBox& destinationBox;
        ResettableSlider& amountSlider;
        int firstEntry;                         // its first entry in modAmountByDestination
        std::atomic<int>& selection;
        std::atomic<float>& vowelAmount;
        std::atomic<float>& lfoAmount;

        /** The stored amount a destination id edits: the vowel amount for "Vowel", else the LFO one. */
        std::atomic<float>& amountFor (int destinationId) const noexcept
        {
            return destinationId == ModulationAmount::vowelDestination ? vowelAmount : lfoAmount;
        }

        /** That amount as the slider shows it. */
        double shownAmount (int destinationId) const noexcept
        {
            return ModulationAmount::shown (destinationId, amountFor (destinationId).load());
        }
    };
    ModRoute modWheelRoute() noexcept;
    ModRoute aftertouchRoute() noexcept;
    void onAmountDestinationChanged (ModRoute route);
    void onAmountChanged (ModRoute route);
    void openFormantEditor();
    void openLfoSettings();
    void openMakerWebsite();
    /** Hides every pop-up while the host hides the editor's window; they stay hidden until
        the user opens them again. Polled by the timer; asks the X server only while one shows. */
    void hidePopupsWhileHostWindowHidden();

    /** Entry of modAmountByDestination for a destination id, or nullptr for an id the boxes don't offer. */
    double* amountForDestination (int firstEntry, int destinationId) noexcept;

    // First, so that it is in before any window of ours and goes after them all: X errors
    // on the plug-in's connection never reach the host's handler (see XErrorFilter).
    XErrorFilter::Use xErrorFilter { *this };
    Torvin_HalcyraAudioProcessor& audioProcessor;

    juce::Label oscVolLabel;
    ResettableSlider oscVolSlider;
    ResettableSlider tuneSlider;
    juce::Label tuneLabel;
    juce::Label clipLabel;
    juce::Label envHeaderLabel;
    ResettableSlider attackSlider;
    juce::Label attackLabel;
    ResettableSlider releaseSlider;
    juce::Label releaseLabel;
    ResettableSlider lowCutSlider;
    juce::Label lowCutLabel;

public:
    /** Shows 800 minus the vowel position; the formant editor reads it and moves it without notification. */
    ResettableSlider vowelSlider;

protected:
    std::array<juce::Label, 5> vowelLabels;
    ResettableSlider formantSlider;
    std::array<juce::Label, 5> formantScaleLabels;
    juce::Label formantLabel;
    ResettableSlider highCutSlider;
    juce::Label highCutLabel;
    ResettableSlider airSlider;
    juce::Label airLabel;
    ResettableSlider overallVolSlider;
    juce::Label overallVolLabel;
    ResettableSlider detuneSlider;
    juce::Label detuneLabel;
    ResettableSlider spreadSlider;
    juce::Label spreadLabel;
    juce::ComboBox voiceModeBox;
    GlideSlider glideSlider;
    juce::Label glideLabel;
    PluginFontLookAndFeel pluginLookAndFeel;
    ComboBoxArrowLookAndFeel comboLookAndFeel;
    juce::Label modSourceLabel;
    juce::ComboBox modSourceBox;
    juce::Label modTitleLabel;
    juce::Label modWheelOnLabel;
    juce::Label modDestinationLabel;
    juce::ComboBox velocityDestBox, modWheelDestBox, aftertouchDestBox, pitchBendDestBox;
    juce::Label modAmountLabel;
    SocketedKnobLookAndFeel amountKnobLookAndFeel;      // outlives the three amount knobs
    ResettableSlider velocityAmountSlider, modWheelAmountSlider, aftertouchAmountSlider;
    juce::Label bendRangeLabel;
    juce::ComboBox pitchBendRangeBox, formantBendRangeBox;
    /** Amounts in percent as the sliders show them: M. Wheel -> Vowel, M. Wheel -> LFO Amt,
        A. Touch -> Vowel, A. Touch -> LFO Amt. */
    std::array<double, 4> modAmountByDestination { { 0.0, 0.0, 0.0, 0.0 } };
    ImageBackgroundLookAndFeel advancedButtonLookAndFeel;
    ImageBackgroundLookAndFeel lfoButtonLookAndFeel;
    ImageBackgroundLookAndFeel webButtonLookAndFeel;
    TrianglePanelButton rightPanelButton { false };
    bool detunePanelOpen = false;
    TrianglePanelButton leftPanelButton { true };
    bool modPanelOpen = false;
    bool glideEnabled = false;
    juce::Label vibratoLabel;
    ResettableSlider lfoAmountSlider;
    juce::Label lfoAmountLabel;
    ResettableSlider lfoRateSlider;
    juce::Label lfoRateLabel;
    juce::TextButton lfoSettingsButton;
    std::unique_ptr<LFOSettingsWindow> lfoSettingsWindow;
    juce::Label versionLabel;
    juce::Image leftPanelImage, midPanelImage, rightPanelImage;
    ClipIndicatorLED clipLed;
    juce::TextButton advancedButton { "Advanced" };
    std::unique_ptr<DebugPanelWindow> formantEditorWindow;
    juce::Label logoMakerLabel, logoProductLabel;
    juce::TextButton webButton;
    juce::Label webLabel;
    // Last, so that it is built (and has applied the init state to a fresh processor)
    // before the constructor's body reads anything, and is the first to go.
    PresetManager presetManager;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Torvin_HalcyraAudioProcessorEditor)
};
