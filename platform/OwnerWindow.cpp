#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "OwnerWindow.h"

namespace
{
    ::Window nativeWindowOf (juce::Component* component)
    {
        if (component == nullptr)
            return 0;

        if (auto* peer = component->getPeer())
            return (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());

        return 0;
    }

    bool carriesWmState (::Display* display, ::Window window, ::Atom wmState)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        ::Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        if (x11->xGetWindowProperty (display, window, wmState, 0, 0, False, AnyPropertyType,
                                     &type, &format, &count, &remaining, &data) != Success)
            return false;

        if (data != nullptr)
            x11->xFree (data);

        return type != None;
    }

    // The client window a window manager manages: the first ancestor carrying WM_STATE. A
    // reparenting manager puts its own frame between the client and the root, and a frame is
    // nothing the manager will stack a transient above. Without a manager nothing carries
    // WM_STATE, and the window whose parent is the root stands for the client.
    ::Window topLevelClientOf (::Display* display, ::Window window)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        const auto wmState = x11->xInternAtom (display, "WM_STATE", True);

        for (int depth = 0; depth < 64 && window != 0; ++depth)
        {
            if (wmState != None && carriesWmState (display, window, wmState))
                return window;

            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int numChildren = 0;

            if (x11->xQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
                return 0;

            if (children != nullptr)
                x11->xFree (children);

            if (parent == 0 || parent == root)
                return window;

            window = parent;
        }

        return 0;
    }
}

void setOwnerWindow (juce::DocumentWindow* popup, juce::Component* owner)
{
    const auto popupWindow = nativeWindowOf (popup);
    const auto ownerWindow = nativeWindowOf (owner);

    if (popupWindow == 0 || ownerWindow == 0)
        return;

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto ownerTopLevel = topLevelClientOf (display, ownerWindow);

    if (ownerTopLevel == 0 || ownerTopLevel == popupWindow)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    x11->xChangeProperty (display, popupWindow, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*> (&ownerTopLevel), 1);
    x11->xFlush (display);
}
