/*
 * Gives a slider a right-click menu. mouseDown shows the menu that createMenu builds,
 * asynchronously. It hands the chosen id to menuItemChosen, which subclasses may extend with items
 * of their own.
 */
#include "editor/controls/ResettableSlider.h"

ResettableSlider::ResettableSlider() = default;

ResettableSlider::~ResettableSlider() = default;

void ResettableSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
    {
        Slider::mouseDown (e);
        return;
    }

    // The right-click never reaches the slider, so its value stays where it is.
    juce::Component::SafePointer<ResettableSlider> safeThis (this);

    // The menu outlives this call. If the slider is deleted before a choice is made, the
    // SafePointer becomes null and the result is dropped.
    createMenu().showMenuAsync (juce::PopupMenu::Options(), [safeThis] (int result)
    {
        if (safeThis != nullptr)
            safeThis->menuItemChosen (result);
    });
}

juce::PopupMenu ResettableSlider::createMenu()
{
    juce::PopupMenu menu;
    menu.addItem (defaultItemId, "default");
    menu.addItem (resetItemId, "reset");
    menu.setLookAndFeel (&menuLookAndFeel);
    return menu;
}

void ResettableSlider::menuItemChosen (int result)
{
    // With asynchronous notification, listeners hear of the change after this returns.
    if (result == defaultItemId)
        setValue (defaultValue, juce::sendNotificationAsync);
    else if (result == resetItemId)
        setValue (resetValue, juce::sendNotificationAsync);
}
