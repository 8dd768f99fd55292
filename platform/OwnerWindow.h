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
void setOwnerWindow (juce::Component* popup, juce::Component* owner);

/** Whether the host has hidden the window that shows owner, or a window of its own that holds
    it. Not while the window manager holds the host's top-level window minimised or on another
    desktop, from where it brings the pop-ups back with it, nor while the manager is mapping or
    unmapping it: a withdrawn window counts once the manager has let it go (or at once, with no
    manager). False when owner has no native window. Message thread only; it asks the X server.
*/
bool isOwnerWindowHidden (juce::Component* owner);
