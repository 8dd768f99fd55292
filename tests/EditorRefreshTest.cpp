/*
 * Checks that the editor's timer-driven refresh shows the processor's values, whether they come
 * from host automation, a state restore or the processor as it stands when the editor opens, and
 * that showing them writes nothing back. It also covers the knobs' default and reset values, the
 * shared font look-and-feel when two editors are open, pointless repaints, and the Save dialog's
 * overwrite question. Further checks are that text being typed is dropped when its control goes
 * away, and that a restore arriving in the middle of a relabel is still shown whole. Processor
 * values are set by setUnusualValues or setOffGridValues, and what the editor shows is read by
 * unusualValuesShown or by a line-per-component dump from describe and shownBy. runPastATick waits
 * until at least one full timer tick has run. WriteCounter then counts any writes the editor made
 * during the test.
 */
#include "EditorHarness.h"
#include "FormantTableGuard.h"
#include "PresetTestSupport.h"
#include "ReadableFailures.h"
#include "RenderHarness.h"
#include "RepaintCounter.h"
#include "StateBlocks.h"
#include "WriteCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace
{
    // One expected reading of the editor: a name for failure messages, a getter that turns the
    // control's state into a double, and the value it must equal to within 1e-3.
    struct Shown
    {
        const char* name;
        std::function<double (InspectableEditor&)> actual;
        double expected;
    };

    /** What the controls must show for the values that setUnusualValues puts into a processor. */
    std::vector<Shown> unusualValuesShown()
    {
        using E = InspectableEditor;
        // Each entry matches a value set in setUnusualValues, expressed in the control's own
        // units. For example, pbRange 7 is expected as combo-box id 8, pbFormantRange 10 as id 11,
        // and a velocity amount of 0.25 as 25.
        return {
            { "attack", [] (E& e) { return e.attackSlider.getValue(); }, 1234 },
            { "release", [] (E& e) { return e.releaseSlider.getValue(); }, 321 },
            { "osc vol", [] (E& e) { return e.oscVolSlider.getValue(); }, 456 },
            { "low cut", [] (E& e) { return e.lowCutSlider.getValue(); }, 345 },
            { "high cut", [] (E& e) { return e.highCutSlider.getValue(); }, 6789 },
            { "air", [] (E& e) { return e.airSlider.getValue(); }, 77 },
            { "overall vol", [] (E& e) { return e.overallVolSlider.getValue(); }, 640 },
            { "vowel", [] (E& e) { return e.vowelSlider.getValue(); }, 600 },
            { "lfo amount", [] (E& e) { return e.lfoAmountSlider.getValue(); }, -33.3 },
            { "lfo rate", [] (E& e) { return e.lfoRateSlider.getValue(); }, 9.5 },
            { "detune", [] (E& e) { return e.detuneSlider.getValue(); }, 64 },
            { "spread", [] (E& e) { return e.spreadSlider.getValue(); }, 48 },
            { "glide", [] (E& e) { return e.glideSlider.getValue(); }, 900 },
            { "formant", [] (E& e) { return e.formantSlider.getValue(); }, 12 },
            { "tune, whole cents", [] (E& e) { return e.tuneSlider.getValue(); }, 37 },
            { "voice mode", [] (E& e) { return (double) e.voiceModeBox.getSelectedId(); }, 3 },
            { "glide enabled", [] (E& e) { return (double) e.glideSlider.isEnabled(); }, 1 },
            { "legato", [] (E& e) { return (double) e.glideSlider.legato; }, 1 },
            { "velocity amount", [] (E& e) { return e.velocityAmountSlider.getValue(); }, 25 },
            { "source", [] (E& e) { return (double) e.modSourceBox.getSelectedId(); }, 3 },
            { "wheel destination", [] (E& e) { return (double) e.modWheelDestBox.getSelectedId(); }, 1 },
            { "wheel amount", [] (E& e) { return e.modWheelAmountSlider.getValue(); }, 40 },
            { "pressure destination", [] (E& e) { return (double) e.aftertouchDestBox.getSelectedId(); }, 2 },
            { "pressure amount", [] (E& e) { return e.aftertouchAmountSlider.getValue(); }, 60 },
            { "bend destination", [] (E& e) { return (double) e.pitchBendDestBox.getSelectedId(); }, 2 },
            { "pitch range", [] (E& e) { return (double) e.pitchBendRangeBox.getSelectedId(); }, 8 },
            { "formant range", [] (E& e) { return (double) e.formantBendRangeBox.getSelectedId(); }, 11 },
        };
    }

    // Parameters go through RenderHarness::set; the remaining fields are assigned directly on the
    // processor.
    void setUnusualValues (Torvin_HalcyraAudioProcessor& p)
    {
        RenderHarness::set (p.attackParam, 1234);
        RenderHarness::set (p.releaseParam, 321);
        RenderHarness::set (p.oscVolParam, 456);
        RenderHarness::set (p.lowCutParam, 345);
        RenderHarness::set (p.highCutParam, 6789);
        RenderHarness::set (p.airParam, 77);
        RenderHarness::set (p.overallVolParam, 640);
        RenderHarness::set (p.vowelPosParam, 200);
        RenderHarness::set (p.lfoAmountParam, -33.3f);
        RenderHarness::set (p.lfoRateParam, 9.5f);
        RenderHarness::set (p.detuneParam, 64);
        RenderHarness::set (p.spreadParam, 48);
        RenderHarness::set (p.glideParam, 900);
        RenderHarness::set (p.formantStretchParam, 2.0f);
        p.tune = 0.374f;                    // 37.4 cents: the knob shows whole cents
        p.unisonVoicesNum = 3;
        p.isGlideLegato = true;
        p.velocitySensitivityAmount = 0.25f;
        p.modSourceSelection = 3;
        p.MwDestSelection = 1;
        p.mwVowelAmt = -0.4f;
        p.AtDestSelection = 2;
        p.atLfoAmt = 0.6f;
        p.PbDestSelection = 2;
        p.pbRange = 7;
        p.pbFormantRange = 10;
    }

    // Stops at the first control that is off by more than 1e-3. Used as the wait condition, so
    // waiting ends as soon as every control shows its value.
    bool showsEverything (InspectableEditor& e, const std::vector<Shown>& shown)
    {
        for (auto& s : shown)
            if (std::abs (s.actual (e) - s.expected) > 1e-3)
                return false;
        return true;
    }
}

