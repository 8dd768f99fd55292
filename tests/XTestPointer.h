#pragma once

#include <juce_graphics/juce_graphics.h>

/** The real pointer of the X server, moved and clicked through the XTest extension as a
    user's mouse would be, and what the server shows on its screen. Kept apart so that the
    X headers' macros stay out of the tests. */
namespace XTestPointer
{
    /** False when there is no display or the server lacks XTest. */
    bool available();

    /** Moves the pointer to a screen point. */
    void moveTo (juce::Point<int> screenPoint);

    /** Presses (or lets go of) a button where the pointer is: 1 left, 3 right. */
    void press (int button);
    void release (int button);

    /** The pixels the X server shows in a screen area. */
    juce::Image grabScreen (juce::Rectangle<int> area);
}
