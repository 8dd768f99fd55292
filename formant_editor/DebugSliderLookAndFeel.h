#pragma once

#include "editor/lookandfeel/PluginFontLookAndFeel.h"

/** The formant editor's look: its vertical sliders drawn from a tall groove and a thumb image. */
struct DebugSliderLookAndFeel : public PluginFontLookAndFeel
{
    DebugSliderLookAndFeel();

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle style, juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;

    juce::Image grooveImage;
    juce::Image thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugSliderLookAndFeel)
};
