#include "PrivateDisplay.h"
#include "StandInHost.h"
#include "X11Onlooker.h"
#include "X11Pointer.h"
#include "XTestPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <thread>

using namespace StandInHost;

// A user closes a pop-up soon after it opens, with its own Cancel or openbox's close button.
// Messages are delivered as a host delivers them: JUCE hears of X events when bytes arrive on
// its connection, and nothing here reads that connection, but for one question asked on it
// while the click's events are on their way, as the editor's refresh does every 33 ms. The
// events that came before the answer wait in Xlib's queue, and nothing more arrives: unless
// JUCE looks there, the pop-up stays until the user clicks again.
TEST (PopupClicks, OneClickClosesAPopupSoonAfterItOpensWhateverAsksTheServerMeanwhile)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
        return;

    EditorInAHostWindow host;
    auto& e = host.f.e;
    auto& bar = e.presetManager;
    ASSERT_TRUE (managedAndShown (host)) << "openbox never took the host's window";

    X11Onlooker user;
    ASSERT_TRUE (user.isOpen());
    ASSERT_TRUE (XTestPointer::available());

    struct Case
    {
        const char* name;
        std::function<void()> open;
        std::function<juce::DocumentWindow*()> window;
        const char* closingButton;   // ours; without one, openbox's close button on the frame
    };

    const Case cases[] = {
        { "Init Preset", [&] { bar.showInitDialog(); }, [&] { return (juce::DocumentWindow*) bar.initWindow.get(); }, "Cancel" },
        { "LFO Settings", [&] { e.openLfoSettings(); }, [&] { return (juce::DocumentWindow*) e.lfoSettingsWindow.get(); }, nullptr },
        { "Edit Formants", [&] { e.openFormantEditor(); }, [&] { return (juce::DocumentWindow*) e.formantEditorWindow.get(); }, nullptr },
    };

    // How long the user looks before clicking, from the moment the framed window shows.
    const int delays[] = { 0, 100, 300 };
    constexpr int rounds = 2;

    int cycles = 0;
    std::ostringstream lost;

    for (int round = 0; round < rounds; ++round)
    {
        for (const auto delay : delays)
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (std::string (c.name) + ", clicked " + std::to_string (delay) + " ms after it showed");
                c.open();
                auto* popup = c.window();
                ASSERT_NE (popup, nullptr);
                const auto window = X11WindowProbe::nativeWindowOf (*popup);
                ASSERT_TRUE (pumpMessagesUntil ([&] { return user.isShownFramed (window); }, 10000)) << "never shown";
                pumpMessages (delay);

                juce::Point<int> target;
                if (c.closingButton != nullptr)
                {
                    auto* button = buttonReading (*popup, c.closingButton);
                    ASSERT_NE (button, nullptr);
                    target = user.screenAreaOf (window).getPosition() + popup->getLocalPoint (button, button->getLocalBounds().getCentre());
                }
                else
                {
                    const auto close = user.closeButtonOf (window);
                    ASSERT_FALSE (close.isEmpty()) << "no close button on openbox's frame";
                    target = close.getCentre();
                }

                XTestPointer::moveTo (target);
                XTestPointer::press (1);
                XTestPointer::release (1);
                ++cycles;

                // Our Cancel's events are on JUCE's connection by now; openbox's WM_DELETE_WINDOW soon after.
                std::this_thread::sleep_for (std::chrono::milliseconds (100));
                askOnJucesConnection();

                if (! pumpMessagesUntil ([&] { return ! c.window()->isVisible(); }, 1500))
                {
                    lost << "\n  " << c.name << ", clicked " << delay << " ms after it showed; Xlib's queue held, unhandled, "
                         << eventsWaitingInXlibsQueue();

                    // Let JUCE read what waits, as the user's second click would, before the next cycle.
                    X11Pointer::pumpEventsUntil (*popup, [&] { return ! c.window()->isVisible(); }, 5000);
                    if (c.window()->isVisible())
                        c.window()->closeButtonPressed();
                }

                ASSERT_TRUE (pumpMessagesUntil ([&] { return ! user.isShownFramed (window); }, 10000)) << "never hidden";
            }
        }
    }

    EXPECT_TRUE (lost.str().empty()) << "of " << cycles << " first clicks, these closed nothing within 1.5 s:" << lost.str();
}
