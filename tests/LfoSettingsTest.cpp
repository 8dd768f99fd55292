/*
 * Tests for the LFO settings window, run against a processor owned by RenderHarness. Each test
 * builds a fresh harness and constructs the window after setting any stored values, so the window
 * reads them at construction; later processor changes are shown only after syncFromProcessor.
 * Controls are driven through helpers that notify listeners synchronously. Results are read in
 * three ways: from processor atomics and parameters, from audio rendered by the harness (pitch,
 * envelope stage and level), or from pixels judged with ImageProbe against the embedded artwork
 * and LfoLookAndFeel.
 */
#include "AudioMeasure.h"
#include "DefaultLookScope.h"
#include "ImageProbe.h"
#include "MessagePump.h"
#include "ReadableFailures.h"
#include "RenderHarness.h"

#include "editor/LFOSettingsWindow.h"
#include "editor/lookandfeel/EmbeddedResources.h"
#include "editor/lookandfeel/LfoLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    // The notification is synchronous, so the window's listener has already written the processor
    // by the time this returns. A check can follow at once without pumping messages. JUCE only
    // notifies on a real change, so setting the current state does nothing.
    void click (juce::ToggleButton& toggle, bool on)
    {
        toggle.setToggleState (on, juce::sendNotificationSync);
    }

    // Also synchronous. A value the slider's range or step alters is written as the slider holds
    // it, not as given.
    void move (juce::Slider& slider, double value)
    {
        slider.setValue (value, juce::sendNotificationSync);
    }

    // Selects by item id, so the id doubles as the multiplier the tests expect, as in x3 giving 3.
    void choose (juce::ComboBox& box, int id)
    {
        box.setSelectedId (id, juce::sendNotificationSync);
    }
}

