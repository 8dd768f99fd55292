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

    struct WmState
    {
        bool present = false;
        unsigned long state = WithdrawnState;
    };

    WmState wmStateOf (::Display* display, ::Window window, ::Atom wmState)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        ::Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        WmState result;

        if (x11->xGetWindowProperty (display, window, wmState, 0, 1, False, AnyPropertyType,
                                     &type, &format, &count, &remaining, &data) != Success)
            return result;

        result.present = type != None;

        if (data != nullptr)
        {
            if (format == 32 && count == 1)
                result.state = (unsigned long) *reinterpret_cast<const long*> (data);

            x11->xFree (data);
        }

        return result;
    }

    bool isUnmapped (::Display* display, ::Window window)
    {
        XWindowAttributes attributes {};
        return juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) != 0
               && attributes.map_state == IsUnmapped;
    }

    // The client window a window manager manages: the first ancestor carrying WM_STATE. A
    // reparenting manager puts its own frame between the client and the root, and a frame is
    // nothing the manager will stack a transient above. Without a manager nothing carries
    // WM_STATE, and the window whose parent is the root stands for the client. unmappedBelow,
    // when given, is set where a window on the way up, below the client, is unmapped.
    ::Window topLevelClientOf (::Display* display, ::Window window, bool* unmappedBelow = nullptr)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        const auto wmState = x11->xInternAtom (display, "WM_STATE", True);

        for (int depth = 0; depth < 64 && window != 0; ++depth)
        {
            if (wmState != None && wmStateOf (display, window, wmState).present)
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

            if (unmappedBelow != nullptr && isUnmapped (display, window))
                *unmappedBelow = true;

            window = parent;
        }

        return 0;
    }
}

void setOwnerWindow (juce::Component* popup, juce::Component* owner)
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

bool isOwnerWindowHidden (juce::Component* owner)
{
    const auto ownerWindow = nativeWindowOf (owner);

    if (ownerWindow == 0)
        return false;

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* x11 = juce::X11Symbols::getInstance();
    XWindowAttributes attributes {};

    if (x11->xGetWindowAttributes (display, ownerWindow, &attributes) == 0 || attributes.map_state == IsViewable)
        return false;

    bool unmappedBelow = false;
    const auto topLevel = topLevelClientOf (display, ownerWindow, &unmappedBelow);
    const auto wmState = x11->xInternAtom (display, "WM_STATE", True);
    const auto state = topLevel != 0 && wmState != None ? wmStateOf (display, topLevel, wmState) : WmState {};

    // No manager, or one that has let the window go: the host hid it.
    if (! state.present || state.state == WithdrawnState)
        return true;

    // The manager holds it. Minimised or on another desktop (Iconic), while the manager maps or
    // unmaps it, or until the manager hears that the host withdrew it (Normal), it is not the
    // host's doing; a window of the host's own inside it that is unmapped is.
    return unmappedBelow;
}
