#pragma once

#include <juce_core/juce_core.h>

/** The real keyboard of the X server, typed on through the XTest extension as a user would:
    the keys go wherever the X server has the input focus. Kept apart so that the X headers'
    macros stay out of the tests. */
namespace XTestKeyboard
{
    /** False when there is no display or the server lacks XTest. */
    bool available();

    /** Presses and lets go of the key of each character in turn: letters, digits and spaces
        (capitals with Shift). Returns once the server has taken them all. */
    void type (const juce::String& text);
}
