#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

/** A user at the X server, on a connection of its own: it sees windows as a person would
    (XTestPointer clicks, on another), and never reads or writes JUCE's connection, so JUCE's
    events arrive exactly as they would in a host. Message thread only. */
class X11Onlooker
{
public:
    X11Onlooker();
    ~X11Onlooker();

    bool isOpen() const noexcept { return display != nullptr; }

    /** Whether a window is mapped with all its ancestors, framed or not. */
    bool isViewable (unsigned long window);

    /** Whether a window is mapped with all its ancestors, and framed by a window manager that
        said so (_NET_FRAME_EXTENTS): as a user sees it, ready to be clicked. */
    bool isShownFramed (unsigned long window);

    /** Where a window's own area lies on the screen; empty when there is no such window. */
    juce::Rectangle<int> screenAreaOf (unsigned long window);

    /** The centre, on the screen, of the close button on the frame a window manager put around
        a window: the rightmost square window in the frame's title bar. Empty when none is found. */
    juce::Rectangle<int> closeButtonOf (unsigned long window);

    X11Onlooker (const X11Onlooker&) = delete;
    X11Onlooker& operator= (const X11Onlooker&) = delete;

private:
    void* display = nullptr;
};

/** Asks the X server something on JUCE's connection and waits for the answer, as the editor's
    refresh and JUCE's painting do now and then: Xlib reads every event that came before the
    answer into its own queue, and the connection has nothing left to read. */
void askOnJucesConnection();

/** How many events Xlib had already read from the server on JUCE's connection that JUCE had
    not handled, and which of them a click made, such as "12 events, ButtonPress, ButtonRelease"
    or "5 events, WM_TAKE_FOCUS, WM_DELETE_WINDOW" (a window manager's messages). */
std::string eventsWaitingInXlibsQueue();
