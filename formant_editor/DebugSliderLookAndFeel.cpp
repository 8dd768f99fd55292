/*
 * Draws vertical sliders from two embedded images, a groove and a thumb, which are loaded once at
 * construction. Other slider styles, or a draw that drawGrooveAndThumb reports as failed, fall
 * back to LookAndFeel_V4. The thumb radius comes from the thumb image when that image loaded, so
 * JUCE lays out the slider travel around the drawn thumb.
 */
#include "formant_editor/DebugSliderLookAndFeel.h"

#include "editor/lookandfeel/EmbeddedResources.h"
#include "editor/lookandfeel/ImageFunctions.h"

DebugSliderLookAndFeel::DebugSliderLookAndFeel()
    : grooveImage (loadEmbeddedImage ("debug_groove_png")),
      thumbImage (loadEmbeddedImage ("debug_thumb_png"))
{
}

void DebugSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                               float sliderPos, float minSliderPos, float maxSliderPos,
                                               juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Anything else is deliberately JUCE's own drawing, not the plug-in's groove and thumb.
    if (style != juce::Slider::LinearVertical
        || ! drawGrooveAndThumb (g, grooveImage, thumbImage, 1.0f, true, x, y, width, height, sliderPos))
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                style, slider);
}

int DebugSliderLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // An image that failed to load is invalid, and then JUCE's default radius is used.
    if (thumbImage.isValid())
        return thumbRadius (thumbImage, true);

    return juce::LookAndFeel_V4::getSliderThumbRadius (slider);
}
