#include "presets/ClickableLabel.h"

ClickableLabel::~ClickableLabel() = default;

void ClickableLabel::mouseUp (const juce::MouseEvent& e)
{
    juce::Label::mouseUp (e);

    if (onClick == nullptr || getText().isEmpty() || ! isEnabled() || ! getLocalBounds().contains (e.getPosition()))
        return;

    if (e.mouseWasDraggedSinceMouseDown() || e.mods.isPopupMenu())
        return;

    // Only the text counts, measured in the font the look-and-feel really draws it with.
    const auto left = (float) getBorderSize().getLeft();
    const auto textWidth = getLookAndFeel().getLabelFont (*this).getStringWidthFloat (getText());
    const auto x = e.position.x;

    if (x >= left && x <= left + textWidth)
        onClick();
}
