/*
 * Checks the plugin's look-and-feel classes and the image helpers they use by drawing into
 * offscreen images and measuring the result with the ImageProbe helpers. `paint` and `snapshot`
 * produce the images, `measure` reports the extent, centre and total of a chosen channel, and
 * `maxDifference` compares two renderings. Rules that depend on artwork run through
 * InspectableLookAndFeel, which lets a test swap in synthetic pictures of known size and colour,
 * such as makeKnob's red face with a blue mark. Where the code should fall back to JUCE's own
 * drawing, the same call goes to a LookAndFeel_V4 and the two images must show a maxDifference of
 * zero. Font tests install the look-and-feel as the default through ScopedDefaultLookAndFeel, and
 * the last group checks the embedded resources themselves.
 */
#include "editor/lookandfeel/ComboBoxArrowLookAndFeel.h"
#include "editor/lookandfeel/EmbeddedResources.h"
#include "editor/lookandfeel/ImageBackgroundLookAndFeel.h"
#include "editor/lookandfeel/ImageFunctions.h"
#include "editor/lookandfeel/MenuLookAndFeel.h"
#include "editor/lookandfeel/PluginFontLookAndFeel.h"
#include "editor/lookandfeel/TickMenuLookAndFeel.h"

#include "ImageProbe.h"
#include "ReadableFailures.h"

#include <gtest/gtest.h>

using namespace ImageProbe;

namespace
{
    // Used for the rotary angles: the tests draw knobs between a start of 1.2π and an end of 2.8π,
    // so a proportion p gives 1.2π + 1.6π × p.
    constexpr float pi = juce::MathConstants<float>::pi;

    /** Opens the artwork slots so that each drawing rule can be fed a picture we can measure. */
    struct InspectableLookAndFeel : public PluginFontLookAndFeel
    {
        using PluginFontLookAndFeel::knobImage;
        using PluginFontLookAndFeel::knobDisabledImage;
        using PluginFontLookAndFeel::grooveHorizontalImage;
        using PluginFontLookAndFeel::grooveVerticalImage;
        using PluginFontLookAndFeel::thumbVerticalImage;
        using PluginFontLookAndFeel::thumbRotatedImage;

        // Sets all six slots to a default-constructed juce::Image, which is null and reports
        // isValid() as false.
        void clearArtwork()
        {
            knobImage = knobDisabledImage = {};
            grooveHorizontalImage = grooveVerticalImage = {};
            thumbVerticalImage = thumbRotatedImage = {};
        }
    };

    /** A red knob face with a blue pointer mark standing straight up, at the real knob's 140 x 140. */
    juce::Image makeKnob (juce::Colour face = juce::Colours::red)
    {
        // ARGB and cleared to transparent, so only the ellipse and the mark carry alpha and
        // `measure (…, alpha)` sees just the knob.
        juce::Image knob (juce::Image::ARGB, 140, 140, true);
        juce::Graphics g (knob);
        g.setColour (face);
        g.fillEllipse (0.0f, 0.0f, 140.0f, 140.0f);
        g.setColour (juce::Colours::blue);
        // The mark spans x 62..78 and y 4..28, so its centre (70, 16) lies 54 px above the image
        // centre (70, 70); the knob test uses that 54.
        g.fillRect (62, 4, 16, 24);
        return knob;
    }

    /** Sets the default look-and-feel for one test and makes JUCE forget the faces it cached before. */
    struct ScopedDefaultLookAndFeel
    {
        // JUCE keeps only a pointer to the default look-and-feel, so `laf` must outlive this
        // object; tests hold it as a const local declared after the look-and-feel.
        explicit ScopedDefaultLookAndFeel (juce::LookAndFeel& laf)
        {
            juce::LookAndFeel::setDefaultLookAndFeel (&laf);
            juce::Typeface::clearTypefaceCache();
        }

        // Passing nullptr restores JUCE's own default. The second cache clear stops faces resolved
        // through the plugin look-and-feel from reaching later tests.
        ~ScopedDefaultLookAndFeel()
        {
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            juce::Typeface::clearTypefaceCache();
        }
    };

    // Renders one slider through `laf`, with the value given as a proportion. The range is 0..1,
    // so proportion and value are the same number. The parent exists only so that `enabled` can be
    // applied from outside, as a host component would.
    juce::Image renderSlider (juce::LookAndFeel& laf, juce::Slider::SliderStyle style, int width, int height,
                              double proportion, bool enabled = true)
    {
        juce::Component parent;
        juce::Slider slider (style, juce::Slider::NoTextBox);
        parent.setSize (width, height);
        parent.addAndMakeVisible (slider);
        slider.setLookAndFeel (&laf);
        slider.setRange (0.0, 1.0);
        slider.setBounds (0, 0, width, height);
        // No notification, so no listeners or callbacks run during the render.
        slider.setValue (proportion, juce::dontSendNotification);
        parent.setEnabled (enabled);   // a disabled parent disables the slider too

        // Taken while `laf` is still attached; the look-and-feel is detached straight after,
        // before the slider leaves scope.
        auto image = snapshot (slider);
        slider.setLookAndFeel (nullptr);
        return image;
    }
}

