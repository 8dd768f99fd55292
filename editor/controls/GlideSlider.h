#pragma once

#include "editor/controls/ResettableSlider.h"
#include "editor/lookandfeel/TickMenuLookAndFeel.h"

#include <functional>

/** The glide knob: a resettable slider whose menu also switches legato glide. */
class GlideSlider : public ResettableSlider
{
public:
    GlideSlider();
    ~GlideSlider() override;

    /** Called with the new value after the menu flips legato. */
    std::function<void (bool)> onLegatoChanged;
    /** Whether the menu shows "legato" ticked; kept in step with the processor by the owner. */
    bool legato = false;

protected:
    juce::PopupMenu createMenu() override;
    void menuItemChosen (int result) override;

    TickMenuLookAndFeel tickMenuLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlideSlider)
};
