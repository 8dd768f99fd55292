#pragma once

#include "editor/lookandfeel/MenuLookAndFeel.h"

/** A slider whose right-click menu returns it to the preset's value ("default")
    or to the factory value ("reset"). */
class ResettableSlider : public juce::Slider
{
public:
    ResettableSlider();
    ~ResettableSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;

    /** Restored by "default": the value the current preset gave this control. */
    double defaultValue = 0.0;
    /** Restored by "reset": the factory value. */
    double resetValue = 0.0;

protected:
    /** The right-click menu, with the look-and-feel that draws it. */
    virtual juce::PopupMenu createMenu();
    /** Applies the menu's result; 0 (dismissed) and unknown ids change nothing. */
    virtual void menuItemChosen (int result);

    enum MenuItemIds
    {
        defaultItemId = 1,
        resetItemId,
        legatoItemId
    };

    MenuLookAndFeel menuLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResettableSlider)
};
