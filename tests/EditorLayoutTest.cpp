/*
 * Checks the editor's geometry: widths as the side panels open, the order of resizing and showing,
 * each component's exact bounds, how every text fits, and whether the amount knob's socket is
 * painted. The text checks don't trust component bounds alone. drawnText and placeText lay the
 * glyphs out again with the look-and-feel's font, the text area and
 * GlyphArrangement::addFittedText, as the components draw them, and compare the ink's box in
 * editor coordinates. everyText walks the visible component tree below the editor, skipping the
 * preset bar. It turns labels, combo items, slider read-outs, the link and text buttons into
 * PlacedText records, which the overlap test checks against their boxes and the window's edges.
 */
#include "EditorHarness.h"
#include "ImageProbe.h"
#include "ReadableFailures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
    // both opens the modulation panel on the left and the detune panel on the right.
    enum class Panels { none, mod, detune, both };

    // Clicks each needed button through clickPanelButton, so the editor has resized when this
    // returns; the left button opens mod and the right one opens detune.
    void openPanels (InspectableEditor& e, Panels panels)
    {
        if (panels == Panels::mod || panels == Panels::both)
            e.clickPanelButton (e.leftPanelButton);
        if (panels == Panels::detune || panels == Panels::both)
            e.clickPanelButton (e.rightPanelButton);
    }

    /** Where a label's glyphs land, laid out as the look-and-feel draws them. */
    struct DrawnText
    {
        juce::Rectangle<float> ink;     // the lines' boxes in editor coordinates
        bool whole = true;              // no line squeezed past JUCE's limit (0.7) and cut short
    };

    // Takes the label's font and border from its own look-and-feel, then fits the text into the
    // remaining area. It allows as many lines as whole font heights fit there, at least 1, and
    // uses the label's minimum horizontal scale. Example: an 18 px area with a 15 px font allows
    // 18 / 15 = 1 line.
    DrawnText drawnText (juce::Label& label, juce::Component& editor)
    {
        auto& laf = label.getLookAndFeel();
        const auto font = laf.getLabelFont (label);
        const auto area = laf.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

        // A line too wide is squeezed down to 0.7 of its width, then cut with an ellipsis.
        DrawnText result;
        // Each line is tested at the most it can be squeezed: a 100 px line in a 68 px area still
        // needs 70 px, so it would be cut and whole turns false.
        for (auto& line : juce::StringArray::fromLines (label.getText()))
            if (font.getStringWidthFloat (line) * 0.7f > (float) area.getWidth())
                result.whole = false;

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, label.getText(), (float) area.getX(), (float) area.getY(),
                              (float) area.getWidth(), (float) area.getHeight(), label.getJustificationType(),
                              juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                              label.getMinimumHorizontalScale());
        // The bounding box over all glyphs, with whitespace left out, is mapped from the label's
        // coordinates to the editor's.
        result.ink = editor.getLocalArea (&label, glyphs.getBoundingBox (0, -1, false));
        return result;
    }

    std::vector<juce::Label*> visibleLabels (juce::Component& editor)
    {
        // Only the editor's direct children are collected, so labels inside combo boxes and
        // sliders are not here, and labels that are hidden or empty draw nothing to compare.
        std::vector<juce::Label*> labels;
        for (auto* child : editor.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (label->isVisible() && label->getText().isNotEmpty())
                    labels.push_back (label);
        return labels;
    }

    // Every text's ink must stay this far inside the editor's edges.
    constexpr float windowMargin = 3.0f;

    /** One text as it is drawn: how much it is squeezed, where its glyphs land and the box it
        must stay inside (editor coordinates). */
    struct PlacedText
    {
        juce::String what;
        float widthScale = 1.0f;        // the drawn width over the natural width of its widest line
        juce::Rectangle<float> ink, box;
        float margin = 0.0f;            // room kept clear inside the box, left and right
    };

    // Works like drawnText, but the caller gives the font, area, line limit and scale. Text
    // buttons, combo items and read-outs that aren't the label's current text can thus be measured
    // the same way. widthScale is the smallest ratio of area width to line width among lines wider
    // than the area: a 75 px line in a 60 px area gives 0.8.
    PlacedText placeText (const juce::String& what, const juce::String& text, const juce::Font& font,
                          juce::Rectangle<int> area, juce::Justification justification, int maxLines,
                          float minimumScale, juce::Component& owner, juce::Component& editor)
    {
        PlacedText t;
        t.what = what;
        for (auto& line : juce::StringArray::fromLines (text))
            if (const auto width = font.getStringWidthFloat (line); width > (float) area.getWidth())
                t.widthScale = juce::jmin (t.widthScale, (float) area.getWidth() / width);

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                              (float) area.getHeight(), justification, maxLines, minimumScale);
        t.ink = editor.getLocalArea (&owner, glyphs.getBoundingBox (0, -1, false));
        return t;
    }

    // Walks from c up to the editor. A hidden component on the way, or reaching the top without
    // meeting the editor, means c can't be seen in it. The editor's own visibility is not checked.
    bool showsIn (juce::Component& c, juce::Component& editor)
    {
        for (auto* p = &c; p != &editor; p = p->getParentComponent())
            if (p == nullptr || ! p->isVisible())
                return false;
        return true;
    }

    /** Every text the editor draws in its own components: its labels, the knobs' read-outs (at
        both ends of their range), every item of every combo box and the text buttons. The preset
        bar is a component of its own, measured by its own tests. */
    std::vector<PlacedText> everyText (InspectableEditor& e)
    {
        std::vector<PlacedText> texts;

        // A std::function, so the lambda can call itself for each child.
        const std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
        {
            // The preset bar's subtree is skipped whole, and a hidden component hides all its
            // children, so neither is entered.
            if (&c == &e.presetManager || ! showsIn (c, e))
                return;

            // Every child is visited before c itself; the inner labels of combo boxes and sliders
            // are reached this way.
            for (auto* child : c.getChildren())
                visit (*child);

            auto* label = dynamic_cast<juce::Label*> (&c);
            if (label == nullptr)
            {
                // Text buttons are the only non-label components that record a text; anything else
                // just returns after its children.
                if (auto* button = dynamic_cast<juce::TextButton*> (&c); button != nullptr && button->getButtonText().isNotEmpty())
                {
                    // The look-and-feel's text rectangle: indented by about half the corner size.
                    auto& laf = button->getLookAndFeel();
                    const auto font = laf.getTextButtonFont (*button, button->getHeight());
                    // Rebuilds a text button's text area. The vertical indent is 4 px, or 30% of
                    // the height if smaller; the side indent is the smaller of 0.6 of the font
                    // height and 2 plus a quarter of the shorter side. For the 78 x 27 Advanced
                    // button, 30% of 27 rounds to 8, so yIndent is 4: the area starts 6 px down
                    // and is 27 - 8 = 19 px tall, and the side indent is at most 2 + 27 / 4 = 8.
                    const int yIndent = juce::jmin (4, button->proportionOfHeight (0.3f));
                    const int indent = juce::jmin (juce::roundToInt (font.getHeight() * 0.6f),
                                                   2 + juce::jmin (button->getWidth(), button->getHeight()) / 4);
                    const juce::Rectangle<int> area (indent, yIndent + 2, button->getWidth() - 2 * indent,
                                                     button->getHeight() - 2 * yIndent);
                    auto t = placeText ("button \"" + button->getButtonText() + "\"", button->getButtonText(), font,
                                        area, juce::Justification::centred, 2, 0.0f, *button, e);
                    // The box a button's text must stay in is the whole button, less 2 px on each
                    // side.
                    t.box = e.getLocalArea (button, button->getLocalBounds().toFloat());
                    t.margin = 2.0f;
                    texts.push_back (t);
                }
                return;
            }

            auto& laf = label->getLookAndFeel();
            const auto font = laf.getLabelFont (*label);
            const auto area = laf.getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds());
            // Same line count as drawnText.
            const int maxLines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));

            juce::StringArray candidates;
            // A plain label must keep its ink within its own bounds.
            auto box = e.getLocalArea (label, label->getLocalBounds().toFloat());
            float margin = 0.0f;
            juce::String kind = "label";

            // A label inside a combo box shows whichever item is chosen, so every item is
            // measured, against the combo box's bounds.
            if (auto* combo = dynamic_cast<juce::ComboBox*> (label->getParentComponent()))
            {
                for (int i = 0; i < combo->getNumItems(); ++i)
                    candidates.add (combo->getItemText (i));
                box = e.getLocalArea (combo, combo->getLocalBounds().toFloat());
                margin = 2.0f;
                kind = "combo item";
            }
            else if (auto* slider = dynamic_cast<juce::Slider*> (label->getParentComponent()))
            {
                candidates.add (slider->getTextFromValue (slider->getMinimum()));
                candidates.add (slider->getTextFromValue (slider->getMaximum()));
                // The read-out keeps the label's own bounds as its box, with 2 px clear at the
                // sides.
                margin = 2.0f;
                kind = "read-out";
            }
            else if (label == &e.webLabel)
            {
                candidates.add (label->getText());
                // The link's text is drawn over the web button, so it must stay inside the
                // button's bounds with 3 px to spare.
                box = e.webButton.getBounds().toFloat();
                margin = 3.0f;
                kind = "link";
            }
            else if (label->getText().isNotEmpty())
            {
                candidates.add (label->getText());
            }

            for (const auto& text : candidates)
            {
                // The name records the kind, the text with line breaks escaped, and the box, so a
                // failure says which text of which component broke the rule.
                auto t = placeText (kind + " \"" + text.replace ("\n", "\\n") + "\" at " + box.toString(), text, font,
                                    area, label->getJustificationType(), maxLines, label->getMinimumHorizontalScale(),
                                    *label, e);
                // Every candidate is placed in the label's own area with its font, then judged
                // against the box chosen above.
                t.box = box;
                t.margin = margin;
                texts.push_back (t);
            }
        };

        // Starts at the editor, for which showsIn returns true at once.
        visit (e);
        return texts;
    }

    juce::String describe (juce::Label& label)
    {
        // Line breaks are escaped so a failure message stays on one line.
        return "\"" + label.getText().replace ("\n", "\\n") + "\" at " + label.getBounds().toString();
    }
}

