// The editor's construction and destruction.
#include "editor/PluginEditor.h"

#include "editor/EditorTexts.h"
#include "editor/lookandfeel/EmbeddedResources.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
    /** Every open editor's look, oldest first. JUCE has one default look-and-feel per
        process; the newest editor's is it, and closing an editor hands the default to the
        newest one still open, so another instance's editor keeps its fonts. */
    std::vector<juce::LookAndFeel*>& openEditorLooks()
    {
        // A function-local static shared by every editor in the process, so each instance sees the
        // same list.
        static std::vector<juce::LookAndFeel*> looks;
        return looks;
    }

    void installDefaultLook (juce::LookAndFeel* look)
    {
        // Installs the given look as JUCE's process-wide default look-and-feel.
        juce::LookAndFeel::setDefaultLookAndFeel (look);
        // JUCE keeps the typeface it found first for a font; forget it so the new default's faces apply.
        juce::Typeface::clearTypefaceCache();
    }

    // The embedded image's bytes and size plus a cap on text height go to the look-and-feel.
    // Buttons use the 16.8 px default unless given a smaller cap.
    ImageBackgroundLookAndFeel makeImageLook (const char* resourceName, float maxTextHeight = 16.8f)
    {
        const auto resource = getEmbeddedResource (resourceName);
        return { resource.data, resource.size, maxTextHeight };
    }

    /** Text and justification, plus a font and a colour where the label doesn't keep Label's own. */
    void setLabel (juce::Label& label, const juce::String& text, juce::Justification justification,
                   std::optional<juce::Font> font = {}, std::optional<juce::Colour> colour = {})
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (justification);

        if (font)
            label.setFont (*font);

        if (colour)
            label.setColour (juce::Label::textColourId, *colour);
    }

    /** A centred text that may use its box's full width: Label's 5 px sides would squeeze it. */
    void dropSideBorders (juce::Label& label)
    {
        // Keeps 1 px above and below but nothing at the sides.
        label.setBorderSize ({ 1, 0, 1, 0 });
    }

    /** A label that draws text edge to edge and lets clicks through to whatever lies below. */
    void makeInert (juce::Label& label)
    {
        // With no border and no mouse interception, the label acts as a caption drawn over another
        // component.
        label.setBorderSize ({});
        label.setInterceptsMouseClicks (false, false);
    }

    const juce::Colour lightGrey (0xffd3d3d3);
    juce::Font plainFont (float height)  { return { height, juce::Font::plain }; }
    juce::Font boldFont (float height)   { return { height, juce::Font::bold }; }
}

