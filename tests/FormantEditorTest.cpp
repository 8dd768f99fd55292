/*
 * Tests the formant editing panel: its sliders write one row of the shared formant table and its
 * shadow, and the apply-to-all toggles scale other rows. The vowel position picks a button, the
 * order and voice-type boxes relabel the buttons and reload the sliders, and the edits travel with
 * the processor state. PanelFixture joins a processor from RenderHarness to a vowel slider that
 * the panel reads and moves. One test listens to rendered noise to hear an edit, and the last two
 * check drawn pixels for the yellow marks and the slider look.
 */
#include "AudioMeasure.h"
#include "DefaultLookScope.h"
#include "FormantTableGuard.h"
#include "ImageProbe.h"
#include "ReadableFailures.h"
#include "RenderHarness.h"

#include "editor/EditorTexts.h"
#include "engine/SynthVoice.h"
#include "formant_editor/DebugPanel.h"
#include "formant_editor/DebugSliderLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    using FormantsTableLayout::index;

    // Voice-type and vowel indices into the table as the tests use them; in the default order,
    // position i holds vowel i.
    constexpr int male = 1, female = 2;
    constexpr int vowelO = 0, vowelI = 1, vowelE = 2;

    /** A processor, the editor's vowel slider stand-in and a panel on them, with the shared tables put back afterwards. */
    struct PanelFixture
    {
        // The slider runs opposite to the position: position 400 gives the value 400, position 0
        // gives 800, and position 600 gives 200.
        explicit PanelFixture (int vowelPosition = 400)
        {
            vowelSlider.setRange (0.0, 800.0, 1.0);
            vowelSlider.setValue (800.0 - vowelPosition, juce::dontSendNotification);
        }

        // Built on demand, so a test can set up the table and processor before the panel's
        // constructor reads them; a second call replaces the panel.
        DebugPanel& makePanel()
        {
            panel = std::make_unique<DebugPanel> (h.p(), vowelSlider);
            return *panel;
        }

        // Declared first, so it is built before anything edits the tables and destroyed last,
        // after the panel and the processor.
        FormantTableGuard guard;
        RenderHarness h;
        juce::Slider vowelSlider;
        std::unique_ptr<DebugPanel> panel;
    };

    int selectedButton (DebugPanel& panel)
    {
        // Returns the first of the five buttons that is toggled on, or -1 if none is.
        for (int i = 0; i < 5; ++i)
            if (panel.vowelButtons[(size_t) i].getToggleState())
                return i;
        return -1;
    }

    /** The sliders show the row (t, v): each value as the slider can hold it. */
    void expectSlidersShowRow (DebugPanel& panel, int t, int v)
    {
        // The tolerances are per parameter (frequency, gain, Q) and cover the slider's rounding.
        // The expected value is clamped to the slider's range because a table value may lie
        // outside it, such as a gain of 0.
        const double tolerance[3] = { 0.5, 0.000005, 0.00005 };
        for (int f = 0; f < 5; ++f)
            for (int p = 0; p < 3; ++p)
            {
                auto& slider = panel.formantColumns[(size_t) f].slider (p);
                const double expected = juce::jlimit (slider.getMinimum(), slider.getMaximum(), (double) formantsTable.get (t, v, f, p));
                EXPECT_NEAR (slider.getValue(), expected, tolerance[p]) << "F" << f + 1 << " parameter " << p;
            }
    }

    /** Strongest peak of a held note's spectral envelope between two frequencies. */
    double envelopePeak (RenderHarness& h, double from, double to, double lowHz, double highHz)
    {
        // 2^12 = 4096 points; smoothing over 2 makes the peak follow the envelope rather than a
        // single noisy bin.
        const int order = 12;
        const auto envelope = AudioMeasure::smoothed (AudioMeasure::powerSpectrum (h.leftBetween (from, to), order), 2);
        return AudioMeasure::peakFrequency (envelope, h.rate, order, lowHz, highHz);
    }
}

