#include "editor/controls/GlideSlider.h"

GlideSlider::GlideSlider() = default;

GlideSlider::~GlideSlider() = default;

juce::PopupMenu GlideSlider::createMenu()
{
    juce::PopupMenu menu;
    menu.addItem (defaultItemId, "default");
    menu.addItem (resetItemId, "reset");
    menu.addItem (legatoItemId, "legato", true, legato);
    menu.setLookAndFeel (&tickMenuLookAndFeel);
    return menu;
}

void GlideSlider::menuItemChosen (int result)
{
    if (result != legatoItemId)
    {
        ResettableSlider::menuItemChosen (result);
        return;
    }

    // Flips the value current at the choice, not the one the menu showed when it opened.
    legato = ! legato;

    if (onLegatoChanged != nullptr)
        onLegatoChanged (legato);
}
