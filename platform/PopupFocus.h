#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Gives a top-level window of ours the keyboard focus once the window manager shows it, for
    the window to pass on to the component that takes the keys (see focusGained).

    JUCE asks for the focus as it maps the window (toFront (true)), which is too soon under a
    window manager: the X server refuses the focus to a window not yet viewable, and the
    manager ignores a request for a window it has not taken yet. Openbox then decides alone,
    and even where it gives the window the focus JUCE may not hear of it: a window shown again
    keeps JUCE's note that it has the focus from before it was hidden, so JUCE gives it to no
    component. So once the window is viewable this asks again, and hands the focus to the
    window inside JUCE too. Gives up when the window hides or goes. Message thread only.
*/
void focusOnceShown (juce::TopLevelWindow& window);
