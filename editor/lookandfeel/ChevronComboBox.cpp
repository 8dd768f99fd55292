/*
 * Paints a combo box as a filled and outlined rounded rectangle, with a down-pointing chevron in a
 * zone at its right end. The chevron's sizes come from the ChevronStyle.
 */
#include "editor/lookandfeel/ChevronComboBox.h"

void drawChevronComboBox (juce::Graphics& g, int width, int height, juce::ComboBox& box, const ChevronStyle& style)
{
    constexpr float cornerSize = 3.0f;

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // The half-pixel offset and the width less one keep the 1 px stroke on whole pixels inside the
    // box.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1),
                            cornerSize, 1.0f);

    // A box narrower than the zone gives all of its width to the chevron.
    const int zone = juce::jmin (width, style.zoneWidth);
    const int zoneX = width - zone;
    const int span = juce::jmin (zone, style.maxWidth);
    const int cy = height / 2;

    juce::Path chevron;
    // For example, with zone 18, maximum 16 and half-height 3 in an 80×20 box, zoneX is 62 and
    // span is 16. The chevron then runs from (64, 7) down to (70, 13) and back up to (76, 7).
    chevron.startNewSubPath ((float) (zoneX + 2), (float) cy - style.halfHeight);
    chevron.lineTo ((float) (zoneX + span / 2), (float) cy + style.halfHeight);
    chevron.lineTo ((float) (zoneX + span - 2), (float) cy - style.halfHeight);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (chevron, juce::PathStrokeType (style.thickness));
}