TEST (LfoSettings, EachControlWritesItsProcessorMember)
{
    // The act runs UI steps on a fresh window. The check then reads the processor and the window,
    // and may act further itself. The name labels failures through SCOPED_TRACE.
    struct Case
    {
        const char* name;
        std::function<void (LFOSettings&)> act;
        std::function<void (Torvin_HalcyraAudioProcessor&, LFOSettings&)> check;
    };

    // Phase is stored as degrees / 360 * 2048. So 90 gives 512, and 359 gives about 2041.96, still
    // below 2048. Each "off" case turns the toggle on first, since a toggle already off would not
    // notify.
    const Case cases[] = {
        { "KB Reset on", [] (LFOSettings& w) { click (w.kbResetToggle, true); },
          [] (auto& p, auto& w) { EXPECT_TRUE (p.lfoKbResetParam->get()); EXPECT_TRUE (w.phaseSlider.isEnabled()); } },
        { "KB Reset off", [] (LFOSettings& w) { click (w.kbResetToggle, true); click (w.kbResetToggle, false); },
          [] (auto& p, auto& w) { EXPECT_FALSE (p.lfoKbResetParam->get()); EXPECT_FALSE (w.phaseSlider.isEnabled()); } },
        { "phase 90", [] (LFOSettings& w) { move (w.phaseSlider, 90.0); },
          [] (auto& p, auto&) { EXPECT_EQ (p.lfoPhase.load(), 512.0f); } },
        { "phase 359, just inside the table", [] (LFOSettings& w) { move (w.phaseSlider, 359.0); },
          [] (auto& p, auto&) { EXPECT_EQ (p.lfoPhase.load(), (float) (359.0 / 360.0 * 2048.0)); EXPECT_LT (p.lfoPhase.load(), 2048.0f); } },
        { "Envelope on", [] (LFOSettings& w) { click (w.envelopeToggle, true); },
          [] (auto& p, auto& w) { EXPECT_TRUE (p.isLfoEnv.load()); EXPECT_TRUE (w.lfoReleaseSlider.isEnabled()); } },
        { "Envelope off", [] (LFOSettings& w) { click (w.envelopeToggle, true); click (w.envelopeToggle, false); },
          [] (auto& p, auto& w) { EXPECT_FALSE (p.isLfoEnv.load()); EXPECT_FALSE (w.lfoDelaySlider.isEnabled()); } },
        { "Delay", [] (LFOSettings& w) { move (w.lfoDelaySlider, 1234.0); },
          [] (auto& p, auto&) { EXPECT_EQ (p.lfoEnvDelayTimeMs.load(), 1234.0f); } },
        { "Attack", [] (LFOSettings& w) { move (w.lfoAttackSlider, 4321.0); },
          [] (auto& p, auto&) { EXPECT_EQ (p.lfoEnvAttackTimeMs.load(), 4321.0f); } },
        { "Release", [] (LFOSettings& w) { move (w.lfoReleaseSlider, 5000.0); },
          [] (auto& p, auto&) { EXPECT_EQ (p.lfoEnvReleaseTimeMs.load(), 5000.0f); } },
        { "Pitch off", [] (LFOSettings& w) { click (w.pitchToggle, false); },
          [] (auto& p, auto&) { EXPECT_FALSE (p.isLfoPitch.load()); } },
        { "Vowel on, depth x3", [] (LFOSettings& w) { click (w.vowelToggle, true); choose (w.vowelDepthBox, 3); },
          [] (auto& p, auto& w) { EXPECT_TRUE (p.isLfoVowel.load()); EXPECT_EQ (p.vowelAmountMultuplier.load(), 3); EXPECT_TRUE (w.vowelDepthBox.isVisible()); } },
        { "Vowel off hides its box, on shows its last choice",
          [] (LFOSettings& w) { click (w.vowelToggle, true); choose (w.vowelDepthBox, 4); click (w.vowelToggle, false); },
          [] (auto& p, auto& w)
          {
              EXPECT_FALSE (p.isLfoVowel.load());
              EXPECT_FALSE (w.vowelDepthBox.isVisible());
              // Turning the toggle back on must show the box again with id 4 still selected, so
              // hiding the box keeps its choice.
              click (w.vowelToggle, true);
              EXPECT_TRUE (w.vowelDepthBox.isVisible());
              EXPECT_EQ (w.vowelDepthBox.getSelectedId(), 4);
          } },
        { "Formant on, depth x1", [] (LFOSettings& w) { click (w.formantToggle, true); choose (w.formantDepthBox, 1); },
          [] (auto& p, auto& w) { EXPECT_TRUE (p.isLfoFormant.load()); EXPECT_EQ (p.formantAmountMultiplier.load(), 1); EXPECT_TRUE (w.formantDepthBox.isVisible()); } },
        { "Formant off", [] (LFOSettings& w) { click (w.formantToggle, true); click (w.formantToggle, false); },
          [] (auto& p, auto& w) { EXPECT_FALSE (p.isLfoFormant.load()); EXPECT_FALSE (w.formantDepthBox.isVisible()); } },
    };

    // A new harness and window per case keep one case's writes from reaching the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderHarness h;
        LFOSettings window (h.p());
        c.act (window);
        c.check (h.p(), window);
    }
}

TEST (LfoSettings, ShowsTheStoredSettingsWithinEachControlsRange)
{
    RenderHarness h;
    auto& p = h.p();
    // 1024 of 2048 is half a cycle, so the slider text below must read 180 degrees.
    p.lfoPhase = 1024.0f;
    p.lfoEnvDelayTimeMs = 1234.6f;
    // The stored times lie outside or between the sliders' steps. Attack -5 is shown as 0, release
    // 9000 as 5000, and delay 1234.6 as 1235.
    p.lfoEnvAttackTimeMs = -5.0f;
    p.lfoEnvReleaseTimeMs = 9000.0f;
    p.isLfoEnv = true;
    p.isLfoVowel = true;
    p.vowelAmountMultuplier = 7;
    RenderHarness::set (p.lfoKbResetParam, 1.0f);

    // Built only after every stored value is set, because construction is where the window reads
    // them.
    LFOSettings window (p);
    EXPECT_EQ (window.phaseSlider.getTextFromValue (window.phaseSlider.getValue()), juce::String (juce::CharPointer_UTF8 ("180 \xc2\xb0")));
    EXPECT_TRUE (window.kbResetToggle.getToggleState());
    EXPECT_TRUE (window.phaseSlider.isEnabled());
    EXPECT_TRUE (window.envelopeToggle.getToggleState());
    EXPECT_EQ (window.lfoAttackSlider.getValue(), 0.0);
    EXPECT_EQ (window.lfoReleaseSlider.getValue(), 5000.0);
    EXPECT_TRUE (window.vowelDepthBox.isVisible());
    EXPECT_EQ (window.vowelDepthBox.getSelectedId(), 0);   // no item for x7
    EXPECT_EQ (p.vowelAmountMultuplier.load(), 7);        // and nothing written back

    // A phase past 359 degrees shows 359 and is not written back by showing it.
    p.lfoPhase = 2047.0f;
    // Re-reads the processor. Position 2047 is about 359.8 degrees and is shown clamped to 359,
    // while the processor keeps 2047.
    window.syncFromProcessor();
    EXPECT_EQ (window.phaseSlider.getValue(), 359.0);
    EXPECT_EQ (p.lfoPhase.load(), 2047.0f);

    // Showing a time off a knob's step or outside its range writes nothing back, whatever
    // messages the window left behind.
    pumpPendingMessages();
    EXPECT_EQ (window.lfoDelaySlider.getValue(), 1235.0);
    EXPECT_EQ (p.lfoEnvDelayTimeMs.load(), 1234.6f);
    EXPECT_EQ (p.lfoEnvAttackTimeMs.load(), -5.0f);
    EXPECT_EQ (p.lfoEnvReleaseTimeMs.load(), 9000.0f);
}