//==============================================================================
TEST (ImageFunctions, RotateImage90TurnsAQuarterTurnClockwise)
{
    // The size matches the 65 × 50 thumb artwork listed in the embedded-resource test. Being
    // non-square, it shows whether width and height swap.
    juce::Image source (juce::Image::ARGB, 65, 50, true);
    // A fixed seed makes the random picture the same on every run.
    juce::Random random (7);

    // All pixels are opaque, so premultiplying below leaves the channel values unchanged.
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            source.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                   (juce::uint8) random.nextInt (256), (juce::uint8) 255));

    const auto turned = rotateImage90 (source);

    ASSERT_EQ (turned.getWidth(), 50);
    ASSERT_EQ (turned.getHeight(), 65);

    // Source (x, y) lands at (height - 1 - y, x): the top row becomes the right column.
    int worst = 0;

    // `worst` keeps the largest per-channel difference seen so far across all pixels.
    for (int y = 0; y < source.getHeight(); ++y)
    {
        for (int x = 0; x < source.getWidth(); ++x)
        {
            const auto p = premultiplied (source.getPixelAt (x, y));
            // 49 − y is height − 1 − y for a height of 50. For example, source (0, 0) lands at
            // (49, 0), the top-right corner, and source (0, 49) lands at (0, 0).
            const auto q = premultiplied (turned.getPixelAt (49 - y, x));

            for (size_t i = 0; i < 4; ++i)
                worst = juce::jmax (worst, std::abs (p[i] - q[i]));

            // Stops at the first pixel off by more than 3, so one pixel pair is reported rather
            // than thousands.
            if (worst > 3)
            {
                ADD_FAILURE() << "source (" << x << ", " << y << ") " << source.getPixelAt (x, y).toDisplayString (true)
                              << " vs " << turned.getPixelAt (49 - y, x).toDisplayString (true);
                return;
            }
        }
    }

    EXPECT_LE (worst, 3);   // the edge pixels come out a touch soft
    // A null source must give a null result rather than an empty valid image.
    EXPECT_FALSE (rotateImage90 ({}).isValid());
}

TEST (ImageFunctions, DimmedCopyScalesSaturationAndBrightnessAndKeepsAlpha)
{
    // Three probes: opaque red, fully transparent, and blue at alpha 0x80.
    juce::Image source (juce::Image::ARGB, 3, 1, true);
    source.setPixelAt (0, 0, juce::Colours::red);
    source.setPixelAt (1, 0, juce::Colours::transparentBlack);
    source.setPixelAt (2, 0, juce::Colour (0x800000ff));

    // Red has saturation 1 and brightness 1, so factors of 0.4 and 0.7 must leave exactly 0.4 and
    // 0.7 with the hue unchanged.
    const auto dimmed = scaleImageSaturationBrightness (source, 0.4f, 0.7f);
    ASSERT_TRUE (dimmed.isValid());

    const auto red = dimmed.getPixelAt (0, 0);
    EXPECT_NEAR (red.getHue(), 0.0f, 0.01f);
    EXPECT_NEAR (red.getSaturation(), 0.4f, 0.01f);
    EXPECT_NEAR (red.getBrightness(), 0.7f, 0.01f);
    EXPECT_EQ (red.getAlpha(), 255);

    EXPECT_EQ (dimmed.getPixelAt (1, 0).getAlpha(), 0);

    // The half-transparent pixel must keep its alpha of about 0x80 and still show brightness 1 ×
    // 0.7, so the scaling acts on the colour without touching alpha.
    const auto halfBlue = dimmed.getPixelAt (2, 0);
    EXPECT_NEAR (halfBlue.getAlpha(), 0x80, 1);
    EXPECT_NEAR (halfBlue.getBrightness(), 0.7f, 0.02f);

    EXPECT_EQ (source.getPixelAt (0, 0), juce::Colours::red);   // the source stays as it was
    EXPECT_FALSE (scaleImageSaturationBrightness ({}, 0.4f, 0.7f).isValid());
}

TEST (ImageFunctions, DrawImageCentredDrawsScaledHalfSizeOnThePoint)
{
    // 40 × 20 at half size is 20 × 10 before the extra scale.
    const auto source = solidImage (40, 20, juce::Colours::red);

    // The drawn size is 20s × 10s; for example, 0.45 gives 9 × 4.5 and 2 gives 40 × 20. The centre
    // 50.5 sits on a half pixel to check sub-pixel placement.
    for (auto scale : { 1.0f, 0.45f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto image = paint (100, 60, [&] (juce::Graphics& g)
        {
            // High-quality resampling keeps the fractional edges even, so the measured centre
            // stays within 0.1 px.
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            drawImageCentred (g, source, 50.5f, 30.0f, scale);
        });

        const auto e = measure (image, red);
        EXPECT_NEAR (e.width, 20.0f * scale, 0.6f);
        EXPECT_NEAR (e.height, 10.0f * scale, 0.6f);
        EXPECT_NEAR (e.centreX, 50.5f, 0.1f);
        EXPECT_NEAR (e.centreY, 30.0f, 0.1f);
    }

    // A null image must draw nothing at all, giving zero total alpha.
    const auto empty = paint (20, 20, [] (juce::Graphics& g) { drawImageCentred (g, {}, 10.0f, 10.0f, 1.0f); });
    EXPECT_EQ (measure (empty, alpha).total, 0.0f);
}

//==============================================================================
TEST (PluginFontLookAndFeel, EveryFontIsDrawnWithAnEmbeddedFace)
{
    // Both embedded fonts must be present, or the face checks below would fail for the wrong
    // reason.
    ASSERT_NE (getEmbeddedResource ("JosefinSansRegular_ttf").data, nullptr);
    ASSERT_NE (getEmbeddedResource ("JosefinSansBold_ttf").data, nullptr);

    PluginFontLookAndFeel laf;
    // Fonts resolve their typeface through the default look-and-feel, so `laf` has to be installed
    // as the default for the lookups below to reach it.
    const ScopedDefaultLookAndFeel installed (laf);

    struct Case { juce::Font font; const char* style; };
    // Cases cover the default name, an installed face, an unknown face, bold, and bold italic. The
    // expected style follows only the bold flag; italic alone still gives Regular.
    const Case cases[] = {
        { juce::Font (14.0f), "Regular" },
        { juce::Font ("DejaVu Serif", 12.0f, juce::Font::plain), "Regular" },
        { juce::Font ("Some Face We Do Not Have", 20.0f, juce::Font::italic), "Regular" },
        { juce::Font (14.0f, juce::Font::bold), "Bold" },
        { juce::Font ("DejaVu Sans Mono", 11.0f, juce::Font::bold | juce::Font::italic), "Bold" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.font.getTypefaceName() + " " + c.font.getTypefaceStyle());
        const auto typeface = c.font.getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "Josefin Sans");
        EXPECT_EQ (typeface->getStyle(), c.style);
    }
}

