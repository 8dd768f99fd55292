#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's own look, fonts and more: the embedded Josefin Sans faces for every font,
    slightly larger label text, and rotary and linear sliders drawn from the 2x artwork.
    While an editor is open it is the default look-and-feel, so the typeface rule
    reaches every window and menu of the plug-in. The derived looks draw their own
    artwork through the same knob, groove-and-thumb and thumb-radius rules below. */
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
    /** The knob image turned to the slider's position at scale x its pixel size, centred in the
        rotary area; disabledKnob instead for a disabled slider when there is one. Draws nothing
        and returns false without a knob image, so the caller can fall back. */
    static bool drawKnob (juce::Graphics& g, const juce::Image& knob, const juce::Image& disabledKnob, float scale,
                          int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider);

    /** The groove at grooveScale x half its pixel size, centred in the slider area, and the thumb
        at half size on sliderPos along the travel. Draws nothing and returns false unless both
        images exist. */
    static bool drawGrooveAndThumb (juce::Graphics& g, const juce::Image& groove, const juce::Image& thumb,
                                    float grooveScale, bool vertical, int x, int y, int width, int height,
                                    float sliderPos);

    /** Half the thumb's drawn extent along the travel: a quarter of the 2x image's pixels. */
    static int thumbRadius (const juce::Image& thumb, bool alongHeight);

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
