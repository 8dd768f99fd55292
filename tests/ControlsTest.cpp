/*
 * Checks four controls by driving them directly: polling the clip lamp with timerCallback,
 * choosing slider menu items with menuItemChosen, pressing sliders with synthetic mouse events,
 * and painting the triangle button through paintButton. The Inspectable subclasses reach protected
 * members through using-declarations, ImageProbe turns rendered images into coverage extents,
 * centres and pixel colours, and the message pump lets asynchronous value changes and the lamp's
 * own timer arrive. Most tests loop over a table of cases, each traced by name so a failure shows
 * which case broke.
 */
#include "editor/controls/ClipIndicatorLED.h"
#include "editor/controls/GlideSlider.h"
#include "editor/controls/ResettableSlider.h"
#include "editor/controls/TrianglePanelButton.h"

#include "ImageProbe.h"
#include "MessagePump.h"
#include "MouseEvents.h"
#include "ReadableFailures.h"
#include "RepaintCounter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ImageProbe;

namespace
{
    //==============================================================================
    struct InspectableLamp : public ClipIndicatorLED
    {
        using ClipIndicatorLED::ClipIndicatorLED;
        using ClipIndicatorLED::ledOffImage;
        using ClipIndicatorLED::ledOnImage;
    };

    // Using-declarations make the protected menu hooks callable from the tests without changing
    // their behaviour.
    struct InspectableSlider : public ResettableSlider
    {
        using ResettableSlider::createMenu;
        using ResettableSlider::menuItemChosen;
    };

    struct InspectableGlideSlider : public GlideSlider
    {
        using GlideSlider::createMenu;
        using GlideSlider::menuItemChosen;
    };

    struct InspectableTriangle : public TrianglePanelButton
    {
        using TrianglePanelButton::TrianglePanelButton;
        using TrianglePanelButton::triangleImage;
        using TrianglePanelButton::triangleShadowImage;

        // Paints through paintButton into an image the button's size, so hover and press states
        // need no mouse.
        juce::Image render (bool highlighted, bool down = false)
        {
            return ImageProbe::paint (getWidth(), getHeight(), [&] (juce::Graphics& g) { paintButton (g, highlighted, down); });
        }
    };

    /** A red triangle with its apex at the right, at the real artwork's 44 x 98. */
    juce::Image makeTriangle()
    {
        // The true argument clears the image, leaving everything outside the triangle transparent.
        juce::Image image (juce::Image::ARGB, 44, 98, true);
        juce::Path p;
        // Base along the left edge, apex at (44, 49), the middle of the right edge.
        p.addTriangle (0.0f, 0.0f, 44.0f, 49.0f, 0.0f, 98.0f);
        juce::Graphics g (image);
        g.setColour (juce::Colours::red);
        g.fillPath (p);
        return image;
    }

    struct MenuEntry
    {
        int id;
        juce::String text;
        bool ticked, enabled;

        // All four fields count, so EXPECT_EQ on two vectors compares whole menus item by item.
        bool operator== (const MenuEntry& other) const
        {
            return id == other.id && text == other.text && ticked == other.ticked && enabled == other.enabled;
        }
    };

    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            entries.push_back ({ item.itemID, item.text, item.isTicked, item.isEnabled });
        }

        return entries;
    }
}

//==============================================================================
TEST (ClipIndicatorLED, ShowsTheFlagAsOfTheLastPollAndRepaintsOnlyOnChanges)
{
    std::atomic<bool> clipping { false };
    InspectableLamp lamp (&clipping);
    lamp.ledOffImage = solidImage (100, 100, juce::Colours::red);
    lamp.ledOnImage = solidImage (100, 100, juce::Colours::lime);
    lamp.setSize (60, 60);
    lamp.setVisible (true);

    auto* counter = new RepaintCounter();
    lamp.setCachedComponentImage (counter);   // the lamp owns it from here
    // Zeroed after installing so the count holds only repaints caused by polls.
    counter->count = 0;
    // The lamp's centre pixel tells which image is showing.
    auto litShown = [&] { return snapshot (lamp).getPixelAt (30, 30) == juce::Colours::lime; };

    EXPECT_FALSE (litShown());

    clipping = true;
    EXPECT_FALSE (litShown());   // nothing until the next poll
    lamp.timerCallback();
    EXPECT_TRUE (litShown());
    EXPECT_EQ (counter->count, 1);

    lamp.timerCallback();
    lamp.timerCallback();
    EXPECT_EQ (counter->count, 1);   // a steady flag costs no repaint

    clipping = false;
    lamp.timerCallback();
    EXPECT_FALSE (litShown());
    EXPECT_EQ (counter->count, 2);
}