TEST (FormantEditor, MovingF1IsHeardAtOnce)
{
    PanelFixture fx;   // vowel position 400: Male E, F1 at 400 Hz
    auto& panel = fx.makePanel();
    auto& p = fx.h.p();

    // Noise only: a flat source, so the spectrum is the formant envelope.
    RenderHarness::set (p.oscVolParam, 0.0f);
    RenderHarness::set (p.airParam, 1000.0f);
    RenderHarness::set (p.attackParam, 0.0f);
    // A fixed seed makes the noise, and so the measured peak, the same on every run.
    getVoiceRandom().setSeed (1);
    fx.h.noteOn (60);
    fx.h.renderSeconds (2.1);
    // Starts at 0.1 s to skip the note's onset.
    EXPECT_NEAR (envelopePeak (fx.h, 0.1, 2.1, 250.0, 1200.0), 400.0, 15.0);

    // A synchronous notification writes the table at once, which the next line checks before any
    // more audio is rendered.
    panel.formantColumns[0].freqSlider.setValue (800.0, juce::sendNotificationSync);
    EXPECT_EQ (formantsTable.get (male, vowelE, 0, 0), 800.0f);

    fx.h.renderSeconds (2.0);
    // Measures from 2.2 s, 0.1 s after the edit, on the same held note.
    EXPECT_NEAR (envelopePeak (fx.h, 2.2, 4.1, 250.0, 1200.0), 800.0, 25.0);
}

TEST (FormantEditor, AnEditIsSavedAndRestoredWithTheState)
{
    PanelFixture fx;
    auto& panel = fx.makePanel();
    panel.formantColumns[2].gainSlider.setValue (0.5, juce::sendNotificationSync);

    juce::MemoryBlock state;
    fx.h.p().getStateInformation (state);

    // Overwrites the edited gain in both tables, so only the restored state can bring back 0.5.
    formantsTable.set (male, vowelE, 2, 1, 0.1f);
    formantsTableShadow.set (male, vowelE, 2, 1, 0.1f);
    fx.h.p().setStateInformation (state.getData(), (int) state.getSize());
    panel.syncFromProcessor();

    EXPECT_EQ (formantsTable.get (male, vowelE, 2, 1), 0.5f);
    EXPECT_NEAR (panel.formantColumns[2].gainSlider.getValue(), 0.5, 1e-6);
}

