#include "EditorHarness.h"
#include "PrivateDisplay.h"
#include "X11WindowProbe.h"
#include "XErrorRecorder.h"

#include "platform/XErrorFilter.h"
#include "presets/PresetDialogs.h"
#include "presets/SavePresetPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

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
            { "the host installed its handler again while the pop-up shows",
              [&]
              {
                  handler.installAgain();
                  ASSERT_TRUE (pumpMessagesUntil ([] { return XErrorFilter::isCurrent(); }, 10000))
                      << "the filter never came back in front";
                  // Until then the host heard of ours: the filter can't tell it was replaced.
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
    /** The real editor embedded in a stand-in host window, as a plug-in host shows it: in a
        window of the host's own (its plug-in area) inside its top-level window. */
    struct EditorInAHostWindow
    {
        EditorInAHostWindow()
        {
            hostWindow.setBounds ({ 100, 100, 1100, 500 });
            hostWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            hostWindow.setVisible (true);
            pluginArea.setBounds (0, 0, 1100, 500);
            pluginArea.addToDesktop (0, hostWindow.getPeer()->getNativeHandle());
            pluginArea.setVisible (true);
            f.e.addToDesktop (0, pluginArea.getPeer()->getNativeHandle());
            f.e.setVisible (true);
        }

        unsigned long client() { return X11WindowProbe::nativeWindowOf (hostWindow); }
        bool editorOnScreen() { return X11WindowProbe::isViewable (X11WindowProbe::nativeWindowOf (f.e)); }

        juce::Component hostWindow, pluginArea;
        EditorFixture f;
    };

    /** Waits until the window manager has taken the host's window and shows the editor in it. */
    bool managedAndShown (EditorInAHostWindow& host)
    {
        return pumpMessagesUntil ([&]
        {
            const auto clients = X11WindowProbe::managedClients();
            return std::find (clients.begin(), clients.end(), host.client()) != clients.end() && host.editorOnScreen();
        }, 60000);
    }

    /** Keeps every core busy while it lives, as a host rendering other tracks would. */
    struct BusyCores
    {
        BusyCores()
        {
            for (unsigned i = 0; i < juce::jmax (2u, std::thread::hardware_concurrency()); ++i)
                threads.emplace_back ([this] { while (! stop.load (std::memory_order_relaxed)) {} });
        }

        ~BusyCores()
        {
            stop = true;
            for (auto& t : threads)
                t.join();
        }

        std::atomic<bool> stop { false };
        std::vector<std::thread> threads;
    };

    template <typename Popup>
    void clickCancel (juce::Component* window)
    {
        auto* content = dynamic_cast<Popup*> (static_cast<juce::DocumentWindow*> (window)->getContentComponent());
        ASSERT_NE (content, nullptr);
        content->cancelButton.triggerClick();
    }
}

// Openbox drops a pop-up's frame as the pop-up hides, and the focus, which the X server hands
// to the frame when the focused pop-up unmaps, may name the frame when JUCE asks about it a
// moment later. Whatever JUCE's questions about such windows make of it stays ours, with the
// focus moving between the pop-ups and the host's window as a user's clicks move it.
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

        const auto hide = [] (juce::Component* window) { static_cast<juce::DocumentWindow*> (window)->closeButtonPressed(); };

        struct Case
        {
            const char* name;
            std::function<juce::Component*()> open;
            std::function<void (juce::Component*)> close;
        };

        const Case cases[] = {
            { "Save Preset", [&] { bar.showSaveDialog(); return bar.saveWindow.get(); }, clickCancel<SavePresetPopup> },
            { "Init Preset", [&] { bar.showInitDialog(); return bar.initWindow.get(); }, clickCancel<InitPresetPopup> },
            { "Delete Preset", [&] { bar.showDeleteDialog ("Some preset", {}); return bar.deleteWindow.get(); }, clickCancel<DeletePresetPopup> },
            { "Import / Export", [&] { bar.showImportExportDialog(); return bar.importExportWindow.get(); }, hide },
            { "LFO Settings", [&] { e.openLfoSettings(); return e.lfoSettingsWindow.get(); }, hide },
            { "Edit Formants", [&] { e.openFormantEditor(); return e.formantEditorWindow.get(); }, hide },
        };

        constexpr int rounds = 50;

        for (int round = 0; round < rounds; ++round)
        {
            SCOPED_TRACE ("round " + std::to_string (round + 1));
            std::unique_ptr<BusyCores> busy;
            if (round % 2 == 1)
                busy = std::make_unique<BusyCores>();

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                auto* popup = c.open();
                ASSERT_NE (popup, nullptr);
                const auto window = X11WindowProbe::nativeWindowOf (*popup);
                ASSERT_TRUE (pumpMessagesUntil ([&]
                {
                    return X11WindowProbe::isViewable (window) && X11WindowProbe::hasFrameExtents (window);
                }, 10000)) << "never shown";

                // The user clicks the host's window, then the pop-up again, and closes it.
                user.focus (host.client());
                pumpMessages (10);
                user.focus (window);
                pumpMessages (10);
                c.close (popup);
                ASSERT_TRUE (pumpMessagesUntil ([&] { return ! X11WindowProbe::isViewable (window); }, 10000))
                    << "never hidden";
                pumpMessages (10);
            }
        }
    }

    EXPECT_TRUE (handler.errors().empty()) << handler.describe();
    EXPECT_TRUE (handler.isCurrent());
}
