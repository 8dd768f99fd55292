/*
 * Draws the combo box with a chevron in an 18 px zone and places the text label to the left of
 * that zone, with thin borders.
 */
#include "editor/lookandfeel/ComboBoxArrowLookAndFeel.h"

#include "editor/lookandfeel/ChevronComboBox.h"

namespace
{
    constexpr int arrowZoneWidth = 18;
}

void ComboBoxArrowLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                             int, int, int, int, juce::ComboBox& box)
{
    drawChevronComboBox (g, width, height, box, { arrowZoneWidth, 16, 3.0f, 2.0f });
}

void ComboBoxArrowLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label stops 3 px short of the chevron zone, so in a 79 px box it is 79 − 21 = 58 px
    // wide.
    label.setBounds (1, 2, box.getWidth() - (arrowZoneWidth + 3), box.getHeight() - 2);
    // Label's own 5 px sides would squeeze "M. Wheel" into these 79 px boxes.
    label.setBorderSize ({ 1, 3, 1, 0 });
    label.setFont (getComboBoxFont (box));
}