TEST (FormantEditor, EditsWriteTheirEntryAndScaleExactlyTheChosenOnesClampingOnlyThose)
{
    struct Case { const char* name; bool allVowels, allFormants; };
    const Case cases[] = {
        { "neither", false, false },
        { "all vowels", true, false },
        { "all formants", false, true },
        { "both", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PanelFixture fx;
        // Clean values for the edited F2 of Male E, so the ratios are exactly 1.1, 1 and 1; and
        // frequencies near the top, so a scaling by 1.1 has to be clamped.
        const float editedRow[3] = { 1000.0f, 0.5f, 10.0f };
        for (int param = 0; param < 3; ++param)
        {
            formantsTable.set (male, vowelE, 1, param, editedRow[param]);
            formantsTableShadow.set (male, vowelE, 1, param, editedRow[param]);
        }
        // 19000 Hz times 1.1 is 20900, above the 20000 Hz limit. The three entries (O F2, E F5, O
        // F5) are reached by all vowels, by all formants and by both.
        for (auto [v, f] : { std::pair { vowelO, 1 }, std::pair { vowelE, 4 }, std::pair { vowelO, 4 } })
        {
            formantsTable.set (male, v, f, 0, 19000.0f);
            formantsTableShadow.set (male, v, f, 0, 19000.0f);
        }

        auto& panel = fx.makePanel();
        panel.applyToAllVowelsToggle.setToggleState (c.allVowels, juce::sendNotificationSync);
        panel.applyToAllFormantsToggle.setToggleState (c.allFormants, juce::sendNotificationSync);

        // Taken after the toggles and before the edit, so only the edit's changes are compared.
        float tableBefore[FormantsTableLayout::numValues], shadowBefore[FormantsTableLayout::numValues];
        for (int i = 0; i < FormantsTableLayout::numValues; ++i)
        {
            tableBefore[i] = formantsTable.get (i);
            shadowBefore[i] = formantsTableShadow.get (i);
        }

        panel.formantColumns[1].freqSlider.setValue (1100.0, juce::sendNotificationSync);

        const float ratios[3] = { 1.1f, 1.0f, 1.0f };
        const float lower[3] = { 20.0f, 0.0001f, 1.0f }, upper[3] = { 20000.0f, 1.0f, 50.0f };
        int scaled = 0;

        for (int t = 0; t < 5; ++t)
            for (int v = 0; v < 5; ++v)
                for (int f = 0; f < 5; ++f)
                    for (int param = 0; param < 3; ++param)
                    {
                        const int i = index (t, v, f, param);
                        const bool edited = t == male && v == vowelE && f == 1;
                        // Same voice type only, never the edited entry itself, and in the edited
                        // vowel and formant unless the toggles widen them.
                        const bool chosen = t == male && ! edited && (v == vowelE || c.allVowels) && (f == 1 || c.allFormants);

                        if (edited)
                        {
                            const float expected = param == 0 ? 1100.0f : editedRow[param];
                            EXPECT_EQ (formantsTable.get (i), expected);
                            EXPECT_EQ (formantsTableShadow.get (i), expected);
                        }
                        else if (chosen)
                        {
                            // The shadow keeps the unclamped product, for example 20900, while the
                            // table holds it clamped into the parameter's range, 20000.
                            const float product = shadowBefore[i] * ratios[param];
                            EXPECT_EQ (formantsTableShadow.get (i), product) << "v " << v << " f " << f << " p " << param;
                            EXPECT_EQ (formantsTable.get (i), juce::jlimit (lower[param], upper[param], product)) << "v " << v << " f " << f << " p " << param;
                            scaled += param == 0 ? 1 : 0;
                        }
                        else
                        {
                            EXPECT_EQ (formantsTable.get (i), tableBefore[i]) << "t " << t << " v " << v << " f " << f << " p " << param;
                            EXPECT_EQ (formantsTableShadow.get (i), shadowBefore[i]) << "t " << t << " v " << v << " f " << f << " p " << param;
                        }
                    }

        // All vowels adds the 4 other vowels' F2, and all formants adds E's 4 other formants. Both
        // together add the remaining 4 × 4 = 16, so all 24 other rows of Male are scaled.
        EXPECT_EQ (scaled, (c.allVowels ? 4 : 0) + (c.allFormants ? 4 : 0) + (c.allVowels && c.allFormants ? 16 : 0));

        // With all formants on, the other fourteen sliders follow the table; the moved one stays.
        EXPECT_EQ (panel.formantColumns[1].freqSlider.getValue(), 1100.0);
        // With all formants on, F5 was reloaded from the table at its clamped 20000 Hz; otherwise
        // it was never touched and still shows 19000.
        if (c.allFormants)
            expectSlidersShowRow (panel, male, vowelE);
        else
            EXPECT_EQ (panel.formantColumns[4].freqSlider.getValue(), 19000.0);
    }
}

TEST (FormantEditor, AZeroGainNeverDividesAndIsWrittenAsTheSlidersFloor)
{
    // Female I: F5 has gain 0, below the gain slider's lower end.
    PanelFixture fx (200);
    fx.h.p().voiceType = female;
    auto& panel = fx.makePanel();
    ASSERT_EQ (formantsTable.get (female, vowelI, 4, 1), 0.0f);

    panel.formantColumns[4].freqSlider.setValue (4000.0, juce::sendNotificationSync);
    // Moving the frequency writes the whole row from the sliders, and the gain slider cannot hold
    // 0, so the gain is written as its floor.
    EXPECT_EQ (formantsTable.get (female, vowelI, 4, 1), 0.0001f);
    EXPECT_EQ (formantsTable.get (female, vowelI, 4, 0), 4000.0f);

    // Proportional now: the previous gain read back is 0.0001, then a gain ratio of 1 for a 0 divisor.
    formantsTable.set (female, vowelI, 4, 1, 0.0f);
    formantsTableShadow.set (female, vowelI, 4, 1, 0.0f);
    panel.syncFromProcessor();
    panel.applyToAllVowelsToggle.setToggleState (true, juce::sendNotificationSync);
    const float otherGain = formantsTable.get (female, vowelO, 4, 1);
    panel.formantColumns[4].freqSlider.setValue (4400.0, juce::sendNotificationSync);
    // Female O's F5 gain keeps its value and the shadow stays finite, so no infinity or NaN spread
    // from the zero divisor.
    EXPECT_EQ (formantsTable.get (female, vowelO, 4, 1), otherGain);
    EXPECT_TRUE (std::isfinite (formantsTableShadow.get (female, vowelO, 4, 1)));
}

TEST (FormantEditor, ResetVowelRestoresOnlyTheShownRowInBothTables)
{
    PanelFixture fx;
    auto& panel = fx.makePanel();
    panel.applyToAllVowelsToggle.setToggleState (true, juce::sendNotificationSync);
    panel.applyToAllFormantsToggle.setToggleState (true, juce::sendNotificationSync);
    // With both toggles on, this edit scales every row of the Male voice type.
    panel.formantColumns[0].qSlider.setValue (18.0, juce::sendNotificationSync);   // scales the whole voice type
    const float otherRowQ = formantsTable.get (male, vowelO, 0, 2);
    // Proves that the other row really changed, so its value after the reset shows that the reset
    // left it alone.
    ASSERT_NE (otherRowQ, factoryFormantsTable[index (male, vowelO, 0, 2)]);

    // Calls the handler directly, without a click.
    panel.resetVowelButton.onClick();

    for (int f = 0; f < 5; ++f)
        for (int param = 0; param < 3; ++param)
        {
            const float factory = factoryFormantsTable[index (male, vowelE, f, param)];
            EXPECT_EQ (formantsTable.get (male, vowelE, f, param), factory);
            EXPECT_EQ (formantsTableShadow.get (male, vowelE, f, param), factory);
        }
    EXPECT_EQ (formantsTable.get (male, vowelO, 0, 2), otherRowQ);
    expectSlidersShowRow (panel, male, vowelE);
}

TEST (FormantEditor, VowelPositionSelectsItsButton)
{
    struct Case { int position, button; };
    // Positions up to 99 select button 0, 100 to 299 button 1, and from 300 button 2, up to the
    // edge at 700. Positions outside 0 to 800 fall on the end buttons.
    const Case cases[] = { { 99, 0 }, { 100, 1 }, { 299, 1 }, { 300, 2 }, { 699, 3 }, { 700, 4 }, { 1000, 4 }, { -150, 0 } };

    PanelFixture fx (400);
    auto& panel = fx.makePanel();
    ASSERT_EQ (selectedButton (panel), 2);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        panel.setVowelPosition (c.position);
        EXPECT_EQ (selectedButton (panel), c.button);
        expectSlidersShowRow (panel, male, c.button);   // the default order: position i holds vowel i
    }

    // The same button again reloads nothing.
    panel.formantColumns[0].freqSlider.setValue (1234.0, juce::dontSendNotification);
    panel.setVowelPosition (-40);
    EXPECT_EQ (panel.formantColumns[0].freqSlider.getValue(), 1234.0);
}

