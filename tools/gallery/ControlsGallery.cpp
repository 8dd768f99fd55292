/*
 * Builds one scene of the editor's custom controls on a component backed by an embedded image and
 * snapshots it at 1x and 2x. It then paints hovered buttons and highlighted popup-menu items
 * straight into images through ImageProbe::paint, because a snapshot cannot show those states.
 * Each image is saved through Gallery::save. The look-and-feels, controls and backdrop all live on
 * the stack for the whole call, and the button and combo look-and-feels are cleared at the end.
 */
#include "Gallery.h"

#include "editor/controls/ClipIndicatorLED.h"
#include "editor/controls/GlideSlider.h"
#include "editor/controls/ResettableSlider.h"
#include "editor/controls/TrianglePanelButton.h"
#include "editor/lookandfeel/ComboBoxArrowLookAndFeel.h"
#include "editor/lookandfeel/EmbeddedResources.h"
#include "editor/lookandfeel/ImageBackgroundLookAndFeel.h"
#include "editor/lookandfeel/MenuLookAndFeel.h"
#include "editor/lookandfeel/PluginFontLookAndFeel.h"
#include "editor/lookandfeel/TickMenuLookAndFeel.h"

#include "DefaultLookScope.h"
#include "ImageProbe.h"

#include <atomic>

