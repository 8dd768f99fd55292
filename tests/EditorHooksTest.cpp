/*
 * Checks the editor's links to the processor, the preset manager and its two pop-up windows. The
 * tests cover what a first opening applies, how a preset change refreshes everything shown or
 * hidden, and how the vowel slider and the formant panel follow each other. They also check where
 * the windows open, how long they live, and when the LFO window repaints. moveAwayFromInit puts
 * values far from the init preset into every place the windows show, so a refresh that misses one
 * is caught.
 */
#include "EditorHarness.h"
#include "PresetTestSupport.h"
#include "ReadableFailures.h"
#include "RenderHarness.h"
#include "RepaintCounter.h"

#include "editor/EditorTexts.h"
#include "editor/lookandfeel/EmbeddedResources.h"

#include <gtest/gtest.h>

namespace
{
    /** Values far from the init state's, in every place the windows show. */
    void moveAwayFromInit (Torvin_HalcyraAudioProcessor& p)
    {
        // Sets 4321 for attack, 1234 ms of LFO delay (checked on the slider at once), voice type 4
        // (id 5 in its box), and swaps vowels 0 and 4 in the order.
        RenderHarness::set (p.attackParam, 4321);
        p.lfoEnvDelayTimeMs = 1234.0f;
        p.isLfoVowel = true;
        p.voiceType = 4;
        p.vowelOrder[0] = 4;
        p.vowelOrder[4] = 0;
    }
}

TEST (EditorHooks, FreshInstanceOpensOnTheInitPresetAndReopensWithoutApplyingItAgain)
{
    ScopedHome home;
    // The init preset as embedded in the binary; the assertion stops the test if it is missing.
    const auto init = getEmbeddedResource ("_00Init_halcyra");
    ASSERT_NE (init.data, nullptr);

    // A second processor with the init state applied by hand and its name set gives the state that
    // the editor's first opening should produce.
    Torvin_HalcyraAudioProcessor reference;
    reference.setStateInformation (init.data, init.size);
    reference.lastSavedPresetName.set ("00-Init");

    Torvin_HalcyraAudioProcessor p;
    // An attack far from init's, so the equality checks show the state was really replaced.
    RenderHarness::set (p.attackParam, 4321);   // a fresh instance has had no state applied
    {
        InspectableEditor e (p);
        pumpPendingMessages();
        EXPECT_EQ (e.presetManager.currentPresetName, "00-Init");
        EXPECT_EQ (e.presetManager.presetNameLabel.getText(), "\"00-Init\"");
        // sameState compares the full saved states of both processors.
        EXPECT_TRUE (sameState (PresetTestSupport::stateOf (p), PresetTestSupport::stateOf (reference)));
        EXPECT_EQ (e.attackSlider.getValue(), (double) reference.attackParam->get());
    }

    // Set again after the first editor has closed: a second editor on the same instance must leave
    // 4321 alone while the bar still names 00-Init.
    RenderHarness::set (p.attackParam, 4321);
    InspectableEditor again (p);
    pumpPendingMessages();
    EXPECT_EQ (p.attackParam->get(), 4321.0f);
    EXPECT_EQ (again.attackSlider.getValue(), 4321.0);
    EXPECT_EQ (again.presetManager.presetNameLabel.getText(), "\"00-Init\"");
}

TEST (EditorHooks, PresetChangeRefreshesTheEditorAndBothWindowsShownOrHidden)
{
    EditorFixture f;
    moveAwayFromInit (f.processor);
    f.e.openLfoSettings();
    f.e.openFormantEditor();
    // Both windows are opened first so their controls exist; the assertions confirm they show the
    // moved-away values.
    auto& settings = f.e.lfoSettingsWindow->settings;
    auto& panel = f.e.formantEditorWindow->panel;
    ASSERT_EQ (settings.lfoDelaySlider.getValue(), 1234.0);
    ASSERT_EQ (panel.voiceTypeBox.getSelectedId(), 5);
    // Turned on so the check below shows that a preset change turns it off.
    panel.applyToAllVowelsToggle.setToggleState (true, juce::sendNotificationSync);
    // The LFO window is hidden before the preset change; its slider must refresh anyway.
    f.e.lfoSettingsWindow->setVisible (false);

    f.e.presetManager.initPreset();

    auto& p = f.processor;
    ASSERT_NE (p.attackParam->get(), 4321.0f);
    EXPECT_EQ (f.e.attackSlider.getValue(), (double) p.attackParam->get());
    // The double-click default follows the preset's value too.
    EXPECT_EQ (f.e.attackSlider.defaultValue, (double) p.attackParam->get());
    EXPECT_EQ (settings.lfoDelaySlider.getValue(), (double) p.lfoEnvDelayTimeMs.load());
    EXPECT_EQ (settings.vowelToggle.getToggleState(), p.isLfoVowel.load());
    // Voice type box ids run one above the stored type.
    EXPECT_EQ (panel.voiceTypeBox.getSelectedId(), p.voiceType.load() + 1);
    EXPECT_FALSE (panel.applyToAllVowelsToggle.getToggleState());
    EXPECT_EQ (f.e.vowelLabels[0].getText(), juce::String (EditorTexts::vowelLetters[p.vowelOrder[0].load()]));
}