TEST (PluginFontLookAndFeel, LabelButtonAndComboBoxFontHeights)
{
    PluginFontLookAndFeel laf;
    ComboBoxArrowLookAndFeel comboLaf;

    juce::Label label;
    label.setFont (juce::Font (12.0f));
    // 12 × 1.05 = 12.6.
    EXPECT_NEAR (laf.getLabelFont (label).getHeight(), 12.6f, 1.0e-4f);

    struct ButtonCase { int height; float fontHeight; };
    // These numbers fit min(16, 0.6 × height) × 1.05. A height of 22 gives 13.2 × 1.05 = 13.86,
    // while 27 and 40 both reach the cap of 16, giving 16.8.
    for (auto c : { ButtonCase { 27, 16.8f }, ButtonCase { 22, 13.86f }, ButtonCase { 40, 16.8f } })
    {
        juce::TextButton button;
        EXPECT_NEAR (laf.getTextButtonFont (button, c.height).getHeight(), c.fontHeight, 1.0e-4f) << c.height;
    }

    // The label sits one pixel lower than JUCE's, and clear of the narrower arrow zone of the modulation boxes.
    struct ComboCase { PluginFontLookAndFeel* laf; int width, height; juce::Rectangle<int> labelBounds; float fontHeight; };
    // The label starts at (1, 2) and is the box height − 2 tall. The plain look-and-feel leaves
    // width − 30 (120 → 90); the arrow look-and-feel leaves width − 21 (120 → 99, 80 → 59). Font
    // heights 13.6 at 22 and 30 px and 8.67 at 12 px fit min(16, 0.85 × height) × 0.85.
    const ComboCase combos[] = {
        { &laf,      120, 22, { 1, 2, 90, 20 },  13.6f },
        { &laf,      120, 12, { 1, 2, 90, 10 },  8.67f },
        { &comboLaf, 120, 22, { 1, 2, 99, 20 },  13.6f },
        { &comboLaf,  80, 30, { 1, 2, 59, 28 },  13.6f },
    };

    for (const auto& c : combos)
    {
        juce::ComboBox box;
        box.setSize (c.width, c.height);
        juce::Label text;
        // positionComboBoxText sets both the label's bounds and its font, and each is checked.
        c.laf->positionComboBoxText (box, text);
        EXPECT_EQ (text.getBounds(), c.labelBounds);
        EXPECT_NEAR (text.getFont().getHeight(), c.fontHeight, 0.01f);
    }
}

TEST (PluginFontLookAndFeel, ButtonTextIsTheClassicLayoutTwoPixelsLower)
{
    PluginFontLookAndFeel laf;

    // JUCE's own text layout, given the same font.
    struct ClassicLayout : public juce::LookAndFeel_V4
    {
        // Only the font is borrowed from the plugin look-and-feel. Any remaining difference
        // therefore comes from text layout alone.
        explicit ClassicLayout (PluginFontLookAndFeel& fonts) : source (fonts) {}
        juce::Font getTextButtonFont (juce::TextButton& b, int h) override { return source.getTextButtonFont (b, h); }
        PluginFontLookAndFeel& source;
    } classic (laf);

    struct Case { int width, height; bool connectedLeft; const char* text; };
    // A left-connected edge changes JUCE's left indent, "Advanced settings" in 60 px has to break,
    // and the 40 px button tests the larger height.
    const Case cases[] = {
        { 100, 22, false, "Save" },
        { 60, 27, true, "Advanced settings" },   // two fitted lines
        { 200, 40, false, "Init" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::TextButton button (c.text);
        button.setSize (c.width, c.height);
        button.setConnectedEdges (c.connectedLeft ? juce::Button::ConnectedOnLeft : 0);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

        // Both images are 10 px taller than the button so a 2 px downward shift cannot clip glyphs
        // at the bottom edge.
        const auto ours = paint (c.width, c.height + 10, [&] (juce::Graphics& g) { laf.drawButtonText (g, button, false, false); });
        const auto theirs = paint (c.width, c.height + 10, [&] (juce::Graphics& g)
        {
            // Moving JUCE's drawing down 2 px must reproduce ours pixel for pixel.
            g.setOrigin (0, 2);
            classic.drawButtonText (g, button, false, false);
        });

        // Guards against both images being empty, which would make the zero difference
        // meaningless.
        EXPECT_GT (measure (ours, alpha).total, 10.0f);
        EXPECT_EQ (maxDifference (ours, theirs), 0);
    }
}

TEST (PluginFontLookAndFeel, ButtonTextColourFollowsToggleStateAndEnablement)
{
    PluginFontLookAndFeel laf;

    struct Case { bool toggled, enabled; juce::Colour expected; float alpha; };
    // The colour comes from the toggle state, and disabling halves the alpha.
    const Case cases[] = {
        { false, true,  juce::Colours::red,  1.0f },
        { true,  true,  juce::Colours::blue, 1.0f },
        { false, false, juce::Colours::red,  0.5f },
        { true,  false, juce::Colours::blue, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.toggled ? "on " : "off ") + (c.enabled ? "enabled" : "disabled"));
        juce::Component parent;
        // Wide, dense capitals give glyph interiors with full coverage, so the strongest alpha
        // equals the colour's alpha.
        juce::TextButton button ("MMMM");
        parent.addAndMakeVisible (button);
        button.setSize (120, 30);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::red);
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::blue);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        // The button is disabled through its parent, the way a host would grey out a whole
        // section.
        parent.setEnabled (c.enabled);

        // Highlighted and down are both true here, showing that neither flag changes the text
        // colour.
        const auto image = paint (120, 40, [&] (juce::Graphics& g) { laf.drawButtonText (g, button, true, true); });

        float strongest = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                strongest = juce::jmax (strongest, image.getPixelAt (x, y).getFloatAlpha());

        EXPECT_NEAR (strongest, c.alpha, 0.02f);
        const auto e = measure (image, c.expected == juce::Colours::red ? ImageProbe::red : ImageProbe::blue);
        // All ink must be in the expected colour: the chosen channel's total over the whole alpha
        // total stays near 1.
        EXPECT_NEAR (e.total / measure (image, alpha).total, 1.0f, 0.02f);
    }
}

