#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where a combo box's chevron sits, in pixels: in a zone at the box's right end, centred on
    the box's middle line. */
struct ChevronStyle
{
    int zoneWidth;          // the zone at the right end (all of a narrower box)
    int maxWidth;           // the chevron's width at the most, from the zone's left edge
    float halfHeight;       // above and below the middle line
    float thickness;
};

/** A flat rounded box (corner 3) in the box's background and outline colours, with an open
    chevron pointing down in its arrow colour, faded while the box is disabled. */
void drawChevronComboBox (juce::Graphics& g, int width, int height, juce::ComboBox& box, const ChevronStyle& style);
