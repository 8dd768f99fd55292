#include "EditorHarness.h"
#include "MessagePump.h"
#include "PrivateDisplay.h"
#include "X11HostWindow.h"
#include "X11Onlooker.h"
#include "X11WindowProbe.h"
#include "XTestPointer.h"

#include "presets/SavePresetPopup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// A host that hides its plug-in window (Ardour does, at the window's close button) leaves it to
// the editor's tick to hide the pop-ups. They must leave the screen then, not whenever something
// else next sends JUCE's queued requests to the X server: JUCE drops an idle window's back buffer
// 3 s after its last paint, which sends them, and a click on the pop-up does too.
//
// The host's window is made on a connection of its own, as a host's is, and the user looks on
// another: after the host hides its window, nothing here reads or writes JUCE's connection, and
// JUCE reads it only when the server sends it something, as in a host's run loop. The pointer is
// on the pop-up, or away from every window of ours: having rested on the pop-up first, as when
// the user goes from it to the host's close button, or not.
TEST (PopupWindows, LeaveTheScreenAtOnceWhenTheHostHidesItsWindowAndComeBackInPlaceWhenOpenedAgain)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
        return;

    X11Onlooker user;
    ASSERT_TRUE (user.isOpen());
    ASSERT_TRUE (XTestPointer::available());

    struct Popup
    {
        const char* name;
        std::function<void (InspectableEditor&)> open;
        std::function<juce::Component* (InspectableEditor&)> window;
    };

    const Popup popups[] = {
        { "LFO Settings",
          [] (InspectableEditor& e) { e.openLfoSettings(); },
          [] (InspectableEditor& e) -> juce::Component* { return e.lfoSettingsWindow.get(); } },
        { "Edit Formants",
          [] (InspectableEditor& e) { e.openFormantEditor(); },
          [] (InspectableEditor& e) -> juce::Component* { return e.formantEditorWindow.get(); } },
        { "Save Preset",
          [] (InspectableEditor& e) { e.presetManager.showSaveDialog(); },
          [] (InspectableEditor& e) -> juce::Component* { return e.presetManager.saveWindow.get(); } },
    };

    enum class Pointer { onThePopup, awayAfterRestingOnIt, away };
    const Pointer pointers[] = { Pointer::onThePopup, Pointer::awayAfterRestingOnIt, Pointer::away };
    const char* const pointerNames[] = { ", the pointer on it", ", the pointer away after resting on it", ", the pointer away" };

    // The editor's tick is 33 ms; what hides the fault comes seconds later.
    constexpr int boundMs = 500;
    const juce::Rectangle<int> hostArea (100, 100, 1100, 500);
    const juce::Point<int> away (1590, 990);   // the screen is 1600 x 1000

    for (const auto& popup : popups)
    {
        for (const auto pointer : pointers)
        {
            SCOPED_TRACE (std::string (popup.name) + pointerNames[(int) pointer]);

            X11HostWindow host (hostArea);
            ASSERT_TRUE (host.isOpen());
            EditorFixture f;
            auto& e = f.e;
            e.addToDesktop (0, (void*) (juce::pointer_sized_uint) host.id());
            e.setVisible (true);
            const auto editorWindow = X11WindowProbe::nativeWindowOf (e);
            ASSERT_TRUE (pumpMessagesUntil ([&] { return user.isShownFramed (host.id()) && user.isViewable (editorWindow); }, 60000))
                << "openbox never showed the host's window with the editor in it";

            popup.open (e);
            auto* window = popup.window (e);
            ASSERT_NE (window, nullptr);
            const auto popupWindow = X11WindowProbe::nativeWindowOf (*window);
            ASSERT_TRUE (pumpMessagesUntil ([&] { return user.isShownFramed (popupWindow); }, 10000)) << "never shown";
            pumpMessages (150);   // the window manager's say on its place
            const auto place = user.screenAreaOf (popupWindow);
            const auto editorPlace = user.screenAreaOf (editorWindow);

            ASSERT_FALSE (place.contains (away) || hostArea.expanded (40).contains (away));
            // Each time long enough for JUCE to hear where the pointer went.
            if (pointer != Pointer::away)
            {
                XTestPointer::moveTo (place.getCentre());
                pumpMessages (300);
            }

            if (pointer != Pointer::onThePopup)
            {
                XTestPointer::moveTo (away);
                pumpMessages (300);
            }

            host.setShown (false);
            const auto hiddenAt = juce::Time::getMillisecondCounter();
            const auto gone = pumpMessagesUntil ([&] { return ! user.isViewable (popupWindow); }, boundMs);

            if (! gone)
            {
                const auto editorHidIt = ! window->isVisible();
                const auto goneLater = pumpMessagesUntil ([&] { return ! user.isViewable (popupWindow); }, 5000);
                ADD_FAILURE() << "still on the screen " << boundMs << " ms after the host hid its window, though the editor had "
                              << (editorHidIt ? "hidden it" : "not yet hidden it") << "; "
                              << (goneLater ? "it went after " + std::to_string (juce::Time::getMillisecondCounter() - hiddenAt) + " ms"
                                            : std::string ("it was still there after 5 s"));

                askOnJucesConnection();   // sends what waits, so that the next steps start clean
                ASSERT_TRUE (pumpMessagesUntil ([&] { return ! user.isViewable (popupWindow); }, 10000)) << "never hidden";
            }

            // Back with the host's window: the pop-up stays away until the user opens it again.
            host.setShown (true);
            ASSERT_TRUE (pumpMessagesUntil ([&] { return user.isShownFramed (host.id()) && user.isViewable (editorWindow); }, 10000))
                << "the host's window did not come back";
            ASSERT_EQ (user.screenAreaOf (editorWindow), editorPlace) << "openbox put the host's window elsewhere";
            pumpMessages (300);
            EXPECT_FALSE (user.isViewable (popupWindow)) << "came back by itself";

            popup.open (e);
            auto* again = popup.window (e);
            ASSERT_NE (again, nullptr);
            const auto againWindow = X11WindowProbe::nativeWindowOf (*again);
            const auto openedAt = juce::Time::getMillisecondCounter();
            EXPECT_TRUE (pumpMessagesUntil ([&] { return user.isShownFramed (againWindow); }, boundMs))
                << "not shown " << juce::Time::getMillisecondCounter() - openedAt << " ms after it was opened again";
            ASSERT_TRUE (pumpMessagesUntil ([&] { return user.isShownFramed (againWindow); }, 10000)) << "never shown again";
            pumpMessages (150);
            EXPECT_EQ (user.screenAreaOf (againWindow), place) << "not in its place when opened again";

            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}