void Gallery::writeControls (const juce::File& dir)
{
    using ImageProbe::paint;

    struct Backdrop : public juce::Component
    {
        // Stretches the embedded image over the whole 770x360 backdrop with high-quality
        // resampling, under every child control.
        void paint (juce::Graphics& g) override
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (background, getLocalBounds().toFloat());
        }
        juce::Image background = loadEmbeddedImage ("mid_jpg");
    } backdrop;
    backdrop.setSize (770, 360);

    const DefaultLookScope defaultLook;

    ResettableSlider knob, disabledKnob, vertical, horizontal;
    GlideSlider glide;
    // The three knobs get rotary drag and no text box. All five sliders share the range 0..1, so
    // the values set below are proportions of travel.
    for (auto* s : std::initializer_list<juce::Slider*> { &knob, &disabledKnob, &glide })
    {
        s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    }
    for (auto* s : std::initializer_list<juce::Slider*> { &knob, &disabledKnob, &glide, &vertical, &horizontal })
        s->setRange (0.0, 1.0);

    knob.setValue (0.25);
    disabledKnob.setValue (0.75);
    disabledKnob.setEnabled (false);
    glide.setValue (0.0);
    vertical.setSliderStyle (juce::Slider::LinearVertical);
    vertical.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    vertical.setValue (0.3);
    horizontal.setSliderStyle (juce::Slider::LinearHorizontal);
    horizontal.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    horizontal.setValue (0.7);

    knob.setBounds (20, 20, 80, 80);
    disabledKnob.setBounds (110, 20, 80, 80);
    glide.setBounds (200, 20, 80, 80);
    vertical.setBounds (300, 10, 50, 150);
    horizontal.setBounds (360, 40, 190, 50);

    std::atomic<bool> off { false }, on { true };
    // The LEDs take pointers to the atomic flags, which are declared first and so outlive them.
    // lit.timerCallback() is called once by hand before the snapshot.
    ClipIndicatorLED unlit (&off), lit (&on);
    lit.timerCallback();
    unlit.setBounds (570, 30, 50, 50);
    lit.setBounds (630, 30, 50, 50);

    TrianglePanelButton right (false), rightOpen (false), left (true), leftOpen (true);
    rightOpen.setToggleState (true, juce::dontSendNotification);
    leftOpen.setToggleState (true, juce::dontSendNotification);
    int x = 20;
    // The four triangle buttons, one closed and one toggled on for each constructor argument, sit
    // 50 apart from x 20 at y 180.
    for (auto* t : { &right, &rightOpen, &left, &leftOpen })
    {
        t->setBounds (x, 180, 36, 100);
        x += 50;
    }

    // Each embedded resource is looked up twice, once for its data and once for its size.
    ImageBackgroundLookAndFeel advancedLook (getEmbeddedResource ("advanced_button_png").data, getEmbeddedResource ("advanced_button_png").size);
    ImageBackgroundLookAndFeel settingsLook (getEmbeddedResource ("settings_button_png").data, getEmbeddedResource ("settings_button_png").size);
    ImageBackgroundLookAndFeel urlLook (getEmbeddedResource ("url_button_png").data, getEmbeddedResource ("url_button_png").size);
    juce::TextButton advanced ("Advanced"), settings, url ("drovik.example");
    advanced.setLookAndFeel (&advancedLook);
    settings.setLookAndFeel (&settingsLook);
    url.setLookAndFeel (&urlLook);
    advanced.setBounds (240, 190, 80, 30);
    settings.setBounds (340, 190, 36, 34);
    url.setBounds (400, 190, 136, 30);

    ComboBoxArrowLookAndFeel comboLook;
    juce::ComboBox combo;
    combo.addItem ("Mod Wheel", 1);
    combo.setSelectedId (1);
    combo.setLookAndFeel (&comboLook);
    combo.setBounds (560, 190, 110, 22);

    for (auto* c : std::initializer_list<juce::Component*> { &knob, &disabledKnob, &glide, &vertical, &horizontal,
                                                               &unlit, &lit, &right, &rightOpen, &left, &leftOpen,
                                                               &advanced, &settings, &url, &combo })
        backdrop.addAndMakeVisible (c);

    // Saves under dir with the given file name.
    auto save = [&] (const juce::Image& image, const juce::String& name) { Gallery::save (image, dir.getChildFile (name)); };

    save (backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 1.0f), "gallery.png");
    // The 2x snapshot covers only the 700x290 top-left region, giving a 1400x580 image.
    save (backdrop.createComponentSnapshot ({ 0, 0, 700, 290 }, true, 2.0f), "gallery@2x.png");

    // Hovered looks, which need the highlight flag that only a real mouse sets.
    auto hovered = paint (560, 110, [&] (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::darkgrey);
        int hx = 10;
        for (auto* t : { &right, &left })
        {
            // ScopedSaveState restores the origin after each button, so the setOrigin offsets do
            // not add up.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (hx, 5);
            // Passing highlighted true and down false directly gives the hovered look without a
            // mouse.
            t->paintButton (g, true, false);
            hx += 50;
        }
        for (auto [button, look] : { std::pair<juce::TextButton*, ImageBackgroundLookAndFeel*> { &advanced, &advancedLook },
                                     { &settings, &settingsLook }, { &url, &urlLook } })
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (hx, 30);
            // The background and text are drawn through each button's own look-and-feel with
            // highlighted true and down false; hx then advances by the button width plus 20.
            look->drawButtonBackground (g, *button, {}, true, false);
            look->drawButtonText (g, *button, true, false);
            hx += button->getWidth() + 20;
        }
    });
    // Low-quality resampling in JUCE is nearest-neighbour, so this doubles pixels without
    // blurring: 560x110 becomes 1120x220.
    save (hovered.rescaled (hovered.getWidth() * 2, hovered.getHeight() * 2, juce::Graphics::lowResamplingQuality), "hovered@2x.png");

    // The two right-click menus as their look-and-feels draw them, "reset" under the mouse.
    MenuLookAndFeel menuLook;
    TickMenuLookAndFeel tickLook;
    auto menus = paint (240, 80, [&] (juce::Graphics& g)
    {
        int mx = 5;
        // Both are cast to the common base so the braced list has one element type.
        for (auto* look : { static_cast<juce::LookAndFeel_V4*> (&menuLook), static_cast<juce::LookAndFeel_V4*> (&tickLook) })
        {
            int width = 0, height = 0;
            for (auto* text : { "default", "reset", "legato" })
            {
                int w = 0, h = 0;
                // width keeps the widest of the three items, while height keeps the last item's
                // value.
                look->getIdealPopupMenuItemSize (text, false, 0, w, h);
                width = juce::jmax (width, w);
                height = h;
            }

            g.setColour (look->findColour (juce::PopupMenu::backgroundColourId));
            g.fillRect (mx, 5, width, height * 3);

            int my = 5;
            for (auto* text : { "default", "reset", "legato" })
            {
                const juce::String item (text);
                // The arguments mark no separator and an active item. "reset" is highlighted and
                // "legato" is ticked; there is no submenu.
                look->drawPopupMenuItem (g, { mx, my, width, height }, false, true, item == "reset",
                                         item == "legato", false, item, {}, nullptr, nullptr);
                my += height;
            }

            mx += width + 20;
        }
    });
    save (menus.rescaled (menus.getWidth() * 2, menus.getHeight() * 2, juce::Graphics::lowResamplingQuality), "menus@2x.png");

    // Detaches the custom look-and-feels from the buttons and the combo box before the function
    // returns.
    for (auto* b : { &advanced, &settings, &url })
        b->setLookAndFeel (nullptr);
    combo.setLookAndFeel (nullptr);
}
