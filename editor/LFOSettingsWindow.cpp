/*
 * Builds the LFO options panel and the pop-up window that holds it. Each control's callback writes
 * its value straight into processor members or parameters. syncFromProcessor copies those values
 * back into the controls without notifications, so refreshing the panel writes nothing. Toggle
 * callbacks also drive dependent controls: key reset enables the phase slider, the envelope switch
 * enables its three time knobs, and the vowel and formant switches show their depth boxes.
 * syncFromProcessor re-derives those states itself because its silent updates skip the callbacks.
 * paint draws the background, or a grey rounded fallback, then a one-cycle sine preview over the
 * phase slider.
 */
#include "editor/LFOSettingsWindow.h"

#include "editor/controls/QuietSwitch.h"
#include "editor/lookandfeel/EmbeddedResources.h"
#include "editor/lookandfeel/ImageFunctions.h"
#include "editor/lookandfeel/LfoLookAndFeel.h"
#include "engine/PluginProcessor.h"

// Defined outside the anonymous namespace so that the header's extern declaration links to this
// object.
const juce::String lfoPhaseSuffix (juce::CharPointer_UTF8 (" \xc2\xb0"));

namespace
{
    // The panel's fixed size; resized places every control at absolute positions inside it.
    constexpr int width = 325;
    constexpr int height = 214;
    // The processor stores the phase as a position out of 2048 per cycle. The phase slider's
    // callback uses the literal 2048 for the same scale, so both conversions must change together.
    constexpr float sineTableLength = 2048.0f;

    // Used only when the embedded background image fails to load.
    const juce::Colour fallbackColour (0xff808080);

    // Silent selection, so syncing a multiplier into its box never writes it back through
    // onChange.
    void selectMultiplier (juce::ComboBox& box, int id)
    {
        box.setSelectedId (id, juce::dontSendNotification);
    }
}

//==============================================================================
LFOSettings::LFOSettings (Torvin_HalcyraAudioProcessor& p)
    : processor (p),
      backgroundImage (loadEmbeddedImage ("lfo_bg_jpg"))
{
    addAndMakeVisible (kbResetToggle);
    // The phase only matters while key reset is on, so the slider is enabled with the toggle. The
    // parameter is set to exactly 1 or 0 and notifies the host.
    kbResetToggle.onClick = [this]
    {
        const bool on = kbResetToggle.getToggleState();
        phaseSlider.setEnabled (on);
        processor.lfoKbResetParam->setValueNotifyingHost (on ? 1.0f : 0.0f);
    };

    phaseSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    // Stops at 359 because 360 degrees would be the same phase as 0.
    phaseSlider.setRange (0.0, 359.0, 1.0);
    phaseSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 60, 20);
    phaseSlider.setTextValueSuffix (lfoPhaseSuffix);
    // Degrees to table steps: 90 degrees gives 90 / 360 * 2048 = 512.
    phaseSlider.onValueChange = [this]
    {
        processor.lfoPhase = (float) (phaseSlider.getValue() / 360.0 * 2048.0);
    };
    addAndMakeVisible (phaseSlider);

    phaseLabel.setJustificationType (juce::Justification::centredLeft);
    phaseLabel.setFont (juce::Font (13.0f));
    addAndMakeVisible (phaseLabel);

    addAndMakeVisible (envelopeToggle);
    // On switch-on the envelopes are restarted before isLfoEnv turns true. Switching off only
    // clears the flag and greys the knobs.
    envelopeToggle.onClick = [this]
    {
        const bool on = envelopeToggle.getToggleState();
        setEnvelopeKnobsEnabled (on);

        if (on)
            processor.restartLfoEnvelopes();

        processor.isLfoEnv = on;
    };

    // Each knob gets a 0-to-maximum range in whole milliseconds and a start value shown until the
    // first sync, for example Delay 0 to 2000 with 500.
    setupEnvelopeKnob (lfoDelaySlider, lfoDelayLabel, "Delay", 2000.0, 500.0);
    lfoDelaySlider.onValueChange = [this] { processor.lfoEnvDelayTimeMs = (float) lfoDelaySlider.getValue(); };
    setupEnvelopeKnob (lfoAttackSlider, lfoAttackLabel, "Attack", 5000.0, 200.0);
    lfoAttackSlider.onValueChange = [this] { processor.lfoEnvAttackTimeMs = (float) lfoAttackSlider.getValue(); };
    setupEnvelopeKnob (lfoReleaseSlider, lfoReleaseLabel, "Release", 5000.0, 1500.0);
    lfoReleaseSlider.onValueChange = [this] { processor.lfoEnvReleaseTimeMs = (float) lfoReleaseSlider.getValue(); };

    addAndMakeVisible (pitchToggle);
    pitchToggle.onClick = [this] { processor.isLfoPitch = pitchToggle.getToggleState(); };
    addAndMakeVisible (vowelToggle);
    // The vowel depth box is only visible while its destination is switched on. The formant pair
    // below works the same way.
    vowelToggle.onClick = [this]
    {
        const bool on = vowelToggle.getToggleState();
        processor.isLfoVowel = on;
        vowelDepthBox.setVisible (on);
    };
    addAndMakeVisible (formantToggle);
    formantToggle.onClick = [this]
    {
        const bool on = formantToggle.getToggleState();
        processor.isLfoFormant = on;
        formantDepthBox.setVisible (on);
    };

    // Both depth boxes get items "x1" to "x4" with ids 1 to 4, so the selected id is the
    // multiplier itself. Their first visibility follows the toggles, which are still off at this
    // point.
    for (auto [box, toggle] : { std::pair { &vowelDepthBox, &vowelToggle }, std::pair { &formantDepthBox, &formantToggle } })
    {
        addAndMakeVisible (*box);
        box->setLookAndFeel (&noArrowLookAndFeel);
        for (int id = 1; id <= 4; ++id)
            box->addItem ("x" + juce::String (id), id);
        box->setVisible (toggle->getToggleState());
    }
    // The id is written straight through; getSelectedId gives 0 when no item is selected.
    vowelDepthBox.onChange = [this] { processor.vowelAmountMultuplier = vowelDepthBox.getSelectedId(); };
    formantDepthBox.onChange = [this] { processor.formantAmountMultiplier = formantDepthBox.getSelectedId(); };

    destinationLabel.setJustificationType (juce::Justification::centredLeft);
    destinationLabel.setFont (juce::Font (15.0f));
    addAndMakeVisible (destinationLabel);

    // Set after the children exist. Children without their own look-and-feel follow this one; the
    // depth boxes keep noArrowLookAndFeel.
    lfoLookAndFeel = std::make_unique<LfoLookAndFeel>();
    setLookAndFeel (lfoLookAndFeel.get());

    // Loads the processor's state before setSize, so the first layout and paint already show the
    // real values.
    syncFromProcessor();
    setSize (width, height);
}