TEST (EditorHooks, VowelSliderMovesThePanelsVowelAndThePanelsOrderRelabelsTheEditor)
{
    EditorFixture f;
    f.e.openFormantEditor();
    auto& panel = f.e.formantEditorWindow->panel;

    // Vowel position 600 is the fourth stop.
    f.e.vowelSlider.setValue (200, juce::sendNotificationSync);
    // Slider 200 is position 800 - 200 = 600; later, slider 800 is position 0, the first stop.
    EXPECT_TRUE (panel.vowelButtons[3].getToggleState());
    f.e.formantEditorWindow->setVisible (false);
    f.e.vowelSlider.setValue (800, juce::sendNotificationSync);
    EXPECT_TRUE (panel.vowelButtons[0].getToggleState()) << "a hidden window follows too";

    // Order set 1 puts the vowels E, A, I, O, U at positions 0 to 4.
    panel.vowelOrderBox.setSelectedId (2, juce::sendNotificationSync);
    // Id 2 of the order box; the labels are read top to bottom.
    juce::String letters;
    for (auto& label : f.e.vowelLabels)
        letters << label.getText();
    EXPECT_EQ (letters, "EAIOU");
}

TEST (EditorHooks, WindowsOpenUnderTheirButtonsOnceAndComeBackWhereTheyWere)
{
    EditorFixture f;
    // On the desktop, getScreenBounds gives screen positions, which are what the windows are
    // placed by.
    f.e.addToDesktop (0);
    f.e.setTopLeftPosition (200, 150);

    f.e.openLfoSettings();
    const auto gear = f.e.lfoSettingsButton.getScreenBounds();
    // The LFO window opens at the gear's left edge, 4 px below it.
    EXPECT_EQ (f.e.lfoSettingsWindow->getPosition(), juce::Point<int> (gear.getX(), gear.getBottom() + 4));

    f.e.openFormantEditor();
    auto* formants = f.e.formantEditorWindow.get();
    const auto advanced = f.e.advancedButton.getScreenBounds();
    // The formant window is centred under the Advanced button, 40 px below it.
    EXPECT_EQ (formants->getX(), advanced.getX() + advanced.getWidth() / 2 - formants->getWidth() / 2);
    EXPECT_EQ (formants->getY(), advanced.getBottom() + 40);

    // Closed, moved, reopened: the same window at its last place, apply-to-all off again.
    formants->setTopLeftPosition (30, 40);
    formants->panel.applyToAllFormantsToggle.setToggleState (true, juce::sendNotificationSync);
    // Closing only hides the window; reopening reuses the same object at its last place.
    formants->closeButtonPressed();
    EXPECT_FALSE (formants->isVisible());
    f.e.openFormantEditor();
    EXPECT_EQ (f.e.formantEditorWindow.get(), formants);
    EXPECT_TRUE (formants->isVisible());
    EXPECT_EQ (formants->getPosition(), juce::Point<int> (30, 40));
    EXPECT_FALSE (formants->panel.applyToAllFormantsToggle.getToggleState());

    // Closing the editor deletes both windows, open or hidden.
    juce::Component::SafePointer<juce::Component> lfo (f.e.lfoSettingsWindow.get()), formantWindow (formants);
    // One window is hidden and one shown, so both cases of deletion are covered; a SafePointer
    // turns null when its component is deleted.
    f.e.lfoSettingsWindow->setVisible (false);
    f.editor.reset();
    EXPECT_EQ (lfo.getComponent(), nullptr);
    EXPECT_EQ (formantWindow.getComponent(), nullptr);
}

TEST (EditorHooks, AmountKnobRepaintsTheLfoWindowOnlyWhileItShows)
{
    // The window's preview turns over with the amount's sign.
    EditorFixture f;
    f.e.openLfoSettings();
    // The window takes ownership of the cached image, so the counter is not deleted here; its
    // count is read after each move.
    auto* counter = new RepaintCounter();
    f.e.lfoSettingsWindow->setCachedComponentImage (counter);

    f.e.lfoAmountSlider.setValue (-20, juce::sendNotificationSync);
    // A move to -20 turns the amount negative while the window shows, so at least one repaint must
    // follow.
    EXPECT_GT (counter->count, 0);

    f.e.lfoSettingsWindow->setVisible (false);
    counter->count = 0;
    // While the window is hidden, a move to 30 must cause none.
    f.e.lfoAmountSlider.setValue (30, juce::sendNotificationSync);
    EXPECT_EQ (counter->count, 0);
}
