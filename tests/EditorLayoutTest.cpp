#include "EditorHarness.h"
#include "ImageProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
    enum class Panels { none, mod, detune, both };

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

    DrawnText drawnText (juce::Label& label, juce::Component& editor)
    {
        auto& laf = label.getLookAndFeel();
        const auto font = laf.getLabelFont (label);
        const auto area = laf.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

        // A line too wide is squeezed down to 0.7 of its width, then cut with an ellipsis.
        DrawnText result;
        for (auto& line : juce::StringArray::fromLines (label.getText()))
            if (font.getStringWidthFloat (line) * 0.7f > (float) area.getWidth())
                result.whole = false;

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, label.getText(), (float) area.getX(), (float) area.getY(),
                              (float) area.getWidth(), (float) area.getHeight(), label.getJustificationType(),
                              juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                              label.getMinimumHorizontalScale());
        result.ink = editor.getLocalArea (&label, glyphs.getBoundingBox (0, -1, false));
        return result;
    }

    std::vector<juce::Label*> visibleLabels (juce::Component& editor)
    {
        std::vector<juce::Label*> labels;
        for (auto* child : editor.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (label->isVisible() && label->getText().isNotEmpty())
                    labels.push_back (label);
        return labels;
    }

    juce::String describe (juce::Label& label)
    {
        return "\"" + label.getText().replace ("\n", "\\n") + "\" at " + label.getBounds().toString();
    }
}

TEST (EditorLayout, PanelsSetTheWidthAndMoveTheMainArea)
{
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

        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
        {
            if (wasResized)
                panelVisibleAtResize.push_back ({ e.getWidth(), e.modTitleLabel.isVisible() });
        }

        InspectableEditor& e;
        std::vector<std::pair<int, bool>> panelVisibleAtResize;
    };

    EditorFixture f;
    f.e.clickPanelButton (f.e.rightPanelButton);
    Watcher watcher (f.e);
    f.e.clickPanelButton (f.e.leftPanelButton);
    f.e.clickPanelButton (f.e.leftPanelButton);

    const std::vector<std::pair<int, bool>> expected { { 990, false }, { 880, false } };
    EXPECT_EQ (watcher.panelVisibleAtResize, expected);
}

TEST (EditorLayout, EveryBoundFollowsTheMainAreaOrStaysInThePanel)
{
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
        { "modDestinationLabel", [] (InspectableEditor& e) -> juce::Component& { return e.modDestinationLabel; }, { 15, 144, 80, 18 }, false },
        { "velocityDestBox", [] (InspectableEditor& e) -> juce::Component& { return e.velocityDestBox; }, { 15, 166, 79, 22 }, false },
        { "pitchBendDestBox", [] (InspectableEditor& e) -> juce::Component& { return e.pitchBendDestBox; }, { 15, 166, 79, 22 }, false },
        { "modAmountLabel", [] (InspectableEditor& e) -> juce::Component& { return e.modAmountLabel; }, { 15, 226, 80, 18 }, false },
        { "modWheelAmountSlider", [] (InspectableEditor& e) -> juce::Component& { return e.modWheelAmountSlider; }, { 15, 248, 80, 92 }, false },
        { "bendRangeLabel", [] (InspectableEditor& e) -> juce::Component& { return e.bendRangeLabel; }, { 10, 268, 54, 22 }, false },
        { "formantBendRangeBox", [] (InspectableEditor& e) -> juce::Component& { return e.formantBendRangeBox; }, { 15, 298, 79, 22 }, false },
        { "presetManager", [] (InspectableEditor& e) -> juce::Component& { return e.presetManager; }, { 10, 6, 731, 24 }, true },
        { "modWheelOnLabel", [] (InspectableEditor& e) -> juce::Component& { return e.modWheelOnLabel; }, { 0, 215, 27, 29 }, true },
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
        const int L = modOpen ? 110 : 0;

        for (const auto& b : bounds)
            EXPECT_EQ (b.of (f.e).getBounds(), b.at.translated (b.moves ? L : 0, 0)) << b.name << " with L = " << L;

        // The settings button sits under the end of "Vibrato"; the logo pair is centred on the link.
        const auto vibrato = drawnText (f.e.vibratoLabel, f.e).ink;
        EXPECT_NEAR ((float) f.e.lfoSettingsButton.getRight(), vibrato.getRight() - 6.0f, 1.5f);
        EXPECT_EQ (f.e.lfoSettingsButton.getY(), 218);
        EXPECT_EQ (f.e.lfoSettingsButton.getWidth(), 34);
        const auto maker = f.e.logoMakerLabel.getBounds(), product = f.e.logoProductLabel.getBounds();
        EXPECT_EQ (maker.getY(), 274);
        EXPECT_EQ (product.getX() - maker.getRight(), 4);               // 6 px between the measured widths
        EXPECT_NEAR ((maker.getX() + product.getRight() - 2) / 2.0, 335 + L, 1.0);
    }
}

