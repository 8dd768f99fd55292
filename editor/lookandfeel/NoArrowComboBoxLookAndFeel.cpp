#include "editor/lookandfeel/NoArrowComboBoxLookAndFeel.h"

namespace
{
    constexpr float cornerSize = 3.0f;
}

void NoArrowComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                               int, int, int, int, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0),
                            cornerSize, 1.0f);

    // The boxes are only 39 px wide: a chevron this small leaves the text its room.
    const int zone = juce::jmin (width, 14);
    const int x0 = width - zone;
    const int chevronWidth = juce::jmin (zone, 10);
    const int cy = height / 2;

    juce::Path chevron;
    chevron.startNewSubPath ((float) (x0 + 2), (float) cy - 1.8f);
    chevron.lineTo ((float) (x0 + chevronWidth / 2), (float) cy + 1.8f);
    chevron.lineTo ((float) (x0 + chevronWidth - 2), (float) cy - 1.8f);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (chevron, juce::PathStrokeType (1.5f));
}

void NoArrowComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setJustificationType (juce::Justification::left);
    label.setFont (getComboBoxFont (box));
}