//==============================================================================
TEST (PluginFontLookAndFeel, KnobIsTurnedAboutItsCentreAndNeverFitted)
{
    InspectableLookAndFeel laf;
    laf.knobImage = makeKnob();
    // With no dimmed copy, this test needs the knob enabled to see the normal face.
    laf.knobDisabledImage = {};

    struct Case { int width, height; double proportion; float angle; };
    // Angles follow 1.2π + 1.6π × proportion. For example, 0.25 gives 1.6π and 0.75 gives 2.4π.
    const Case cases[] = {
        { 100, 100, 0.0, 1.2f * pi },    // about seven o'clock
        { 100, 100, 1.0, 2.8f * pi },    // about five o'clock
        { 100, 100, 0.5, 2.0f * pi },    // straight up
        { 200, 80,  0.25, 1.6f * pi },   // the knob keeps its size in a wider area
        { 60,  60,  0.75, 2.4f * pi },   // and in a smaller one, cut by the bounds
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " at " + juce::String (c.proportion));
        const auto image = renderSlider (laf, juce::Slider::RotaryHorizontalVerticalDrag, c.width, c.height, c.proportion);

        const float cx = c.width * 0.5f, cy = c.height * 0.5f;
        const auto face = measure (image, alpha);

        // The knob is drawn at 0.45 scale: 140 × 0.45 = 63 px, centred. In the 60 × 60 case it is
        // cut by the bounds and fills the full width instead.
        if (c.width >= 63 && c.height >= 63)
        {
            EXPECT_NEAR (face.width, 63.0f, 0.7f);
            EXPECT_NEAR (face.height, 63.0f, 0.7f);
            EXPECT_NEAR (face.centreX, cx, 0.3f);
            EXPECT_NEAR (face.centreY, cy, 0.3f);
        }
        else
        {
            EXPECT_NEAR (face.width, (float) c.width, 0.7f);   // no shrinking to fit
        }

        // The pointer mark sits 0.45 x 54 px from the centre in the direction of the angle.
        const auto mark = measure (image, ImageProbe::blue);
        ASSERT_GT (mark.total, 10.0f);
        // At 0.45 scale the 54 px offset from makeKnob becomes 24.3 px, rotated clockwise from
        // straight up. For proportion 0.5 (angle 2π) the mark centre is (50, 25.7).
        const auto expectedX = cx + 0.45f * 54.0f * std::sin (c.angle);
        const auto expectedY = cy - 0.45f * 54.0f * std::cos (c.angle);
        EXPECT_NEAR (mark.centreX, expectedX, 0.8f);
        EXPECT_NEAR (mark.centreY, expectedY, 0.8f);
    }
}

TEST (PluginFontLookAndFeel, DisabledKnobUsesTheDimmedImageWhenThereIsOne)
{
    struct Case { bool enabled, dimmedImageValid; bool expectDimmed; };
    const Case cases[] = {
        { true,  true,  false },
        { false, true,  true },
        { false, false, false },   // without a dimmed copy the normal knob stands in
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.enabled ? "enabled" : "disabled") + (c.dimmedImageValid ? "" : ", no dimmed copy"));
        InspectableLookAndFeel laf;
        laf.knobImage = makeKnob (juce::Colours::red);
        // Lime stands apart from the red face, so a single pixel shows which image was drawn.
        laf.knobDisabledImage = c.dimmedImageValid ? makeKnob (juce::Colours::lime) : juce::Image();

        const auto image = renderSlider (laf, juce::Slider::RotaryHorizontalVerticalDrag, 80, 80, 0.3, c.enabled);
        // (40, 50) lies 10 px below the centre of the 63 px face, inside it and clear of the
        // pointer mark, so it reads the plain face colour.
        const auto centre = image.getPixelAt (40, 50);
        EXPECT_EQ (centre, c.expectDimmed ? juce::Colours::lime : juce::Colours::red);
    }
}

TEST (PluginFontLookAndFeel, RealKnobLooksGreyerAndDarkerWhenDisabled)
{
    // Without the real artwork there is nothing to compare, so the test is skipped rather than
    // failed.
    if (! loadEmbeddedImage ("knob_png").isValid())
        GTEST_SKIP() << "no knob artwork embedded";

    PluginFontLookAndFeel laf;
    const auto normal = renderSlider (laf, juce::Slider::RotaryHorizontalVerticalDrag, 80, 80, 0.5, true);
    const auto dimmed = renderSlider (laf, juce::Slider::RotaryHorizontalVerticalDrag, 80, 80, 0.5, false);

    // Averages a colour property weighted by alpha, so transparent pixels around the knob count
    // for nothing.
    auto averageOf = [] (const juce::Image& image, auto property)
    {
        double sum = 0.0, weight = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                sum += p.getFloatAlpha() * property (p);
                weight += p.getFloatAlpha();
            }
        return sum / weight;
    };

    auto brightness = [] (juce::Colour c) { return c.getBrightness(); };
    auto saturation = [] (juce::Colour c) { return c.getSaturation(); };

    EXPECT_NEAR (measure (dimmed, alpha).total, measure (normal, alpha).total, 1.0f);   // same shape
    // These are the same 0.7 brightness and 0.4 saturation factors checked on
    // scaleImageSaturationBrightness above.
    EXPECT_NEAR (averageOf (dimmed, brightness), 0.7 * averageOf (normal, brightness), 0.03);
    EXPECT_LE (averageOf (dimmed, saturation), 0.4 * averageOf (normal, saturation) + 0.03);
}

