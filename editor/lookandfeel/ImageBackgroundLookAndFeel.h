#pragma once

#include "editor/lookandfeel/PluginFontLookAndFeel.h"

/** Draws a button's whole face from one 2x image, with a white veil while hovered. */
class ImageBackgroundLookAndFeel : public PluginFontLookAndFeel
{
public:
    ImageBackgroundLookAndFeel (const void* imageData, int imageSize);

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;

protected:
    juce::Image backgroundImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageBackgroundLookAndFeel)
};
