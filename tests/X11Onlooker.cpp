#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "X11Onlooker.h"
#include "X11WindowProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
    ::Display* asDisplay (void* d) { return static_cast<::Display*> (d); }

    std::vector<::Window> childrenOf (::Display* d, ::Window window, ::Window* parent = nullptr)
    {
        ::Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<::Window> result;

        if (XQueryTree (d, window, &root, &up, &children, &count) != 0)
        {
            result.assign (children, children + count);
            if (parent != nullptr)
                *parent = up;
        }

        if (children != nullptr)
            XFree (children);

        return result;
    }
}

X11Onlooker::X11Onlooker() : display (XOpenDisplay (nullptr)) {}

X11Onlooker::~X11Onlooker()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

bool X11Onlooker::isViewable (unsigned long window)
{
    return X11WindowProbe::isViewable (display, window);
}

bool X11Onlooker::isShownFramed (unsigned long window)
{
    return X11WindowProbe::isViewable (display, window) && X11WindowProbe::hasFrameExtents (display, window);
}

juce::Rectangle<int> X11Onlooker::screenAreaOf (unsigned long window)
{
    return X11WindowProbe::screenAreaOf (display, window);
}

juce::Rectangle<int> X11Onlooker::closeButtonOf (unsigned long window)
{
    auto* d = asDisplay (display);
    const auto root = DefaultRootWindow (d);
    const auto client = screenAreaOf (window);

    // Up to the manager's frame: the window whose parent is the root.
    auto frame = (::Window) window;
    for (;;)
    {
        ::Window parent = 0;
        childrenOf (d, frame, &parent);
        if (parent == 0 || parent == root)
            break;
        frame = parent;
    }

    if (frame == (::Window) window)
        return {};

    // The title bar lies above the client and spans it; its buttons are small squares in it.
    juce::Rectangle<int> best;
    for (auto bar : childrenOf (d, frame))
    {
        const auto barArea = X11WindowProbe::screenAreaOf (d, bar);
        if (barArea.getBottom() > client.getY() || barArea.getWidth() < client.getWidth() / 2)
            continue;

        for (auto button : childrenOf (d, bar))
        {
            if (! X11WindowProbe::isViewable (d, button))
                continue;

            const auto area = X11WindowProbe::screenAreaOf (d, button);
            if (area.getWidth() > 4 && std::abs (area.getWidth() - area.getHeight()) <= 2 && area.getRight() > best.getRight())
                best = area;
        }
    }

    return best;
}

void askOnJucesConnection()
{
    if (auto* d = juce::XWindowSystem::getInstance()->getDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XSync (d, False);
    }
}

std::string eventsWaitingInXlibsQueue()
{
    auto* d = juce::XWindowSystem::getInstance()->getDisplay();

    if (d == nullptr)
        return {};

    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto waiting = XEventsQueued (d, QueuedAlready);   // reads nothing

    // Walks the queue without taking anything out; Xlib goes round up to three times, reading
    // more as it goes, so an entry is counted once and only what already waited is counted.
    struct Walk
    {
        std::vector<const XEvent*> seen;
        int left;
    } walk { {}, waiting };

    XEvent unused;
    XCheckIfEvent (d, &unused,
                   [] (::Display*, XEvent* event, XPointer arg) -> Bool
                   {
                       auto& w = *reinterpret_cast<Walk*> (arg);
                       if (w.left > 0 && std::find (w.seen.begin(), w.seen.end(), event) == w.seen.end())
                       {
                           --w.left;
                           w.seen.push_back (event);
                       }
                       return False;
                   },
                   reinterpret_cast<XPointer> (&walk));

    // Of those, the ones a click makes: the button's own, or a window manager's message (its
    // protocol, such as WM_DELETE_WINDOW, says what the user did).
    std::string list = std::to_string (waiting) + " events";
    const auto protocols = XInternAtom (d, "WM_PROTOCOLS", True);   // after the walk: it may read more

    for (auto* event : walk.seen)
    {
        if (event->type == ButtonPress || event->type == ButtonRelease)
        {
            list += event->type == ButtonPress ? ", ButtonPress" : ", ButtonRelease";
        }
        else if (event->type == ClientMessage && event->xclient.message_type == protocols)
        {
            // Other messages (XEMBED's, say) carry a time there, not an atom.
            if (auto* name = XGetAtomName (d, (Atom) event->xclient.data.l[0]))
            {
                list += std::string (", ") + name;
                XFree (name);
            }
        }
    }

    return list;
}
