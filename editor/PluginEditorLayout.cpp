// The editor's layout, painting and side panels.
#include "editor/PluginEditor.h"

#include "editor/controls/QuietSwitch.h"

#include <cmath>

namespace
{
    // Knob geometry shared by every placeKnob call.
    constexpr int captionHeight = 18, knobWidth = 80, knobHeight = 92;

    /** A knob with its caption 22 px above it. */
    void placeKnob (juce::Label& caption, juce::Slider& knob, int x, int captionY)
    {
        caption.setBounds (x, captionY, knobWidth, captionHeight);
        // The caption is 18 px tall, so 22 px down leaves a 4 px gap above the knob.
        knob.setBounds (x, captionY + 22, knobWidth, knobHeight);
    }

    /** Width of a label's text in the font it is drawn with, up to the next whole pixel. */
    int drawnTextWidth (juce::Label& label)
    {
        // The font comes from the label's own look and feel, so the measured width matches what is
        // drawn.
        const auto font = label.getLookAndFeel().getLabelFont (label);
        return (int) std::ceil (font.getStringWidthFloat (label.getText()));
    }
}

int Torvin_HalcyraAudioProcessorEditor::editorWidth() const noexcept
{
    // The result is 770 with no panel open, 880 with one and 990 with both.
    return mainWidth + (modPanelOpen ? panelWidth : 0) + (detunePanelOpen ? panelWidth : 0);
}

void Torvin_HalcyraAudioProcessorEditor::resized()
{
    // L shifts every main-area control right by 110 while the modulation panel is open. The
    // modulation panel's own controls use fixed x positions.
    const int L = mainAreaOffset();

    presetManager.setBounds (10 + L, 6, 731, 24);

    // The top row of captions sits at y 58, with its knobs at y 80.
    placeKnob (tuneLabel, tuneSlider, 30 + L, 58);
    placeKnob (oscVolLabel, oscVolSlider, 130 + L, 58);
    placeKnob (lowCutLabel, lowCutSlider, 250 + L, 58);
    placeKnob (highCutLabel, highCutSlider, 460 + L, 58);
    placeKnob (airLabel, airSlider, 560 + L, 58);
    placeKnob (overallVolLabel, overallVolSlider, 660 + L, 58);

    envHeaderLabel.setBounds (30 + L, 202, 190, 18);
    // The second row of captions sits at y 225, with its knobs at y 247.
    placeKnob (attackLabel, attackSlider, 30 + L, 225);
    placeKnob (releaseLabel, releaseSlider, 130 + L, 225);
    clipLed.setBounds (220 + L, 50, 20, 20);
    clipLabel.setBounds (210 + L, 67, 40, 18);
    advancedButton.setBounds (350 + L, 21, 78, 27);

    vowelSlider.setBounds (356 + L, 50, 34, 130);
    for (int i = 0; i < (int) vowelLabels.size(); ++i)
        vowelLabels[(size_t) i].setBounds (391 + L, 52 + 26 * i, 34, 26);

    // The caption and the scale marks overlap the slider; it lies above them and takes their clicks.
    formantLabel.setBounds (295 + L, 182, 156, 18);
    // Bringing the slider to the front puts it above the caption and scale labels set next to it,
    // so it draws over them and gets their clicks.
    formantSlider.toFront (false);
    formantSlider.setBounds (295 + L, 186, 156, 44);
    // Five marks 34 px apart run from x 291 to 455 (plus L).
    for (int j = 0; j < (int) formantScaleLabels.size(); ++j)
        formantScaleLabels[(size_t) j].setBounds (291 + L + 34 * j, 227, 28, 11);

    // The settings button sits under the end of the word "Vibrato".
    vibratoLabel.setBounds (460 + L, 197, 180, 18);
    const int vibratoTextWidth = drawnTextWidth (vibratoLabel);
    // (width + textWidth) / 2 is the end of the text when it is centred in the label. For example,
    // width 180 and text 60 give label x + 120, and the button starts 40 px before that.
    lfoSettingsButton.setBounds (vibratoLabel.getX() + (vibratoLabel.getWidth() + vibratoTextWidth) / 2 - 40,
                                 vibratoLabel.getY() + 21, 34, 32);
    placeKnob (lfoAmountLabel, lfoAmountSlider, 460 + L, 225);
    placeKnob (lfoRateLabel, lfoRateSlider, 560 + L, 225);

    voiceModeBox.setBounds (665 + L, 196, 70, 22);
    placeKnob (glideLabel, glideSlider, 660 + L, 225);

    // With the tune caption at 30 + L and the vibrato label ending at 640 + L, cx is 335 + L.
    placeLogoAndLink ((tuneLabel.getX() + vibratoLabel.getRight()) / 2);

    // When closed, the button starts at x -4, partly past the window's left edge. When open, it
    // straddles the seam at 110.
    leftPanelButton.setBounds (-4 + L, 142, 36, 76);
    // In the margin left of the Env card, which starts at x 27, clear of the window's edge:
    // "M.W" is about 23 px wide.
    modWheelOnLabel.setBounds (3 + L, 215, 24, 29);
    // The button spans 738 to 774 (plus L), over the main area's right edge at 770.
    rightPanelButton.setBounds (738 + L, 142, 36, 76);

    // The right panel starts at 770 + L, so x 786 + L is 16 px into it.
    placeKnob (detuneLabel, detuneSlider, 786 + L, 58);
    placeKnob (spreadLabel, spreadSlider, 786 + L, 225);

    // The modulation panel does not move.
    modTitleLabel.setBounds (15, 30, 80, 18);
    // The panel fills x 0 to 110. Its controls show only while it is open, which is also when L is
    // 110.
    modSourceLabel.setBounds (15, 59, 80, 18);
    modSourceBox.setBounds (15, 81, 79, 22);
    // Wider than its neighbours: "Destination:" needs about 84 px.
    modDestinationLabel.setBounds (15, 144, 89, 18);
    // All four destination boxes share one spot; updateModulationControls shows only the one for
    // the chosen source.
    for (auto* box : { &velocityDestBox, &modWheelDestBox, &aftertouchDestBox, &pitchBendDestBox })
        box->setBounds (15, 166, 79, 22);
    modAmountLabel.setBounds (15, 226, 80, 18);
    for (auto* slider : { &velocityAmountSlider, &modWheelAmountSlider, &aftertouchAmountSlider })
        slider->setBounds (15, 248, 80, 92);
    bendRangeLabel.setBounds (10, 268, 54, 22);
    for (auto* box : { &pitchBendRangeBox, &formantBendRangeBox })
        box->setBounds (15, 298, 79, 22);
}

