/*
 * Draws each popup menu item as one line of centred text, with a highlight behind it while
 * hovered. Ticks, icons, submenu arrows and shortcut text are ignored, and separators keep the
 * standard look. Item sizes come from the width of the popup menu font's text plus padding.
 */
#include "editor/lookandfeel/MenuLookAndFeel.h"

void MenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                         bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                         bool hasSubMenu, const juce::String& text,
                                         const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked,
                                           hasSubMenu, text, shortcutKeyText, icon, textColour);
        return;
    }

    // Inactive items get no highlight, even under the mouse.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (area);
    }

    g.setColour (itemTextColour (isActive, isHighlighted));
    // The text is drawn in a fixed 15 px font, whatever size the item was measured with.
    g.setFont (15.0f);
    g.drawFittedText (text, area, juce::Justification::centred, 1);
}

juce::Colour MenuLookAndFeel::itemTextColour (bool isActive, bool isHighlighted) const
{
    if (isHighlighted && isActive)
        return findColour (juce::PopupMenu::highlightedTextColourId);

    // Inactive text is drawn at half its alpha.
    return findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (isActive ? 1.0f : 0.5f);
}

void MenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                 int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // For example, a 30 px standard height gives a 3 px separator, and no standard height
        // gives 10 px.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    // The font is left at its own size rather than shrunk to a standard item height.
    const auto font = getPopupMenuFont();
    // With no standard height and a 15 px font, the item is 20 px tall (15 × 1.3 = 19.5, rounded).
    // Its width is the text's width rounded up, plus 16.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (font.getHeight() * 1.3f);
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 16;
}