TEST (FormantEditor, VowelButtonMovesTheParameterAndTheEditorsSlider)
{
    PanelFixture fx (0);
    auto& panel = fx.makePanel();
    auto& p = fx.h.p();

    // A synchronous toggle sets the parameter to 400 and the editor's slider to 800 − 400 = 400.
    panel.vowelButtons[2].setToggleState (true, juce::sendNotificationSync);   // "E", third from the right

    EXPECT_EQ (p.vowelPosParam->get(), 400.0f);
    EXPECT_EQ (fx.vowelSlider.getValue(), 400.0);
    EXPECT_EQ (selectedButton (panel), 2);
    expectSlidersShowRow (panel, male, vowelE);
}

TEST (FormantEditor, VowelOrderSetRelabelsTheButtonsAndTellsTheEditor)
{
    PanelFixture fx (0);
    auto& panel = fx.makePanel();
    auto& p = fx.h.p();
    int relabelled = 0;
    panel.onVowelOrderChanged = [&] { ++relabelled; };

    // Order set 3 stores {4, 2, 1, 3, 0}. The buttons read right to left from position 0, so the
    // loop runs from 4 down to get the box's left-to-right text.
    panel.vowelOrderBox.setSelectedId (3, juce::sendNotificationSync);   // "O, A, I, E, U"

    const int expectedOrder[5] = { 4, 2, 1, 3, 0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (p.vowelOrder[(size_t) i].load(), expectedOrder[i]);

    juce::String leftToRight;
    for (int i = 4; i >= 0; --i)
        leftToRight << panel.vowelButtons[(size_t) i].getButtonText() << (i > 0 ? ", " : "");
    EXPECT_EQ (leftToRight, panel.vowelOrderBox.getText());
    EXPECT_EQ (relabelled, 1);
    // The position is still 0, so button 0 stays selected, now showing vowel order[0] = 4.
    EXPECT_EQ (selectedButton (panel), 0);
    expectSlidersShowRow (panel, male, 4);   // button 0 now stands for U
}

TEST (FormantEditor, SyncFromProcessorFollowsAPresetChangeEvenWhileHidden)
{
    PanelFixture fx (0);
    auto& panel = fx.makePanel();
    auto& p = fx.h.p();
    panel.applyToAllVowelsToggle.setToggleState (true, juce::sendNotificationSync);
    panel.setVisible (false);

    // What a preset brings: another voice type, the order set 3, the vowel slider at position 600.
    p.voiceType = 3;
    const int order[5] = { 1, 2, 3, 0, 4 };
    for (int i = 0; i < 5; ++i)
        p.vowelOrder[(size_t) i] = order[i];
    // The value 200 means position 600, which selects button 3; that button holds order[3] = 0,
    // shown as "O".
    fx.vowelSlider.setValue (200.0, juce::dontSendNotification);

    // The panel is hidden and still follows the change; clearApplyToAll then turns the toggle off.
    panel.syncFromProcessor();
    panel.clearApplyToAll();

    EXPECT_EQ (panel.voiceTypeBox.getText(), "Child");
    EXPECT_EQ (panel.vowelOrderBox.getText(), "U, O, A, E, I");
    EXPECT_EQ (selectedButton (panel), 3);
    EXPECT_EQ (panel.vowelButtons[3].getButtonText(), "O");
    expectSlidersShowRow (panel, 3, 0);
    EXPECT_FALSE (panel.applyToAllVowelsToggle.getToggleState());
}

TEST (FormantEditor, FormantSetBoxWritesTheVoiceTypeAndTheButtonsReadRightToLeftFromPosition0)
{
    PanelFixture fx (600);   // button 3
    auto& panel = fx.makePanel();
    auto& p = fx.h.p();

    for (int t : { 0, 4, 2, 3, 1 })
    {
        SCOPED_TRACE (t);
        // The ids count from 1, so voice type t is id t + 1.
        panel.voiceTypeBox.setSelectedId (t + 1, juce::sendNotificationSync);
        EXPECT_EQ (p.voiceType.load(), t);
        EXPECT_EQ (panel.voiceTypeBox.getText(), EditorTexts::voiceTypeNames[t]);
        expectSlidersShowRow (panel, t, 3);

        juce::MemoryBlock state;
        p.getStateInformation (state);
        // A new processor restored from the state must carry the voice type the box wrote.
        Torvin_HalcyraAudioProcessor restored;
        restored.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (restored.voiceType.load(), t);
    }

    // Position 0 is the rightmost button; left to right they read as the order box does.
    panel.vowelOrderBox.setSelectedId (5, juce::sendNotificationSync);   // "O, E, I, U, A"
    std::array<juce::TextButton*, 5> leftToRight;
    for (size_t i = 0; i < 5; ++i)
        leftToRight[i] = &panel.vowelButtons[i];
    // Sorting by x gives the left-to-right order; the leftmost must be vowelButtons[4].
    std::sort (leftToRight.begin(), leftToRight.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });

    juce::StringArray letters;
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (leftToRight[i], &panel.vowelButtons[4 - i]);
        EXPECT_EQ (leftToRight[i]->getY(), leftToRight[0]->getY());
        EXPECT_TRUE (leftToRight[i]->isVisible());
        letters.add (leftToRight[i]->getButtonText());
    }
    EXPECT_EQ (letters.joinIntoString (", "), panel.vowelOrderBox.getText());
}

