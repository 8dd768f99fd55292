/*
 * Drives the editor's controls the way a user's change would, with synchronous notifications, and
 * checks what lands in the processor or in the editor's own state. The helpers in the anonymous
 * namespace turn pointers to members into std::function getters and readers, so each test can be a
 * table of rows built before any editor exists. Each row gets a fresh EditorFixture, so no row
 * sees another's writes. Beyond plain parameter writes, the tests cover unit conversions,
 * mod-wheel and aftertouch amounts routed by destination, destination ids the boxes lack, combo
 * box storage, voice-mode switching with audio running, and which modulation controls show.
 */
#include "EditorHarness.h"
#include "ReadableFailures.h"
#include "RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    using Getter = std::function<juce::Slider& (InspectableEditor&)>;
    using Reader = std::function<double (Torvin_HalcyraAudioProcessor&)>;

    // Member is a pointer to a slider member of InspectableEditor; the lambda keeps it by value
    // and resolves it against whichever editor it is later handed, returning a reference so
    // setValue acts on the real control.
    template <typename Member>
    Getter slider (Member member)
    {
        return [member] (InspectableEditor& e) -> juce::Slider& { return e.*member; };
    }

    // Reads a float parameter through the processor's pointer member and widens it to double, so
    // parameter rows and atomic rows share one Reader type and one EXPECT_NEAR.
    Reader param (juce::AudioParameterFloat* Torvin_HalcyraAudioProcessor::* member)
    {
        return [member] (Torvin_HalcyraAudioProcessor& p) { return (double) (p.*member)->get(); };
    }

    // For settings the processor keeps as std::atomic<T> rather than as parameters; load() reads
    // the current value, and T may be int or float alike.
    template <typename T>
    Reader atomicMember (std::atomic<T> Torvin_HalcyraAudioProcessor::* member)
    {
        return [member] (Torvin_HalcyraAudioProcessor& p) { return (double) (p.*member).load(); };
    }

    using E = InspectableEditor;
    using P = Torvin_HalcyraAudioProcessor;
}