TEST (EditorLayout, PanelsSetTheWidthAndMoveTheMainArea)
{
    // The editor is 770 wide with no panel open, and each open panel adds 110; only the modulation
    // panel, on the left, shifts the main area.
    struct Case { Panels panels; int width, offset; bool modShown, detuneShown; };
    const Case cases[] = {
        { Panels::none, 770, 0, false, false },
        { Panels::mod, 880, 110, true, false },
        { Panels::detune, 880, 0, false, true },
        { Panels::both, 990, 110, true, true },
    };

    for (const auto& c : cases)
    {
        EditorFixture f;
        openPanels (f.e, c.panels);
        SCOPED_TRACE ((int) c.panels);

        EXPECT_EQ (f.e.getWidth(), c.width);
        EXPECT_EQ (f.e.getHeight(), 360);
        EXPECT_EQ (f.e.mainAreaOffset(), c.offset);
        EXPECT_EQ (f.e.modTitleLabel.isVisible(), c.modShown);
        EXPECT_EQ (f.e.modSourceBox.isVisible(), c.modShown);
        EXPECT_EQ (f.e.detuneSlider.isVisible(), c.detuneShown);
        EXPECT_EQ (f.e.spreadLabel.isVisible(), c.detuneShown);

        // Closing again restores the start.
        if (c.modShown)
            f.e.clickPanelButton (f.e.leftPanelButton);
        if (c.detuneShown)
            f.e.clickPanelButton (f.e.rightPanelButton);
        EXPECT_EQ (f.e.getWidth(), 770);
        EXPECT_FALSE (f.e.modTitleLabel.isVisible());
        EXPECT_FALSE (f.e.detuneSlider.isVisible());
    }
}

