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
    if (style != juce::Slider::LinearVertical || ! grooveImage.isValid() || ! thumbImage.isValid())
    {
        // Deliberately JUCE's own drawing, not the plug-in's groove and thumb.
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                style, slider);
        return;
    }

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const float cx = (float) x + (float) width * 0.5f;
    const float cy = (float) y + (float) height * 0.5f;
    drawImageCentred (g, grooveImage, cx, cy, 1.0f);
    drawImageCentred (g, thumbImage, cx, sliderPos, 1.0f);
}

int DebugSliderLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    if (thumbImage.isValid())
        return juce::roundToInt ((float) thumbImage.getHeight() * 0.25f);

    const bool horizontal = slider.isHorizontal();
    const float half = (float) (horizontal ? slider.getHeight() : slider.getWidth()) * 0.5f;
    return juce::jmin (12, (int) half);
}