TEST (LfoSettings, KeyResetStartsEveryNoteAtThePhase)
{
    // The expected pitch band sits around 220 Hz (MIDI note 57). A tenth of an octave either side
    // is about 235.8 Hz and 205.3 Hz, which fall inside the 90-degree and 270-degree bands.
    struct Case { double degrees; double lowHz, highHz; };
    // Vibrato of 0.1 octave around 220 Hz: +90 degrees starts near the top, 270 near the bottom,
    // 0 in the middle, rising.
    const Case cases[] = { { 90.0, 232.0, 240.0 }, { 270.0, 201.0, 209.0 }, { 0.0, 217.0, 227.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.degrees);
        RenderHarness h;
        auto& p = h.p();
        // Zero attack, release and detune make the note sound at full level at once and at its
        // plain pitch, so the measured pitch carries only the LFO.
        RenderHarness::set (p.attackParam, 0.0f);
        RenderHarness::set (p.releaseParam, 0.0f);
        RenderHarness::set (p.detuneParam, 0.0f);
        RenderHarness::set (p.lfoRateParam, 0.5f);
        RenderHarness::set (p.lfoAmountParam, 10.0f);

        LFOSettings window (p);
        click (window.kbResetToggle, true);
        move (window.phaseSlider, c.degrees);

        // The second note starts well into the first one's cycle: it must start at the phase again.
        for (const double start : { 0.0, 1.3 })
        {
            SCOPED_TRACE (start);
            h.noteOn (57);
            h.renderSeconds (start == 0.0 ? 0.7 : 0.3);
            // Measures 4096 samples starting 10 ms after the note begins, which is the part of the
            // cycle set by the phase.
            const auto hz = AudioMeasure::pitchOf (h.leftBetween (start + 0.01, start + 0.01 + 4096.0 / h.rate), h.rate, 12);
            EXPECT_GT (hz, c.lowHz);
            EXPECT_LT (hz, c.highHz);
            if (start == 0.0)
            {
                h.renderSeconds (0.6);
                h.noteOff (57);
                // Renders what remains to reach 1.3 s of output, so the second note begins at the
                // time leftBetween is later given.
                h.renderSeconds (1.3 - (double) h.left.size() / h.rate);
            }
        }
    }
}

