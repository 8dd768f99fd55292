#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "X11Keyboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/keysym.h>

#include <X11/extensions/XTest.h>

namespace X11Keyboard
{
    namespace
    {
        /** Through JUCE's own connection, as X11Pointer clicks: the server has carried out every
            window change JUCE asked for before the key arrives. */
        void strike (::KeySym symbol, bool withControl)
        {
            auto* display = juce::XWindowSystem::getInstance()->getDisplay();
            auto* x11 = juce::X11Symbols::getInstance();
            juce::XWindowSystemUtilities::ScopedXLock lock;

            const auto code = x11->xKeysymToKeycode (display, symbol);
            if (code == 0)
                return;

            // A symbol that is not the key's first level needs Shift.
            const auto withShift = x11->xkbKeycodeToKeysym (display, code, 0, 0) != symbol;
            const auto shift = x11->xKeysymToKeycode (display, XK_Shift_L);
            const auto control = x11->xKeysymToKeycode (display, XK_Control_L);

            if (withControl)
                XTestFakeKeyEvent (display, control, True, CurrentTime);
            if (withShift)
                XTestFakeKeyEvent (display, shift, True, CurrentTime);

            XTestFakeKeyEvent (display, code, True, CurrentTime);
            XTestFakeKeyEvent (display, code, False, CurrentTime);

            if (withShift)
                XTestFakeKeyEvent (display, shift, False, CurrentTime);
            if (withControl)
                XTestFakeKeyEvent (display, control, False, CurrentTime);

            x11->xFlush (display);
        }
    }

    void press (const char* keysymName, bool withControl)
    {
        juce::XWindowSystem::getInstance(); // loads the X symbols
        strike (XStringToKeysym (keysymName), withControl);
    }

    void type (const juce::String& text)
    {
        juce::XWindowSystem::getInstance();

        // Printable ASCII characters are their own keysyms.
        for (auto c : text)
        {
            jassert (c >= 0x20 && c < 0x7f);
            strike ((::KeySym) c, false);
        }
    }
}
