#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's own look: the embedded Josefin Sans faces for every font, slightly
    larger label text, and rotary and linear sliders drawn from the 2x artwork.
    While an editor is open it is the default look-and-feel, so the typeface rule
    reaches every window and menu of the plug-in. */
class PluginFontLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PluginFontLookAndFeel();

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    //==============================================================================
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool isHighlighted, bool isDown) override;

    //==============================================================================
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    //==============================================================================
    juce::Font getLabelFont (juce::Label& label) override;

    //==============================================================================
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle style, juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider& slider) override;

protected:
    juce::Typeface::Ptr regularTypeface;
    juce::Typeface::Ptr boldTypeface;
    juce::Image knobImage;
    juce::Image knobDisabledImage;
    juce::Image grooveHorizontalImage;
    juce::Image grooveVerticalImage;
    juce::Image thumbVerticalImage;
    juce::Image thumbRotatedImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginFontLookAndFeel)
};
