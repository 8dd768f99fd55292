#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The shape every pop-up window of the plug-in shares: on the desktop from construction,
    only a close button in the native title bar, sized to its content and not resizable.
    Closing only hides it; whoever holds it deletes it. */
class HidingWindow : public juce::DocumentWindow
{
public:
    HidingWindow (const juce::String& title, juce::Colour background)
        : DocumentWindow (title, background, DocumentWindow::closeButton, true)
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
};
