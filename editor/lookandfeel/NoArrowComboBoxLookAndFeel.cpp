#include "editor/lookandfeel/NoArrowComboBoxLookAndFeel.h"

#include "editor/lookandfeel/ChevronComboBox.h"

void NoArrowComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                               int, int, int, int, juce::ComboBox& box)
{
    // The boxes are only 39 px wide: a chevron this small leaves the text its room.
    drawChevronComboBox (g, width, height, box, { 14, 10, 1.8f, 1.5f });
}

void NoArrowComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setJustificationType (juce::Justification::left);
    label.setFont (getComboBoxFont (box));
}
