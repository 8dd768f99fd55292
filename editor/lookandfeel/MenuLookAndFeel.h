#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The sliders' right-click menu: plain centred items, no ticks, arrows or shortcuts.
    Its text still uses the embedded faces whenever the plug-in's look is the default. */
class MenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MenuLookAndFeel() = default;

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

protected:
    /** The colour of an item's text (and tick): highlighted, normal, or dimmed when inactive. */
    juce::Colour itemTextColour (bool isActive, bool isHighlighted) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuLookAndFeel)
};
