#include "EditorHarness.h"
#include "PrivateDisplay.h"
#include "StandInHost.h"
#include "X11Pointer.h"
#include "X11WindowProbe.h"
#include "XErrorRecorder.h"

#include "platform/XErrorFilter.h"
#include "presets/PresetDialogs.h"
#include "presets/SavePresetPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace StandInHost;

// A plug-in shares the process's X error handler with its host, whose handler may end the
// process (GTK's does). Errors on the plug-in's own X connection must stay ours while the
// host's handler goes on getting the host's own, and is the current one again once the
// last editor has closed.
TEST (XErrors, OnlyTheHostsOwnReachItsHandler)
{
    XErrorRecorder::HostHandler handler;   // the host's, in before any editor
    XErrorRecorder::HostConnection host;
    ASSERT_TRUE (host.isOpen());

    {
        EditorFixture f;
        auto& e = f.e;
        Torvin_HalcyraAudioProcessor secondProcessor;
        auto second = std::make_unique<InspectableEditor> (secondProcessor);

        e.openLfoSettings();
        const auto popup = X11WindowProbe::nativeWindowOf (*e.lfoSettingsWindow);
        ASSERT_NE (popup, 0u);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return X11WindowProbe::isViewable (popup); }, 10000));

        struct Step
        {
            const char* name;
            std::function<void()> make;
            bool reachesHost;
        };

        const Step steps[] = {
            { "a bad request on the plug-in's connection", [] { XErrorRecorder::makeBadRequestOnPluginConnection(); }, false },
            { "a pop-up losing the focus to a window that is gone by the time JUCE asks about it",
              [&]
              {
                  const XErrorRecorder::FocusOnAGoneWindow focus (host.goneWindow());
                  host.sendFocusOut (popup);
                  ASSERT_TRUE (pumpMessagesUntil ([&] { return focus.asked() > 0; }, 10000)) << "JUCE never handled the FocusOut";
              },
              false },
            { "a bad request on the host's connection", [&] { host.makeBadRequest(); }, true },
            { "the host installed its handler again while the pop-up shows, then a pop-up was shown",
              [&]
              {
                  // Nothing fights a handler the host put in on purpose...
                  handler.installAgain();
                  pumpMessages (500);
                  ASSERT_TRUE (handler.isCurrent()) << "replaced while no window of ours started to show";
                  // ...until one of our windows shows again.
                  e.openFormantEditor();
                  ASSERT_TRUE (XErrorFilter::isCurrent()) << "a pop-up shown, and the filter is not in front";
                  handler.clear();
                  XErrorRecorder::makeBadRequestOnPluginConnection();
                  const XErrorRecorder::FocusOnAGoneWindow focus (host.goneWindow());
                  host.sendFocusOut (popup);
                  ASSERT_TRUE (pumpMessagesUntil ([&] { return focus.asked() > 0; }, 10000)) << "JUCE never handled the FocusOut";
              },
              false },
            { "one of two editors closed, then a bad request on the plug-in's connection",
              [&]
              {
                  second.reset();
                  XErrorRecorder::makeBadRequestOnPluginConnection();
              },
              false },
        };

        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.name);
            handler.clear();
            step.make();
            const auto errors = handler.errors();

            if (step.reachesHost)
            {
                ASSERT_EQ (errors.size(), 1u) << handler.describe();
                EXPECT_FALSE (errors[0].onPluginConnection);
                EXPECT_EQ (errors[0].errorCode, 3);     // BadWindow
                EXPECT_EQ (errors[0].requestCode, 8);   // X_MapWindow
            }
            else
            {
                EXPECT_TRUE (errors.empty()) << handler.describe();
            }
        }
    }

    // The last editor closed: the host's handler is current and hears of everything again.
    EXPECT_TRUE (handler.isCurrent());
    EXPECT_FALSE (XErrorFilter::isCurrent());
    handler.clear();
    XErrorRecorder::makeBadRequestOnPluginConnection();
    host.makeBadRequest();
    const auto errors = handler.errors();
    ASSERT_EQ (errors.size(), 2u) << handler.describe();
    EXPECT_TRUE (errors[0].onPluginConnection);
    EXPECT_FALSE (errors[1].onPluginConnection);
}

// The filter goes in with one swap of the process's handler, and only then learns which handler
// it replaced. An error on another thread in between must still reach the host's handler, once.
TEST (XErrors, AnErrorOnAnotherThreadAsTheFilterGoesInStillReachesTheHost)
{
    XErrorRecorder::HostHandler handler;
    {
        const XErrorRecorder::ErrorRightAfterASwap error;
        EditorFixture f;
        ASSERT_TRUE (pumpMessagesUntil ([&] { return error.happened(); }, 10000)) << "the error never happened";
    }

    const auto errors = handler.errors();
    ASSERT_EQ (errors.size(), 1u) << handler.describe();
    EXPECT_FALSE (errors[0].onPluginConnection);
    EXPECT_EQ (errors[0].requestCode, 8);   // X_MapWindow
}