TEST (EditorLayout, ModulationPanelShowsBeforeWideningNeverOutside)
{
    // The panel's controls must never show while the editor is too narrow to hold them.
    struct Watcher : public juce::ComponentListener
    {
        explicit Watcher (InspectableEditor& ed) : e (ed) { e.addComponentListener (this); }
        ~Watcher() override { e.removeComponentListener (this); }

        // Records the width and the panel's visibility at every resize, but not at plain moves.
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
        {
            if (wasResized)
                panelVisibleAtResize.push_back ({ e.getWidth(), e.modTitleLabel.isVisible() });
        }

        InspectableEditor& e;
        std::vector<std::pair<int, bool>> panelVisibleAtResize;
    };

    EditorFixture f;
    // Detune is opened before the watcher exists, so its resize is not recorded, and the mod
    // panel's resizes go from 880 to 990 and back.
    f.e.clickPanelButton (f.e.rightPanelButton);
    Watcher watcher (f.e);
    // Open, then close: on widening to 990 the panel is still hidden, and on narrowing to 880 it
    // is already hidden, so it only shows while the editor is wide enough.
    f.e.clickPanelButton (f.e.leftPanelButton);
    f.e.clickPanelButton (f.e.leftPanelButton);

    const std::vector<std::pair<int, bool>> expected { { 990, false }, { 880, false } };
    EXPECT_EQ (watcher.panelVisibleAtResize, expected);
}

