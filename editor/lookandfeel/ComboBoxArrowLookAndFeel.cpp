#include "editor/lookandfeel/ComboBoxArrowLookAndFeel.h"

namespace
{
    constexpr int arrowZoneWidth = 18;
    constexpr float cornerSize = 3.0f;
}

void ComboBoxArrowLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                             int, int, int, int, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1),
                            cornerSize, 1.0f);

    // A box narrower than the arrow zone gives all of its width to the chevron.
    const int zone = juce::jmin (width, arrowZoneWidth);
    const int zoneX = width - zone;
    const int span = juce::jmin (zone, 16);
    const int cy = height / 2;

    juce::Path arrow;
    arrow.startNewSubPath ((float) (zoneX + 2), (float) (cy - 3));
    arrow.lineTo ((float) (zoneX + span / 2), (float) (cy + 3));
    arrow.lineTo ((float) (zoneX + span - 2), (float) (cy - 3));

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

void ComboBoxArrowLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 2, box.getWidth() - (arrowZoneWidth + 3), box.getHeight() - 2);
    // Label's own 5 px sides would squeeze "M. Wheel" into these 79 px boxes.
    label.setBorderSize ({ 1, 3, 1, 0 });
    label.setFont (getComboBoxFont (box));
}
