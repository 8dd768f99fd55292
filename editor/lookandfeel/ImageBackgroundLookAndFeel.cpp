/*
 * Draws text buttons over one image, decoded at construction through the ImageCache and centred at
 * half its pixel size. While the button is hovered, a translucent white veil covers the image.
 * Without a valid image, it falls back to the standard background. It also caps the button font's
 * height.
 */
#include "editor/lookandfeel/ImageBackgroundLookAndFeel.h"

ImageBackgroundLookAndFeel::ImageBackgroundLookAndFeel (const void* imageData, int imageSize, float maxTextHeight_)
    : backgroundImage (juce::ImageCache::getFromMemory (imageData, imageSize)),
      maxTextHeight (maxTextHeight_)
{
}

juce::Font ImageBackgroundLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto font = PluginFontLookAndFeel::getTextButtonFont (button, buttonHeight);
    // This can only shrink the font. For a 30 px button, the base font of 16 × 1.05 = 16.8 passes
    // the default cap unchanged.
    return font.withHeight (juce::jmin (font.getHeight(), maxTextHeight));
}

void ImageBackgroundLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                       const juce::Colour& backgroundColour,
                                                       bool isHighlighted, bool isDown)
{
    if (! backgroundImage.isValid())
    {
        LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, isHighlighted, isDown);
        return;
    }

    // The image is drawn at half its pixel size, whatever the button's own size. For example, a
    // 200×60 image fills a 100×30 target centred in the button.
    const auto w = (float) backgroundImage.getWidth() * 0.5f;
    const auto h = (float) backgroundImage.getHeight() * 0.5f;
    const juce::Rectangle<float> target ((float) button.getWidth() * 0.5f - w * 0.5f,
                                         (float) button.getHeight() * 0.5f - h * 0.5f, w, h);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (backgroundImage, target, juce::RectanglePlacement::stretchToFit, false);

    // A pressed button looks like a hovered one: the veil covers only the image's opaque pixels.
    if (isHighlighted)
    {
        g.setColour (juce::Colour (0x40ffffff));
        g.drawImage (backgroundImage, target, juce::RectanglePlacement::stretchToFit, true);
    }
}