TEST (EditorLayout, EveryBoundFollowsTheMainAreaOrStaysInThePanel)
{
    // at is the component's bounds with the modulation panel closed; moves says whether opening
    // the panel shifts it right with the main area or leaves it in place within the panel.
    struct Bound { const char* name; std::function<juce::Component& (InspectableEditor&)> of; juce::Rectangle<int> at; bool moves; };
    const Bound bounds[] = {
        { "tuneLabel", [] (InspectableEditor& e) -> juce::Component& { return e.tuneLabel; }, { 30, 58, 80, 18 }, true },
        { "tuneSlider", [] (InspectableEditor& e) -> juce::Component& { return e.tuneSlider; }, { 30, 80, 80, 92 }, true },
        { "oscVolLabel", [] (InspectableEditor& e) -> juce::Component& { return e.oscVolLabel; }, { 130, 58, 80, 18 }, true },
        { "oscVolSlider", [] (InspectableEditor& e) -> juce::Component& { return e.oscVolSlider; }, { 130, 80, 80, 92 }, true },
        { "lowCutLabel", [] (InspectableEditor& e) -> juce::Component& { return e.lowCutLabel; }, { 250, 58, 80, 18 }, true },
        { "lowCutSlider", [] (InspectableEditor& e) -> juce::Component& { return e.lowCutSlider; }, { 250, 80, 80, 92 }, true },
        { "highCutLabel", [] (InspectableEditor& e) -> juce::Component& { return e.highCutLabel; }, { 460, 58, 80, 18 }, true },
        { "highCutSlider", [] (InspectableEditor& e) -> juce::Component& { return e.highCutSlider; }, { 460, 80, 80, 92 }, true },
        { "airLabel", [] (InspectableEditor& e) -> juce::Component& { return e.airLabel; }, { 560, 58, 80, 18 }, true },
        { "airSlider", [] (InspectableEditor& e) -> juce::Component& { return e.airSlider; }, { 560, 80, 80, 92 }, true },
        { "overallVolLabel", [] (InspectableEditor& e) -> juce::Component& { return e.overallVolLabel; }, { 660, 58, 80, 18 }, true },
        { "overallVolSlider", [] (InspectableEditor& e) -> juce::Component& { return e.overallVolSlider; }, { 660, 80, 80, 92 }, true },
        { "envHeaderLabel", [] (InspectableEditor& e) -> juce::Component& { return e.envHeaderLabel; }, { 30, 202, 190, 18 }, true },
        { "attackLabel", [] (InspectableEditor& e) -> juce::Component& { return e.attackLabel; }, { 30, 225, 80, 18 }, true },
        { "attackSlider", [] (InspectableEditor& e) -> juce::Component& { return e.attackSlider; }, { 30, 247, 80, 92 }, true },
        { "releaseLabel", [] (InspectableEditor& e) -> juce::Component& { return e.releaseLabel; }, { 130, 225, 80, 18 }, true },
        { "releaseSlider", [] (InspectableEditor& e) -> juce::Component& { return e.releaseSlider; }, { 130, 247, 80, 92 }, true },
        { "clipLed", [] (InspectableEditor& e) -> juce::Component& { return e.clipLed; }, { 220, 50, 20, 20 }, true },
        { "clipLabel", [] (InspectableEditor& e) -> juce::Component& { return e.clipLabel; }, { 210, 67, 40, 18 }, true },
        { "advancedButton", [] (InspectableEditor& e) -> juce::Component& { return e.advancedButton; }, { 350, 21, 78, 27 }, true },
        { "vowelSlider", [] (InspectableEditor& e) -> juce::Component& { return e.vowelSlider; }, { 356, 50, 34, 130 }, true },
        { "vowelLabels[0]", [] (InspectableEditor& e) -> juce::Component& { return e.vowelLabels[0]; }, { 391, 52, 34, 26 }, true },
        { "vowelLabels[4]", [] (InspectableEditor& e) -> juce::Component& { return e.vowelLabels[4]; }, { 391, 156, 34, 26 }, true },
        { "formantLabel", [] (InspectableEditor& e) -> juce::Component& { return e.formantLabel; }, { 295, 182, 156, 18 }, true },
        { "formantSlider", [] (InspectableEditor& e) -> juce::Component& { return e.formantSlider; }, { 295, 186, 156, 44 }, true },
        { "formantScaleLabels[0]", [] (InspectableEditor& e) -> juce::Component& { return e.formantScaleLabels[0]; }, { 291, 227, 28, 11 }, true },
        { "formantScaleLabels[4]", [] (InspectableEditor& e) -> juce::Component& { return e.formantScaleLabels[4]; }, { 427, 227, 28, 11 }, true },
        { "vibratoLabel", [] (InspectableEditor& e) -> juce::Component& { return e.vibratoLabel; }, { 460, 197, 180, 18 }, true },
        { "lfoAmountLabel", [] (InspectableEditor& e) -> juce::Component& { return e.lfoAmountLabel; }, { 460, 225, 80, 18 }, true },
        { "lfoAmountSlider", [] (InspectableEditor& e) -> juce::Component& { return e.lfoAmountSlider; }, { 460, 247, 80, 92 }, true },
        { "lfoRateLabel", [] (InspectableEditor& e) -> juce::Component& { return e.lfoRateLabel; }, { 560, 225, 80, 18 }, true },
        { "lfoRateSlider", [] (InspectableEditor& e) -> juce::Component& { return e.lfoRateSlider; }, { 560, 247, 80, 92 }, true },
        { "voiceModeBox", [] (InspectableEditor& e) -> juce::Component& { return e.voiceModeBox; }, { 665, 196, 70, 22 }, true },
        { "glideLabel", [] (InspectableEditor& e) -> juce::Component& { return e.glideLabel; }, { 660, 225, 80, 18 }, true },
        { "glideSlider", [] (InspectableEditor& e) -> juce::Component& { return e.glideSlider; }, { 660, 247, 80, 92 }, true },
        { "leftPanelButton", [] (InspectableEditor& e) -> juce::Component& { return e.leftPanelButton; }, { -4, 142, 36, 76 }, true },
        { "rightPanelButton", [] (InspectableEditor& e) -> juce::Component& { return e.rightPanelButton; }, { 738, 142, 36, 76 }, true },
        { "detuneLabel", [] (InspectableEditor& e) -> juce::Component& { return e.detuneLabel; }, { 786, 58, 80, 18 }, true },
        { "detuneSlider", [] (InspectableEditor& e) -> juce::Component& { return e.detuneSlider; }, { 786, 80, 80, 92 }, true },
        { "spreadLabel", [] (InspectableEditor& e) -> juce::Component& { return e.spreadLabel; }, { 786, 225, 80, 18 }, true },
        { "spreadSlider", [] (InspectableEditor& e) -> juce::Component& { return e.spreadSlider; }, { 786, 247, 80, 92 }, true },
        { "modTitleLabel", [] (InspectableEditor& e) -> juce::Component& { return e.modTitleLabel; }, { 15, 30, 80, 18 }, false },
        { "modSourceLabel", [] (InspectableEditor& e) -> juce::Component& { return e.modSourceLabel; }, { 15, 59, 80, 18 }, false },
        { "modSourceBox", [] (InspectableEditor& e) -> juce::Component& { return e.modSourceBox; }, { 15, 81, 79, 22 }, false },
        { "modDestinationLabel", [] (InspectableEditor& e) -> juce::Component& { return e.modDestinationLabel; }, { 15, 144, 89, 18 }, false },
        { "velocityDestBox", [] (InspectableEditor& e) -> juce::Component& { return e.velocityDestBox; }, { 15, 166, 79, 22 }, false },
        { "pitchBendDestBox", [] (InspectableEditor& e) -> juce::Component& { return e.pitchBendDestBox; }, { 15, 166, 79, 22 }, false },
        { "modAmountLabel", [] (InspectableEditor& e) -> juce::Component& { return e.modAmountLabel; }, { 15, 226, 80, 18 }, false },
        { "modWheelAmountSlider", [] (InspectableEditor& e) -> juce::Component& { return e.modWheelAmountSlider; }, { 15, 248, 80, 92 }, false },
        { "bendRangeLabel", [] (InspectableEditor& e) -> juce::Component& { return e.bendRangeLabel; }, { 10, 268, 54, 22 }, false },
        { "formantBendRangeBox", [] (InspectableEditor& e) -> juce::Component& { return e.formantBendRangeBox; }, { 15, 298, 79, 22 }, false },
        { "presetManager", [] (InspectableEditor& e) -> juce::Component& { return e.presetManager; }, { 10, 6, 731, 24 }, true },
        { "modWheelOnLabel", [] (InspectableEditor& e) -> juce::Component& { return e.modWheelOnLabel; }, { 3, 215, 24, 29 }, true },
        { "versionLabel", [] (InspectableEditor& e) -> juce::Component& { return e.versionLabel; }, { 405, 315, 40, 20 }, true },
        { "modWheelDestBox", [] (InspectableEditor& e) -> juce::Component& { return e.modWheelDestBox; }, { 15, 166, 79, 22 }, false },
        { "aftertouchDestBox", [] (InspectableEditor& e) -> juce::Component& { return e.aftertouchDestBox; }, { 15, 166, 79, 22 }, false },
        { "velocityAmountSlider", [] (InspectableEditor& e) -> juce::Component& { return e.velocityAmountSlider; }, { 15, 248, 80, 92 }, false },
        { "aftertouchAmountSlider", [] (InspectableEditor& e) -> juce::Component& { return e.aftertouchAmountSlider; }, { 15, 248, 80, 92 }, false },
        { "pitchBendRangeBox", [] (InspectableEditor& e) -> juce::Component& { return e.pitchBendRangeBox; }, { 15, 298, 79, 22 }, false },
        { "webButton", [] (InspectableEditor& e) -> juce::Component& { return e.webButton; }, { 270, 312, 130, 26 }, true },
        { "webLabel", [] (InspectableEditor& e) -> juce::Component& { return e.webLabel; }, { 270, 312, 130, 26 }, true },
    };

    for (bool modOpen : { false, true })
    {
        EditorFixture f;
        if (modOpen)
            f.e.clickPanelButton (f.e.leftPanelButton);
        // L is the main area's offset: 110 with the panel open.
        const int L = modOpen ? 110 : 0;

        for (const auto& b : bounds)
            EXPECT_EQ (b.of (f.e).getBounds(), b.at.translated (b.moves ? L : 0, 0)) << b.name << " with L = " << L;

        // The settings button sits under the end of "Vibrato"; the logo pair is centred on the link.
        const auto vibrato = drawnText (f.e.vibratoLabel, f.e).ink;
        // The button's right edge sits 6 px left of the ink's end, within 1.5 px.
        EXPECT_NEAR ((float) f.e.lfoSettingsButton.getRight(), vibrato.getRight() - 6.0f, 1.5f);
        EXPECT_EQ (f.e.lfoSettingsButton.getY(), 218);
        EXPECT_EQ (f.e.lfoSettingsButton.getWidth(), 34);
        const auto maker = f.e.logoMakerLabel.getBounds(), product = f.e.logoProductLabel.getBounds();
        EXPECT_EQ (maker.getY(), 274);
        EXPECT_EQ (product.getX() - maker.getRight(), 4);               // 6 px between the measured widths
        // The pair's midpoint, leaving out 2 px at the product label's right, is 335 + L, the
        // centre of webButton (270 + 130 / 2 = 335), within 1 px.
        EXPECT_NEAR ((maker.getX() + product.getRight() - 2) / 2.0, 335 + L, 1.0);
    }
}