TEST (EditorRefresh, HostAutomationShowsWithinATickWithoutWritingBack)
{
    EditorFixture f;
    WriteCounter counter (f.processor);
    setUnusualValues (f.processor);
    // Writes made by setUnusualValues itself are counted here, so the later check isolates
    // anything the editor writes.
    const int hostWrites = counter.writes;
    const auto shown = unusualValuesShown();

    // Waits for all controls together first; the loop below then names each control that still
    // differs.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return showsEverything (f.e, shown); }));
    for (auto& s : shown)
        EXPECT_NEAR (s.actual (f.e), s.expected, 1e-3) << s.name;

    // Let further ticks and any deferred notifications run: nothing may be written back.
    pumpMessages (120);
    EXPECT_EQ (counter.writes, hostWrites);
    // Exact comparisons, so a tune written back as the shown whole cents (0.37) or a changed
    // destination would fail.
    EXPECT_EQ (f.processor.tune.load(), 0.374f);
    EXPECT_EQ (f.processor.MwDestSelection.load(), 1);
}

TEST (EditorRefresh, StateRestoreShowsWithinATickWithoutWritingBack)
{
    juce::MemoryBlock state;
    {
        // The source processor lives only long enough to produce a state block.
        Torvin_HalcyraAudioProcessor source;
        setUnusualValues (source);
        source.getStateInformation (state);
    }

    EditorFixture f;
    f.processor.setStateInformation (state.getData(), (int) state.getSize());
    // Created after setStateInformation, so the restore's own writes are not counted and any write
    // at all fails the test.
    WriteCounter counter (f.processor);
    const auto shown = unusualValuesShown();

    EXPECT_TRUE (pumpMessagesUntil ([&] { return showsEverything (f.e, shown); }));
    for (auto& s : shown)
        EXPECT_NEAR (s.actual (f.e), s.expected, 1e-3) << s.name;
    pumpMessages (120);
    EXPECT_EQ (counter.writes, 0);
}

TEST (EditorRefresh, OpeningShowsTheProcessorsValuesNotTheStartingOnes)
{
    // Osc Vol starts at 1000 and the vowel slider at 400 before the first refresh.
    Torvin_HalcyraAudioProcessor p;
    setUnusualValues (p);
    p.stateLoaded = true;   // as after a host's restore: the editor applies no init state
    {
        // The editor is built after the values are in place. The checks confirm that opening it
        // leaves the processor as it was, and that the slider shows the processor's value.
        InspectableEditor e (p);
        pumpPendingMessages();
        pumpMessages (80);
        EXPECT_EQ (p.oscVolParam->get(), 456.0f);
        EXPECT_EQ (p.vowelPosParam->get(), 200.0f);
        EXPECT_EQ (p.tune.load(), 0.374f);
        EXPECT_EQ (e.oscVolSlider.getValue(), 456.0);
    }
}

TEST (EditorRefresh, ModWheelLampFollowsTheWheelAtEveryTick)
{
    struct Case { float wheel; bool lit; };
    // The expectations match a lamp lit whenever the wheel compares unequal to zero: -0.0 equals
    // 0.0 and stays dark, while NaN compares unequal to everything and is lit.
    const Case cases[] = { { 0.3f, true }, { 0.0f, false }, { -0.0f, false }, { 1.0f, true },
                           { std::numeric_limits<float>::quiet_NaN(), true } };

    EditorFixture f;
    for (const auto& c : cases)
    {
        // The values follow one another, so each case needs a tick that changes the lamp from the
        // previous state, for example from lit at 1.0 to lit at NaN.
        f.processor.modWheelValue = c.wheel;
        EXPECT_TRUE (pumpMessagesUntil ([&] { return f.e.modWheelOnLabel.isVisible() == c.lit; })) << c.wheel;
    }
}

