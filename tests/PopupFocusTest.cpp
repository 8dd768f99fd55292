#include "EditorHarness.h"
#include "PrivateDisplay.h"
#include "StandInHost.h"
#include "X11Keyboard.h"
#include "X11Pointer.h"
#include "X11WindowProbe.h"
#include "XTestPointer.h"

#include "presets/PresetManager.h"
#include "presets/SavePresetPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace StandInHost;

// A user who opens the Save dialog types its name at once, without clicking into the field
// first. JUCE asks for the focus before the window manager has taken the window, too soon to
// be granted; what focus comes later JUCE gives to the window itself. And JUCE asks the X
// server who has the focus when it handles a focus event, not what the event said: when the
// dialog is closed and opened again before JUCE reads the events of its closing, openbox has
// given it the focus back by then, so JUCE ignores both the loss and the new gain, and no part
// of the dialog gets the keys.
TEST (PopupFocus, SaveDialogTakesTheKeysTypedAsItShowsUnderAWindowManager)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
        return;

    ASSERT_TRUE (XTestPointer::available());
    EditorInAHostWindow host;
    auto& bar = host.f.e.presetManager;
    ASSERT_TRUE (managedAndShown (host))
        << "openbox never took the host's window";

    // As in a DAW: the host's window has the keys when the user opens the dialog.
    host.hostWindow.toFront (true);
    ASSERT_TRUE (X11Pointer::pumpEventsUntil (host.hostWindow, [&] { return host.hostWindow.getPeer()->isFocused(); }, 10000))
        << "the host's window never took the focus";

    struct Case { const char* name; bool closedAndOpenedAgainUnread; const char* typed; };
    const Case cases[] = {
        { "first opening", false, "abc" },
        { "opened again after Cancel", false, "Xyz 42" },
        { "closed and opened again while the message thread is busy", true, "q7" },
    };

    // Waits without reading any X event, as a busy message thread would.
    const auto waitUnread = [] (const std::function<bool()>& done, int timeoutMilliseconds)
    {
        for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds; ! done();)
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            juce::Thread::sleep (5);
        }

        return true;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bar.saveButton.triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return bar.saveWindow != nullptr && bar.saveWindow->isVisible(); }, 10000));
        auto& window = *bar.saveWindow;
        auto* popup = dynamic_cast<SavePresetPopup*> (window.getContentComponent());
        ASSERT_NE (popup, nullptr);
        const auto id = X11WindowProbe::nativeWindowOf (window);

        // The user sees the dialog framed on the screen, with its name field ready to type into.
        ASSERT_TRUE (X11Pointer::pumpEventsUntil (window, [&]
        {
            return X11WindowProbe::isViewable (id) && X11WindowProbe::hasFrameExtents (id);
        }, 10000)) << "never shown";

        if (c.closedAndOpenedAgainUnread)
        {
            ASSERT_TRUE (X11Pointer::pumpEventsUntil (window, [&]
            {
                return window.getPeer()->isFocused() && popup->nameEditor.hasKeyboardFocus (false);
            }, 10000));
            X11Pointer::handleEventsSentSoFar();   // JUCE has heard that the dialog has the focus

            // Cancel and Save in one go, as a message thread that was busy handles two clicks
            // that waited, with openbox slower than the dialog's own request for the focus; the
            // events of the closing stay unread until openbox has focused the dialog again.
            {
                const X11WindowProbe::ServerGrab openboxWaits;
                popup->cancelButton.onClick();
                bar.saveButton.onClick();
            }
            ASSERT_TRUE (waitUnread ([&] { return window.getPeer()->isFocused(); }, 10000))
                << "openbox never gave the dialog the focus back";
        }

        EXPECT_TRUE (X11Pointer::pumpEventsUntil (window, [&]
        {
            return window.getPeer()->isFocused() && popup->nameEditor.hasKeyboardFocus (false);
        }, 10000)) << "the X server's focus is " << (window.getPeer()->isFocused() ? "" : "not ")
                   << "in the dialog, the name field has " << (popup->nameEditor.hasKeyboardFocus (false) ? "" : "not ")
                   << "the keys";

        const auto before = popup->nameEditor.getText();
        X11Keyboard::type (c.typed);
        const auto expected = before + c.typed;

        EXPECT_TRUE (X11Pointer::pumpEventsUntil (window, [&] { return popup->nameEditor.getText() == expected; }, 5000))
            << "the name field holds \"" << popup->nameEditor.getText() << "\", not \"" << expected << "\"";

        popup->cancelButton.triggerClick();
        ASSERT_TRUE (X11Pointer::pumpEventsUntil (window, [&] { return ! X11WindowProbe::isViewable (id); }, 10000));

        // Back to the host, as when the user goes on working there before saving again.
        host.hostWindow.toFront (true);
        ASSERT_TRUE (X11Pointer::pumpEventsUntil (host.hostWindow, [&] { return host.hostWindow.getPeer()->isFocused(); }, 10000));
    }
}
