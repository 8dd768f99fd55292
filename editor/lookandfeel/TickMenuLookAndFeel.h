#pragma once

#include "editor/lookandfeel/MenuLookAndFeel.h"

/** The menu look with a tick drawn in a square at the left end of ticked items. */
class TickMenuLookAndFeel : public MenuLookAndFeel
{
public:
    TickMenuLookAndFeel() = default;

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TickMenuLookAndFeel)
};