TEST (EditorRefresh, DefaultsFollowThePresetAndResetsStayAtTheFactoryValues)
{
    EditorFixture f;
    setUnusualValues (f.processor);
    // Refreshes directly instead of waiting for a tick, so the defaults can be read straight away.
    f.e.refreshFromProcessor();

    struct Case { const char* name; ResettableSlider& slider; double defaultValue, resetValue; };
    const Case cases[] = {
        { "attack", f.e.attackSlider, 1234, 200 },        { "release", f.e.releaseSlider, 321, 1500 },
        { "osc vol", f.e.oscVolSlider, 456, 1000 },       { "tune", f.e.tuneSlider, 37.4, 0 },
        { "air", f.e.airSlider, 77, 0 },                  { "overall vol", f.e.overallVolSlider, 640, 750 },
        { "low cut", f.e.lowCutSlider, 345, 20 },         { "high cut", f.e.highCutSlider, 6789, 20000 },
        { "vowel", f.e.vowelSlider, 600, 400 },           { "lfo amount", f.e.lfoAmountSlider, -33.3, 0 },
        { "lfo rate", f.e.lfoRateSlider, 9.5, 5 },        { "detune", f.e.detuneSlider, 64, 1 },
        { "spread", f.e.spreadSlider, 48, 0 },            { "glide", f.e.glideSlider, 900, 0 },
        { "velocity", f.e.velocityAmountSlider, 25, 0 },  { "wheel (vowel)", f.e.modWheelAmountSlider, 40, 0 },
        { "pressure (lfo)", f.e.aftertouchAmountSlider, 60, 0 }, { "formant", f.e.formantSlider, 12, 0 },
    };

    for (const auto& c : cases)
    {
        // The default follows the processor's current value, for example tune 37.4 and vowel 600.
        // The reset value stays the fixed factory one.
        EXPECT_NEAR (c.slider.defaultValue, c.defaultValue, 1e-3) << c.name;
        EXPECT_EQ (c.slider.resetValue, c.resetValue) << c.name;
    }

    // "default" after a later change of the knob restores the preset's value through the callback.
    f.e.attackSlider.setValue (10, juce::sendNotificationSync);
    // Moving away to 10 first means setting the default value is an actual change. The async
    // notification then delivers it through the message loop, which the wait below pumps.
    f.e.attackSlider.setValue (f.e.attackSlider.defaultValue, juce::sendNotificationAsync);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return f.processor.attackParam->get() == 1234.0f; }));
}

TEST (EditorRefresh, VowelLabelsFollowTheVowelOrder)
{
    EditorFixture f;
    const int order[] = { 3, 4, 1, 2, 0 };
    // The five labels are read in vowelLabels order and joined, then compared with the expected
    // letters for this order.
    for (size_t i = 0; i < 5; ++i)
        f.processor.vowelOrder[i] = order[i];
    f.e.refreshFromProcessor();

    juce::String letters;
    for (auto& label : f.e.vowelLabels)
        letters << label.getText();
    EXPECT_EQ (letters, "AUIEO");
}

//==============================================================================
namespace
{
    juce::String typefaceNameNow()
    {
        // Resolves a default font now, so the name follows whichever LookAndFeel is currently the
        // default.
        return juce::Font (15.0f).getTypefacePtr()->getName();
    }

    bool defaultLookIs (const juce::LookAndFeel& look)
    {
        // Compares addresses: true only when this very object is the current default LookAndFeel.
        return &juce::LookAndFeel::getDefaultLookAndFeel() == &look;
    }
}

TEST (EditorLookAndFeel, EitherOfTwoOpenEditorsKeepsItsFontsWhenTheOtherCloses)
{
    const auto systemFace = typefaceNameNow();   // looked up (and cached) before any editor opens
    // If the system face already had this name, the checks below could not tell the editor's font
    // apart from it.
    ASSERT_NE (systemFace, "Josefin Sans");

    struct Case { bool closeNewerFirst; };
    // Both closing orders: the newer editor closing first, and the older one closing first.
    for (const auto& c : { Case { true }, Case { false } })
    {
        Torvin_HalcyraAudioProcessor p1, p2;
        auto older = std::make_unique<InspectableEditor> (p1);
        EXPECT_EQ (typefaceNameNow(), "Josefin Sans");
        auto newer = std::make_unique<InspectableEditor> (p2);
        // The most recently opened editor's look-and-feel becomes the default.
        EXPECT_TRUE (defaultLookIs (newer->pluginLookAndFeel));

        // A reference to whichever pointer stays alive; the other one is reset on the next line.
        auto& survivor = c.closeNewerFirst ? older : newer;
        (c.closeNewerFirst ? newer : older).reset();
        // Whichever editor closes, the survivor's look-and-feel must be, or become again, the
        // default.
        EXPECT_TRUE (defaultLookIs (survivor->pluginLookAndFeel)) << c.closeNewerFirst;
        EXPECT_EQ (typefaceNameNow(), "Josefin Sans");
        EXPECT_EQ (survivor->vibratoLabel.getLookAndFeel().getLabelFont (survivor->vibratoLabel).getTypefacePtr()->getName(),
                   "Josefin Sans");

        survivor.reset();
        // Once both editors are gone, the default is no longer a PluginFontLookAndFeel and fonts
        // resolve to the system face again.
        EXPECT_FALSE (dynamic_cast<PluginFontLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr);
        EXPECT_EQ (typefaceNameNow(), systemFace);
    }
}