TEST (PluginFontLookAndFeel, SlidersWithoutTheirArtworkDrawAsJuceDoes)
{
    InspectableLookAndFeel laf;
    juce::LookAndFeel_V4 juceLook;

    // Each case removes exactly one artwork slot; the rest stay valid, so the fallback must be
    // triggered by that one slot alone.
    struct Case { const char* name; juce::Slider::SliderStyle style; std::function<void (InspectableLookAndFeel&)> breakArtwork; };
    const Case cases[] = {
        { "rotary, no knob",             juce::Slider::RotaryHorizontalVerticalDrag, [] (auto& l) { l.knobImage = l.knobDisabledImage = {}; } },
        { "vertical, no groove",         juce::Slider::LinearVertical,   [] (auto& l) { l.grooveVerticalImage = {}; } },
        { "vertical, no thumb",          juce::Slider::LinearVertical,   [] (auto& l) { l.thumbVerticalImage = {}; } },
        { "horizontal, no groove",       juce::Slider::LinearHorizontal, [] (auto& l) { l.grooveHorizontalImage = {}; } },
        { "horizontal, no turned thumb", juce::Slider::LinearHorizontal, [] (auto& l) { l.thumbRotatedImage = {}; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The look-and-feel is shared across cases, so all artwork is restored before the next
        // slot is removed.
        laf.knobImage = laf.knobDisabledImage = makeKnob();
        laf.grooveHorizontalImage = laf.grooveVerticalImage = solidImage (200, 200, juce::Colours::lime);
        // 48 px gives JUCE's own thumb radius of 12, which its drawing asks us for.
        laf.thumbVerticalImage = laf.thumbRotatedImage = solidImage (48, 48, juce::Colours::red);
        c.breakArtwork (laf);

        for (auto enabled : { true, false })
        {
            juce::Component parent;
            juce::Slider slider (c.style, juce::Slider::NoTextBox);
            parent.addAndMakeVisible (slider);
            slider.setBounds (0, 0, 120, 120);
            // Both states are compared because JUCE's own drawing changes colours when the slider
            // is disabled.
            parent.setEnabled (enabled);

            // The same call handed to both, so that only the drawing itself is compared.
            auto draw = [&] (juce::LookAndFeel_V4& look)
            {
                return paint (120, 120, [&] (juce::Graphics& g)
                {
                    if (slider.isRotary())
                        look.drawRotarySlider (g, 10, 10, 100, 100, 0.3f, 1.2f * pi, 2.8f * pi, slider);
                    else
                        look.drawLinearSlider (g, 10, 10, 100, 100, 45.0f, 20.0f, 100.0f, c.style, slider);
                });
            };

            const auto ours = draw (laf);
            EXPECT_GT (measure (ours, alpha).total, 50.0f);
            EXPECT_EQ (maxDifference (ours, draw (juceLook)), 0) << (enabled ? "enabled" : "disabled");
        }
    }
}

TEST (PluginFontLookAndFeel, LinearSlidersDrawGrooveAndThumbAtHalfSize)
{
    InspectableLookAndFeel laf;
    laf.knobImage = {};
    // Half sizes: the 86 × 258 vertical groove becomes 43 × 129, the 328 × 86 horizontal groove
    // 164 × 43, and the 65 × 50 thumb 32.5 × 25.
    laf.grooveVerticalImage = solidImage (86, 258, juce::Colours::lime);
    laf.grooveHorizontalImage = solidImage (328, 86, juce::Colours::lime);
    laf.thumbVerticalImage = solidImage (65, 50, juce::Colours::red);
    // The horizontal thumb is the vertical one turned, so its half size is 25 × 32.5.
    laf.thumbRotatedImage = rotateImage90 (laf.thumbVerticalImage);

    struct Case { juce::Slider::SliderStyle style; int width, height; double value; juce::Point<float> grooveSize, thumbSize; };
    // In the second case the 129 px groove does not fit in 100 px, so it is cut to 100 while
    // keeping its 43 px width.
    const Case cases[] = {
        { juce::Slider::LinearVertical,   60, 200, 0.3, { 43.0f, 129.0f }, { 32.5f, 25.0f } },
        { juce::Slider::LinearVertical,   50, 100, 0.8, { 43.0f, 100.0f }, { 32.5f, 25.0f } },   // groove cut, not squeezed
        { juce::Slider::LinearHorizontal, 240, 50, 0.6, { 164.0f, 43.0f }, { 25.0f, 32.5f } },
        { juce::Slider::LinearBar,        240, 50, 0.4, { 164.0f, 43.0f }, { 25.0f, 32.5f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.style) + " at " + juce::String (c.value));
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&laf);
        slider.setRange (0.0, 1.0);
        slider.setBounds (0, 0, c.width, c.height);
        slider.setValue (c.value, juce::dontSendNotification);

        // A bar slider gets JUCE's one-pixel outline round its bounds; measure inside it.
        const int inset = c.style == juce::Slider::LinearBar ? 1 : 0;
        const auto image = snapshot (slider).getClippedImage ({ inset, inset, c.width - 2 * inset, c.height - 2 * inset });
        // Shifted by the inset so the position matches coordinates in the clipped image.
        const auto pos = (float) slider.getPositionOfValue (c.value) - (float) inset;
        slider.setLookAndFeel (nullptr);

        const auto groove = measure (image, alpha);
        EXPECT_NEAR (groove.width, c.grooveSize.x, 0.7f);
        EXPECT_NEAR (groove.height, c.grooveSize.y, 0.7f);

        const auto thumb = measure (image, ImageProbe::red);
        EXPECT_NEAR (thumb.width, c.thumbSize.x, 0.7f);
        EXPECT_NEAR (thumb.height, c.thumbSize.y, 0.7f);

        const bool vertical = c.style == juce::Slider::LinearVertical;
        // A vertical thumb is centred across the slider and placed at the value position along it;
        // a horizontal thumb is the other way round.
        EXPECT_NEAR (thumb.centreX, vertical ? c.width * 0.5f - (float) inset : pos, 0.3f);
        EXPECT_NEAR (thumb.centreY, vertical ? pos : c.height * 0.5f - (float) inset, 0.3f);
    }
}

TEST (PluginFontLookAndFeel, ThumbRadiusIsHalfTheDrawnThumbAlongTheTravel)
{
    struct Case { juce::Slider::SliderStyle style; int width, height; bool thumbImages; int radius; };
    // With thumb images the radius is 12, about half the 25 px drawn thumb along the travel, and
    // the rotary case also gives 12. Without images the values fit min(12, half the cross-travel
    // size): 16 → 8, 10 → 5, 60 → 12.
    const Case cases[] = {
        { juce::Slider::LinearVertical,               60, 200, true,  12 },
        { juce::Slider::LinearHorizontal,             200, 60, true,  12 },
        { juce::Slider::RotaryHorizontalVerticalDrag, 80, 80,  true,  12 },
        { juce::Slider::LinearHorizontal,             200, 16, false, 8 },
        { juce::Slider::LinearVertical,               10, 200, false, 5 },
        { juce::Slider::LinearVertical,               60, 200, false, 12 },
    };

    for (const auto& c : cases)
    {
        InspectableLookAndFeel laf;
        laf.thumbVerticalImage = c.thumbImages ? solidImage (65, 50, juce::Colours::red) : juce::Image();
        // A null vertical thumb turns into a null rotated thumb, as the rotation test requires.
        laf.thumbRotatedImage = rotateImage90 (laf.thumbVerticalImage);

        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setSize (c.width, c.height);
        EXPECT_EQ (laf.getSliderThumbRadius (slider), c.radius) << (int) c.style << " " << c.width << "x" << c.height;
    }
}

//==============================================================================
TEST (ImageBackgroundLookAndFeel, DrawsTheImageAtHalfSizeWithAVeilWhileHovered)
{
    // Left half opaque orange, right half transparent: the veil must stay off the transparent half.
    juce::Image face (juce::Image::ARGB, 60, 20, true);
    // Fills x 0..30 opaque orange and leaves the other half transparent.
    face.clear ({ 0, 0, 30, 20 }, juce::Colours::orange);
    // Encoded to PNG so the look-and-feel decodes it from memory, the same way it reads embedded
    // data.
    const auto bytes = pngBytes (face);

    // Built from raw bytes plus a length; both the encoded image and, later, undecodable bytes go
    // through this path.
    ImageBackgroundLookAndFeel laf (bytes.getData(), (int) bytes.getSize());
    juce::TextButton button;
    button.setSize (50, 30);

    auto draw = [&] (bool highlighted, bool down)
    {
        return paint (50, 30, [&] (juce::Graphics& g)
        {
            laf.drawButtonBackground (g, button, juce::Colours::blue, highlighted, down);
        });
    };

    // At half size the 60 × 20 image is 30 × 10, centred on (25, 15). It spans x 10..40, so the
    // opaque half covers 10..25: 15 px wide, centred at 17.5.
    const auto normal = draw (false, false);
    const auto image = measure (normal, alpha);
    EXPECT_NEAR (image.width, 15.0f, 0.6f);
    EXPECT_NEAR (image.height, 10.0f, 0.6f);
    EXPECT_NEAR (image.centreX, 17.5f, 0.2f);   // the opaque left half of a 30 x 10 image centred on 25
    EXPECT_NEAR (image.centreY, 15.0f, 0.2f);
    EXPECT_EQ (measure (normal, ImageProbe::blue).total, 0.0f);   // the button's colour plays no part

    // Pressing without hovering must look the same as the normal state.
    EXPECT_EQ (maxDifference (draw (false, true), normal), 0);

    for (auto down : { false, true })
    {
        const auto hovered = draw (true, down);
        // The expected hover colour is white at 0x40 alpha laid over orange.
        const auto veiled = juce::Colours::orange.overlaidWith (juce::Colour (0x40ffffff));
        const auto centre = hovered.getPixelAt (17, 15);
        EXPECT_NEAR (centre.getRed(), veiled.getRed(), 2);
        EXPECT_NEAR (centre.getGreen(), veiled.getGreen(), 2);
        EXPECT_NEAR (centre.getBlue(), veiled.getBlue(), 2);
        // Equal alpha totals show the veil adds nothing over the transparent half or around the
        // image.
        EXPECT_EQ (measure (hovered, alpha).total, image.total);   // nothing drawn beside the image
    }
}

TEST (ImageBackgroundLookAndFeel, UndecodableImageDrawsJucesButton)
{
    // These bytes do not decode as an image, which must send drawing back to JUCE's button.
    const char garbage[] = "not a picture";
    ImageBackgroundLookAndFeel laf (garbage, (int) sizeof (garbage));
    juce::LookAndFeel_V4 juceLook;
    juce::TextButton button;
    button.setSize (60, 24);

    for (auto highlighted : { false, true })
    {
        const auto ours = paint (60, 24, [&] (juce::Graphics& g) { laf.drawButtonBackground (g, button, juce::Colours::blue, highlighted, false); });
        const auto theirs = paint (60, 24, [&] (juce::Graphics& g) { juceLook.drawButtonBackground (g, button, juce::Colours::blue, highlighted, false); });
        // Guards against both drawings being empty; JUCE's button uses the blue passed in.
        EXPECT_GT (measure (ours, ImageProbe::blue).total, 100.0f);
        EXPECT_EQ (maxDifference (ours, theirs), 0);
    }
}

//==============================================================================
TEST (ComboBoxArrowLookAndFeel, ChevronSitsInTheArrowZoneAndFadesWhenDisabled)
{
    ComboBoxArrowLookAndFeel laf;

    struct Case { int width, height; bool enabled; float left, right, peak; };
    // In a 120 px box the chevron spans x 104..116; in a 12 px box it spans 2..10. Disabling drops
    // its peak green from 0.9 to 0.2.
    const Case cases[] = {
        { 120, 22, true,  104.0f, 116.0f, 0.9f },
        { 120, 22, false, 104.0f, 116.0f, 0.2f },
        { 12,  22, true,  2.0f,   10.0f,  0.9f },   // a narrow box gives all its width to the chevron
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + (c.enabled ? " enabled" : " disabled"));
        juce::Component parent;
        juce::ComboBox box;
        parent.addAndMakeVisible (box);
        box.setSize (c.width, c.height);
        // Black background, no outline and a white arrow make the green channel carry only the
        // chevron.
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::black);
        box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
        parent.setEnabled (c.enabled);

        const auto image = paint (c.width, c.height, [&] (juce::Graphics& g)
        {
            laf.drawComboBox (g, c.width, c.height, false, 0, 0, c.width, c.height, box);
        });

        const auto chevron = measure (image, ImageProbe::green);
        // Scans for pixels with green above 0.05; `right` adds 1 so it marks the right edge of the
        // last lit pixel.
        float left = 1.0e9f, right = -1.0f, peak = 0.0f;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (const auto v = green (image.getPixelAt (x, y)); v > 0.05f)
                {
                    left = juce::jmin (left, (float) x);
                    right = juce::jmax (right, (float) x + 1.0f);
                    peak = juce::jmax (peak, v);
                }

        // The stroke is 2 px thick, so it reaches a pixel beyond each end point.
        EXPECT_NEAR (left, c.left - 1.0f, 1.0f);
        EXPECT_NEAR (right, c.right + 1.0f, 1.0f);
        EXPECT_NEAR (peak, c.peak, 0.05f);
        EXPECT_NEAR (chevron.centreY, 11.0f + 0.5f, 1.5f);   // 6 px high about the middle, weighted to the point
        // A point near the top, left of centre (40, 2) in the wide box and (6, 2) in the narrow
        // one, must stay pure background.
        EXPECT_EQ (image.getPixelAt (c.width / 2 - (c.width > 20 ? 20 : 0), 2), juce::Colours::black);
    }
}