LFOSettings::~LFOSettings()
{
    // Detached here because lfoLookAndFeel is a member that is destroyed after this body runs, and
    // the component must not keep pointing at it.
    setLookAndFeel (nullptr);
}

void LFOSettings::setupEnvelopeKnob (juce::Slider& knob, juce::Label& label, const juce::String& text,
                                     double maximum, double startValue)
{
    // Shared set-up for the three envelope time knobs and their captions; the caller attaches
    // onValueChange afterwards.
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setRange (0.0, maximum, 1.0);
    // Shown until the first sync; no notification, so opening the window never writes a time.
    knob.setValue (startValue, juce::dontSendNotification);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 66, 16);
    knob.setTextValueSuffix (" ms");
    addAndMakeVisible (knob);

    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (13.0f));
    addAndMakeVisible (label);
}

void LFOSettings::setEnvelopeKnobsEnabled (bool enabled)
{
    // The three time knobs are always enabled or disabled together by the envelope switch.
    for (auto* knob : { &lfoDelaySlider, &lfoAttackSlider, &lfoReleaseSlider })
        QuietSwitch::setEnabled (*knob, enabled);
}

//==============================================================================
void LFOSettings::syncFromProcessor()
{
    // Inverse of the phase slider's callback: a stored 512 shows as 512 * 360 / 2048 = 90 degrees.
    phaseSlider.setValue (processor.lfoPhase.load() * 360.0f * (1.0f / sineTableLength), juce::dontSendNotification);

    lfoDelaySlider.setValue (processor.lfoEnvDelayTimeMs.load(), juce::dontSendNotification);
    lfoAttackSlider.setValue (processor.lfoEnvAttackTimeMs.load(), juce::dontSendNotification);
    lfoReleaseSlider.setValue (processor.lfoEnvReleaseTimeMs.load(), juce::dontSendNotification);

    // The parameter's normalised value is read through the base class, and anything from 0.5 up
    // counts as on.
    const bool kbReset = static_cast<juce::AudioProcessorParameter*> (processor.lfoKbResetParam)->getValue() >= 0.5f;
    kbResetToggle.setToggleState (kbReset, juce::dontSendNotification);
    envelopeToggle.setToggleState (processor.isLfoEnv.load(), juce::dontSendNotification);
    pitchToggle.setToggleState (processor.isLfoPitch.load(), juce::dontSendNotification);
    vowelToggle.setToggleState (processor.isLfoVowel.load(), juce::dontSendNotification);
    formantToggle.setToggleState (processor.isLfoFormant.load(), juce::dontSendNotification);

    // Silent toggle updates skip the onClick handlers, so the enabled and visible states they
    // would set are applied here from the same processor flags.
    QuietSwitch::setEnabled (phaseSlider, kbReset);
    setEnvelopeKnobsEnabled (processor.isLfoEnv.load());

    selectMultiplier (vowelDepthBox, processor.vowelAmountMultuplier.load());
    QuietSwitch::setVisible (vowelDepthBox, processor.isLfoVowel.load());
    selectMultiplier (formantDepthBox, processor.formantAmountMultiplier.load());
    QuietSwitch::setVisible (formantDepthBox, processor.isLfoFormant.load());
}