TEST (ClipIndicatorLED, LampBuiltWhileClippingLightsAtItsOwnFirstPoll)
{
    std::atomic<bool> clipping { true };
    InspectableLamp lamp (&clipping);
    lamp.ledOffImage = solidImage (100, 100, juce::Colours::red);
    lamp.ledOnImage = solidImage (100, 100, juce::Colours::lime);
    lamp.setSize (50, 50);

    // Before any poll the lamp still shows the off image, even though the flag is already set.
    EXPECT_EQ (snapshot (lamp).getPixelAt (25, 25), juce::Colours::red);
    // Pumping messages lets the lamp's own timer make the first poll.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return snapshot (lamp).getPixelAt (25, 25) == juce::Colours::lime; }));
}

TEST (ClipIndicatorLED, DrawsTheImageAtHalfSizeOrAFilledCircleWithoutIt)
{
    std::atomic<bool> clipping { false };

    struct Case { const char* name; bool images; bool lit; int width, height; };
    const Case cases[] = {
        { "image, unlit, larger lamp", true, false, 80, 70 },
        { "image, lit, smaller lamp",  true, true,  40, 30 },
        { "circle, unlit",             false, false, 30, 20 },
        { "circle, lit",               false, true,  30, 20 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clipping = c.lit;
        InspectableLamp lamp (&clipping);
        lamp.setSize (c.width, c.height);
        lamp.ledOffImage = c.images ? solidImage (100, 100, juce::Colours::red) : juce::Image();
        lamp.ledOnImage = c.images ? solidImage (100, 100, juce::Colours::blue) : juce::Image();
        // One poll so the lit cases show the on image.
        lamp.timerCallback();

        const auto image = snapshot (lamp);
        // Measuring alpha gives the extent and centre of everything drawn, whatever its colour.
        const auto e = measure (image, alpha);
        // The mark is centred in the lamp in all four cases, within 0.1 pixel.
        EXPECT_NEAR (e.centreX, c.width * 0.5f, 0.1f);
        EXPECT_NEAR (e.centreY, c.height * 0.5f, 0.1f);

        if (c.images)
        {
            // 50 x 50 whatever the lamp's size; the bounds cut the rest.
            EXPECT_NEAR (e.width, juce::jmin (50.0f, (float) c.width), 0.5f);
            EXPECT_NEAR (e.height, juce::jmin (50.0f, (float) c.height), 0.5f);
            EXPECT_EQ (image.getPixelAt (c.width / 2, c.height / 2), c.lit ? juce::Colours::blue : juce::Colours::red);
        }
        else
        {
            // Without images the circle is inset by 2 on each side: a 30 x 20 lamp gives 26 x 16.
            EXPECT_NEAR (e.width, c.width - 4.0f, 0.5f);
            EXPECT_NEAR (e.height, c.height - 4.0f, 0.5f);
            EXPECT_EQ (image.getPixelAt (c.width / 2, c.height / 2), juce::Colour (c.lit ? 0xff32cd32 : 0xff555555));
        }
    }
}

//==============================================================================
TEST (ResettableSlider, MenuItemsRestoreTheirValuesThroughTheSlidersOwnRange)
{
    // A reset value of 3.3 on a 0.5 interval snaps to 3.5; choosing the value already shown,
    // dismissing with 0, or an unknown id 3 changes nothing and notifies no one.
    struct Case { const char* name; int result; double start, expected; int notifications; };
    const Case cases[] = {
        { "default",                        1, 2.0, 7.0, 1 },
        { "reset, snapped to the interval", 2, 2.0, 3.5, 1 },
        { "default already current",        1, 7.0, 7.0, 0 },
        { "dismissed",                      0, 2.0, 2.0, 0 },
        { "unknown item",                   3, 2.0, 2.0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        InspectableSlider slider;
        slider.setRange (0.0, 10.0, 0.5);
        slider.setValue (c.start, juce::dontSendNotification);
        slider.defaultValue = 7.0;
        slider.resetValue = 3.3;

        int notifications = 0;
        slider.onValueChange = [&] { ++notifications; };

        slider.menuItemChosen (c.result);
        EXPECT_EQ (notifications, 0);   // the owner hears of it asynchronously
        // Waits for the expected notifications, then pumps 20 more rounds so any extra, late
        // notification would still be counted.
        pumpMessagesUntil ([&] { return notifications >= c.notifications; });
        pumpMessages (20);

        EXPECT_DOUBLE_EQ (slider.getValue(), c.expected);
        EXPECT_EQ (notifications, c.notifications);
    }
}

TEST (ResettableSlider, MenusOfferDefaultResetAndATickedLegato)
{
    InspectableSlider plain;
    // Neither plain item is ticked; the glide slider adds a third, legato, whose tick mirrors the
    // legato flag.
    EXPECT_EQ (entriesOf (plain.createMenu()), (std::vector<MenuEntry> { { 1, "default", false, true },
                                                                         { 2, "reset", false, true } }));

    InspectableGlideSlider glide;

    for (auto legato : { false, true })
    {
        glide.legato = legato;
        EXPECT_EQ (entriesOf (glide.createMenu()), (std::vector<MenuEntry> { { 1, "default", false, true },
                                                                             { 2, "reset", false, true },
                                                                             { 3, "legato", legato, true } }));
    }
}

TEST (ResettableSlider, LeftClickDragsAsUsualAndRightClickNeverMovesTheValue)
{
    // An empty menu opens no window, so the press can be followed without a display.
    struct SliderWithoutMenuWindow : public ResettableSlider
    {
        // Counts each right-click that reaches the menu while returning nothing to show.
        juce::PopupMenu createMenu() override { ++menusOpened; return {}; }
        int menusOpened = 0;
    };

    for (auto style : { juce::Slider::LinearHorizontal, juce::Slider::RotaryHorizontalVerticalDrag })
    {
        SliderWithoutMenuWindow slider;
        slider.setSliderStyle (style);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 100.0);
        slider.setBounds (0, 0, 224, 20);
        slider.setValue (10.0, juce::dontSendNotification);

        // A right-click at x 162 opens the menu and leaves the value at 10.
        slider.mouseDown (mouseEventAt (slider, { 162.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        EXPECT_DOUBLE_EQ (slider.getValue(), 10.0);
        EXPECT_EQ (slider.menusOpened, 1);

        if (style == juce::Slider::LinearHorizontal)
        {
            // The same point with the left button moves the value to about 75 and opens no menu;
            // only the linear style is checked for this.
            slider.mouseDown (mouseEventAt (slider, { 162.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
            EXPECT_NEAR (slider.getValue(), 75.0, 0.5);   // the slider's own click-to-position
            EXPECT_EQ (slider.menusOpened, 1);
        }
    }
}

TEST (GlideSlider, LegatoFlipsAndReportsEachTime)
{
    InspectableGlideSlider slider;
    slider.setRange (0.0, 1000.0, 1.0);
    slider.defaultValue = 120.0;
    slider.resetValue = 0.0;
    slider.setValue (300.0, juce::dontSendNotification);

    std::vector<bool> reported;
    slider.onLegatoChanged = [&] (bool legato) { reported.push_back (legato); };

    slider.menuItemChosen (3);
    EXPECT_TRUE (slider.legato);
    slider.menuItemChosen (3);
    EXPECT_FALSE (slider.legato);
    // Each toggle reports the new state, in order.
    EXPECT_EQ (reported, (std::vector<bool> { true, false }));

    slider.menuItemChosen (1);
    pumpMessages (20);
    EXPECT_DOUBLE_EQ (slider.getValue(), 120.0);
    slider.menuItemChosen (2);
    pumpMessages (20);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);
    // Choosing default 120 and reset 0 leaves the legato flag and its reports untouched.
    EXPECT_EQ (reported.size(), 2u);   // values leave legato alone

    slider.onLegatoChanged = nullptr;
    slider.menuItemChosen (3);
    // With no callback set, the toggle still flips the flag.
    EXPECT_TRUE (slider.legato);
}

//==============================================================================
TEST (TrianglePanelButton, TakesTheMouseOnlyOverTheTriangle)
{
    juce::Component parent;
    InspectableTriangle button (false);
    parent.setSize (100, 100);
    parent.setVisible (true);
    parent.addAndMakeVisible (button);
    button.triangleImage = makeTriangle();
    button.setBounds (0, 0, 36, 100);   // triangle area: x 8.1 to 27.9, y 27.95 to 72.05

    struct Case { int x, y; bool hit; };
    // The rows probe one pixel either side of each triangle edge: columns 8 and 28 fall outside, 9
    // and 27 inside; rows 27 and 73 outside, 28 and 72 inside.
    const Case withImage[] = {
        { 2, 50, false }, { 8, 50, false }, { 9, 50, true }, { 18, 50, true }, { 27, 50, true }, { 28, 50, false },
        { 18, 27, false }, { 18, 28, true }, { 18, 72, true }, { 18, 73, false },
    };

    for (const auto& c : withImage)
    {
        EXPECT_EQ (button.hitTest (c.x, c.y), c.hit) << c.x << ", " << c.y;
        // A point outside the triangle must fall through to the parent in getComponentAt.
        EXPECT_EQ (parent.getComponentAt (c.x, c.y), c.hit ? static_cast<juce::Component*> (&button) : &parent);
    }

    button.triangleImage = {};   // the drawn path triangle fills the whole button, so all of it counts

    for (auto p : { juce::Point<int> (0, 0), { 2, 50 }, { 35, 99 } })
        EXPECT_TRUE (button.hitTest (p.x, p.y)) << p.toString();
}

TEST (TrianglePanelButton, PointsTowardsItsPanelAndBackWithTheShadowTowardsTheApex)
{
    // The triangle points left when exactly one of flipped and toggled is set.
    struct Case { bool flipped, toggled; bool pointsLeft; };
    const Case cases[] = {
        { false, false, false },   // right edge, panel closed
        { false, true,  true },
        { true,  false, true },    // left edge, panel closed
        { true,  true,  false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.flipped ? "flipped" : "plain") + (c.toggled ? ", on" : ", off"));
        InspectableTriangle button (c.flipped);
        button.setSize (60, 140);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        const float cx = 30.0f, cy = 70.0f;

        // The triangle alone: a triangle's centroid lies a third of the way from its base.
        button.triangleImage = makeTriangle();
        button.triangleShadowImage = {};
        const auto triangle = measure (button.render (false), ImageProbe::red);
        // 19.8 x 44.1 with area about 436.6; the centroid lies 6.6 from the base, so 3.3 from the
        // centre towards the base, away from the apex.
        EXPECT_NEAR (triangle.width, 19.8f, 0.7f);
        EXPECT_NEAR (triangle.total, 0.5f * 19.8f * 44.1f, 3.0f);
        EXPECT_NEAR (triangle.centreX, c.pointsLeft ? cx + 3.3f : cx - 3.3f, 0.4f);
        EXPECT_NEAR (triangle.centreY, cy, 0.3f);

        // The shadow alone, under a triangle that covers nothing.
        button.triangleImage = juce::Image (juce::Image::ARGB, 44, 98, true);
        button.triangleShadowImage = solidImage (69, 129, juce::Colours::blue);
        const auto shadowImage = button.render (false);
        const auto shadow = measure (shadowImage, ImageProbe::blue);
        // The extents 31.05 x 58.05 are 0.45 of the shadow's 69 x 129, the same factor that takes
        // the 44 x 98 triangle to 19.8 x 44.1.
        EXPECT_NEAR (shadow.width, 0.6f * 31.05f, 0.5f);   // coverage sums carry the 0.6 opacity
        EXPECT_NEAR (shadow.height, 0.6f * 58.05f, 0.7f);
        // The shadow sits 1.5 towards the apex and 4.5 below the centre.
        EXPECT_NEAR (shadow.centreX, c.pointsLeft ? cx - 1.5f : cx + 1.5f, 0.2f);
        EXPECT_NEAR (shadow.centreY, cy + 4.5f, 0.2f);
        EXPECT_NEAR (shadowImage.getPixelAt ((int) cx, (int) cy).getFloatAlpha(), 0.6f, 0.01f);
    }
}

TEST (TrianglePanelButton, HoverVeilsOnlyTheTriangleAndPressingAddsNothing)
{
    InspectableTriangle button (false);
    button.setSize (60, 140);
    button.triangleImage = makeTriangle();
    button.triangleShadowImage = solidImage (69, 129, juce::Colours::blue);

    const auto normal = button.render (false);
    // Pressing without hovering paints exactly the normal image.
    EXPECT_EQ (maxDifference (button.render (false, true), normal), 0);

    for (auto down : { false, true })
    {
        const auto hovered = button.render (true, down);
        const auto veiled = juce::Colours::red.overlaidWith (juce::Colour (0x40ffffff));
        // (24, 70) lies inside the triangle, which spans about 20.1 to 39.9 across at its middle
        // row.
        const auto inside = hovered.getPixelAt (24, 70);
        EXPECT_NEAR (inside.getRed(), veiled.getRed(), 2);
        EXPECT_NEAR (inside.getGreen(), veiled.getGreen(), 2);
        EXPECT_NEAR (inside.getBlue(), veiled.getBlue(), 2);

        // The shadow beside the triangle keeps its look.
        EXPECT_EQ (hovered.getPixelAt (40, 100), normal.getPixelAt (40, 100));
        EXPECT_EQ (hovered.getPixelAt (15, 100), normal.getPixelAt (15, 100));
    }
}

TEST (TrianglePanelButton, WithoutArtworkDrawsAPlainTriangleOverTheWholeButton)
{
    struct Case { bool flipped, toggled, highlighted; bool pointsLeft; juce::Colour colour; };
    const Case cases[] = {
        { false, false, false, false, juce::Colours::lightgrey },
        { false, false, true,  false, juce::Colours::white },
        { true,  false, false, true,  juce::Colours::lightgrey },
        { true,  true,  true,  false, juce::Colours::white },
    };

    for (const auto& c : cases)
    {
        InspectableTriangle button (c.flipped);
        button.setSize (20, 40);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.triangleImage = {};
        button.triangleShadowImage = solidImage (69, 129, juce::Colours::blue);   // not drawn without the triangle

        const auto image = button.render (c.highlighted);
        // Base and apex columns sit one pixel in from the sides of the 20 wide button.
        const int baseX = c.pointsLeft ? 18 : 1;
        const int apexX = c.pointsLeft ? 1 : 18;

        EXPECT_EQ (image.getPixelAt (baseX, 2), c.colour);
        EXPECT_EQ (image.getPixelAt (baseX, 37), c.colour);
        EXPECT_EQ (image.getPixelAt (apexX, 20), c.colour);
        // The apex column near the top lies outside the triangle, so it stays transparent.
        EXPECT_EQ (image.getPixelAt (apexX, 2).getAlpha(), 0);
        // Grey and white have equal red and blue, so equal totals show no blue shadow.
        EXPECT_NEAR (measure (image, ImageProbe::blue).total, measure (image, ImageProbe::red).total, 0.5f);   // grey, no shadow
        // A triangle with base 40 and height 20 covers 400 pixels.
        EXPECT_NEAR (measure (image, alpha).total, 400.0f, 2.0f);   // half of 20 x 40
    }
}