TEST (EditorControls, EachControlWritesItsValueIntoTheProcessor)
{
    // A tolerance of 0 means the stored value must equal the expected one exactly; the fractional
    // LFO rows allow 1e-4 because the parameter holds a float. Expected values written as float
    // literals, such as 0.37f, are the float the processor stores, widened.
    struct Case { const char* name; Getter control; double value; Reader stored; double expected; double tolerance; };
    // Worked conversions from the rows below: 37 cents of tune becomes 0.37 and -100 becomes -1.0;
    // velocity 40 becomes 0.4; the vowel slider at 799.5 gives 800 - 799.5 = 0.5, truncated to 0,
    // and at 300.25 gives 499.75, truncated to 499; a formant of +12 semitones doubles the ratio
    // to 2.0 and -24 quarters it to 0.25.
    const Case cases[] = {
        { "attack", slider (&E::attackSlider), 37, param (&P::attackParam), 37, 0 },
        { "release", slider (&E::releaseSlider), 2345, param (&P::releaseParam), 2345, 0 },
        { "osc vol", slider (&E::oscVolSlider), 500, param (&P::oscVolParam), 500, 0 },
        { "low cut", slider (&E::lowCutSlider), 1234, param (&P::lowCutParam), 1234, 0 },
        { "high cut", slider (&E::highCutSlider), 5000, param (&P::highCutParam), 5000, 0 },
        { "air", slider (&E::airSlider), 120, param (&P::airParam), 120, 0 },
        { "overall vol", slider (&E::overallVolSlider), 333, param (&P::overallVolParam), 333, 0 },
        { "lfo amount", slider (&E::lfoAmountSlider), -12.3, param (&P::lfoAmountParam), -12.3, 1e-4 },
        { "lfo rate", slider (&E::lfoRateSlider), 7.5, param (&P::lfoRateParam), 7.5, 1e-4 },
        { "detune", slider (&E::detuneSlider), 42, param (&P::detuneParam), 42, 0 },
        { "spread", slider (&E::spreadSlider), 17, param (&P::spreadParam), 17, 0 },
        { "glide", slider (&E::glideSlider), 250, param (&P::glideParam), 250, 0 },
        // Members take their converted units.
        { "tune 37 cents", slider (&E::tuneSlider), 37, atomicMember (&P::tune), 0.37f, 0 },
        { "tune -100 cents", slider (&E::tuneSlider), -100, atomicMember (&P::tune), -1.0, 0 },
        { "velocity amount", slider (&E::velocityAmountSlider), 40, atomicMember (&P::velocitySensitivityAmount), 0.4f, 0 },
        // The vowel slider shows 800 minus the position, truncated toward zero.
        { "vowel near the top", slider (&E::vowelSlider), 799.5, param (&P::vowelPosParam), 0, 0 },
        { "vowel at the bottom", slider (&E::vowelSlider), 0, param (&P::vowelPosParam), 800, 0 },
        { "vowel between", slider (&E::vowelSlider), 300.25, param (&P::vowelPosParam), 499, 0 },
        // The formant slider is in semitones; the parameter is the ratio.
        { "formant +12", slider (&E::formantSlider), 12, param (&P::formantStretchParam), 2.0, 1e-6 },
        { "formant -24", slider (&E::formantSlider), -24, param (&P::formantStretchParam), 0.25, 1e-6 },
        { "formant +7", slider (&E::formantSlider), 7, param (&P::formantStretchParam), 1.498, 1e-6 },
    };

    // Every row starts from a newly built processor and editor, so an earlier row's write can't
    // satisfy a later check.
    for (const auto& c : cases)
    {
        EditorFixture f;
        // sendNotificationSync runs the slider's listeners before setValue returns, so the
        // processor can be read on the next line without pumping messages.
        c.control (f.e).setValue (c.value, juce::sendNotificationSync);
        // The row's name tags a failing comparison.
        EXPECT_NEAR (c.stored (f.processor), c.expected, c.tolerance) << c.name;
    }
}

TEST (EditorControls, AmountSlidersWriteOnlyTheAmountOfTheirDestination)
{
    // source 2 picks the mod-wheel box and slider, and any other value picks the aftertouch pair;
    // entry is the index into modAmountByDestination that should hold the raw slider value, and mw
    // and at give the expected vowel and LFO amounts. The rows show that array's order (wheel
    // vowel, wheel LFO, aftertouch vowel, aftertouch LFO) and the scaling: the slider value over
    // 100, negated for the vowel, so 40 on the wheel's vowel becomes -0.4 and -30 on aftertouch's
    // vowel becomes 0.3.
    struct Case { int source; int destination; double value; int entry; double mw[2], at[2]; };
    const Case cases[] = {
        { 2, 1, 40, 0, { -0.4, 0 }, { 0, 0 } },
        { 2, 2, 25, 1, { 0, 0.25 }, { 0, 0 } },
        { 3, 1, -30, 2, { 0, 0 }, { 0.3, 0 } },
        { 3, 2, 60, 3, { 0, 0 }, { 0, 0.6 } },
    };

    for (const auto& c : cases)
    {
        EditorFixture f;
        auto& box = c.source == 2 ? f.e.modWheelDestBox : f.e.aftertouchDestBox;
        auto& amount = c.source == 2 ? f.e.modWheelAmountSlider : f.e.aftertouchAmountSlider;
        // The destination is chosen first, so the amount that follows is written to it and not to
        // whatever the box held before.
        box.setSelectedId (c.destination, juce::sendNotificationSync);
        amount.setValue (c.value, juce::sendNotificationSync);

        SCOPED_TRACE ("source " + juce::String (c.source) + " destination " + juce::String (c.destination));
        EXPECT_FLOAT_EQ (f.processor.mwVowelAmt, (float) c.mw[0]);
        EXPECT_FLOAT_EQ (f.processor.mwLfoAmt, (float) c.mw[1]);
        EXPECT_FLOAT_EQ (f.processor.atVowelAmt, (float) c.at[0]);
        EXPECT_FLOAT_EQ (f.processor.atLfoAmt, (float) c.at[1]);
        // Only the chosen entry changes; the other three stay at 0, showing that one move never
        // writes a second destination.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (f.e.modAmountByDestination[(size_t) i], i == c.entry ? c.value : 0.0) << i;
        // Selecting in the box also stores the destination id on the processor.
        EXPECT_EQ (c.source == 2 ? f.processor.MwDestSelection.load() : f.processor.AtDestSelection.load(), c.destination);
    }
}

