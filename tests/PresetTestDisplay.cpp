#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace PresetTestSupport
{
    namespace
    {
        // Bare Xvfb has no window manager, so the window-type atoms JUCE asks for do not
        // exist and setting them fails; a real desktop has them. Such errors must not end the run.
        int ignoreXError (::Display*, ::XErrorEvent*) { return 0; }
    }

    void ignoreStrayXErrors()
    {
        juce::XWindowSystem::getInstance();   // loads the X symbols

        if (auto* x11 = juce::X11Symbols::getInstance())
            x11->xSetErrorHandler (ignoreXError);
    }
}

namespace PresetTestSupport
{
    juce::uint64 nativeWindowOf (juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer == nullptr ? 0 : (juce::uint64) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
    }

    juce::uint64 transientForOf (juce::Component& window)
    {
        const auto handle = (::Window) nativeWindowOf (window);
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();

        if (handle == 0 || display == nullptr)
            return 0;

        auto* x11 = juce::X11Symbols::getInstance();
        ::Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        juce::uint64 owner = 0;

        if (x11->xGetWindowProperty (display, handle, XA_WM_TRANSIENT_FOR, 0, 1, False, XA_WINDOW, &type, &format,
                                     &count, &remaining, &data) == Success && data != nullptr)
        {
            if (count == 1 && format == 32)
                owner = (juce::uint64) *reinterpret_cast<::Window*> (data);
            x11->xFree (data);
        }

        return owner;
    }
}
