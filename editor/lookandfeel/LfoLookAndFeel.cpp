#include "editor/lookandfeel/LfoLookAndFeel.h"

#include "editor/lookandfeel/EmbeddedResources.h"
#include "editor/lookandfeel/ImageFunctions.h"

namespace
{
    constexpr float knobScale = 0.375f;
    constexpr float grooveScale = 0.95f;

    juce::Image disabledLook (const juce::Image& image)
    {
        return scaleImageSaturationBrightness (image, 0.4f, 0.7f);
    }
}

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
    const bool useDisabled = ! slider.isEnabled()
                             && lfoGrooveDisabledImage.isValid() && lfoThumbRotatedDisabledImage.isValid();
    const auto& groove = useDisabled ? lfoGrooveDisabledImage : lfoGrooveImage;
    const auto& thumb  = useDisabled ? lfoThumbRotatedDisabledImage : lfoThumbRotatedImage;

    if (style != juce::Slider::LinearHorizontal || ! groove.isValid() || ! thumb.isValid())
    {
        PluginFontLookAndFeel::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                 style, slider);
        return;
    }

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto centreY = (float) y + (float) height / 2.0f;
    drawImageCentred (g, groove, (float) x + (float) width / 2.0f, centreY, grooveScale);
    drawImageCentred (g, thumb, sliderPos, centreY, 1.0f);
}

int LfoLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    if (lfoThumbRotatedImage.isValid())
        return juce::roundToInt ((float) lfoThumbRotatedImage.getWidth() * 0.25f);

    return PluginFontLookAndFeel::getSliderThumbRadius (slider);
}

void LfoLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPosProportional, float rotaryStartAngle,
                                       float rotaryEndAngle, juce::Slider& slider)
{
    const auto& image = (! slider.isEnabled() && lfoKnobDisabledImage.isValid()) ? lfoKnobDisabledImage : lfoKnobImage;

    if (! image.isValid())
    {
        PluginFontLookAndFeel::drawRotarySlider (g, x, y, width, height, sliderPosProportional,
                                                 rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    drawImageTurned (g, image, knobScale, angle, (float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);
}