//==============================================================================
Torvin_HalcyraAudioProcessorEditor::Torvin_HalcyraAudioProcessorEditor (Torvin_HalcyraAudioProcessor& p)
    : AudioProcessorEditor (&p),
      audioProcessor (p),
      // "Advanced" at the usual 16.8 px would be squeezed into its 78 px face.
      advancedButtonLookAndFeel (makeImageLook ("advanced_button_png", 13.5f)),
      lfoButtonLookAndFeel (makeImageLook ("settings_button_png")),
      webButtonLookAndFeel (makeImageLook ("url_button_png")),
      leftPanelImage (loadEmbeddedImage ("left_jpg")),
      midPanelImage (loadEmbeddedImage ("mid_jpg")),
      rightPanelImage (loadEmbeddedImage ("right_jpg")),
      clipLed (&p.clipIndicator),
      webButton (EditorTexts::makerSiteName),
      presetManager (p)
{
    // This editor's look becomes the newest entry and at once the process default.
    openEditorLooks().push_back (&pluginLookAndFeel);
    installDefaultLook (&pluginLookAndFeel);

    // The attack and release knobs start from the parameters' current values; their callbacks push
    // each change back through writeParameter.
    setupKnob (attackSlider, attackLabel, "A", 0, 5000, audioProcessor.attackParam->get(), " ms", 0);
    attackSlider.onValueChange = [this] { writeParameter (audioProcessor.attackParam, attackSlider.getValue()); };
    setupKnob (releaseSlider, releaseLabel, "R", 0, 5000, audioProcessor.releaseParam->get(), " ms", 0);
    releaseSlider.onValueChange = [this] { writeParameter (audioProcessor.releaseParam, releaseSlider.getValue()); };

    setupLabels();

    webButton.setColour (juce::TextButton::buttonColourId, juce::Colours::grey);
    webButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    webButton.setLookAndFeel (&webButtonLookAndFeel);
    webButton.onClick = [this] { openMakerWebsite(); };
    // The button itself shows no text. webLabel draws the site name over it and lets clicks
    // through to the button.
    webButton.setButtonText ({});
    addAndMakeVisible (webButton);
    setLabel (webLabel, EditorTexts::makerSiteName, juce::Justification::centred, plainFont (13.0f), juce::Colours::white);
    makeInert (webLabel);
    addAndMakeVisible (webLabel);

    // Osc Vol starts at its full level until the first refresh.
    oscVolSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    oscVolSlider.setRange (0, 1000, 1);
    oscVolSlider.setValue (1000, juce::dontSendNotification);
    oscVolSlider.setNumDecimalPlacesToDisplay (0);
    oscVolSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 22);
    addAndMakeVisible (oscVolSlider);
    // The callback is attached after the silent start value, so the placeholder 1000 is never
    // written.
    oscVolSlider.onValueChange = [this] { writeParameter (audioProcessor.oscVolParam, oscVolSlider.getValue()); };

    setupKnob (tuneSlider, tuneLabel, "Tune", -100, 100, 0, " cents", 0);
    // Stored as cents divided by 100: a knob at 50 gives 0.5.
    tuneSlider.onValueChange = [this] { audioProcessor.tune = (float) tuneSlider.getValue() / 100.0f; };

    setupKnob (lowCutSlider, lowCutLabel, "Low Cut", 20, 20000, audioProcessor.lowCutParam->get(), " Hz", 0);
    lowCutSlider.onValueChange = [this] { writeParameter (audioProcessor.lowCutParam, lowCutSlider.getValue()); };
    // A skew around 1000 puts 1000 Hz at the knob's centre on the 20 to 20000 range. The high cut
    // below uses the same skew.
    lowCutSlider.setSkewFactorFromMidPoint (1000);
    setupKnob (highCutSlider, highCutLabel, "High Cut", 20, 20000, audioProcessor.highCutParam->get(), " Hz", 0);
    highCutSlider.onValueChange = [this] { writeParameter (audioProcessor.highCutParam, highCutSlider.getValue()); };
    highCutSlider.setSkewFactorFromMidPoint (1000);
    setupKnob (airSlider, airLabel, "Air", 0, 1000, audioProcessor.airParam->get(), {}, 0);
    airSlider.onValueChange = [this] { writeParameter (audioProcessor.airParam, airSlider.getValue()); };
    setupKnob (overallVolSlider, overallVolLabel, "Overall Vol", 0, 1000, audioProcessor.overallVolParam->get(), {}, 0);
    overallVolSlider.onValueChange = [this] { writeParameter (audioProcessor.overallVolParam, overallVolSlider.getValue()); };

    setupVowelAndFormantSliders();

    addAndMakeVisible (presetManager);
    presetManager.onPresetChanged = [this] { refreshFromProcessor(); };

    addAndMakeVisible (advancedButton);
    advancedButton.setLookAndFeel (&advancedButtonLookAndFeel);
    advancedButton.setColour (juce::TextButton::buttonColourId, juce::Colours::orange.darker (0.4f));
    advancedButton.onClick = [this] { openFormantEditor(); };

    setLabel (vibratoLabel, "Vibrato", juce::Justification::centred, {}, lightGrey);
    addAndMakeVisible (vibratoLabel);
    setLabel (versionLabel, "v 1.0", juce::Justification::centredLeft, plainFont (13.0f), juce::Colours::grey.brighter (0.2f));
    addAndMakeVisible (versionLabel);

    // Symmetric skew: +-20 % sit half-way between the centre and either end.
    setupKnob (lfoAmountSlider, lfoAmountLabel, "Amt", -100, 100, audioProcessor.lfoAmountParam->get(), " %", 1);
    // Replaces the range that setupKnob set, keeping the 0.1 step that one decimal place implies.
    lfoAmountSlider.setNormalisableRange ({ -100.0, 100.0, 0.1, std::log (0.5) / std::log (0.2), true });
    lfoAmountSlider.onValueChange = [this]
    {
        writeParameter (audioProcessor.lfoAmountParam, lfoAmountSlider.getValue());
        // The window's preview turns over with the amount's sign.
        if (lfoSettingsWindow != nullptr && lfoSettingsWindow->isVisible())
            lfoSettingsWindow->repaint();
    };

    // One decimal place gives a 0.1 Hz step. The skew puts 20 Hz at the knob's centre.
    setupKnob (lfoRateSlider, lfoRateLabel, "Speed", 0.1, 100, audioProcessor.lfoRateParam->get(), " Hz", 1);
    lfoRateSlider.setSkewFactorFromMidPoint (20);
    lfoRateSlider.onValueChange = [this] { writeParameter (audioProcessor.lfoRateParam, lfoRateSlider.getValue()); };

    addAndMakeVisible (lfoSettingsButton);
    lfoSettingsButton.setLookAndFeel (&lfoButtonLookAndFeel);
    lfoSettingsButton.setColour (juce::TextButton::buttonColourId, juce::Colours::orange.darker (0.4f));
    lfoSettingsButton.onClick = [this] { openLfoSettings(); };

    setupKnob (detuneSlider, detuneLabel, "Detune", 0, 100, audioProcessor.detuneParam->get(), {}, 0);
    detuneSlider.onValueChange = [this] { writeParameter (audioProcessor.detuneParam, detuneSlider.getValue()); };
    setupKnob (spreadSlider, spreadLabel, "Spread", 0, 100, audioProcessor.spreadParam->get(), {}, 0);
    spreadSlider.onValueChange = [this] { writeParameter (audioProcessor.spreadParam, spreadSlider.getValue()); };
    // The detune and spread controls start hidden.
    for (auto* c : std::initializer_list<juce::Component*> { &detuneSlider, &detuneLabel, &spreadSlider, &spreadLabel })
        c->setVisible (false);

    // Glide is usable only when isMonoMode is exactly 1.
    glideEnabled = audioProcessor.isMonoMode.load() == 1;

    // Item ids are the voice counts for Mono (1) and Uni 2 to 8, with Poly as 9. This lets
    // unisonVoicesNum select an item directly and lets the id go back unchanged.
    voiceModeBox.addItem ("Poly", 9);
    voiceModeBox.addItem ("Mono", 1);
    for (int n = 2; n <= 8; ++n)
        voiceModeBox.addItem ("Uni " + juce::String (n), n);
    voiceModeBox.onChange = [this] { onVoiceModeChanged(); };
    // JUCE's own box keeps 30 px for its arrow, which leaves "Mono" too little room.
    voiceModeBox.setLookAndFeel (&comboLookAndFeel);
    addAndMakeVisible (voiceModeBox);
    // Selected after all items exist and without notification, so onVoiceModeChanged does not run
    // during construction.
    voiceModeBox.setSelectedId (audioProcessor.unisonVoicesNum.load(), juce::dontSendNotification);

    setupKnob (glideSlider, glideLabel, "Glide", 0, 5000, audioProcessor.glideParam->get(), " ms", 0);
    glideSlider.setEnabled (glideEnabled);
    glideSlider.onValueChange = [this] { writeParameter (audioProcessor.glideParam, glideSlider.getValue()); };
    // Writes the legato choice the glide knob reports into isGlideLegato.
    glideSlider.onLegatoChanged = [this] (bool legato) { audioProcessor.isGlideLegato = legato; };

    setupModulationPanel();

    // The source-dependent modulation controls start hidden. updateModulationControls then runs
    // once with the initial box selections.
    for (auto* c : std::initializer_list<juce::Component*> { &modTitleLabel, &modSourceLabel, &modSourceBox,
                                                             &modDestinationLabel, &modAmountLabel })
        c->setVisible (false);
    updateModulationControls();

    rightPanelButton.setClickingTogglesState (true);
    addAndMakeVisible (rightPanelButton);
    rightPanelButton.onClick = [this] { onDetunePanelToggled(); };
    leftPanelButton.setClickingTogglesState (true);
    addAndMakeVisible (leftPanelButton);
    leftPanelButton.onClick = [this] { onModPanelToggled(); };

    // setSize triggers resized, so every control is laid out before the first refresh.
    setSize (mainWidth, editorHeight);

    // The knobs' defaults come from the same place as after a preset change or a restore.
    refreshFromProcessor();
    setSliderResetValues();
    // Every 33 ms, about 30 ticks per second.
    startTimer (33);
}

