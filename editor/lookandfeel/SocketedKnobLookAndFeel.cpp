#include "editor/lookandfeel/SocketedKnobLookAndFeel.h"

#include "editor/lookandfeel/EmbeddedResources.h"
#include "editor/lookandfeel/ImageFunctions.h"

SocketedKnobLookAndFeel::SocketedKnobLookAndFeel()
    : socketImage (loadEmbeddedImage ("knob_socket_png"))
{
}

void SocketedKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPosProportional, float rotaryStartAngle,
                                                float rotaryEndAngle, juce::Slider& slider)
{
    // The socket art covers a whole 80 x 92 knob, read-out included, so it is centred on the
    // slider rather than on the rotary area.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    drawImageCentred (g, socketImage, 0.5f * (float) slider.getWidth(), 0.5f * (float) slider.getHeight(), 1.0f);

    PluginFontLookAndFeel::drawRotarySlider (g, x, y, width, height, sliderPosProportional,
                                             rotaryStartAngle, rotaryEndAngle, slider);
}