TEST (LfoSettings, EnvelopeOnRestartsEveryLfoEnvelopeOffRestartsNone)
{
    RenderHarness h;
    auto& p = h.p();
    LFOSettings window (p);
    move (window.lfoDelaySlider, 0.0);
    move (window.lfoAttackSlider, 100.0);
    click (window.envelopeToggle, true);
    // With zero delay and a 100 ms attack, half a second is enough to reach sustain at level 1.
    // The assertions check this before the real test.
    h.noteOn (57);
    h.renderSeconds (0.5);

    ASSERT_EQ (p.globalLfoEnvelope.stage, LfoEnvelope::sustain);
    ASSERT_EQ (p.voices[0].lfoEnvelope.level, 1.0f);

    // Turning the envelope off must leave both envelopes at level 1 rather than restarting them.
    click (window.envelopeToggle, false);
    h.renderBlock();
    EXPECT_EQ (p.globalLfoEnvelope.level, 1.0f);
    EXPECT_EQ (p.voices[0].lfoEnvelope.level, 1.0f);

    // Turning it on must restart every voice's envelope, not only the sounding one. A level below
    // 0.2 after one block shows the ramp began again from 0 instead of continuing from 1.
    click (window.envelopeToggle, true);
    h.renderBlock();   // one block of 512 samples into a 100 ms attack
    EXPECT_EQ (p.globalLfoEnvelope.stage, LfoEnvelope::attack);
    EXPECT_LT (p.globalLfoEnvelope.level, 0.2f);
    for (auto& voice : p.voices)
    {
        EXPECT_EQ (voice.lfoEnvelope.stage, LfoEnvelope::attack);
        EXPECT_LT (voice.lfoEnvelope.level, 0.2f);
    }
}

TEST (LfoSettings, PreviewRisesFirstAndTurnsOverForANegativeAmount)
{
    DefaultLookScope look;
    RenderHarness h;
    auto& p = h.p();
    LFOSettings window (p);

    // The quarter and three-quarter points of the cycle: x = 117 + 107 / 4 and 117 + 3 * 107 / 4, 14.45 px off y = 35.
    auto whiteNear = [] (const juce::Image& image, float x, float y)
    {
        // Takes the brightest pixel in a 5 by 5 square around the point, so antialiasing or an
        // offset of up to two pixels still finds the curve.
        float best = 0.0f;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                best = juce::jmax (best, image.getPixelAt (juce::roundToInt (x) + dx, juce::roundToInt (y) + dy).getBrightness());
        return best > 0.9f;
    };
    const float quarterX = 117.0f + 107.0f * 0.25f, threeQuarterX = 117.0f + 107.0f * 0.75f;
    const float top = 35.0f - 14.45f, bottom = 35.0f + 14.45f;

    for (const float amount : { 30.0f, 0.0f, -30.0f })
    {
        SCOPED_TRACE (amount);
        // The test expects the snapshot to reflect the new amount without any further call to the
        // window.
        RenderHarness::set (p.lfoAmountParam, amount);
        const auto image = ImageProbe::snapshot (window);
        // An amount of 0 is expected to draw like a positive one.
        const bool rising = amount >= 0.0f;
        EXPECT_EQ (whiteNear (image, quarterX, top), rising);
        EXPECT_EQ (whiteNear (image, quarterX, bottom), ! rising);
        EXPECT_EQ (whiteNear (image, threeQuarterX, bottom), rising);
        EXPECT_EQ (whiteNear (image, threeQuarterX, top), ! rising);
    }
}

TEST (LfoSettings, BackgroundLeavesTheEnvelopeTextAndTheReleaseReadoutRoom)
{
    DefaultLookScope look;
    RenderHarness h;
    LFOSettings window (h.p());
    // The artwork is at twice the window's scale, so window x maps to art pixel 2x.
    const auto background = loadEmbeddedImage ("lfo_bg_jpg");
    ASSERT_TRUE (background.isValid());

    // Where the toggle draws "Envelope": after the 16.5 px tick box and 10 px, from x = 18 + 17 + 10.
    const float textRight = 45.0f + juce::Font (15.0f).getStringWidthFloat ("Envelope");
    const int delayColumn = window.lfoDelayLabel.getX();

    // From just before the text's end to the Delay column, no line darker than the card around it
    // (the 2x art is read pixel by pixel: a hairline is one pixel wide there).
    auto columnBrightness = [&] (int pixelX)
    {
        float sum = 0.0f;
        // Averages window rows 70 to 141 of one art column, read at every second art row.
        for (int y = 70; y < 142; ++y)
            sum += background.getPixelAt (pixelX, y * 2).getBrightness();
        return sum / 72.0f;
    };
    // The reference is the card 8 window pixels left of the text's end.
    const float card = columnBrightness (juce::roundToInt (textRight * 2.0f) - 16);
    // Scans from 2 window pixels before the text's end up to the Delay column. Each column must
    // stay above 85% of the card, so no dark line crosses this span.
    for (int px = juce::roundToInt ((textRight - 2.0f) * 2.0f); px < delayColumn * 2; ++px)
        EXPECT_GT (columnBrightness (px), card * 0.85f) << "x " << px * 0.5f;

    // The Release read-out (its text box) ends inside the card, with card to spare after it.
    const int readoutRight = window.lfoReleaseSlider.getRight();
    auto brightnessAt = [&] (int pixelX)
    {
        float sum = 0.0f;
        // Averages the 12 window rows 133 to 144, the height of the read-out.
        for (int y = 133; y < 145; ++y)
            sum += background.getPixelAt (pixelX, y * 2).getBrightness();
        return sum / 12.0f;
    };
    // 150 art pixels is 75 window pixels left of the read-out's right edge.
    const float cardFill = brightnessAt (2 * readoutRight - 150);   // between the Attack and Release read-outs
    // Checks the 4 art pixels (2 window pixels) just past the read-out's right edge.
    for (int px = 2 * readoutRight + 1; px < 2 * readoutRight + 5; ++px)
        EXPECT_GT (brightnessAt (px), cardFill * 0.85f) << "x " << px * 0.5f;
}