Torvin_HalcyraAudioProcessorEditor::~Torvin_HalcyraAudioProcessorEditor()
{
    // With editors A and B open, closing B makes A's look the default again. Closing A while B's
    // look is the default changes nothing, and closing the last editor installs nullptr.
    auto& looks = openEditorLooks();
    looks.erase (std::remove (looks.begin(), looks.end(), &pluginLookAndFeel), looks.end());

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &pluginLookAndFeel)
        installDefaultLook (looks.empty() ? nullptr : looks.back());

    // Each box drops its look before the look-and-feel members are destroyed after this body.
    for (auto* box : { &voiceModeBox, &modSourceBox, &velocityDestBox, &modWheelDestBox, &aftertouchDestBox,
                       &pitchBendDestBox, &pitchBendRangeBox, &formantBendRangeBox })
        box->setLookAndFeel (nullptr);

    // The pop-ups are destroyed here, formant editor first, while every other member of the editor
    // is still alive.
    formantEditorWindow.reset();
    lfoSettingsWindow.reset();
}

//==============================================================================
void Torvin_HalcyraAudioProcessorEditor::setupKnob (ResettableSlider& slider, juce::Label& label,
                                                    const juce::String& caption, double minimum, double maximum,
                                                    double startValue, const juce::String& suffix, int decimals)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // One decimal place or more gives a 0.1 step; otherwise the knob moves in whole units.
    slider.setRange (minimum, maximum, decimals > 0 ? 0.1 : 1.0);
    // No notification: the knob rounds to its own step, and writing that back would change
    // a project the user only looked at.
    slider.setValue (startValue, juce::dontSendNotification);
    // Negative decimals are treated as 0.
    slider.setNumDecimalPlacesToDisplay (juce::jmax (0, decimals));
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 22);

    // An empty suffix leaves the slider's text without a suffix.
    if (suffix.isNotEmpty())
        slider.setTextValueSuffix (suffix);

    addAndMakeVisible (slider);

    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    dropSideBorders (label);
    addAndMakeVisible (label);

    // The lamp joins at the first knob; adding it again later leaves it where it is.
    addAndMakeVisible (clipLed);
}

