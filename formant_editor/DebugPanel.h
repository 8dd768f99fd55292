#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class Torvin_HalcyraAudioProcessor;
struct DebugSliderLookAndFeel;

/** The sliders of one formant: frequency, gain and Q. */
struct FormantColumn
{
    juce::Label title;
    juce::Label freqLabel { {}, "Freq" };
    juce::Slider freqSlider;
    juce::Label gainLabel { {}, "Gain" };
    juce::Slider gainSlider;
    juce::Label qLabel { {}, "Q" };
    juce::Slider qSlider;

    juce::Slider& slider (int parameter)  { return parameter == 0 ? freqSlider : parameter == 1 ? gainSlider : qSlider; }
    juce::Label& label (int parameter)    { return parameter == 0 ? freqLabel : parameter == 1 ? gainLabel : qLabel; }
};

/** The content of the "Edit Formants" window: edits one row of the live formant table
    (the processor's voice type, the vowel at the selected vowel position) with fifteen
    sliders, and chooses the voice type and the vowel order. Message thread only. */
class DebugPanel : public juce::Component
{
public:
    /** Both references must outlive the panel; vowelSlider is the editor's vowel slider
        (its value is 800 minus the vowel position). */
    DebugPanel (Torvin_HalcyraAudioProcessor& processor, juce::Slider& vowelSlider);
    ~DebugPanel() override;

    /** Selects the button of a vowel position (0..800) and reloads the sliders, if it changes. */
    void setVowelPosition (int position);
    /** Brings the boxes, buttons and sliders in line with the processor. */
    void syncFromProcessor();
    /** Switches both apply-to-all modes off. */
    void clearApplyToAll();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Called after the vowel buttons have been relabelled from the processor's vowel order. */
    std::function<void()> onVowelOrderChanged;

private:
    int voiceTypeIndex() const;
    int vowelIdAt (int position) const;
    int editedVowelId() const;
    int positionOfVowel (int vowelId) const;
    int buttonForPosition (int position) const;
    int getVowelOrderSetIndex() const;

    void selectVowelFromSlider();
    void selectVowel (int index);
    void refreshVowelButtons();
    void selectVowelOrderSet (int setIndex);
    void refreshSliders();
    void writeFormantFromSliders (int column);
    void reloadOtherSliders (int column, int parameter);
    void formantSliderChanged (int column, int parameter);
    void resetVowel();
    void voiceTypeChanged();
    void vowelOrderSetChanged();
    void exportClicked();

    Torvin_HalcyraAudioProcessor& processor;
    juce::Slider& vowelSlider;
    int selectedVowelIndex = 0;

public:
    // The controls, public so that the editor and tests can reach them like a user would.
    std::array<juce::TextButton, 5> vowelButtons;
    juce::TextButton resetVowelButton { "Reset Vowel" };
    juce::ComboBox vowelOrderBox;
    juce::Label voiceTypeLabel { {}, "Formant Set :" };
    juce::ComboBox voiceTypeBox;
    juce::Label vowelsLabel { {}, "Vowels :" };
    juce::ToggleButton applyToAllVowelsToggle;
    juce::Label applyToAllVowelsLabel { {}, "Apply to all vowels" };

private:
    bool applyToAllVowels = false;

public:
    juce::ToggleButton applyToAllFormantsToggle;
    juce::Label applyToAllFormantsLabel { {}, "Apply to all formants" };

private:
    bool applyToAllFormants = false;
    float lastSliderValues[5][3] = {};
    std::unique_ptr<DebugSliderLookAndFeel> sliderLookAndFeel;
    juce::Image backgroundImage;

public:
    std::array<FormantColumn, 5> formantColumns;
    juce::TextButton exportButton { "Export Table" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugPanel)
};