//==============================================================================
TEST (MenuLookAndFeel, ItemsAreCentredTextWithHighlightOnlyWhenActive)
{
    MenuLookAndFeel laf;
    // The colour an active, highlighted item must fill with.
    const auto background = laf.findColour (juce::PopupMenu::highlightedBackgroundColourId);

    struct Case { bool active, highlighted; bool filled; float textAlpha; };
    const Case cases[] = {
        { true,  false, false, 1.0f },
        { true,  true,  true,  1.0f },
        { false, true,  false, 0.5f },   // no highlight under the mouse for an inactive item
        { false, false, false, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.active ? "active" : "inactive") + (c.highlighted ? ", highlighted" : ""));
        const auto image = paint (120, 22, [&] (juce::Graphics& g)
        {
            // Ticked, submenu and shortcut are all set, so the centring check below also shows
            // that the plain menu draws none of them.
            laf.drawPopupMenuItem (g, { 0, 0, 120, 22 }, false, c.active, c.highlighted, true, true,
                                   "default", "Ctrl+D", nullptr, nullptr);
        });

        // The corner pixel shows whether the highlight was filled.
        EXPECT_EQ (image.getPixelAt (2, 2), c.filled ? background : juce::Colours::transparentBlack);

        // The text is checked only on unfilled items, where its alpha is not mixed with the
        // highlight.
        if (! c.filled)
        {
            float strongest = 0.0f;
            for (int y = 0; y < 22; ++y)
                for (int x = 0; x < 120; ++x)
                    strongest = juce::jmax (strongest, image.getPixelAt (x, y).getFloatAlpha());

            // Full text alpha for active items, half for inactive ones.
            EXPECT_NEAR (strongest, laf.findColour (juce::PopupMenu::textColourId).getFloatAlpha() * c.textAlpha, 0.02f);

            const auto text = measure (image, alpha);
            EXPECT_NEAR (text.centreX, 60.0f, 3.0f);   // no tick, arrow or shortcut pulls it aside
        }
    }
}

