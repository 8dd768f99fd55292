#pragma once

#include "editor/lookandfeel/PluginFontLookAndFeel.h"

/** For knobs that come and go on a panel: each draws its own socket and read-out well
    under the knob, so where no knob stands the panel's artwork shows nothing of one. */
class SocketedKnobLookAndFeel : public PluginFontLookAndFeel
{
public:
    SocketedKnobLookAndFeel();

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider& slider) override;

private:
    juce::Image socketImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SocketedKnobLookAndFeel)
};
