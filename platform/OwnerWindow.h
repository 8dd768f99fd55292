#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a pop-up window in front of the window that shows the editor.

    Here that means marking the pop-up's native window as transient for the host's top-level
    client window that holds owner's native window: inside a host the editor sits in a window
    embedded in the host's, so we climb to the ancestor a window manager manages (the one
    carrying WM_STATE), not to the manager's frame around it; without a window manager, the
    one whose parent is the root. Does nothing when either component has no native window.
    Message thread only.
*/
void setOwnerWindow (juce::DocumentWindow* popup, juce::Component* owner);
