/*
 * Shows a clip lamp that follows a shared atomic flag. The constructor loads the two lamp images
 * and starts a timer. Each tick reads the flag and repaints only when its state has changed. paint
 * draws the lit or unlit image, or a coloured ellipse when that image is missing.
 */
#include "editor/controls/ClipIndicatorLED.h"

#include "editor/lookandfeel/EmbeddedResources.h"

ClipIndicatorLED::ClipIndicatorLED (const std::atomic<bool>* flag)
    : ledOffImage (loadEmbeddedImage ("led_off_png")),
      ledOnImage (loadEmbeddedImage ("led_on_png")),
      clipFlag (flag)
{
    // The timer fires on the message thread, about thirty times a second.
    startTimer (33);
}

ClipIndicatorLED::~ClipIndicatorLED()
{
    // Stopped here so that no tick can run while the lamp is being destroyed.
    stopTimer();
}

void ClipIndicatorLED::paint (juce::Graphics& g)
{
    const auto& image = lit ? ledOnImage : ledOffImage;

    if (image.isValid())
    {
        // Half the 2x image's size, centred, whatever size the lamp itself has.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // For example, a 40×40 image in a 30×30 lamp is drawn 20×20 at (5, 5), because 15 − 40 ×
        // 0.25 = 5.
        g.drawImage (image, { (float) getWidth() * 0.5f - (float) image.getWidth() * 0.25f,
                              (float) getHeight() * 0.5f - (float) image.getHeight() * 0.25f,
                              (float) image.getWidth() * 0.5f,
                              (float) image.getHeight() * 0.5f },
                     juce::RectanglePlacement::stretchToFit);
        return;
    }

    g.setColour (lit ? juce::Colour (0xff32cd32) : juce::Colour (0xff555555));
    // The 2 px inset keeps the ellipse inside the bounds. jmax keeps a lamp under 4 px wide or
    // tall from giving a negative size.
    g.fillEllipse (2.0f, 2.0f, (float) juce::jmax (0, getWidth() - 4), (float) juce::jmax (0, getHeight() - 4));
}

void ClipIndicatorLED::timerCallback()
{
    // No hold time here: the processor keeps the flag up long enough to be seen.
    const bool clipping = clipFlag != nullptr && clipFlag->load();

    if (clipping != lit)
    {
        lit = clipping;
        repaint();
    }
}
