#pragma once

#include "EditorHarness.h"
#include "MessagePump.h"
#include "X11WindowProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

/** The pieces of a plug-in host that the window tests stand in for. */
namespace StandInHost
{
    /** The real editor embedded in a stand-in host window, as a plug-in host shows it: in a
        window of the host's own (its plug-in area) inside its top-level window. */
    struct EditorInAHostWindow
    {
        explicit EditorInAHostWindow (juce::Point<int> position = { 100, 100 })
        {
            hostWindow.setBounds ({ position.x, position.y, 1100, 500 });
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

    inline bool isManagedClient (unsigned long window)
    {
        const auto clients = X11WindowProbe::managedClients();
        return window != 0 && std::find (clients.begin(), clients.end(), window) != clients.end();
    }

    /** Waits until the window manager has taken the host's window and shows the editor in it. */
    inline bool managedAndShown (EditorInAHostWindow& host)
    {
        return pumpMessagesUntil ([&] { return isManagedClient (host.client()) && host.editorOnScreen(); }, 60000);
    }

    /** A PATH holding `which` alone: JUCE looks for zenity and kdialog, finds neither, and draws
        its own file chooser. It looks once per program, so this comes before the first chooser
        (the tests that use it run in a child program of their own). */
    struct PathWithoutNativeChoosers
    {
        PathWithoutNativeChoosers()
        {
            folder.createDirectory();
            juce::File ("/usr/bin/which").createSymbolicLink (folder.getChildFile ("which"), true);
            ::setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~PathWithoutNativeChoosers()
        {
            ::setenv ("PATH", oldPath.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

        const juce::String oldPath { std::getenv ("PATH") };
        const juce::File folder { juce::File::createTempFile ("path") };
    };

    /** The text button of a window's content that reads text, or nullptr. */
    inline juce::Button* buttonReading (juce::Component& window, const juce::String& text)
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (&window); button != nullptr && button->getButtonText() == text)
            return button;

        for (auto* child : window.getChildren())
            if (auto* found = buttonReading (*child, text))
                return found;

        return nullptr;
    }

    /** Where a point of a part of a pop-up's content is on the screen, as the X server shows the window. */
    inline juce::Point<int> screenPointOf (juce::Component& popup, juce::Component& part, juce::Point<int> inPart)
    {
        const auto window = X11WindowProbe::screenAreaOf (X11WindowProbe::nativeWindowOf (popup));
        return window.getPosition() + popup.getLocalPoint (&part, inPart);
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
}
