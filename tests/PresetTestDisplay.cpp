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
