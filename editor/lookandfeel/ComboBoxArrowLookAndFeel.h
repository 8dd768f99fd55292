#pragma once

#include "editor/lookandfeel/PluginFontLookAndFeel.h"

/** A flat rounded combo box with a small chevron at its right end. */
class ComboBoxArrowLookAndFeel : public PluginFontLookAndFeel
{
public:
    ComboBoxArrowLookAndFeel() = default;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxArrowLookAndFeel)
};