TEST (EditorLayout, NoTextOverlapsIsSqueezedOrRunsToAnEdge)
{
    // The Env card of the background art starts at x 27 of the main area.
    constexpr float envCardLeft = 27.0f;

    for (auto panels : { Panels::none, Panels::mod, Panels::detune, Panels::both })
    {
        for (int source = 1; source <= 4; ++source)
        {
            for (int bendDestination : { 1, 2 })
            {
                // The bend destination only changes what source 4 shows, so other sources run with
                // destination 1 alone: 4 panel states times 5 combinations make 20 fixtures.
                if (source != 4 && bendDestination != 1)
                    continue;

                EditorFixture f;
                // The wheel value, source and bend destination are set on the processor, then
                // timerCallback pulls them into the editor; the check at the end needs
                // modWheelOnLabel visible.
                f.processor.modWheelValue = 0.5f;
                f.processor.modSourceSelection = source;
                f.processor.PbDestSelection = bendDestination;
                f.e.timerCallback();
                openPanels (f.e, panels);
                // Applies the source's control visibility after the panels have opened.
                f.e.updateModulationControls();
                SCOPED_TRACE ("panels " + juce::String ((int) panels) + ", source " + juce::String (source)
                              + ", bend destination " + juce::String (bendDestination));

                const auto labels = visibleLabels (f.e);
                std::vector<DrawnText> texts;
                for (auto* label : labels)
                    texts.push_back (drawnText (*label, f.e));

                // Each pair of labels is checked once: no two inks may meet.
                for (size_t i = 0; i < labels.size(); ++i)
                    for (size_t j = i + 1; j < labels.size(); ++j)
                        EXPECT_FALSE (texts[i].ink.intersects (texts[j].ink)) << describe (*labels[i]) << " / " << describe (*labels[j]);

                // Every text the editor draws, in every state it can show: at least 0.9 of its
                // natural width, inside its box with a margin, and clear of the window's edges.
                const auto frame = f.e.getLocalBounds().toFloat().reduced (windowMargin);
                for (const auto& t : everyText (f.e))
                {
                    EXPECT_GE (t.widthScale, 0.9f) << t.what;
                    // The box is shrunk by the margin at the sides and grown by 0.5 px for
                    // rounding. For a 79 px combo box with a 2 px margin, the ink must lie between
                    // 1.5 and 77.5 px from its left edge.
                    EXPECT_TRUE (t.box.reduced (t.margin, 0.0f).expanded (0.5f, 0.5f).contains (t.ink))
                        << t.what << ": ink " << t.ink.toString() << " in box " << t.box.toString();
                    // The ink must also stay inside the window's 3 px margin.
                    EXPECT_TRUE (frame.contains (t.ink)) << t.what << ": ink " << t.ink.toString();
                }

                ASSERT_TRUE (f.e.modWheelOnLabel.isVisible());
                // The wheel label's ink ends before the Env card, which moves with the main area.
                EXPECT_LT (drawnText (f.e.modWheelOnLabel, f.e).ink.getRight(), envCardLeft + (float) f.e.mainAreaOffset());
            }
        }
    }
}

