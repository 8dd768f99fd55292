/*
 * The shared base look. At construction it loads the embedded regular and bold typefaces and the
 * knob, groove and thumb images, and derives a greyed knob and a quarter-turned thumb from them.
 * The fonts for buttons, combo boxes and labels are scaled, and getTypefaceForFont maps bold and
 * regular fonts onto the embedded faces. Slider drawing goes through drawGrooveAndThumb and
 * drawKnob, which return false when an image is missing, so each caller falls back to the standard
 * LookAndFeel_V4 drawing. Subclasses call these helpers with their own images.
 */
#include "editor/lookandfeel/PluginFontLookAndFeel.h"

#include "editor/lookandfeel/EmbeddedResources.h"
#include "editor/lookandfeel/ImageFunctions.h"

namespace
{
    // Returns null when the resource is absent, which getTypefaceForFont treats as a request for
    // the default typeface.
    juce::Typeface::Ptr createEmbeddedTypeface (const char* resourceName)
    {
        const auto font = getEmbeddedResource (resourceName);

        if (font.data == nullptr)
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (font.data, (size_t) font.size);
    }

    // Knobs are drawn at 0.45 of their pixel size.
    constexpr float knobScale = 0.45f;
}

// knobDisabledImage and thumbRotatedImage are made from other members of this list, so they rely
// on those members being initialised first.
PluginFontLookAndFeel::PluginFontLookAndFeel()
    : regularTypeface (createEmbeddedTypeface ("JosefinSansRegular_ttf")),
      boldTypeface (createEmbeddedTypeface ("JosefinSansBold_ttf")),
      knobImage (loadEmbeddedImage ("knob_png")),
      knobDisabledImage (scaleImageSaturationBrightness (knobImage, 0.4f, 0.7f)),
      grooveHorizontalImage (loadEmbeddedImage ("groove_hor_png")),
      grooveVerticalImage (loadEmbeddedImage ("groove_ver_png")),
      thumbVerticalImage (loadEmbeddedImage ("thumb_png")),
      thumbRotatedImage (rotateImage90 (thumbVerticalImage))
{
}

//==============================================================================
juce::Typeface::Ptr PluginFontLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Any bold font gets the bold face, and every other style, italic included, gets the regular
    // one.
    auto typeface = font.isBold() ? boldTypeface : regularTypeface;

    // JUCE's font cache insists on a typeface, so a build without the font files keeps the system one.
    if (typeface == nullptr)
        return LookAndFeel_V4::getTypefaceForFont (font);

    return typeface;
}

//==============================================================================
juce::Font PluginFontLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // For example, a 20 px button gives min(16, 12) = 12, which becomes 12.6 after the 5%
    // enlargement. Buttons 27 px and taller get 16 × 1.05 = 16.8.
    const juce::Font font (juce::jmin (16.0f, (float) buttonHeight * 0.6f));
    return font.withHeight (font.getHeight() * 1.05f);
}

void PluginFontLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                       .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // The vertical indent is 30% of the height, capped at 4, so a 10 px button gets 3.
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;

    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // A side that is connected to another button uses a quarter of the corner size instead of
    // half. Both indents are capped at 60% of the font height.
    const int leftIndent  = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    // A button too narrow for both indents gets no text at all.
    const int textWidth = button.getWidth() - leftIndent - rightIndent;

    // The Josefin faces sit high in their line box, so the text is moved down a little.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(),
                          leftIndent, yIndent + 2, textWidth, button.getHeight() - yIndent * 2,
                          juce::Justification::centred, 2);
}

//==============================================================================
juce::Font PluginFontLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // For example, a 20 px box gives min(16, 17) = 16, which becomes 13.6.
    const juce::Font font (juce::jmin (16.0f, (float) box.getHeight() * 0.85f));
    return font.withHeight (font.getHeight() * 0.85f);
}

void PluginFontLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves 30 px on the right for the standard arrow. Subclasses may replace this layout.
    label.setBounds (1, 2, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
juce::Font PluginFontLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto font = label.getFont();
    // A label's font is enlarged by 5% of the size it already has.
    return font.withHeight (font.getHeight() * 1.05f);
}

//==============================================================================
void PluginFontLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float minSliderPos, float maxSliderPos,
                                              juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Every other linear style takes the horizontal groove and the turned thumb.
    const bool vertical = style == juce::Slider::LinearVertical;

    if (! drawGrooveAndThumb (g, vertical ? grooveVerticalImage : grooveHorizontalImage,
                              vertical ? thumbVerticalImage : thumbRotatedImage, 1.0f, vertical,
                              x, y, width, height, sliderPos))
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

int PluginFontLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    const bool vertical = slider.isVertical();

    // A vertical slider measures the upright thumb, and any other slider measures the turned one.
    if (const auto& thumb = vertical ? thumbVerticalImage : thumbRotatedImage; thumb.isValid())
        return thumbRadius (thumb, vertical);

    return LookAndFeel_V4::getSliderThumbRadius (slider);
}

void PluginFontLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPosProportional, float rotaryStartAngle,
                                              float rotaryEndAngle, juce::Slider& slider)
{
    if (! drawKnob (g, knobImage, knobDisabledImage, knobScale, x, y, width, height,
                    sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider))
        LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional,
                                          rotaryStartAngle, rotaryEndAngle, slider);
}

//==============================================================================
bool PluginFontLookAndFeel::drawKnob (juce::Graphics& g, const juce::Image& knob, const juce::Image& disabledKnob,
                                      float scale, int x, int y, int width, int height, float sliderPosProportional,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The greyed knob is used only if it exists, so a disabled slider without one shows the normal
    // knob.
    const auto& image = (! slider.isEnabled() && disabledKnob.isValid()) ? disabledKnob : knob;

    if (! image.isValid())
        return false;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // For example, with a start of −2.4 rad and an end of 2.4 rad, the halfway position gives an
    // angle of 0, which draws the image upright.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    // The knob is drawn at a fixed size, turned about its own centre, never fitted to the area.
    drawImageTurned (g, image, scale, angle, (float) x + 0.5f * (float) width, (float) y + 0.5f * (float) height);
    return true;
}

bool PluginFontLookAndFeel::drawGrooveAndThumb (juce::Graphics& g, const juce::Image& groove, const juce::Image& thumb,
                                                float grooveScale, bool vertical, int x, int y, int width, int height,
                                                float sliderPos)
{
    // Both images are needed. If either is missing, nothing is drawn and the caller falls back.
    if (! groove.isValid() || ! thumb.isValid())
        return false;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto centreX = (float) x + 0.5f * (float) width;
    const auto centreY = (float) y + 0.5f * (float) height;

    // Neither stretched nor cut to the slider's length.
    drawImageCentred (g, groove, centreX, centreY, grooveScale);

    // sliderPos is already a pixel position along the slider's axis, so it places the thumb's
    // centre directly.
    if (vertical)
        drawImageCentred (g, thumb, centreX, sliderPos, 1.0f);
    else
        drawImageCentred (g, thumb, sliderPos, centreY, 1.0f);

    return true;
}

// The thumb is drawn at half its pixel size, so a quarter of its pixel length is half its drawn
// length. For example, a 48 px thumb gives a radius of 12.
int PluginFontLookAndFeel::thumbRadius (const juce::Image& thumb, bool alongHeight)
{
    // JUCE insets the travel by this at both ends, so the thumb's centre never leaves the groove.
    return juce::roundToInt ((float) (alongHeight ? thumb.getHeight() : thumb.getWidth()) * 0.25f);
}
