#pragma once

#include "editor/lookandfeel/PluginFontLookAndFeel.h"

/** The LFO window's look: a slim groove and a small thumb for the phase slider and
    smaller knobs, each with a greyed copy for disabled controls. */
class LfoLookAndFeel : public PluginFontLookAndFeel
{
public:
    LfoLookAndFeel();

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle style, juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider& slider) override;

    juce::Image lfoKnobImage;
    juce::Image lfoGrooveImage;
    juce::Image lfoThumbRotatedImage;
    juce::Image lfoKnobDisabledImage;
    juce::Image lfoGrooveDisabledImage;
    juce::Image lfoThumbRotatedDisabledImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoLookAndFeel)
};