//==============================================================================
void LFOSettings::paint (juce::Graphics& g)
{
    // The image is invalid when its embedded resource could not be loaded.
    if (backgroundImage.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        drawImageCentred (g, backgroundImage, (float) getWidth() / 2.0f, (float) getHeight() / 2.0f, 1.0f);
    }
    else
    {
        g.setColour (fallbackColour);
        g.fillRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 10.0f);
        // Outline inset by half a pixel so the 1 px stroke falls inside the bounds. jmax keeps the
        // size from going negative on a zero-sized panel.
        g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0),
                                (float) juce::jmax (getHeight() - 1, 0), 10.0f, 1.0f);
    }

    // Drawn last so the curve lies on top of the background, within the phase slider's area.
    drawLfoPreview (g, phaseSlider.getBounds());
}

// Draws one full sine cycle across the slider's track, excluding its text box, with 10 % side
// margins.
void LFOSettings::drawLfoPreview (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The slider's 60-pixel text box sits at the right of its bounds.
    const int w1 = juce::jmax (area.getWidth() - 60, 0);
    // Nothing is drawn when the slider is no wider than its text box.
    if (w1 == 0)
        return;

    // With the slider's 195 px bounds, w1 is 135, the margin is 14, and the plot is 107 px wide.
    const int margin = juce::roundToInt ((float) w1 * 0.1f);
    const int plotWidth = juce::jmax (w1 - 2 * margin, 0);
    if (plotWidth == 0)
        return;

    const int h1 = juce::jmax (area.getHeight(), 0);
    const float left = (float) (area.getX() + margin);
    const float centreY = (float) (area.getY() + h1 / 2);
    // The wave fills 85 % of half the height: 34 px bounds give an amplitude of 14.45 px around
    // the middle row.
    auto amplitude = (float) h1 * 0.5f * 0.85f;
    // A negative LFO amount flips the curve upside down.
    if (processor.lfoAmountParam->get() < 0.0f)
        amplitude = -amplitude;

    juce::Path path;
    // 61 points, the last at t = 1, so the cycle closes back on the centre line.
    for (int i = 0; i <= 60; ++i)
    {
        const float t = (float) i / 60.0f;
        const juce::Point<float> point (left + (float) plotWidth * t,
                                        centreY - std::sin (juce::MathConstants<float>::twoPi * t) * amplitude);
        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }

    g.setColour (juce::Colour (0xffffffff));
    g.strokePath (path, juce::PathStrokeType (1.5f));
}

void LFOSettings::resized()
{
    kbResetToggle.setBounds (18, 18, 100, 34);
    phaseSlider.setBounds (103, 18, 195, 34);
    phaseLabel.setBounds (245, 0, 60, 26);

    // Measured in the font the toggle really draws its text with.
    const int w = (int) std::ceil (juce::Font (15.0f).getStringWidthFloat (envelopeToggle.getButtonText()));
    envelopeToggle.setBounds (18, 66, w + 32, 34);

    const std::pair<juce::Slider*, juce::Label*> columns[] = { { &lfoDelaySlider, &lfoDelayLabel },
                                                               { &lfoAttackSlider, &lfoAttackLabel },
                                                               { &lfoReleaseSlider, &lfoReleaseLabel } };
    // Columns start 18 px past the toggle's right edge and are 66 px wide with 5 px gaps. With a
    // 55 px text, the knobs sit at x = 105, 176 and 247, and the last ends at 313.
    int x = w + 50;
    for (auto [knob, label] : columns)
    {
        label->setBounds (x, 66, 66, 14);
        knob->setBounds (x, 81, 66, 66);
        x += 71;
    }

    destinationLabel.setBounds (18, 153, 90, 34);
    pitchToggle.setBounds (109, 153, 55, 34);
    vowelToggle.setBounds (180, 153, 60, 34);
    formantToggle.setBounds (246, 153, 70, 34);

    // Each depth box hangs just under its toggle.
    vowelDepthBox.setBounds (vowelToggle.getX() + 5, vowelToggle.getBottom() - 1, 39, 19);
    formantDepthBox.setBounds (formantToggle.getX() + 5, formantToggle.getBottom() - 1, 39, 19);
}

//==============================================================================
LFOSettingsWindow::LFOSettingsWindow (Torvin_HalcyraAudioProcessor& processor)
    : HidingWindow ("LFO Settings", juce::Colour (0xff555555)),
      settings (processor)
{
    // settings is a member, so the content lives exactly as long as this window.
    installContent (&settings, false);
}

std::unique_ptr<LFOSettingsWindow> makeLfoSettingsWindow (Torvin_HalcyraAudioProcessor& processor)
{
    return std::make_unique<LFOSettingsWindow> (processor);
}