// In front of Xlib's default handler, the filter does what that does with the host's errors:
// prints them and ends the process.
TEST (XErrorsDeathTest, BehindTheFilterXlibsDefaultStillEndsTheProcessOnTheHostsErrors)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            XErrorRecorder::useXlibsDefaultHandler();
            EditorFixture f;
            XErrorRecorder::makeBadRequestOnPluginConnection();
            std::fputs ("past the plug-in's own error\n", stderr);
            XErrorRecorder::HostConnection host;
            host.makeBadRequest();
        },
        ::testing::ExitedWithCode (1), "past the plug-in's own error.*X Error of failed request:  BadWindow");
}

namespace
{
    /** Notes when a component, or any inside it, has seen a click (the button let go). */
    struct ClickSeen : juce::MouseListener
    {
        explicit ClickSeen (juce::Component& c) : component (c) { component.addMouseListener (this, true); }
        ~ClickSeen() override { component.removeMouseListener (this); }
        void mouseUp (const juce::MouseEvent&) override { seen = true; }

        juce::Component& component;
        bool seen = false;
    };
}

// A pop-up the user clicked into has the keyboard focus, at times taken by JUCE reverting to
// the window's parent: when the pop-up hides, the focus goes to openbox's frame around it, and
// openbox destroys that frame a moment later. JUCE's FocusOut handling asks the server for the
// focus, then about the window named; with the frame gone in between, the second question
// fails. Waiting a little after an answer naming a frame, as a busy message thread might, makes
// that happen a few times in this many openings; whatever JUCE's questions make of it stays ours.
TEST (XErrors, NoneOfOursReachTheHostAsPopupsOpenAndCloseUnderAWindowManager)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
        return;

    XErrorRecorder::HostHandler handler;   // the host's, in before the editor
    XErrorRecorder::HostConnection user;
    ASSERT_TRUE (user.isOpen());

    {
        EditorInAHostWindow host;
        auto& e = host.f.e;
        auto& bar = e.presetManager;
        ASSERT_TRUE (managedAndShown (host)) << "openbox never took the host's window";

        const XErrorRecorder::SlowFocusAnswers slowFocus (10);

        struct Case
        {
            const char* name;
            std::function<juce::Component*()> open;
            const char* closingButton;   // clicked to close it; without one, the pop-up is hidden
        };

        const Case cases[] = {
            { "Save Preset", [&] { bar.showSaveDialog(); return bar.saveWindow.get(); }, "Cancel" },
            { "Init Preset", [&] { bar.showInitDialog(); return bar.initWindow.get(); }, "Cancel" },
            { "Delete Preset", [&] { bar.showDeleteDialog ("Some preset", {}); return bar.deleteWindow.get(); }, "Cancel" },
            { "Import / Export", [&] { bar.showImportExportDialog(); return bar.importExportWindow.get(); }, nullptr },
            { "LFO Settings", [&] { e.openLfoSettings(); return e.lfoSettingsWindow.get(); }, nullptr },
            { "Edit Formants", [&] { e.openFormantEditor(); return e.formantEditorWindow.get(); }, nullptr },
        };

        const auto pumpUntil = [&] (const std::function<bool()>& done) { return X11Pointer::pumpEventsUntil (e, done, 10000); };

        constexpr int rounds = 40;

        for (int round = 0; round < rounds; ++round)
        {
            SCOPED_TRACE ("round " + std::to_string (round + 1));
            // Every third round the host is busy rendering, as it often is.
            std::unique_ptr<BusyCores> busy;
            if (round % 3 == 2)
                busy = std::make_unique<BusyCores>();

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                auto* popup = c.open();
                ASSERT_NE (popup, nullptr);
                const auto window = X11WindowProbe::nativeWindowOf (*popup);
                ASSERT_TRUE (pumpUntil ([&] { return X11WindowProbe::isViewable (window) && X11WindowProbe::hasFrameExtents (window); }))
                    << "never shown";

                // The user clicks into it, on a part that does nothing...
                {
                    ClickSeen click (*popup);
                    X11Pointer::clickAt (screenPointOf (*popup, *popup, { 3, popup->getHeight() - 3 }));
                    ASSERT_TRUE (pumpUntil ([&] { return click.seen && user.focusedWindow() == window; }))
                        << "never got the click and the keyboard focus";
                }

                // ...and closes it.
                if (c.closingButton != nullptr)
                {
                    auto* button = buttonReading (*popup, c.closingButton);
                    ASSERT_NE (button, nullptr);
                    X11Pointer::clickAt (screenPointOf (*popup, *button, button->getLocalBounds().getCentre()));
                }
                else
                {
                    static_cast<juce::DocumentWindow*> (popup)->closeButtonPressed();
                }

                // Openbox has let go of it once it is back on the root window. Asked on a connection
                // of the test's own: a question on JUCE's would read JUCE's events ahead of it.
                ASSERT_TRUE (pumpUntil ([&] { return user.focusedWindow() != window && user.isOnRoot (window); }))
                    << "never hidden";
                X11Pointer::pumpEventsUntil (e, [] { return false; }, 50);
            }
        }

        // Otherwise the pass above proves nothing.
        EXPECT_GT (slowFocus.namedAWindowGoneSince(), 0) << "JUCE never asked about a frame openbox had destroyed";
    }

    EXPECT_TRUE (handler.errors().empty()) << handler.describe();
    EXPECT_TRUE (handler.isCurrent());
}
