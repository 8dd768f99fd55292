#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small rounded combo box with a thin chevron, for the LFO window's depth boxes. "No arrow"
    means none of JUCE's arrow button: its chevron is the modulation boxes' one, smaller. */
class NoArrowComboBoxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    NoArrowComboBoxLookAndFeel() = default;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoArrowComboBoxLookAndFeel)
};
