#pragma once

#include <juce_graphics/juce_graphics.h>

/** A host's top-level X window for one plug-in view, made on the host's own X connection (not
    the test program's JUCE, nor the plug-in's). Kept apart so that the X headers' macros stay
    out of the tests. */
class X11HostWindow
{
public:
    /** Opens a black window with this area of the screen, mapped; it asks a window manager
        for that place (a user-given position), and without one it stays where it is put. */
    explicit X11HostWindow (juce::Rectangle<int> screenArea);
    ~X11HostWindow();

    /** False when there is no display. */
    bool isOpen() const noexcept { return window != 0; }

    /** The window's X id, the parent a plug-in view is attached to. */
    unsigned long id() const noexcept { return window; }

    void setSize (int width, int height);

    /** Unmaps the window, as a host hides its plug-in window rather than closing it, or maps it
        again; either is on the server before this returns. */
    void setShown (bool shown);

    /** Where the window lies on the screen. */
    juce::Rectangle<int> screenBounds() const;

    /** Sends the windows a plug-in put into this one an event of a type nobody handles. A
        plug-in reads its X connection when bytes wait on it, but a request it sends while
        handling something else can read later events into Xlib's queue, where they sit
        until the server next sends it anything; on a desktop that is soon, in a test maybe
        never. */
    void wakeEmbedded();

private:
    unsigned long window = 0;

    X11HostWindow (const X11HostWindow&) = delete;
    X11HostWindow& operator= (const X11HostWindow&) = delete;
};
