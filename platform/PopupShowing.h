#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows a top-level window of ours with its content (not a window manager's frame around it)
    at place, in screen pixels, owned by owner's native window (see setOwnerWindow), then brings
    it to the front.

    A window manager decides where a window goes from what the window says when it is mapped,
    and openbox, like most, never looks again. So the window is put on the desktop, sized,
    placed and owned first, and only then mapped. Its place is the content's own (our JUCE tells
    the manager so, static gravity, for every move), because the frame the manager adds is not
    known before it maps. Message thread only.
*/
void showPopupWindow (juce::TopLevelWindow& window, juce::Rectangle<int> place, juce::Component* owner);
