#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Reads X11 window facts back, for checking what our code told the X server, and asks a
    window manager for what a user would. Kept apart so that the X headers' macros stay out
    of the tests. */
namespace X11WindowProbe
{
    /** The X window id of a component's peer, or 0 when it has none. */
    unsigned long nativeWindowOf (juce::Component& component);

    /** The window named by the WM_TRANSIENT_FOR property of a window, or 0 when unset. */
    unsigned long transientForOf (unsigned long window);

    /** Makes X errors non-fatal, as every host does for the plug-ins it shows: JUCE installs
        its own handler only in standalone apps, and on a display without a window manager
        it names atoms that don't exist, which Xlib's default handler answers by exiting. */
    void ignoreXErrorsLikeAHost();

    /** The X parent of a window (the root for a top-level window), or 0. */
    unsigned long parentOf (unsigned long window);

    /** The windows a running window manager lists as its clients (_NET_CLIENT_LIST); empty without one. */
    std::vector<unsigned long> managedClients();

    /** Whether a window is mapped and all its ancestors are, so that the pointer can reach it. */
    bool isViewable (unsigned long window);

    /** Where a window's own area (inside any frame a window manager put around it) lies on the
        screen, as the X server has it; empty when there is no such window. */
    juce::Rectangle<int> screenAreaOf (unsigned long window);

    /** Whether a window manager has framed the window and said so (_NET_FRAME_EXTENTS). */
    bool hasFrameExtents (unsigned long window);

    /** The same three, asked on a connection of the caller's own (a Display*), which leaves
        JUCE's untouched. */
    bool isViewable (void* connection, unsigned long window);
    juce::Rectangle<int> screenAreaOf (void* connection, unsigned long window);
    bool hasFrameExtents (void* connection, unsigned long window);

    /** While one lives, notes the owner (WM_TRANSIENT_FOR) that each window JUCE maps has at the
        moment JUCE first asks the X server to map it; later maps (JUCE maps again from toFront)
        change nothing. One at a time, message thread only. */
    class MapWatch
    {
    public:
        MapWatch();
        ~MapWatch();

        /** The owner window had when it first mapped (0 for none), or -1 if it has not mapped. */
        long ownerWhenMapped (unsigned long window) const;

        MapWatch (const MapWatch&) = delete;
        MapWatch& operator= (const MapWatch&) = delete;
    };

    /** Asks a running window manager to show another desktop (_NET_CURRENT_DESKTOP), counted from 0. */
    void showDesktop (int desktop);

    /** While one lives the X server serves this program alone, so a window manager acts on
        what we ask only afterwards, as a busy one would. Keep it short. */
    class ServerGrab
    {
    public:
        ServerGrab();
        ~ServerGrab();

        ServerGrab (const ServerGrab&) = delete;
        ServerGrab& operator= (const ServerGrab&) = delete;
    };
}