TEST (EditorControls, SwitchingADestinationShowsItsStoredAmountWithoutWriting)
{
    EditorFixture f;
    // 40 goes to the wheel's first destination, the vowel, as the -0.4 checked below shows.
    f.e.modWheelAmountSlider.setValue (40, juce::sendNotificationSync);
    // The processor's LFO amount is changed without the editor; timerCallback then reads it into
    // the editor's stored amounts, as the editor's timer would.
    f.processor.mwLfoAmt = 0.1f;
    f.e.timerCallback();

    // Switching shows the stored 0.1 as 100 * 0.1 = 10, both as the slider's value and as its
    // defaultValue, and writes neither amount.
    f.e.modWheelDestBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (f.e.modWheelAmountSlider.getValue(), 10.0);
    EXPECT_EQ (f.e.modWheelAmountSlider.defaultValue, 100.0 * 0.1f);
    EXPECT_FLOAT_EQ (f.processor.mwVowelAmt, -0.4f);
    EXPECT_FLOAT_EQ (f.processor.mwLfoAmt, 0.1f);
    EXPECT_EQ (f.processor.MwDestSelection.load(), 2);

    // From now on moves go to the LFO amount, leaving the vowel's -0.4 alone.
    f.e.modWheelAmountSlider.setValue (25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (f.processor.mwLfoAmt, 0.25f);
    EXPECT_FLOAT_EQ (f.processor.mwVowelAmt, -0.4f);

    // Back on destination 1, the slider shows the 40 it was left at, and the LFO keeps 0.25.
    f.e.modWheelDestBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (f.e.modWheelAmountSlider.getValue(), 40.0);
    EXPECT_FLOAT_EQ (f.processor.mwLfoAmt, 0.25f);
}

TEST (EditorControls, RestoredDestinationsTheBoxesLackNeverReachTheAmounts)
{
    // A state can hold any destination id; only 1 and 2 have an amount.
    for (int bad : { 0, 3, 7, -1, 1000000 })
    {
        EditorFixture f;
        f.processor.mwVowelAmt = -0.2f;
        f.processor.atLfoAmt = 0.5f;
        // Ids the boxes lack are put straight on the processor.
        f.processor.MwDestSelection = bad;
        f.processor.AtDestSelection = bad;
        // dontSendNotification puts 11 on the slider without writing any amount, so the check
        // after timerCallback shows that the editor replaced it.
        f.e.modWheelAmountSlider.setValue (11, juce::dontSendNotification);
        // After the sync, the box has no selection (id 0) and the slider shows 0.
        f.e.timerCallback();

        // A copy, so the comparison below sees whether the moves changed the stored amounts.
        const auto amounts = f.e.modAmountByDestination;
        EXPECT_EQ (f.e.modWheelDestBox.getSelectedId(), 0);
        EXPECT_EQ (f.e.modWheelAmountSlider.getValue(), 0.0) << "no amount to show";

        // Both sliders move with notification. With no valid destination, neither the editor's
        // stored amounts nor any processor amount may change: the two values set above keep their
        // values and the other two stay at 0.
        f.e.modWheelAmountSlider.setValue (33, juce::sendNotificationSync);
        f.e.aftertouchAmountSlider.setValue (-44, juce::sendNotificationSync);
        EXPECT_EQ (f.e.modAmountByDestination, amounts) << bad;
        EXPECT_FLOAT_EQ (f.processor.mwVowelAmt, -0.2f);
        EXPECT_FLOAT_EQ (f.processor.mwLfoAmt, 0.0f);
        EXPECT_FLOAT_EQ (f.processor.atVowelAmt, 0.0f);
        EXPECT_FLOAT_EQ (f.processor.atLfoAmt, 0.5f);
    }
}

TEST (EditorControls, ComboBoxesStoreTheirSelections)
{
    // stored reads the processor value the box writes, and expected is what it should hold, which
    // is not always the id: pitch range id 13 stores 12 and formant range id 25 stores 24.
    struct Case { const char* name; std::function<juce::ComboBox& (E&)> box; int id; Reader stored; double expected; };
    const Case cases[] = {
        { "source", [] (E& e) -> juce::ComboBox& { return e.modSourceBox; }, 3, atomicMember (&P::modSourceSelection), 3 },
        { "bend destination", [] (E& e) -> juce::ComboBox& { return e.pitchBendDestBox; }, 2, atomicMember (&P::PbDestSelection), 2 },
        { "last pitch range", [] (E& e) -> juce::ComboBox& { return e.pitchBendRangeBox; }, 13, atomicMember (&P::pbRange), 12 },
        { "last formant range", [] (E& e) -> juce::ComboBox& { return e.formantBendRangeBox; }, 25, atomicMember (&P::pbFormantRange), 24 },
        { "uni 5", [] (E& e) -> juce::ComboBox& { return e.voiceModeBox; }, 5, atomicMember (&P::unisonVoicesNum), 5 },
    };

    for (const auto& c : cases)
    {
        // One fixture per row again.
        EditorFixture f;
        c.box (f.e).setSelectedId (c.id, juce::sendNotificationSync);
        EXPECT_EQ (c.stored (f.processor), c.expected) << c.name;
    }

    // The pitch range also reaches every voice's process-wide range; the formant range offers even values only.
    EditorFixture f;
    // Each selection also reaches globalPitchBendRange, the process-wide atomic: id 13 gives 12
    // and id 3 gives 2, one less than the id as with pbRange.
    f.e.pitchBendRangeBox.setSelectedId (13, juce::sendNotificationSync);
    EXPECT_EQ (globalPitchBendRange.load(), 12);
    f.e.pitchBendRangeBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (globalPitchBendRange.load(), 2);
    // Thirteen items, the last of them "24 semi".
    EXPECT_EQ (f.e.formantBendRangeBox.getNumItems(), 13);
    EXPECT_EQ (f.e.formantBendRangeBox.getItemText (12), "24 semi");
}

TEST (EditorControls, PolyLeavesTheHeldNotesAndStackedModesStartClean)
{
    // Uses a RenderHarness rather than EditorFixture, so audio blocks and notes pass through the
    // same processor the editor is built on.
    RenderHarness h;
    auto& p = h.p();
    InspectableEditor e (p);
    // Lets the editor's deferred notifications arrive before any box is used.
    pumpPendingMessages();

    // In mode 1 the glide knob is available; two notes are then held while audio runs.
    e.voiceModeBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_TRUE (e.glideSlider.isEnabled());
    h.renderBlock();
    h.noteOn (60);
    h.noteOn (64);
    h.renderBlock();
    ASSERT_EQ (p.heldNoteCounter, 2);

    // Cleared here so the check after switching to 9 shows that this switch did not set it again.
    p.resetVoicesOnNextNote = false;
    // Mode 9 stores 9 voices and disables the glide knob, and the two held notes survive the
    // change.
    e.voiceModeBox.setSelectedId (9, juce::sendNotificationSync);
    h.renderBlock();
    EXPECT_EQ (p.unisonVoicesNum.load(), 9);
    EXPECT_FALSE (e.glideSlider.isEnabled());
    EXPECT_FALSE (p.resetVoicesOnNextNote.load());
    EXPECT_EQ (p.heldNoteCounter, 2);

    // Moving on to mode 4 stores 4 voices, enables glide again and leaves no note held.
    e.voiceModeBox.setSelectedId (4, juce::sendNotificationSync);
    h.renderBlock();
    EXPECT_EQ (p.unisonVoicesNum.load(), 4);
    EXPECT_TRUE (e.glideSlider.isEnabled());
    EXPECT_EQ (p.heldNoteCounter, 0);
}

TEST (EditorControls, LegatoMenuAndGlideKnobWriteTheirSettings)
{
    EditorFixture f;
    // onLegatoChanged is a callback on the glide knob; the assertion stops the test before it
    // would call an empty one.
    ASSERT_TRUE (f.e.glideSlider.onLegatoChanged);
    f.e.glideSlider.onLegatoChanged (true);
    EXPECT_TRUE (f.processor.isGlideLegato.load());
    f.e.glideSlider.onLegatoChanged (false);
    EXPECT_FALSE (f.processor.isGlideLegato.load());
}

TEST (EditorControls, ModulationPanelShowsExactlyTheControlsOfTheSelectedSource)
{
    // With the panel closed, none of the controls show, whatever the source. With it open, sources
    // 1 to 3 show their own destination box and amount slider, and source 4 shows its box, "+/-"
    // and the pitch range box, or the formant range box with bend destination 2.
    struct Case { bool open; int source, bendDestination; const char* visible; };
    // One letter per control: v m a p = destination boxes, V M A = amount sliders, b = "+/-", P F = range boxes.
    const Case cases[] = {
        { false, 1, 1, "" },       { false, 4, 2, "" },
        { true, 1, 1, "vV" },      { true, 2, 1, "mM" },      { true, 3, 1, "aA" },
        { true, 4, 1, "pbP" },     { true, 4, 2, "pbF" },
    };

    for (const auto& c : cases)
    {
        EditorFixture f;
        if (c.open)
            f.e.clickPanelButton (f.e.leftPanelButton);
        // The bend destination is set before the source, so the check sees the range box that
        // destination calls for.
        f.e.pitchBendDestBox.setSelectedId (c.bendDestination, juce::sendNotificationSync);
        f.e.modSourceBox.setSelectedId (c.source, juce::sendNotificationSync);

        // Listed in the order of the letters in the expected strings, so the visible ones build
        // exactly that string.
        const std::pair<char, juce::Component*> controls[] = {
            { 'v', &f.e.velocityDestBox }, { 'm', &f.e.modWheelDestBox }, { 'a', &f.e.aftertouchDestBox },
            { 'p', &f.e.pitchBendDestBox }, { 'V', &f.e.velocityAmountSlider }, { 'M', &f.e.modWheelAmountSlider },
            { 'A', &f.e.aftertouchAmountSlider }, { 'b', &f.e.bendRangeLabel }, { 'P', &f.e.pitchBendRangeBox },
            { 'F', &f.e.formantBendRangeBox },
        };

        juce::String shown;
        for (auto& [letter, control] : controls)
            if (control->isVisible())
                shown << juce::String::charToString (letter);
        EXPECT_EQ (shown, juce::String (c.visible)) << c.open << " " << c.source << " " << c.bendDestination;
    }

    // Closing and reopening shows the still selected source again.
    EditorFixture f;
    // Open, choose aftertouch, close: its controls hide. Opening again brings back the aftertouch
    // pair, not the default source's.
    f.e.clickPanelButton (f.e.leftPanelButton);
    f.e.modSourceBox.setSelectedId (3, juce::sendNotificationSync);
    f.e.clickPanelButton (f.e.leftPanelButton);
    EXPECT_FALSE (f.e.aftertouchAmountSlider.isVisible());
    f.e.clickPanelButton (f.e.leftPanelButton);
    EXPECT_TRUE (f.e.aftertouchAmountSlider.isVisible());
    EXPECT_TRUE (f.e.aftertouchDestBox.isVisible());
}
