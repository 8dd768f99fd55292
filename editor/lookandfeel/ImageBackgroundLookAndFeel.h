#pragma once

#include "editor/lookandfeel/PluginFontLookAndFeel.h"

/** Draws a button's whole face from one 2x image, with a white veil while hovered. */
class ImageBackgroundLookAndFeel : public PluginFontLookAndFeel
{
public:
    /** maxTextHeight caps the button font's height, for a face too small for the usual font. */
    ImageBackgroundLookAndFeel (const void* imageData, int imageSize, float maxTextHeight = 16.8f);

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;

protected:
    juce::Image backgroundImage;
    float maxTextHeight;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageBackgroundLookAndFeel)
};
