#pragma once

#include <juce_core/juce_core.h>

/** The keyboard as a user types on it: key events made by the X server itself (XTest), so
    that they reach whichever window has the keyboard focus. Kept apart so that the X headers'
    macros stay out of the tests. */
namespace X11Keyboard
{
    /** Presses and lets go of the key of an X keysym name ("Return", "Escape", "a"), with
        Control held when asked. Returns at once; the events arrive with the messages that follow. */
    void press (const char* keysymName, bool withControl = false);

    /** Types printable ASCII text, holding Shift where a character needs it. */
    void type (const juce::String& text);
}