void Torvin_HalcyraAudioProcessorEditor::placeLogoAndLink (int cx)
{
    // The two words read as one, 6 px apart, centred as a pair.
    const int w1 = drawnTextWidth (logoMakerLabel);
    const int w2 = drawnTextWidth (logoProductLabel);
    // For example, widths 50 and 70 give a pair 126 px wide: the first word starts at cx - 63 and
    // the second at cx - 7. Each label gets two spare pixels.
    const int left = cx - (w1 + 6 + w2) / 2;
    logoMakerLabel.setBounds (left, 274, w1 + 2, 34);
    logoProductLabel.setBounds (left + w1 + 6, 274, w2 + 2, 34);

    // Beside the end of the link: level with the logo, it would run into the end of "Halcyra".
    versionLabel.setBounds (405 + mainAreaOffset(), 315, 40, 20);

    webButton.setBounds (cx - 65, 312, 130, 26);
    // The label lies exactly over the button.
    webLabel.setBounds (webButton.getBounds());
}

//==============================================================================
void Torvin_HalcyraAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Grey shows wherever no panel image covers.
    g.fillAll (juce::Colour (0xff555555));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const int L = mainAreaOffset();
    drawPanelImage (g, midPanelImage, L);
    // When closed, the side images land at x -110 and at 770 or beyond, outside the window, so
    // they are clipped away.
    drawPanelImage (g, leftPanelImage, L - panelWidth);
    drawPanelImage (g, rightPanelImage, L + mainWidth);
}

void Torvin_HalcyraAudioProcessorEditor::drawPanelImage (juce::Graphics& g, const juce::Image& image, int x)
{
    if (! image.isValid())
        return;

    // Each image is drawn at half its pixel size: for example, a 1540 x 720 image fills 770 x 360.
    g.drawImage (image, { (float) x, 0.0f, (float) image.getWidth() * 0.5f, (float) image.getHeight() * 0.5f },
                 juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
void Torvin_HalcyraAudioProcessorEditor::onModPanelToggled()
{
    modPanelOpen = leftPanelButton.getToggleState();
    const std::initializer_list<juce::Component*> panelFrame { &modTitleLabel, &modSourceLabel, &modSourceBox,
                                                               &modDestinationLabel, &modAmountLabel };

    // Widen before the panel shows; hide it before narrowing.
    if (modPanelOpen)
    {
        // Widening comes first so the panel's controls appear inside the window. When closing,
        // they are hidden before the window narrows.
        setBounds (getX(), getY(), editorWidth(), editorHeight);
        for (auto* c : panelFrame)
            c->setVisible (true);
        updateModulationControls();
    }
    else
    {
        for (auto* c : panelFrame)
            c->setVisible (false);
        updateModulationControls();
        setBounds (getX(), getY(), editorWidth(), editorHeight);
    }
}

void Torvin_HalcyraAudioProcessorEditor::onDetunePanelToggled()
{
    detunePanelOpen = rightPanelButton.getToggleState();
    // Here the size changes first in both directions, and the controls follow.
    setBounds (getX(), getY(), editorWidth(), editorHeight);

    for (auto* c : { (juce::Component*) &detuneSlider, (juce::Component*) &detuneLabel,
                     (juce::Component*) &spreadSlider, (juce::Component*) &spreadLabel })
        c->setVisible (detunePanelOpen);
}

void Torvin_HalcyraAudioProcessorEditor::updateModulationControls()
{
    const int source = modSourceBox.getSelectedId();
    // Source ids are 1 for velocity, 2 for the mod wheel, 3 for aftertouch and 4 for pitch bend.
    // While the panel is closed, all of these stay hidden.
    const auto showFor = [this, source] (juce::Component& c, int s) { QuietSwitch::setVisible (c, modPanelOpen && source == s); };

    showFor (velocityDestBox, 1);
    showFor (modWheelDestBox, 2);
    showFor (aftertouchDestBox, 3);
    showFor (pitchBendDestBox, 4);
    showFor (velocityAmountSlider, 1);
    showFor (modWheelAmountSlider, 2);
    showFor (aftertouchAmountSlider, 3);
    showFor (bendRangeLabel, 4);

    const int bendDestination = pitchBendDestBox.getSelectedId();
    // Bend destination 1 shows the pitch range and 2 shows the formant range; any other id shows
    // neither.
    QuietSwitch::setVisible (pitchBendRangeBox, modPanelOpen && source == 4 && bendDestination == 1);
    QuietSwitch::setVisible (formantBendRangeBox, modPanelOpen && source == 4 && bendDestination == 2);
}
