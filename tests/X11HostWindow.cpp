/*
 * Makes and drives a host's top-level X window on a connection opened once and shared by every
 * instance, apart from JUCE's. The constructor creates, hints and maps the window, and setSize,
 * setShown and the destructor each wait on XSync, so each change is done on the server before they
 * return. screenBounds asks the server where the window lies. wakeEmbedded only flushes the events
 * it sends to the window's children.
 */
#include "X11HostWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    Display* hostDisplay()
    {
        // Opened on the first call and kept for the process; when there is no display it stays
        // null, and each instance keeps window at 0.
        static Display* const connection = XOpenDisplay (nullptr);
        return connection;
    }
}

X11HostWindow::X11HostWindow (juce::Rectangle<int> screenArea)
{
    auto* display = hostDisplay();
    if (display == nullptr)
        return;

    window = XCreateSimpleWindow (display, DefaultRootWindow (display), screenArea.getX(), screenArea.getY(),
                                  (unsigned int) screenArea.getWidth(), (unsigned int) screenArea.getHeight(), 0,
                                  BlackPixel (display, DefaultScreen (display)), BlackPixel (display, DefaultScreen (display)));

    // USPosition and USSize mark the place and size as the user's own, which a window manager
    // takes as given rather than choosing a place itself.
    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    hints.x = screenArea.getX();
    hints.y = screenArea.getY();
    hints.width = screenArea.getWidth();
    hints.height = screenArea.getHeight();
    XSetWMNormalHints (display, window, &hints);

    XMapWindow (display, window);
    // Waits until the server has created and mapped the window, so id() names a live window before
    // a plug-in view is attached to it.
    XSync (display, False);
}

X11HostWindow::~X11HostWindow()
{
    // Still 0 when no display could be opened, so there is nothing to destroy.
    if (window == 0)
        return;

    XDestroyWindow (hostDisplay(), window);
    XSync (hostDisplay(), False);
}

void X11HostWindow::setSize (int width, int height)
{
    XResizeWindow (hostDisplay(), window, (unsigned int) width, (unsigned int) height);
    XSync (hostDisplay(), False);
}

void X11HostWindow::setShown (bool shown)
{
    if (shown)
        XMapWindow (hostDisplay(), window);
    else
        XUnmapWindow (hostDisplay(), window);

    XSync (hostDisplay(), False);
}

juce::Rectangle<int> X11HostWindow::screenBounds() const
{
    auto* display = hostDisplay();
    XWindowAttributes attributes {};
    int x = 0, y = 0;
    Window child = 0;

    // The window's origin translated to the root gives its place on the screen even inside a
    // manager's frame, where the attributes' x and y are relative to the frame; a failed query
    // gives an empty rectangle.
    if (XGetWindowAttributes (display, window, &attributes) == 0
        || ! XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child))
        return {};

    return { x, y, attributes.width, attributes.height };
}

void X11HostWindow::wakeEmbedded()
{
    auto* display = hostDisplay();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    // Only direct children are listed, which are the windows a plug-in attached here.
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = children[i];
        event.xclient.message_type = XA_NOTICE;
        event.xclient.format = 32;
        // With an empty event mask the server delivers the event to the client that created the
        // child, which is the plug-in's own connection.
        XSendEvent (display, children[i], False, NoEventMask, &event);
    }

    if (children != nullptr)
        XFree (children);
    XFlush (display);
}
