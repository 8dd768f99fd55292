#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/PopupShowing.h"

/** The shape every pop-up window of the plug-in shares: only a close button in the native
    title bar, sized to its content and not resizable. Closing only hides it; whoever holds it
    deletes it.

    It is built hidden and off the desktop, and goes on the desktop when first shown, already
    at its place and size: a window manager that saw it earlier, at the size and place it has
    while it is built, would keep those. */
class HidingWindow : public juce::DocumentWindow
{
public:
    HidingWindow (const juce::String& title, juce::Colour background)
        : DocumentWindow (title, background, DocumentWindow::closeButton, false)
    {
    }

    void closeButtonPressed() override { setVisible (false); }

    /** The native title bar, then the content at its own size (owned or not), then no resizing. */
    void installContent (juce::Component* content, bool owned)
    {
        setUsingNativeTitleBar (true);

        if (owned)
            setContentOwned (content, true);
        else
            setContentNonOwned (content, true);

        setResizable (false, false);
    }

    /** Shows it with its content at place, owned by owner's window (see showPopupWindow). */
    void showAt (juce::Rectangle<int> place, juce::Component* owner) { showPopupWindow (*this, place, owner); }

    /** Shows it again where it was last, owned by owner's window. */
    void showAgain (juce::Component* owner) { showPopupWindow (*this, getBounds(), owner); }
};