TEST (EditorLook, TheAmountKnobsSocketShowsOnlyWhereAKnobStands)
{
    // The amount knob's socket: a dark well just outside the knob's skirt and a dark read-out
    // well under it. Beyond the scale's ticks the panel shows its bare card.
    const juce::Point<float> knobCentre { 55.0f, 283.0f };
    // Mean brightness over the points: each pixel's red, green and blue are averaged, and each
    // point is rounded to the nearest pixel.
    const auto meanLevel = [] (const juce::Image& image, const std::vector<juce::Point<float>>& points)
    {
        double sum = 0.0;
        for (auto p : points)
        {
            const auto c = image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
            sum += (c.getRed() + c.getGreen() + c.getBlue()) / 3.0;
        }
        return sum / (double) points.size();
    };
    // Points on an arc around the knob's centre from -45 to 45 degrees in 3 degree steps, 31
    // points in all. JUCE measures these angles clockwise from straight up, so the arc is the top
    // quarter.
    const auto upperArc = [knobCentre] (float radius)
    {
        // Above the knob, clear of "Amount:" and of the "+/-" that the pitch-bend source shows.
        std::vector<juce::Point<float>> points;
        for (int degrees = -45; degrees <= 45; degrees += 3)
            points.push_back (knobCentre.getPointOnCircumference (radius, juce::degreesToRadians ((float) degrees)));
        return points;
    };
    // Columns 18 to 22 and 88 to 92, in 14 rows from y 324 to 337: 84 points at the two ends of
    // the read-out well.
    std::vector<juce::Point<float>> readoutEnds;
    for (float y = 324.0f; y <= 337.0f; y += 1.0f)
        for (float x : { 18.0f, 20.0f, 22.0f, 88.0f, 90.0f, 92.0f })
            readoutEnds.push_back ({ x, y });

    struct Case { int source, bendDestination; bool knob; };
    // Sources 1 to 3 have an amount knob in the panel; source 4 shows bend controls instead, with
    // either bend destination.
    const Case cases[] = { { 1, 1, true }, { 2, 1, true }, { 3, 1, true }, { 4, 1, false }, { 4, 2, false } };

    for (const auto& c : cases)
    {
        EditorFixture f;
        f.processor.modSourceSelection = c.source;
        f.processor.PbDestSelection = c.bendDestination;
        f.e.timerCallback();
        openPanels (f.e, Panels::mod);
        f.e.updateModulationControls();
        SCOPED_TRACE ("source " + juce::String (c.source) + ", bend destination " + juce::String (c.bendDestination));

        const auto image = ImageProbe::snapshot (f.e);
        // The card level is read at radius 36.5, outside the socket.
        const double card = meanLevel (image, upperArc (36.5f));
        // The brighter of two close radii is taken, so the well counts as dark only if it is dark
        // at both.
        const double well = juce::jmax (meanLevel (image, upperArc (26.8f)), meanLevel (image, upperArc (27.3f)));
        const double readout = meanLevel (image, readoutEnds);

        if (c.knob)
        {
            // With a knob, the well and the read-out ends are more than 8 levels darker than the
            // card.
            EXPECT_LT (well, card - 8.0) << "no socket around the knob";
            EXPECT_LT (readout, card - 8.0) << "no read-out well under the knob";
        }
        else
        {
            // Without one, they match the card within 4 levels.
            EXPECT_NEAR (well, card, 4.0) << "a socket with no knob in it";
            EXPECT_NEAR (readout, card, 4.0) << "a read-out well with no knob over it";
        }
    }
}