// Sets up a percent knob from minimum to 100 in whole steps, starting at 0. Velocity passes 0; the
// mod wheel and aftertouch pass -100 for bipolar amounts.
void Torvin_HalcyraAudioProcessorEditor::setupAmountSlider (ResettableSlider& slider, double minimum)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRange (minimum, 100, 1);
    slider.setValue (0, juce::dontSendNotification);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 22);
    slider.setTextValueSuffix (" %");
    // The panel's artwork has no socket: the pitch-bend source shows its range box there.
    slider.setLookAndFeel (&amountKnobLookAndFeel);
    addAndMakeVisible (slider);
}

void Torvin_HalcyraAudioProcessorEditor::setupLabels()
{
    setLabel (envHeaderLabel, "Env", juce::Justification::centred, {}, lightGrey);
    addAndMakeVisible (envHeaderLabel);
    setLabel (oscVolLabel, "Osc Vol", juce::Justification::centred);
    dropSideBorders (oscVolLabel);
    addAndMakeVisible (oscVolLabel);
    setLabel (formantLabel, "formant", juce::Justification::centred, plainFont (13.0f), lightGrey);
    addAndMakeVisible (formantLabel);
    setLabel (clipLabel, "sat", juce::Justification::centred, plainFont (12.0f), lightGrey);
    addAndMakeVisible (clipLabel);

    // Both halves of the logo are bold 26 px in different colours and are made inert below, so
    // they never block clicks.
    setLabel (logoMakerLabel, "Drovik-", juce::Justification::centredLeft, boldFont (26.0f), juce::Colours::orange);
    setLabel (logoProductLabel, "Halcyra", juce::Justification::centredLeft, boldFont (26.0f), juce::Colours::white);

    for (auto* logo : { &logoMakerLabel, &logoProductLabel })
    {
        makeInert (*logo);
        addAndMakeVisible (*logo);
    }
}