//==============================================================================
namespace
{
    /** Values off every control's step, in every setting a control shows: what a knob
        would round them to differs from what is stored. */
    void setOffGridValues (Torvin_HalcyraAudioProcessor& p, int wheelDestination, int pressureDestination)
    {
        RenderHarness::set (p.attackParam, 1233);
        RenderHarness::set (p.releaseParam, 322);
        RenderHarness::set (p.oscVolParam, 457);
        RenderHarness::set (p.lowCutParam, 346);
        RenderHarness::set (p.highCutParam, 6788);
        RenderHarness::set (p.airParam, 78);
        RenderHarness::set (p.overallVolParam, 641);
        RenderHarness::set (p.vowelPosParam, 123);
        RenderHarness::set (p.formantStretchParam, 1.337f);     // 5.03 semitones on a 0.1 step
        RenderHarness::set (p.lfoAmountParam, -33.3f);
        RenderHarness::set (p.lfoRateParam, 9.55f);             // the knob steps by 0.1
        RenderHarness::set (p.detuneParam, 63);
        RenderHarness::set (p.spreadParam, 47);
        RenderHarness::set (p.glideParam, 901);
        // KB Reset is turned on here as part of the window settings that the off-grid state moves.
        p.lfoKbResetParam->setValueNotifyingHost (1.0f);
        p.tune = 0.3755f;                                       // 37.55 cents on a whole-cent knob
        p.unisonVoicesNum = 4;
        p.isGlideLegato = true;
        p.velocitySensitivityAmount = 0.755f;
        p.mwVowelAmt = -0.4321f;
        p.mwLfoAmt = 0.1234f;
        p.atVowelAmt = 0.5678f;
        p.atLfoAmt = -0.2468f;
        p.pbRange = 7;
        p.pbFormantRange = 5;                                   // the box offers even ranges only
        p.modSourceSelection = 2;
        p.MwDestSelection = wheelDestination;
        p.AtDestSelection = pressureDestination;
        p.PbDestSelection = 2;
        p.lfoPhase = 123.45f;                                   // 21.7 degrees on a whole-degree slider
        p.lfoEnvDelayTimeMs = 123.5f;
        p.lfoEnvAttackTimeMs = 456.25f;
        p.lfoEnvReleaseTimeMs = 789.75f;
        p.isLfoEnv = true;
        p.isLfoPitch = false;
        p.isLfoVowel = true;
        p.isLfoFormant = true;
        p.vowelAmountMultuplier = 3;
        p.formantAmountMultiplier = 4;
        p.voiceType = 3;
        // Reverses the order to 4, 3, 2, 1, 0.
        for (size_t i = 0; i < 5; ++i)
            p.vowelOrder[i] = 4 - (int) i;

        // The row the formant editor shows (Child, the vowel at position 123: button 1, vowel 3),
        // off the sliders' steps and below the gain slider's floor.
        for (int f = 0; f < 5; ++f)
        {
            // For each of the five formants, column 0 gets 432.5 plus 100 per formant (632.5 for
            // formant 2). Column 1 gets 0 for the first formant and 0.123456 for the others, and
            // column 2 gets 7.654321.
            formantsTable.set (3, 3, f, 0, 432.5f + 100.0f * (float) f);
            formantsTable.set (3, 3, f, 1, f == 0 ? 0.0f : 0.123456f);
            formantsTable.set (3, 3, f, 2, 7.654321f);
            for (int q = 0; q < 3; ++q)
                formantsTableShadow.set (3, 3, f, q, formantsTable.get (3, 3, f, q));
        }
    }

    juce::MemoryBlock offGridState (int wheelDestination, int pressureDestination)
    {
        Torvin_HalcyraAudioProcessor source;
        setOffGridValues (source, wheelDestination, pressureDestination);
        // Only the state block comes back; the throwaway processor ends here, but the table writes
        // above remain.
        return PresetTestSupport::stateOf (source);
    }

    void restore (Torvin_HalcyraAudioProcessor& p, const juce::MemoryBlock& state)
    {
        p.setStateInformation (state.getData(), (int) state.getSize());
    }

    /** Runs the message loop until one more tick of the editor has shown the processor. */
    void runPastATick (Torvin_HalcyraAudioProcessor& p, InspectableEditor& e)
    {
        // Flips the mod wheel lamp on and then off, each time waiting for the editor to show the
        // change. Each flip can only appear after a tick, so at least one full tick has run after
        // the call began. The wheel is left at 0, and posted messages are flushed before and
        // after.
        pumpPendingMessages();
        p.modWheelValue = 0.5f;
        EXPECT_TRUE (pumpMessagesUntil ([&] { return e.modWheelOnLabel.isVisible(); }));
        p.modWheelValue = 0.0f;
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! e.modWheelOnLabel.isVisible(); }));
        pumpPendingMessages();
    }
}

TEST (EditorRefresh, OpeningTheEditorAndBothWindowsWritesNothing)
{
    // Both destinations of each source, so that every amount is the one its slider shows.
    struct Case { int wheelDestination, pressureDestination; };
    // With the two destinations swapped between cases, every stored wheel and pressure amount is
    // the one its slider shows in one of the cases.
    for (const auto& c : { Case { 1, 2 }, Case { 2, 1 } })
    {
        SCOPED_TRACE (c.wheelDestination);
        FormantTableGuard guard;
        PresetTestSupport::ScopedHome home;
        Torvin_HalcyraAudioProcessor p;
        restore (p, offGridState (c.wheelDestination, c.pressureDestination));
        // A snapshot taken before the editor exists; the whole state must still match it at the
        // end.
        const auto before = PresetTestSupport::stateOf (p);
        // Created after the restore, so only writes made while the editor and windows are open are
        // counted.
        WriteCounter counter (p);
        {
            InspectableEditor e (p);
            e.openLfoSettings();
            e.openFormantEditor();
            runPastATick (p, e);

            // Shown again after closing: the second opening writes nothing either.
            e.lfoSettingsWindow->closeButtonPressed();
            e.formantEditorWindow->closeButtonPressed();
            e.openLfoSettings();
            e.openFormantEditor();
            runPastATick (p, e);
        }
        // Runs messages that were posted while the editor was being destroyed before the counts
        // are read.
        pumpPendingMessages();

        EXPECT_EQ (counter.writes, 0);
        EXPECT_EQ (counter.otherChanges, 0);
        EXPECT_TRUE (sameState (PresetTestSupport::stateOf (p), before));
        // Exact checks: rounding to the knob's 0.1 step, or to the window slider's step, would
        // change these stored values.
        EXPECT_EQ (p.lfoRateParam->get(), 9.55f);
        EXPECT_EQ (p.lfoEnvAttackTimeMs.load(), 456.25f);
    }
}