TEST (FormantEditor, OutOfRangeVoiceTypeAndOrderNeverIndexOutsideTheTable)
{
    struct Case
    {
        const char* name;
        int voiceType;
        int order[5];
        int shownVoiceType, shownVowel;   // the row of button 0
        const char* orderBoxText;
        const char* buttonText;
    };

    // Voice type 9 is shown as 4 and -1 as 0; order entries 7 and -2 are shown as vowel 4. An
    // invalid order, or one with a repeated vowel, shows the same box text as the default order 0
    // to 4.
    const Case cases[] = {
        { "voice type 9, entries 7 and -2", 9, { 7, -2, 0, 0, 0 }, 4, 4, "U, A, E, I, O", "U" },
        { "voice type -1", -1, { 0, 1, 2, 3, 4 }, 0, 0, "U, A, E, I, O", "O" },
        { "every position the same vowel", 1, { 0, 0, 0, 0, 0 }, 1, 0, "U, A, E, I, O", "O" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PanelFixture fx (0);
        auto& p = fx.h.p();
        p.voiceType = c.voiceType;
        for (int i = 0; i < 5; ++i)
            p.vowelOrder[(size_t) i] = c.order[i];

        auto& panel = fx.makePanel();
        EXPECT_EQ (panel.voiceTypeBox.getSelectedId(), c.shownVoiceType + 1);
        EXPECT_EQ (panel.vowelOrderBox.getText(), c.orderBoxText);
        EXPECT_EQ (panel.vowelButtons[0].getButtonText(), c.buttonText);
        expectSlidersShowRow (panel, c.shownVoiceType, c.shownVowel);

        // Position 800 would normally select button 4, but when positions 0 and 4 hold the same
        // vowel, button 0 is expected to stay selected.
        panel.setVowelPosition (800);
        if (c.order[0] == c.order[4])
        {
            EXPECT_EQ (selectedButton (panel), 0);
        }

        // Edits and resets land in the row shown, nowhere else.
        panel.setVowelPosition (0);
        panel.formantColumns[0].freqSlider.setValue (777.0, juce::sendNotificationSync);
        EXPECT_EQ (formantsTable.get (c.shownVoiceType, c.shownVowel, 0, 0), 777.0f);
        panel.resetVowelButton.onClick();
        EXPECT_EQ (formantsTable.get (c.shownVoiceType, c.shownVowel, 0, 0),
                   factoryFormantsTable[index (c.shownVoiceType, c.shownVowel, 0, 0)]);
    }
}

TEST (FormantEditor, ApplyToAllModesAreMarkedInYellow)
{
    DefaultLookScope look;
    PanelFixture fx;
    auto& panel = fx.makePanel();

    const auto button = panel.vowelButtons[1].getBounds();
    const auto title = panel.formantColumns[0].title.getBounds();
    // Counts as yellow when red and green are above 200 and blue is below 80.
    auto yellowAt = [&] (const juce::Image& image, int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 80;
    };

    // A pixel on the rim around a vowel button; one on the frame's left side around "F1".
    const juce::Point<int> rim (button.getCentreX(), button.getY() - 1);
    const auto font = panel.getLookAndFeel().getLabelFont (panel.formantColumns[0].title);
    const float tw = std::ceil (font.getStringWidthFloat ("F1")) + 10.0f;
    // The frame's left side lies half the text width plus 10 px padding left of the title's
    // centre. For example, a text width of 13.2 gives ceil 14 + 10 = 24, so 12 px left of the
    // centre.
    const juce::Point<int> frame ((int) std::floor ((float) title.getCentreX() - tw * 0.5f), title.getCentreY());

    auto image = ImageProbe::snapshot (panel);
    EXPECT_FALSE (yellowAt (image, rim.x, rim.y));
    EXPECT_FALSE (yellowAt (image, frame.x, frame.y));

    panel.applyToAllVowelsToggle.setToggleState (true, juce::sendNotificationSync);
    panel.applyToAllFormantsToggle.setToggleState (true, juce::sendNotificationSync);
    image = ImageProbe::snapshot (panel);
    EXPECT_TRUE (yellowAt (image, rim.x, rim.y));
    EXPECT_TRUE (yellowAt (image, frame.x, frame.y));

    panel.clearApplyToAll();
    image = ImageProbe::snapshot (panel);
    EXPECT_FALSE (yellowAt (image, rim.x, rim.y));
    EXPECT_FALSE (yellowAt (image, frame.x, frame.y));
}

TEST (DebugSliderLook, ThumbRadiusAndOtherStylesDrawnByJuce)
{
    DebugSliderLookAndFeel look;
    ASSERT_TRUE (look.thumbImage.isValid());

    juce::Slider tall (juce::Slider::LinearVertical, juce::Slider::NoTextBox), wide (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    tall.setBounds (0, 0, 60, 280);
    wide.setBounds (0, 0, 200, 8);
    // 23 whatever the slider's orientation or size.
    EXPECT_EQ (look.getSliderThumbRadius (tall), 23);
    EXPECT_EQ (look.getSliderThumbRadius (wide), 23);

    // A horizontal slider is JUCE's own drawing (with this look's thumb radius), not the plug-in's groove and thumb.
    struct JuceLookWithThisRadius : juce::LookAndFeel_V4
    {
        // Differs from JUCE's V4 look only in the thumb radius, so an image difference of 0 shows
        // that the horizontal drawing is JUCE's own.
        int getSliderThumbRadius (juce::Slider&) override { return 23; }
    } juceLook;
    auto drawWith = [&] (juce::LookAndFeel& l)
    {
        return ImageProbe::paint (200, 30, [&] (juce::Graphics& g)
        {
            l.drawLinearSlider (g, 0, 0, 200, 30, 80.0f, 10.0f, 190.0f, juce::Slider::LinearHorizontal, wide);
        });
    };
    EXPECT_EQ (ImageProbe::maxDifference (drawWith (look), drawWith (juceLook)), 0);

    // The vertical one: the groove centred in the area, the thumb (wider than the groove) centred on the position.
    const auto image = ImageProbe::paint (60, 280, [&] (juce::Graphics& g)
    {
        // The position range 23 to 257 is the 280 px height less the 23 px thumb radius at each
        // end.
        look.drawLinearSlider (g, 0, 0, 60, 280, 100.0f, 23.0f, 257.0f, juce::Slider::LinearVertical, tall);
    });
    // Columns 17 to 19 lie beside the groove but inside the wider thumb, so any drawn pixels there
    // belong to the thumb.
    const auto beside = ImageProbe::measure (image.getClippedImage ({ 17, 0, 3, 280 }), ImageProbe::alpha);
    EXPECT_NEAR (beside.centreY, 100.0f, 0.5f);
    EXPECT_GT (beside.height, 30.0f);    // the thumb's drawn part, 46.5 px with its transparent rim
    EXPECT_LE (beside.height, 46.5f);
    // Columns 29 and 30 sit in the middle of the 60 px area, on the groove.
    const auto middle = ImageProbe::measure (image.getClippedImage ({ 29, 0, 2, 280 }), ImageProbe::alpha);
    EXPECT_GT (middle.height, 200.0f);   // the groove, 231.5 px with its transparent ends
    EXPECT_LE (middle.height, 231.5f);
}