TEST (LfoLook, SmallKnobSlimGrooveAndGreyedCopiesWhenDisabled)
{
    LfoLookAndFeel look;
    ASSERT_TRUE (look.lfoThumbRotatedImage.isValid());
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    juce::Slider phase (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // The phase slider's thumb radius must be 12.
    EXPECT_EQ (look.getSliderThumbRadius (phase), 12);

    auto drawKnob = [&] (bool enabled)
    {
        knob.setEnabled (enabled);
        return ImageProbe::paint (80, 80, [&] (juce::Graphics& g)
        {
            // Draws at position 0.5 between angles 1.2 pi and 2.8 pi, filling an 80 by 80 square
            // whose centre is 40, 40.
            look.drawRotarySlider (g, 0, 0, 80, 80, 0.5f, juce::MathConstants<float>::pi * 1.2f,
                                   juce::MathConstants<float>::pi * 2.8f, knob);
        });
    };
    auto drawPhase = [&] (bool enabled)
    {
        phase.setEnabled (enabled);
        return ImageProbe::paint (200, 34, [&] (juce::Graphics& g)
        {
            look.drawLinearSlider (g, 0, 0, 200, 34, 60.0f, 12.0f, 188.0f, juce::Slider::LinearHorizontal, phase);
        });
    };

    // The 140 px knob at 0.375: 52.5 px across (its artwork fills most of that), centred.
    const auto knobExtent = ImageProbe::measure (drawKnob (true), ImageProbe::alpha);
    EXPECT_GT (knobExtent.width, 40.0f);
    EXPECT_LE (knobExtent.width, 52.5f);
    EXPECT_NEAR (knobExtent.centreX, 40.0f, 1.0f);
    EXPECT_NEAR (knobExtent.centreY, 40.0f, 1.0f);

    // The groove at 0.95 of its 129 px drawn width, centred; the thumb centred on the position.
    const auto phaseImage = drawPhase (true);
    EXPECT_LE (ImageProbe::measure (phaseImage, ImageProbe::alpha).width, 129.0f * 0.95f + 1.0f);
    // The clipped image spans x 40 to 79 around the thumb at 60. Adding 40 brings its centre back
    // to full-image coordinates, so the thumb ignores the groove.
    EXPECT_NEAR (ImageProbe::measure (phaseImage.getClippedImage ({ 40, 0, 40, 34 }), ImageProbe::alpha).centreX + 40.0f, 60.0f, 1.5f);

    // Disabled: the same shapes, greyer and darker.
    for (auto [enabledImage, disabledImage] : { std::pair { drawKnob (true), drawKnob (false) },
                                                 std::pair { drawPhase (true), drawPhase (false) } })
    {
        const auto e = ImageProbe::measure (enabledImage, ImageProbe::alpha);
        const auto d = ImageProbe::measure (disabledImage, ImageProbe::alpha);
        // Alpha coverage within 1% means the same shape is drawn. Alpha-weighted red at most 80%
        // of the enabled image means it is greyer and darker.
        EXPECT_NEAR (d.total, e.total, e.total * 0.01f);
        EXPECT_LT (ImageProbe::measure (disabledImage, ImageProbe::red).total, ImageProbe::measure (enabledImage, ImageProbe::red).total * 0.8f);
    }
}