//==============================================================================
namespace
{
    /** One line per component of a tree: its place, kind, visibility, enablement and what it
        shows, and with withDefaults each knob's "default" value. */
    void describe (juce::Component& c, const juce::String& path, juce::StringArray& lines, bool withDefaults)
    {
        // Each line holds the child-index path, the type name, the visibility, the word disabled
        // only when disabled, and the bounds.
        juce::String line = path + " " + typeid (c).name() + (c.isVisible() ? " shown" : " hidden")
                            + (c.isEnabled() ? "" : " disabled") + " " + c.getBounds().toString();

        if (auto* slider = dynamic_cast<juce::Slider*> (&c))
            line << " value " << juce::String (slider->getValue(), 6);
        // Knob defaults are added only on request, because automation leaves them at the preset's
        // values while a restore moves them.
        if (auto* knob = dynamic_cast<ResettableSlider*> (&c); knob != nullptr && withDefaults)
            line << " default " << juce::String (knob->defaultValue, 6);
        // Adds text only when legato is on; otherwise the line is unchanged.
        if (auto* glide = dynamic_cast<GlideSlider*> (&c))
            line << (glide->legato ? " legato" : "");
        if (auto* label = dynamic_cast<juce::Label*> (&c))
            line << " text \"" << label->getText() << "\"";
        if (auto* button = dynamic_cast<juce::Button*> (&c))
            line << " \"" << button->getButtonText() << "\"" << (button->getToggleState() ? " on" : " off");
        if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
            line << " id " << box->getSelectedId() << " \"" << box->getText() << "\"";

        lines.add (line);

        // Depth-first walk, so two trees produce matching lines only when their children are in
        // the same order.
        for (int i = 0; i < c.getNumChildComponents(); ++i)
            describe (*c.getChildComponent (i), path + "/" + juce::String (i), lines, withDefaults);
    }

    /** All an editor shows, with the modulation panel and both windows open. After a restore
        the knobs' defaults and the preset the bar takes as current (which Save overwrites
        without asking) count too; automation leaves them with the preset. */
    juce::StringArray shownBy (InspectableEditor& e, bool afterRestore)
    {
        juce::StringArray lines;
        describe (e, "editor", lines, afterRestore);
        // Both windows must already exist, so callers open them first, as openEverything does.
        describe (e.lfoSettingsWindow->settings, "lfo", lines, afterRestore);
        describe (e.formantEditorWindow->panel, "formants", lines, afterRestore);

        // After a restore, the bar's current preset name and unsaved-import mark must match as
        // well, since Save relies on them.
        if (afterRestore)
            lines.add ("bar current \"" + e.presetManager.currentPresetName + "\""
                       + (e.presetManager.isUnsavedImport ? " unsaved import" : ""));
        return lines;
    }

    void openEverything (InspectableEditor& e)
    {
        // Opens the modulation panel through the editor's own click path, then both windows.
        e.clickPanelButton (e.leftPanelButton);
        e.openLfoSettings();
        e.openFormantEditor();
    }

    /** The first lines that differ, for a readable failure. */
    juce::String differences (const juce::StringArray& a, const juce::StringArray& b)
    {
        juce::String text;
        // Reports at most 12 differing lines. StringArray's operator[] gives an empty string past
        // its end, so extra lines in the longer list show against an empty one.
        for (int i = 0, shown = 0; i < juce::jmax (a.size(), b.size()) && shown < 12; ++i)
            if (a[i] != b[i])
            {
                // Written as "open" for the editor that lived through the change and "fresh" for
                // the one built from the resulting state.
                text << "\n  open:  " << a[i] << "\n  fresh: " << b[i];
                ++shown;
            }
        return text;
    }
}