TEST (EditorLayout, NoTextOverlapsOrIsSquashedAndTheLampStaysBesideTheEnvCard)
{
    // The Env card of the background art starts at x 27 of the main area.
    constexpr float envCardLeft = 27.0f;

    for (auto panels : { Panels::none, Panels::mod, Panels::detune, Panels::both })
    {
        for (int source = 1; source <= 4; ++source)
        {
            EditorFixture f;
            f.processor.modWheelValue = 0.5f;
            f.processor.modSourceSelection = source;
            f.e.timerCallback();
            openPanels (f.e, panels);
            SCOPED_TRACE ("panels " + juce::String ((int) panels) + ", source " + juce::String (source));

            const auto labels = visibleLabels (f.e);
            std::vector<DrawnText> texts;
            for (auto* label : labels)
            {
                texts.push_back (drawnText (*label, f.e));
                EXPECT_TRUE (texts.back().whole) << describe (*label);
                // Half a pixel of a line box may overhang the label; more would cut the glyphs.
                EXPECT_TRUE (label->getBounds().toFloat().expanded (0.5f).contains (texts.back().ink)) << describe (*label);
                EXPECT_TRUE (f.e.getLocalBounds().toFloat().contains (texts.back().ink)) << describe (*label);
            }

            for (size_t i = 0; i < labels.size(); ++i)
                for (size_t j = i + 1; j < labels.size(); ++j)
                    EXPECT_FALSE (texts[i].ink.intersects (texts[j].ink)) << describe (*labels[i]) << " / " << describe (*labels[j]);

            ASSERT_TRUE (f.e.modWheelOnLabel.isVisible());
            EXPECT_LT (drawnText (f.e.modWheelOnLabel, f.e).ink.getRight(), envCardLeft + (float) f.e.mainAreaOffset());
        }
    }
}

TEST (EditorGallery, WritesSnapshotsWhenAsked)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("HALCYRA_SNAPSHOT_DIR", {});

    if (folder.isEmpty())
        GTEST_SKIP() << "set HALCYRA_SNAPSHOT_DIR to write the gallery";

    const juce::File dir (folder);
    dir.createDirectory();

    // Each source of the modulation panel, with the wheel lamp lit.
    for (int source = 1; source <= 4; ++source)
    {
        EditorFixture f;
        f.processor.modWheelValue = 0.5f;
        f.processor.modSourceSelection = source;
        f.processor.PbDestSelection = source == 4 ? 2 : 1;
        f.e.timerCallback();
        openPanels (f.e, Panels::both);
        f.e.updateModulationControls();
        const auto image = ImageProbe::snapshot (f.e);
        const auto file = dir.getChildFile ("editor_source" + juce::String (source) + ".png");
        file.replaceWithData (ImageProbe::pngBytes (image).getData(), ImageProbe::pngBytes (image).getSize());
    }
}
