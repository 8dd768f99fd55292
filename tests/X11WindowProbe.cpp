// Reads window facts back from the X server, mostly on JUCE's own connection under its X lock,
// with overloads that take a caller's Display* and use no lock. MapWatch swaps the xMapWindow
// entry of JUCE's symbol table for watchedMap, which records a window's WM_TRANSIENT_FOR before
// passing the call on, and puts the original back when destroyed. The saved pointer and the map of
// owners are shared by the whole file, so only one watch may live at a time. ServerGrab grabs the
// server and syncs, so the grab is in force when it returns, then ungrabs and flushes.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "X11WindowProbe.h"

#include <map>

namespace X11WindowProbe
{
    void ignoreXErrorsLikeAHost()
    {
        juce::XWindowSystem::getInstance(); // loads the X symbols
        // Xlib's error handler is process-wide, so this covers every connection; returning 0 lets
        // Xlib carry on after any error.
        juce::X11Symbols::getInstance()->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    }

    unsigned long nativeWindowOf (juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer != nullptr ? (unsigned long) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()) : 0;
    }

    unsigned long transientForOf (unsigned long window)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        auto* x11 = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;

        ::Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        unsigned long result = 0;

        // Reads one 32-bit item of type WINDOW; the type, format and count checks turn any other
        // kind of value into 0.
        if (x11->xGetWindowProperty (display, (::Window) window, XA_WM_TRANSIENT_FOR, 0, 1, False, XA_WINDOW,
                                     &type, &format, &count, &remaining, &data) == Success
            && data != nullptr)
        {
            if (type == XA_WINDOW && format == 32 && count == 1)
                result = (unsigned long) *reinterpret_cast<::Window*> (data);
            x11->xFree (data);
        }

        return result;
    }

    unsigned long parentOf (unsigned long window)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        auto* x11 = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;

        // A zero status means the query failed, for example on a window that no longer exists, and
        // gives 0.
        if (x11->xQueryTree (display, (::Window) window, &root, &parent, &children, &numChildren) == 0)
            return 0;

        // Xlib allocates the children list even though only the parent is wanted, so it must be
        // freed.
        if (children != nullptr)
            x11->xFree (children);

        return (unsigned long) parent;
    }

    std::vector<unsigned long> managedClients()
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        auto* x11 = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;

        std::vector<unsigned long> clients;
        // Passing True creates no atom: None means nobody interned it, so no window manager
        // keeping this list is running.
        const auto clientList = x11->xInternAtom (display, "_NET_CLIENT_LIST", True);

        if (clientList == None)
            return clients;

        ::Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        // At most 4096 entries are read; a longer list comes back holding its first 4096.
        if (x11->xGetWindowProperty (display, x11->xDefaultRootWindow (display), clientList, 0, 4096, False, XA_WINDOW,
                                     &type, &format, &count, &remaining, &data) == Success
            && data != nullptr)
        {
            if (type == XA_WINDOW && format == 32)
            {
                // Xlib hands format-32 items back as long-sized values, so the data reads as an
                // array of Window.
                const auto* windows = reinterpret_cast<const ::Window*> (data);
                clients.assign (windows, windows + count);
            }
            x11->xFree (data);
        }

        return clients;
    }

    bool isViewable (void* connection, unsigned long window)
    {
        XWindowAttributes attributes {};
        // The server reports IsViewable only when the window and all its ancestors are mapped; a
        // failed query also gives false.
        return XGetWindowAttributes (static_cast<::Display*> (connection), (::Window) window, &attributes) != 0
               && attributes.map_state == IsViewable;
    }

    bool isViewable (unsigned long window)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        return isViewable (display, window);
    }

    void showDesktop (int desktop)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        auto* x11 = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto root = x11->xDefaultRootWindow (display);

        XEvent request {};
        request.xclient.type = ClientMessage;
        request.xclient.window = root;
        // Interned with False so the message type exists even when no window manager has created
        // the atom.
        request.xclient.message_type = x11->xInternAtom (display, "_NET_CURRENT_DESKTOP", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = desktop;
        request.xclient.data.l[1] = CurrentTime;
        // Sent to the root with the substructure masks, so a window manager that selected them
        // receives it; without one nothing happens, and the flush returns before any switch.
        x11->xSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        x11->xFlush (display);
    }

    juce::Rectangle<int> screenAreaOf (void* connection, unsigned long window)
    {
        auto* display = static_cast<::Display*> (connection);
        XWindowAttributes attributes {};
        int x = 0, y = 0;
        ::Window child = 0;

        // The translation goes to the window's own root, so the origin of its client area comes
        // out in screen coordinates, inside any frame.
        if (XGetWindowAttributes (display, (::Window) window, &attributes) == 0
            || ! XTranslateCoordinates (display, (::Window) window, attributes.root, 0, 0, &x, &y, &child))
            return {};

        return { x, y, attributes.width, attributes.height };
    }

    juce::Rectangle<int> screenAreaOf (unsigned long window)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        return screenAreaOf (display, window);
    }

    bool hasFrameExtents (void* connection, unsigned long window)
    {
        auto* display = static_cast<::Display*> (connection);
        const auto extents = XInternAtom (display, "_NET_FRAME_EXTENTS", True);
        if (extents == None)
            return false;

        ::Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // The property holds four cardinals (left, right, top, bottom); it counts as present only
        // if all four are there with that type, and the data is freed either way.
        const auto present = XGetWindowProperty (display, (::Window) window, extents, 0, 4, False, XA_CARDINAL,
                                                 &type, &format, &count, &remaining, &data) == Success
                             && type == XA_CARDINAL && count == 4;
        if (data != nullptr)
            XFree (data);

        return present;
    }

    bool hasFrameExtents (unsigned long window)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        return hasFrameExtents (display, window);
    }

    namespace
    {
        // The original xMapWindow, saved while a MapWatch lives; null otherwise.
        juce::X11Symbols::XMapWindow unwatchedMap = nullptr;
        std::map<unsigned long, long> ownersWhenMapped;

        void watchedMap (::Display* display, ::Window window)
        {
            // Asked on JUCE's own connection, ahead of the map: the owner as the server has it then.
            // Only the first map counts: JUCE maps a window again from toFront, by when an owner
            // set too late is there.
            if (ownersWhenMapped.count ((unsigned long) window) == 0)
                ownersWhenMapped[(unsigned long) window] = (long) transientForOf ((unsigned long) window);
            // Passes the call on after recording, so JUCE's map still happens exactly as it would
            // unwatched.
            unwatchedMap (display, window);
        }
    }

    ServerGrab::ServerGrab()
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xGrabServer (display);
        // Syncs so the grab is in force on the server before the constructor returns.
        juce::X11Symbols::getInstance()->xSync (display, False);
    }

    ServerGrab::~ServerGrab()
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xUngrabServer (display);
        // Flushed rather than synced: the ungrab only needs to leave, and the window manager then
        // handles what was held back.
        juce::X11Symbols::getInstance()->xFlush (display);
    }

    MapWatch::MapWatch()
    {
        auto* x11 = juce::X11Symbols::getInstance();
        // Only one watch at a time; clearing drops owners noted by an earlier watch.
        jassert (unwatchedMap == nullptr);
        ownersWhenMapped.clear();
        // The original is saved before it is replaced, since watchedMap calls it.
        unwatchedMap = x11->xMapWindow;
        x11->xMapWindow = watchedMap;
    }

    MapWatch::~MapWatch()
    {
        // Puts JUCE's own map back; nulling the saved pointer lets the next watch pass its
        // assertion.
        juce::X11Symbols::getInstance()->xMapWindow = unwatchedMap;
        unwatchedMap = nullptr;
    }

    long MapWatch::ownerWhenMapped (unsigned long window) const
    {
        const auto found = ownersWhenMapped.find (window);
        // -1 tells a window that never mapped apart from one that mapped with no owner, which was
        // stored as 0.
        return found != ownersWhenMapped.end() ? found->second : -1;
    }
}