TEST (EditorRefresh, AnOpenEditorShowsWhatAFreshOneShowsForTheStateUnderneath)
{
    // Each change arrives with the modulation panel and both windows open, showing other settings.
    struct Case
    {
        const char* name;
        bool isRestore;
        std::function<void (Torvin_HalcyraAudioProcessor&)> change;
    };

    // Three restores and one automation change, each moving settings that the open panel and
    // windows display.
    const Case cases[] = {
        { "restore: P. Bend to formant, vowel order reversed, every window setting moved, named Pad", true,
          [] (Torvin_HalcyraAudioProcessor& p)
          {
              Torvin_HalcyraAudioProcessor source;
              setOffGridValues (source, 1, 2);
              source.modSourceSelection = 4;
              source.lastSavedPresetName.set ("Pad");
              restore (p, PresetTestSupport::stateOf (source));
          } },
        { "restore: destinations and a voice mode the boxes don't offer, no name", true,
          [] (Torvin_HalcyraAudioProcessor& p)
          {
              Torvin_HalcyraAudioProcessor source;
              // Wheel destination 3 and pressure destination 0 are, per the case name, ids the
              // boxes do not offer.
              setOffGridValues (source, 3, 0);
              source.modSourceSelection = 3;
              restore (p, PresetTestSupport::stateOf (source));
          } },
        { "restore: a name with blanks at its ends, as earlier versions could store", true,
          [] (Torvin_HalcyraAudioProcessor& p)
          {
              Torvin_HalcyraAudioProcessor source;
              setOffGridValues (source, 2, 1);
              // The stored name has blanks at both ends; the open editor must show it exactly as a
              // fresh editor does.
              source.lastSavedPresetName.set ("  Pad ");
              restore (p, PresetTestSupport::stateOf (source));
          } },
        { "host automation: key reset and vowel position", false,
          [] (Torvin_HalcyraAudioProcessor& p)
          {
              // Changes arrive only through parameters, so the bar's name and the knob defaults
              // are not compared in this case.
              p.lfoKbResetParam->setValueNotifyingHost (1.0f);
              RenderHarness::set (p.vowelPosParam, 777);
              RenderHarness::set (p.lfoRateParam, 42.42f);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FormantTableGuard guard;
        PresetTestSupport::ScopedHome home;

        // The bar shows the sound's own preset, just imported and not yet saved.
        Torvin_HalcyraAudioProcessor p;
        p.stateLoaded = true;   // keeps the processor's own values rather than the init preset
        // This destination differs from the one the first restore brings, so that change has to
        // show.
        p.MwDestSelection = 2;
        p.lastSavedPresetName.set ("Bright Choir");
        InspectableEditor e (p);
        // Set on the open editor only, so a fresh editor starts without it; after a restore the
        // two must agree on it again.
        e.presetManager.isUnsavedImport = true;
        openEverything (e);
        // The open editor has shown the starting sound before the change arrives.
        runPastATick (p, e);

        c.change (p);
        // The state after the change is what the fresh editor is built from, and what the open
        // editor must leave untouched.
        const auto changed = PresetTestSupport::stateOf (p);

        Torvin_HalcyraAudioProcessor freshProcessor;
        restore (freshProcessor, changed);
        InspectableEditor fresh (freshProcessor);
        openEverything (fresh);
        // Opening the fresh editor must not alter the state it is compared against.
        EXPECT_TRUE (sameState (PresetTestSupport::stateOf (freshProcessor), changed)) << "opening wrote nothing";

        const auto same = [&] { return shownBy (e, c.isRestore) == shownBy (fresh, c.isRestore); };
        // The refresh may take several ticks, so the comparison is repeated until it holds; on
        // failure the first differing lines are printed.
        EXPECT_TRUE (pumpMessagesUntil (same)) << differences (shownBy (e, c.isRestore), shownBy (fresh, c.isRestore));
        runPastATick (p, e);
        // Runs one more tick and then compares the whole state exactly.
        EXPECT_TRUE (sameState (PresetTestSupport::stateOf (p), changed)) << "nothing written back";
    }
}

TEST (EditorRefresh, AnIdleTickRepaintsNothingWithEveryPartOpen)
{
    FormantTableGuard guard;
    EditorFixture f;
    restore (f.processor, offGridState (2, 1));
    openEverything (f.e);
    // One tick lets the editor show the restored values, so the ticks that follow have nothing new
    // to show.
    f.e.timerCallback();

    // Each counter sees its component's repaints and its children's.
    std::vector<RepaintCounter*> counters;
    for (juce::Component* c : { (juce::Component*) &f.e, (juce::Component*) f.e.lfoSettingsWindow.get(),
                                (juce::Component*) f.e.formantEditorWindow.get() })
    {
        counters.push_back (new RepaintCounter());
        // The component takes ownership of the cached image, so the counters created with new are
        // not deleted here.
        c->setCachedComponentImage (counters.back());
        counters.back()->count = 0;   // installing it repaints once
    }

    // Two idle ticks in a row; a repaint by either, in any of the three trees, fails the test.
    f.e.timerCallback();
    f.e.timerCallback();
    for (auto* counter : counters)
        EXPECT_EQ (counter->count, 0);
}

//==============================================================================
TEST (EditorRefresh, SaveAsksBeforeReplacingAnyPresetButTheOneTheBarShows)
{
    // The bar is on "Bright Choir" when something else changes the sound; Save is then
    // offered "Bright Choir" typed in by hand.
    struct Case
    {
        const char* name;
        std::function<void (InspectableEditor&, Torvin_HalcyraAudioProcessor&, const juce::File& home)> event;
        const char* offered;            // what the Save dialog comes up with
        bool replacesBrightChoir;
    };

    // Only the case where the bar itself loads Bright Choir leaves it as the preset the bar shows,
    // so only that one overwrites without asking.
    const Case cases[] = {
        { "the host restores a project whose sound is Pad",
          [] (InspectableEditor&, Torvin_HalcyraAudioProcessor& p, const juce::File&)
          {
              Torvin_HalcyraAudioProcessor project;
              PresetTestSupport::setUnusualSound (project, 2.0f);
              project.lastSavedPresetName.set ("Pad");
              restore (p, PresetTestSupport::stateOf (project));
          },
          "Pad", false },
        { "the bar imports a file named Bright Choir",
          [] (InspectableEditor& e, Torvin_HalcyraAudioProcessor& p, const juce::File& home)
          {
              const auto file = home.getChildFile ("Bright Choir.halcyra");
              // The imported file holds the processor's current sound, under the name Bright
              // Choir.
              PresetTestSupport::writeFile (file, PresetTestSupport::stateOf (p));
              EXPECT_TRUE (e.presetManager.importFile (file));
          },
          "Bright Choir", false },
        { "the bar loads Bright Choir again",
          [] (InspectableEditor& e, Torvin_HalcyraAudioProcessor&, const juce::File&)
          {
              EXPECT_TRUE (e.presetManager.loadPreset ("Bright Choir"));
          },
          "Bright Choir", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FormantTableGuard guard;
        EditorFixture f;
        auto& bar = f.e.presetManager;
        // Pad is saved with a sound differing from Bright Choir's, then Bright Choir is saved and
        // loaded, so the bar starts on Bright Choir.
        PresetTestSupport::setUnusualSound (f.processor, 1.0f);
        ASSERT_TRUE (bar.savePreset ("Pad"));
        PresetTestSupport::setUnusualSound (f.processor);
        ASSERT_TRUE (bar.savePreset ("Bright Choir"));
        ASSERT_TRUE (bar.loadPreset ("Bright Choir"));
        const auto brightChoir = PresetManager::getPresetFile ("Bright Choir");
        // The file's text before the event; any later change to it means the save overwrote it.
        const auto before = brightChoir.loadFileAsString();

        c.event (f.e, f.processor, f.home.folder);
        // With attack at 999, the sound matches no saved file, so the offered name cannot come
        // from a sound that matches.
        RenderHarness::set (f.processor.attackParam, 999.0f);   // the sound differs from every file
        runPastATick (f.processor, f.e);

        bar.showSaveDialog();
        auto& popup = PresetTestSupport::savePopupOf (bar);
        // The name the dialog offers on its own, before the text is replaced by hand.
        EXPECT_EQ (popup.nameEditor.getText(), juce::String (c.offered));
        popup.nameEditor.setText ("Bright Choir");
        popup.confirmClicked();

        EXPECT_EQ (brightChoir.loadFileAsString() != before, c.replacesBrightChoir);
        // When the preset is not replaced, the dialog must say so with this exact text instead.
        EXPECT_EQ (popup.nameLabel.getText() == "\"Bright Choir\" already exists", ! c.replacesBrightChoir);
    }
}

TEST (EditorRefresh, TextBeingTypedIsDroppedWhenTheRefreshDisablesOrHidesItsControl)
{
    using P = Torvin_HalcyraAudioProcessor;

    // A state of the processor as it is, with one setting changed.
    const auto restoreWith = [] (std::function<void (P&)> change)
    {
        // The returned change restores a copy of the processor's current state with just one
        // setting altered, so only that setting differs.
        return [change] (P& p)
        {
            P source;
            restore (source, PresetTestSupport::stateOf (p));
            change (source);
            restore (p, PresetTestSupport::stateOf (source));
        };
    };

    struct Case
    {
        const char* name;
        std::function<void (P&)> before;
        std::function<juce::Slider& (InspectableEditor&)> control;
        std::function<void (P&)> change;
    };

    const Case cases[] = {
        { "automation turns KB Reset off under the LFO phase box",
          [] (P& p) { p.lfoKbResetParam->setValueNotifyingHost (1.0f); },
          [] (InspectableEditor& e) -> juce::Slider& { return e.lfoSettingsWindow->settings.phaseSlider; },
          [] (P& p) { p.lfoKbResetParam->setValueNotifyingHost (0.0f); } },
        { "a restore turns the LFO envelope off under its attack box",
          [] (P& p) { p.isLfoEnv = true; },
          [] (InspectableEditor& e) -> juce::Slider& { return e.lfoSettingsWindow->settings.lfoAttackSlider; },
          restoreWith ([] (P& p) { p.isLfoEnv = false; }) },
        { "a restore changes the source under the wheel's amount box",
          [] (P& p) { p.modSourceSelection = 2; },
          [] (InspectableEditor& e) -> juce::Slider& { return e.modWheelAmountSlider; },
          restoreWith ([] (P& p) { p.modSourceSelection = 3; }) },
        { "a restore sets Poly under the glide box",
          [] (P& p) { p.unisonVoicesNum = 1; },
          [] (InspectableEditor& e) -> juce::Slider& { return e.glideSlider; },
          restoreWith ([] (P& p) { p.unisonVoicesNum = 9; }) },
    };

    // The editor is on the desktop for this test, and X errors are ignored the way a host would
    // ignore them.
    X11WindowProbe::ignoreXErrorsLikeAHost();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FormantTableGuard guard;
        EditorFixture f;
        c.before (f.processor);
        f.e.addToDesktop (0);
        f.e.setVisible (true);
        openEverything (f.e);
        runPastATick (f.processor, f.e);

        // Typed into the box, not yet confirmed.
        auto& control = c.control (f.e);
        // The box must be reachable before typing, otherwise the later drop would prove nothing.
        ASSERT_TRUE (control.isShowing() && control.isEnabled());
        control.showTextBox();
        juce::Label* box = nullptr;
        // The slider's text box is the Label among its children; if there were several, the last
        // one found is used.
        for (auto* child : control.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                box = label;
        ASSERT_TRUE (box != nullptr && box->isBeingEdited());
        // Typing reaches the editor only once the box's text editor has keyboard focus.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return box->hasKeyboardFocus (true); }));
        // Inserted without confirming, so the text is still open for editing when the change
        // arrives.
        box->getCurrentTextEditor()->insertTextAtCaret ("57");

        c.change (f.processor);
        const auto changed = PresetTestSupport::stateOf (f.processor);
        // Created after the change, so only writes made by the following ticks are counted.
        WriteCounter counter (f.processor);
        f.e.timerCallback();
        runPastATick (f.processor, f.e);

        // The typed "57" must be thrown away rather than committed, and the state must stay as the
        // change left it.
        EXPECT_FALSE (box->isBeingEdited()) << "a later click would confirm it";
        EXPECT_EQ (counter.writes, 0);
        EXPECT_EQ (counter.otherChanges, 0);
        EXPECT_TRUE (sameState (PresetTestSupport::stateOf (f.processor), changed));
    }
}

//==============================================================================
namespace
{
    /** Lands a restore the moment the bar relabels: after it has read or taken a name, and
        before whatever it does next, the worst moment for a host's restore to arrive. */
    struct RestoreOnRelabel : public juce::CachedComponentImage
    {
        // Draws nothing; its only job is to catch the repaint requests of the label it is
        // installed on.
        void paint (juce::Graphics&) override {}
        // Any repaint request on the label, whole or partial, is taken as the moment of
        // relabelling.
        bool invalidateAll() override                           { land(); return false; }
        bool invalidate (const juce::Rectangle<int>&) override  { land(); return false; }
        void releaseResources() override {}

        void land()
        {
            // pending is cleared before the call, so a repaint caused by the restore itself does
            // not run it a second time.
            if (auto restore = std::exchange (pending, nullptr))
                restore();
        }

        std::function<void()> pending;
    };
}

TEST (EditorRefresh, ARestoreLandingAsTheBarRelabelsIsShownWholeAtTheNextTick)
{
    using P = Torvin_HalcyraAudioProcessor;
    struct Case
    {
        const char* name;
        std::function<void (InspectableEditor&, P&, const juce::File& home)> relabel;
    };

    // Every case makes the bar relabel: a tick showing a restore, or a load, import, init, save,
    // rename or delete.
    const Case cases[] = {
        { "a tick shows a host's restore",
          [] (InspectableEditor& e, P& p, const juce::File&)
          {
              // The first restore's tick relabels the bar to "Choir", and during that relabel the
              // hook lands the second restore, "Host".
              restore (p, StateBlocks::blockWith ({ { "attackTimeMs", "321" }, { "lastSavedPresetName", "Choir" } }));
              e.timerCallback();
          } },
        { "the bar loads a preset",
          [] (InspectableEditor& e, P&, const juce::File&) { EXPECT_TRUE (e.presetManager.loadPreset ("Lead")); } },
        { "the bar imports a file",
          [] (InspectableEditor& e, P& p, const juce::File& home)
          {
              const auto file = home.getChildFile ("Imported" + presetFileExtension);
              PresetTestSupport::writeFile (file, PresetTestSupport::stateOf (p));
              EXPECT_TRUE (e.presetManager.importFile (file));
          } },
        { "the bar applies the init preset",
          [] (InspectableEditor& e, P&, const juce::File&) { EXPECT_TRUE (e.presetManager.initPreset()); } },
        { "the bar saves",
          [] (InspectableEditor& e, P&, const juce::File&) { EXPECT_TRUE (e.presetManager.savePreset ("Lead 2")); } },
        { "the bar renames the preset it shows",
          [] (InspectableEditor& e, P&, const juce::File&) { EXPECT_TRUE (e.presetManager.renamePreset ("Pad", "Pad 2")); } },
        { "the bar deletes the preset it shows",
          [] (InspectableEditor& e, P&, const juce::File&) { EXPECT_TRUE (e.presetManager.deletePreset ("Pad")); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FormantTableGuard guard;
        EditorFixture f;
        auto& bar = f.e.presetManager;
        // Lead and Pad exist so that loading, renaming and deleting have presets to work on.
        ASSERT_TRUE (bar.savePreset ("Lead"));
        ASSERT_TRUE (bar.savePreset ("Pad"));
        // The bar shows the saved state before the hook is installed, so installing it does not
        // trigger the restore.
        f.e.timerCallback();

        auto* hook = new RestoreOnRelabel();
        bar.presetNameLabel.setCachedComponentImage (hook);
        hook->pending = [&]
        {
            restore (f.processor, StateBlocks::blockWith ({ { "attackTimeMs", "1234" }, { "lastSavedPresetName", "Host" } }));
        };

        c.relabel (f.e, f.processor, f.home.folder);
        // Fails the test if the case never repainted the label, because then the restore never
        // landed.
        ASSERT_TRUE (hook->pending == nullptr) << "the restore landed";
        // A single tick after the landing must show the whole restore: the name, the knob and the
        // stored name together.
        f.e.timerCallback();

        // One restore, shown whole: Save then offers "Host", not a preset it would replace.
        EXPECT_EQ (bar.currentPresetName, "Host");
        EXPECT_EQ (f.e.attackSlider.getValue(), 1234.0);
        EXPECT_EQ (f.processor.lastSavedPresetName.get(), "Host");
    }
}
