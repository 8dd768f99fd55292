#include "EditorHarness.h"
#include "RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    /** Counts the parameter writes that reach the host. */
    struct WriteCounter : public juce::AudioProcessorListener
    {
        explicit WriteCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~WriteCounter() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++writes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::AudioProcessor& processor;
        int writes = 0;
    };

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
    const int hostWrites = counter.writes;
    const auto shown = unusualValuesShown();

    EXPECT_TRUE (pumpMessagesUntil ([&] { return showsEverything (f.e, shown); }));
    for (auto& s : shown)
        EXPECT_NEAR (s.actual (f.e), s.expected, 1e-3) << s.name;

    // Let further ticks and any deferred notifications run: nothing may be written back.
    pumpMessages (120);
    EXPECT_EQ (counter.writes, hostWrites);
    EXPECT_EQ (f.processor.tune.load(), 0.374f);
    EXPECT_EQ (f.processor.MwDestSelection.load(), 1);
}

TEST (EditorRefresh, StateRestoreShowsWithinATickWithoutWritingBack)
{
    juce::MemoryBlock state;
    {
        Torvin_HalcyraAudioProcessor source;
        setUnusualValues (source);
        source.getStateInformation (state);
    }

    EditorFixture f;
    f.processor.setStateInformation (state.getData(), (int) state.getSize());
    WriteCounter counter (f.processor);
    const auto shown = unusualValuesShown();

    EXPECT_TRUE (pumpMessagesUntil ([&] { return showsEverything (f.e, shown); }));
    for (auto& s : shown)
        EXPECT_NEAR (s.actual (f.e), s.expected, 1e-3) << s.name;
    pumpMessages (120);
    EXPECT_EQ (counter.writes, 0);
}

TEST (EditorRefresh, FirstNotificationsWriteBackTheProcessorsValuesNotTheStartingOnes)
{
    // Osc Vol starts at 1000 and the vowel slider at 400 before the first refresh.
    Torvin_HalcyraAudioProcessor p;
    setUnusualValues (p);
    p.stateLoaded = true;   // as after a host's restore: the editor applies no init state
    {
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
    const Case cases[] = { { 0.3f, true }, { 0.0f, false }, { -0.0f, false }, { 1.0f, true },
                           { std::numeric_limits<float>::quiet_NaN(), true } };

    EditorFixture f;
    for (const auto& c : cases)
    {
        f.processor.modWheelValue = c.wheel;
        EXPECT_TRUE (pumpMessagesUntil ([&] { return f.e.modWheelOnLabel.isVisible() == c.lit; })) << c.wheel;
    }
}

TEST (EditorRefresh, DefaultsFollowThePresetAndResetsStayAtTheFactoryValues)
{
    EditorFixture f;
    setUnusualValues (f.processor);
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
        EXPECT_NEAR (c.slider.defaultValue, c.defaultValue, 1e-3) << c.name;
        EXPECT_EQ (c.slider.resetValue, c.resetValue) << c.name;
    }

    // "default" after a later change of the knob restores the preset's value through the callback.
    f.e.attackSlider.setValue (10, juce::sendNotificationSync);
    f.e.attackSlider.setValue (f.e.attackSlider.defaultValue, juce::sendNotificationAsync);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return f.processor.attackParam->get() == 1234.0f; }));
}

TEST (EditorRefresh, VowelLabelsFollowTheVowelOrder)
{
    EditorFixture f;
    const int order[] = { 3, 4, 1, 2, 0 };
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
        return juce::Font (15.0f).getTypefacePtr()->getName();
    }

    bool defaultLookIs (const juce::LookAndFeel& look)
    {
        return &juce::LookAndFeel::getDefaultLookAndFeel() == &look;
    }
}

TEST (EditorLookAndFeel, EitherOfTwoOpenEditorsKeepsItsFontsWhenTheOtherCloses)
{
    const auto systemFace = typefaceNameNow();   // looked up (and cached) before any editor opens
    ASSERT_NE (systemFace, "Josefin Sans");

    struct Case { bool closeNewerFirst; };
    for (const auto& c : { Case { true }, Case { false } })
    {
        Torvin_HalcyraAudioProcessor p1, p2;
        auto older = std::make_unique<InspectableEditor> (p1);
        EXPECT_EQ (typefaceNameNow(), "Josefin Sans");
        auto newer = std::make_unique<InspectableEditor> (p2);
        EXPECT_TRUE (defaultLookIs (newer->pluginLookAndFeel));

        auto& survivor = c.closeNewerFirst ? older : newer;
        (c.closeNewerFirst ? newer : older).reset();
        EXPECT_TRUE (defaultLookIs (survivor->pluginLookAndFeel)) << c.closeNewerFirst;
        EXPECT_EQ (typefaceNameNow(), "Josefin Sans");
        EXPECT_EQ (survivor->vibratoLabel.getLookAndFeel().getLabelFont (survivor->vibratoLabel).getTypefacePtr()->getName(),
                   "Josefin Sans");

        survivor.reset();
        EXPECT_FALSE (dynamic_cast<PluginFontLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr);
        EXPECT_EQ (typefaceNameNow(), systemFace);
    }
}