void Torvin_HalcyraAudioProcessorEditor::setupVowelAndFormantSliders()
{
    vowelSlider.setSliderStyle (juce::Slider::LinearVertical);
    // An interval of 0 makes the vowel slider continuous. It starts at 400, the middle of 0 to
    // 800.
    vowelSlider.setRange (0, 800, 0);
    vowelSlider.setValue (400, juce::dontSendNotification);
    vowelSlider.onValueChange = [this] { onVowelSliderChanged(); };
    vowelSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    addAndMakeVisible (vowelSlider);

    // Sets the vowel labels' texts before the loop gives them their font and makes them visible.
    updateVowelLabels();

    for (auto& label : vowelLabels)
    {
        label.setFont (boldFont (19.8f));
        label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);
    }

    formantSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    formantSlider.setRange (-24, 24, 0.1);
    formantSlider.setValue (0, juce::dontSendNotification);
    formantSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    formantSlider.onValueChange = [this]
    {
        // The formant knob is in twelfths of an octave, so the stretch is 2 to the power value /
        // 12: -24 gives 0.25, -12 gives 0.5, 0 gives 1, 12 gives 2 and 24 gives 4, matching the
        // five scale marks.
        writeParameter (audioProcessor.formantStretchParam, std::pow (2.0f, (float) formantSlider.getValue() / 12.0f));
    };
    addAndMakeVisible (formantSlider);

    const char* marks[] = { "x0.25", "x0.5", "x1", "x2", "x4" };

    // marks holds five texts, so formantScaleLabels must not have more than five entries.
    for (size_t j = 0; j < formantScaleLabels.size(); ++j)
    {
        setLabel (formantScaleLabels[j], marks[j], juce::Justification::centred, plainFont (9.5f), lightGrey);
        dropSideBorders (formantScaleLabels[j]);
        addAndMakeVisible (formantScaleLabels[j]);
    }
}

void Torvin_HalcyraAudioProcessorEditor::setupModulationPanel()
{
    setLabel (modSourceLabel, "Source:", juce::Justification::centredLeft);
    addAndMakeVisible (modSourceLabel);
    setLabel (modTitleLabel, "Mod", juce::Justification::centredLeft, {}, lightGrey.darker (0.4f));
    addAndMakeVisible (modTitleLabel);
    setLabel (modWheelOnLabel, "M.W\n on", juce::Justification::centredLeft, plainFont (10.5f),
              juce::Colours::orangered.brighter (0.6f));
    makeInert (modWheelOnLabel);
    // Added as a hidden child: it exists in the layout but shows only once something makes it
    // visible.
    addChildComponent (modWheelOnLabel);

    addAndMakeVisible (modSourceBox);
    setLabel (modDestinationLabel, "Destination:", juce::Justification::centredLeft);
    addAndMakeVisible (modDestinationLabel);

    setupComboBoxes();

    setLabel (modAmountLabel, "Amount:", juce::Justification::centred);
    addAndMakeVisible (modAmountLabel);

    setupAmountSlider (velocityAmountSlider, 0);
    velocityAmountSlider.onValueChange = [this]
    {
        // Percent to fraction: 75 % is stored as 0.75.
        audioProcessor.velocitySensitivityAmount = (float) (velocityAmountSlider.getValue() / 100.0);
    };

    setupAmountSlider (modWheelAmountSlider, -100);
    // Both bipolar amounts go through onAmountChanged with their own route, so each source's
    // amount goes to its own destination.
    modWheelAmountSlider.onValueChange = [this] { onAmountChanged (modWheelRoute()); };

    setupAmountSlider (aftertouchAmountSlider, -100);
    aftertouchAmountSlider.onValueChange = [this] { onAmountChanged (aftertouchRoute()); };

    setLabel (bendRangeLabel, "+/-", juce::Justification::left);
    addAndMakeVisible (bendRangeLabel);

    for (auto* box : { &pitchBendRangeBox, &formantBendRangeBox })
    {
        addAndMakeVisible (*box);
        box->setLookAndFeel (&comboLookAndFeel);
    }
}

