/*
 * Types text on the X server through XTest from its own connection, opened once on first use, so
 * JUCE gets the keys as if from another client. Each character becomes a press and release of the
 * keycode its keysym maps to, with Shift held around capitals, and the final XSync waits until the
 * server has handled every faked event.
 */
#include "XTestKeyboard.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace XTestKeyboard
{
    namespace
    {
        /** A connection of our own: the keys must reach JUCE's as if from another client. */
        Display* display()
        {
            // Opened on the first call and kept for the whole process; if opening fails it stays
            // null, and available() then reports false.
            static Display* const connection = XOpenDisplay (nullptr);
            return connection;
        }

        void tap (KeyCode key)
        {
            XTestFakeKeyEvent (display(), key, True, CurrentTime);
            XTestFakeKeyEvent (display(), key, False, CurrentTime);
        }
    }

    bool available()
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        return display() != nullptr && XTestQueryExtension (display(), &eventBase, &errorBase, &major, &minor);
    }

    void type (const juce::String& text)
    {
        auto* d = display();
        const auto shift = XKeysymToKeycode (d, XK_Shift_L);

        for (auto c : text)
        {
            jassert (juce::CharacterFunctions::isLetterOrDigit (c) || c == ' ');
            const auto upper = juce::CharacterFunctions::isUpperCase (c);
            // Latin-1 keysyms equal their character codes, so a letter or digit is its own keysym
            // once lowered: 'A' becomes 'a' pressed with Shift held.
            const KeySym symbol = c == ' ' ? XK_space : (KeySym) juce::CharacterFunctions::toLowerCase (c);

            if (upper)
                XTestFakeKeyEvent (d, shift, True, CurrentTime);

            tap (XKeysymToKeycode (d, symbol));

            if (upper)
                XTestFakeKeyEvent (d, shift, False, CurrentTime);
        }

        XSync (d, False);
    }
}