TEST (MenuLookAndFeel, OnlyTheTickMenuDrawsATickAtTheLeftEnd)
{
    MenuLookAndFeel plain;
    TickMenuLookAndFeel ticking;

    // Renders one unhighlighted 200 × 22 item and measures only the left 22 × 22 square, where a
    // tick would go.
    auto leftSquareInk = [] (juce::LookAndFeel_V4& laf, bool ticked, bool active)
    {
        const auto image = paint (200, 22, [&] (juce::Graphics& g)
        {
            laf.drawPopupMenuItem (g, { 0, 0, 200, 22 }, false, active, false, ticked, false, "legato", {}, nullptr, nullptr);
        });
        return measure (image.getClippedImage ({ 0, 0, 22, 22 }), alpha);
    };

    // The plain menu draws no tick even when the item is ticked; the tick menu draws none for an
    // unticked item.
    EXPECT_EQ (leftSquareInk (plain, true, true).total, 0.0f);
    EXPECT_EQ (leftSquareInk (ticking, false, true).total, 0.0f);

    const auto tick = leftSquareInk (ticking, true, true);
    EXPECT_GT (tick.total, 15.0f);
    EXPECT_LE (tick.width, 11.5f);    // inside the square inset by a quarter of the height
    EXPECT_LE (tick.height, 11.5f);
    EXPECT_NEAR (tick.centreX, 11.0f, 2.0f);
    EXPECT_NEAR (tick.centreY, 11.0f, 2.0f);

    EXPECT_LT (leftSquareInk (ticking, true, false).total, 0.6f * tick.total);   // an inactive tick is faded
}