void Torvin_HalcyraAudioProcessorEditor::setupComboBoxes()
{
    modSourceBox.addItem ("Velocity", 1);
    modSourceBox.addItem ("M. Wheel", 2);
    modSourceBox.addItem ("A. Touch", 3);
    modSourceBox.addItem ("P. Bend", 4);
    modSourceBox.onChange = [this]
    {
        // The controls are updated for the new source before the choice is written to
        // modSourceSelection.
        updateModulationControls();
        audioProcessor.modSourceSelection = modSourceBox.getSelectedId();
    };

    velocityDestBox.addItem ("Volume", 1);
    velocityDestBox.onChange = [this] { audioProcessor.velDestSelection = velocityDestBox.getSelectedId(); };

    for (auto* box : { &modWheelDestBox, &aftertouchDestBox })
    {
        box->addItem ("Vowel", 1);
        box->addItem ("LFO Amt", 2);
    }
    modWheelDestBox.onChange = [this] { onAmountDestinationChanged (modWheelRoute()); };
    aftertouchDestBox.onChange = [this] { onAmountDestinationChanged (aftertouchRoute()); };

    pitchBendDestBox.addItem ("Pitch", 1);
    pitchBendDestBox.addItem ("Formant", 2);
    pitchBendDestBox.onChange = [this]
    {
        audioProcessor.PbDestSelection = pitchBendDestBox.getSelectedId();
        updateModulationControls();
    };

    for (int n = 0; n <= 12; ++n)
        pitchBendRangeBox.addItem (juce::String (n) + " semi", n + 1);
    pitchBendRangeBox.onChange = [this]
    {
        // The range is stored before applyPitchBendRange runs, so that call sees the new value.
        audioProcessor.pbRange = pitchBendRangeBox.getSelectedId() - 1;
        audioProcessor.applyPitchBendRange();
    };

    // Only even counts from 0 to 24 are offered. Their ids are again count plus 1 (1, 3, ... 25),
    // so subtracting 1 gives the semitones back.
    for (int n = 0; n <= 24; n += 2)
        formantBendRangeBox.addItem (juce::String (n) + " semi", n + 1);
    formantBendRangeBox.onChange = [this] { audioProcessor.pbFormantRange = formantBendRangeBox.getSelectedId() - 1; };

    // Silent first selections, so setting up the boxes writes nothing to the processor.
    for (auto* box : { &modSourceBox, &velocityDestBox, &modWheelDestBox, &aftertouchDestBox, &pitchBendDestBox })
        box->setSelectedId (1, juce::dontSendNotification);

    // Both ranges start at 2 semitones.
    pitchBendRangeBox.setSelectedId (3, juce::dontSendNotification);
    formantBendRangeBox.setSelectedId (3, juce::dontSendNotification);

    for (auto* box : { &velocityDestBox, &modWheelDestBox, &aftertouchDestBox, &pitchBendDestBox })
        addAndMakeVisible (*box);

    // The same compact look as the voice-mode box, and the destructor detaches each of these boxes
    // from it.
    for (auto* box : { &modSourceBox, &velocityDestBox, &modWheelDestBox, &aftertouchDestBox, &pitchBendDestBox })
        box->setLookAndFeel (&comboLookAndFeel);
}
