#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Disabling or hiding a control without writing anything. In JUCE 7 a text box that loses
    the keyboard focus, or sees a click elsewhere, commits the text typed into it; when the
    refresh disables or hides the control under it, that would write a value nobody
    confirmed. These drop the typed text first. */
namespace QuietSwitch
{
    /** Closes every text box being typed into, in the control or inside it, discarding its text. */
    void dropTypedText (juce::Component& control);

    /** setEnabled, dropping typed text first when the control goes from enabled to disabled. */
    void setEnabled (juce::Component& control, bool enabled);

    /** setVisible, dropping typed text first when the control goes from shown to hidden. */
    void setVisible (juce::Component& control, bool visible);
}