TEST (MenuLookAndFeel, IdealItemSizes)
{
    MenuLookAndFeel plain;
    TickMenuLookAndFeel ticking;
    // Rounded up, because the ideal width is an integer.
    const auto textWidth = (int) std::ceil (plain.getPopupMenuFont().getStringWidthFloat ("default"));

    struct Case { juce::LookAndFeel_V4* laf; bool separator; int standardHeight; int width, height; };
    // Separators are 50 × 10 with no standard height and 50 × 3 with one. Items are the text width
    // + 16 wide and 22 px or the standard height tall. The tick menu adds a square as wide as the
    // item height, for example + 25 at a standard height of 25.
    const Case cases[] = {
        { &plain,   true,  0,  50, 10 },
        { &plain,   true,  30, 50, 3 },
        { &ticking, true,  30, 50, 3 },
        { &plain,   false, 0,  textWidth + 16, 22 },
        { &plain,   false, 25, textWidth + 16, 25 },
        { &ticking, false, 0,  textWidth + 16 + 22, 22 },
        { &ticking, false, 25, textWidth + 16 + 25, 25 },
    };

    for (const auto& c : cases)
    {
        int width = -1, height = -1;
        c.laf->getIdealPopupMenuItemSize ("default", c.separator, c.standardHeight, width, height);
        EXPECT_EQ (width, c.width) << (c.laf == &plain ? "plain" : "tick") << " " << c.separator << " " << c.standardHeight;
        EXPECT_EQ (height, c.height);
    }
}

//==============================================================================
TEST (EmbeddedArtwork, EveryImageAndFontIsEmbeddedAtItsSize)
{
    struct Case { const char* name; int width, height; bool progressiveJpeg; };
    const Case images[] = {
        { "knob_png", 140, 140, false },         { "groove_hor_png", 328, 86, false },
        { "groove_ver_png", 86, 258, false },    { "thumb_png", 65, 50, false },
        { "led_off_png", 100, 100, false },      { "led_on_png", 100, 100, false },
        { "triangle_png", 44, 98, false },       { "triangle_shadow_png", 69, 129, false },
        { "advanced_button_png", 155, 56, false }, { "settings_button_png", 68, 64, false },
        { "url_button_png", 268, 56, false },    { "mid_jpg", 1540, 720, true },
        { "left_jpg", 220, 720, true },          { "right_jpg", 220, 720, true },
        { "lfo_bg_jpg", 650, 428, true },        { "lfo_groove_png", 258, 31, false },
        { "lfo_thumb_png", 53, 48, false },      { "debug_bg_jpg", 2208, 788, true },
        { "debug_groove_png", 31, 463, false },  { "debug_thumb_png", 59, 93, false },
    };

    for (const auto& c : images)
    {
        SCOPED_TRACE (c.name);
        const auto resource = getEmbeddedResource (c.name);
        // Each image must be embedded before its decoded size is checked.
        ASSERT_NE (resource.data, nullptr);

        const auto image = loadEmbeddedImage (c.name);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);

        const auto* bytes = static_cast<const juce::uint8*> (resource.data);

        if (c.progressiveJpeg)
        {
            // A progressive JPEG carries an SOF2 frame header.
            bool progressive = false;
            // The bound i + 1 < size keeps bytes[i + 1] inside the resource. The loop stops at the
            // first marker found.
            for (int i = 0; i + 1 < resource.size && ! progressive; ++i)
                progressive = bytes[i] == 0xff && bytes[i + 1] == 0xc2;

            EXPECT_TRUE (progressive);
        }
        else
        {
            // Makes sure bytes 24 and 25 exist before reading them.
            ASSERT_GT (resource.size, 26);
            EXPECT_EQ (bytes[24], 8);   // 8 bits per channel
            EXPECT_EQ (bytes[25], 6);   // RGBA
        }
    }

    struct FontCase { const char* name; const char* style; };
    for (auto c : { FontCase { "JosefinSansRegular_ttf", "Regular" }, FontCase { "JosefinSansBold_ttf", "Bold" } })
    {
        const auto resource = getEmbeddedResource (c.name);
        ASSERT_NE (resource.data, nullptr) << c.name;
        // Loads each face straight from the embedded bytes, independently of any look-and-feel, to
        // check its family and style.
        const auto typeface = juce::Typeface::createSystemTypefaceFor (resource.data, (size_t) resource.size);
        EXPECT_EQ (typeface->getName(), "Josefin Sans");
        EXPECT_EQ (typeface->getStyle(), c.style);
    }
}

TEST (EmbeddedArtwork, RealSliderArtworkKeepsItsDrawnSizes)
{
    PluginFontLookAndFeel laf;

    // The artwork's own margins make the drawn shapes a little smaller than the images.
    const auto knob = measure (renderSlider (laf, juce::Slider::RotaryHorizontalVerticalDrag, 90, 90, 0.0), alpha);
    // Upper bounds are the half-size image sizes plus 0.5: 63 for the knob, 43 × 129 for the
    // vertical groove, 164 × 43 for the horizontal one. Lower bounds leave room for the artwork's
    // margins.
    EXPECT_LE (knob.width, 63.5f);
    EXPECT_GE (knob.width, 50.0f);
    EXPECT_NEAR (knob.centreX, 45.0f, 1.5f);
    EXPECT_NEAR (knob.centreY, 45.0f, 1.5f);

    // 180 px is tall enough for the 129 px half-size vertical groove, so it is not cut here.
    const auto vertical = measure (renderSlider (laf, juce::Slider::LinearVertical, 60, 180, 0.5), alpha);
    EXPECT_LE (vertical.width, 43.5f);
    EXPECT_LE (vertical.height, 129.5f);
    EXPECT_GE (vertical.height, 100.0f);
    EXPECT_NEAR (vertical.centreX, 30.0f, 1.0f);

    const auto horizontal = measure (renderSlider (laf, juce::Slider::LinearHorizontal, 200, 60, 0.5), alpha);
    EXPECT_LE (horizontal.width, 164.5f);
    EXPECT_GE (horizontal.width, 130.0f);
    EXPECT_LE (horizontal.height, 43.5f);
    EXPECT_NEAR (horizontal.centreY, 30.0f, 1.0f);
}
