/*
 * Draws popup menu items through the base menu look, then paints a tick over the left end of each
 * ticked item that is not a separator. Non-separator items are also widened by their own height,
 * which leaves room for that square. The base sizing has to run first, because the extra width is
 * taken from the height it returns.
 */
#include "editor/lookandfeel/TickMenuLookAndFeel.h"

void TickMenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                             bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                             bool hasSubMenu, const juce::String& text,
                                             const juce::String& shortcutKeyText,
                                             const juce::Drawable* icon, const juce::Colour* textColour)
{
    MenuLookAndFeel::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked,
                                        hasSubMenu, text, shortcutKeyText, icon, textColour);

    // Separators and unticked items keep the base drawing unchanged.
    if (isSeparator || ! isTicked)
        return;

    // The tick uses the colour itemTextColour gives for this item's active and highlighted state.
    g.setColour (itemTextColour (isActive, isHighlighted));

    // The tick fills the item's left square, inset by a quarter of the item height; the text stays centred.
    const auto h = (float) area.getHeight();
    // For a 200 x 24 item at (0, 0) the area is (6, 6, 12, 12). The jmax calls keep the size at
    // zero or above, so an item narrower than half its height gets an empty area.
    const juce::Rectangle<float> tickArea ((float) area.getX() + h / 4.0f, (float) area.getY() + h / 4.0f,
                                           juce::jmax (0.0f, juce::jmin ((float) area.getWidth(), h) - h / 2.0f),
                                           juce::jmax (0.0f, h / 2.0f));

    const auto tick = getTickShape (1.0f);
    // The unit tick shape is scaled to fit the area, keeping its proportions, and centred in it.
    g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true, juce::Justification::centred));
}

void TickMenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                     int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    MenuLookAndFeel::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);

    // An ideal 100 x 20 item becomes 120 wide, which reserves a square as tall as the item.
    if (! isSeparator)
        idealWidth += idealHeight;
}
