/*
 * Reuses PluginFontLookAndFeel's groove, thumb and knob drawing with the LFO window's own images
 * and scales. A greyed copy of each image is made at construction. Horizontal sliders get the LFO
 * groove and a thumb turned a quarter turn. Other slider styles, and any missing image, fall back
 * to the base class's drawing.
 */
#include "editor/lookandfeel/LfoLookAndFeel.h"

#include "editor/lookandfeel/EmbeddedResources.h"
#include "editor/lookandfeel/ImageFunctions.h"

namespace
{
    // The knob is drawn smaller than in the base look, and the groove at 0.95 of its half size.
    constexpr float knobScale = 0.375f;
    constexpr float grooveScale = 0.95f;

    juce::Image disabledLook (const juce::Image& image)
    {
        return scaleImageSaturationBrightness (image, 0.4f, 0.7f);
    }
}

// Members are initialised in declaration order, so each disabled image is built from an image
// already loaded above it.
LfoLookAndFeel::LfoLookAndFeel()
    : lfoKnobImage (loadEmbeddedImage ("knob_png")),
      lfoGrooveImage (loadEmbeddedImage ("lfo_groove_png")),
      lfoThumbRotatedImage (rotateImage90 (loadEmbeddedImage ("lfo_thumb_png"))),
      lfoKnobDisabledImage (disabledLook (lfoKnobImage)),
      lfoGrooveDisabledImage (disabledLook (lfoGrooveImage)),
      lfoThumbRotatedDisabledImage (disabledLook (lfoThumbRotatedImage))
{
}

void LfoLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPos, float minSliderPos, float maxSliderPos,
                                       juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The greyed images are used only when both exist, so the groove and the thumb never mix the
    // normal and greyed looks.
    const bool useDisabled = ! slider.isEnabled()
                             && lfoGrooveDisabledImage.isValid() && lfoThumbRotatedDisabledImage.isValid();

    // A style that is not horizontal never reaches the images. A false return from
    // drawGrooveAndThumb, meaning an image is missing, also falls back.
    if (style != juce::Slider::LinearHorizontal
        || ! drawGrooveAndThumb (g, useDisabled ? lfoGrooveDisabledImage : lfoGrooveImage,
                                 useDisabled ? lfoThumbRotatedDisabledImage : lfoThumbRotatedImage,
                                 grooveScale, false, x, y, width, height, sliderPos))
        PluginFontLookAndFeel::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                 style, slider);
}

int LfoLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // The radius follows the turned thumb's width, since these sliders are horizontal. For
    // example, a 40 px wide thumb gives 10.
    if (lfoThumbRotatedImage.isValid())
        return thumbRadius (lfoThumbRotatedImage, false);

    return PluginFontLookAndFeel::getSliderThumbRadius (slider);
}

void LfoLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPosProportional, float rotaryStartAngle,
                                       float rotaryEndAngle, juce::Slider& slider)
{
    // drawKnob picks the greyed knob itself when the slider is disabled.
    if (! drawKnob (g, lfoKnobImage, lfoKnobDisabledImage, knobScale, x, y, width, height,
                    sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider))
        PluginFontLookAndFeel::drawRotarySlider (g, x, y, width, height, sliderPosProportional,
                                                 rotaryStartAngle, rotaryEndAngle, slider);
}
