/*
 * Image helpers for the look-and-feels. One draws an image centred at half size, and one draws an
 * image turned about its centre. One makes a desaturated, darkened copy for disabled controls, and
 * one makes a copy turned a quarter turn.
 */
#include "editor/lookandfeel/ImageFunctions.h"

void drawImageCentred (juce::Graphics& g, const juce::Image& image, float centreX, float centreY, float scale)
{
    if (! image.isValid())
        return;

    // For example, a 100×40 image at scale 0.95 covers 47.5×19.
    const auto w = (float) image.getWidth() * 0.5f * scale;
    const auto h = (float) image.getHeight() * 0.5f * scale;

    g.drawImage (image, { centreX - w * 0.5f, centreY - h * 0.5f, w, h },
                 juce::RectanglePlacement::stretchToFit, false);
}

void drawImageTurned (juce::Graphics& g, const juce::Image& image, float scale, float angle, float centreX, float centreY)
{
    // The transform scales the image and moves its centre to the origin, then rotates it about
    // that point, then moves it onto the target point.
    const auto transform = juce::AffineTransform (scale, 0.0f, -scale * (float) image.getWidth() * 0.5f,
                                                  0.0f, scale, -scale * (float) image.getHeight() * 0.5f)
                               .rotated (angle)
                               .translated (centreX, centreY);

    // Nothing is drawn when the clip region is empty.
    if (! g.isClipEmpty())
        g.drawImageTransformed (image, transform);
}

juce::Image scaleImageSaturationBrightness (const juce::Image& image, float saturationFactor, float brightnessFactor)
{
    if (! image.isValid())
        return {};

    auto result = image.createCopy();
    // The pixels of the copy are edited, so the source image is left untouched.
    juce::Image::BitmapData pixels (result, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            pixels.setPixelColour (x, y, colour.withMultipliedSaturation (saturationFactor)
                                               .withMultipliedBrightness (brightnessFactor));
        }
    }

    return result;
}

juce::Image rotateImage90 (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    juce::Image result (juce::Image::ARGB, image.getHeight(), image.getWidth(), true, juce::NativeImageType());

    juce::Graphics g (result);
    // A quarter turn about the origin sends (x, y) to (−y, x), which puts the picture at negative
    // x. Shifting it by the source height brings it back. For example, a 10×30 source becomes
    // 30×10, with its top-left corner landing at (30, 0).
    g.drawImageTransformed (image, juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi)
                                       .translated ((float) image.getHeight(), 0.0f));
    return result;
}
