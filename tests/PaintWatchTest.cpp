#include <gtest/gtest.h>

#include "PrivateDisplay.h"
#include "../tools/host/PaintWatch.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

// The host tool takes its picture once the plug-in's window has drawn all of itself in answer
// to an exposure. A window stands in for the plug-in's here, drawn by a client of its own
// that answers each exposure when it is let run (as the host's loop lets the plug-in run),
// soon or late, in full or in part. It has drawn all of itself before the watch begins: a
// window that looks finished and quiet is what a starved plug-in shows.
TEST (PaintWatch, WaitsForTheWindowToDrawAllOfItselfInAnswer)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::none))
        return;

    constexpr int never = -1;
    const struct Case { const char* name; int answersAfterRuns, drawnHeight; bool drawn; } cases[] = {
        { "answers at once", 0, 100, true },
        { "answers late", 40, 100, true },
        { "draws only part of itself", 0, 60, false },
        { "never answers", never, 100, false },
    };

    auto* tool = XOpenDisplay (nullptr);
    auto* plugin = XOpenDisplay (nullptr);
    ASSERT_TRUE (tool != nullptr && plugin != nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        XSetWindowAttributes attributes {};
        attributes.background_pixmap = None;   // as JUCE's windows: an exposure draws nothing
        attributes.event_mask = ExposureMask;
        const auto window = XCreateWindow (plugin, DefaultRootWindow (plugin), 50, 50, 200, 100, 0, CopyFromParent,
                                           InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
        const auto gc = XCreateGC (plugin, window, 0, nullptr);
        XSetForeground (plugin, gc, 0x336699);
        XMapWindow (plugin, window);
        XFillRectangle (plugin, window, gc, 0, 0, 200, 100);
        XSync (plugin, False);

        int runs = 0, exposedAt = never, answers = 0;
        const auto letPluginRun = [&]
        {
            ++runs;
            while (XPending (plugin) > 0)
            {
                XEvent event;
                XNextEvent (plugin, &event);
                if (event.type == Expose && exposedAt == never)
                    exposedAt = runs;
            }
            if (exposedAt != never && c.answersAfterRuns != never && runs >= exposedAt + c.answersAfterRuns)
            {
                XFillRectangle (plugin, window, gc, 0, 0, 200, (unsigned) c.drawnHeight);
                XFlush (plugin);
                exposedAt = never;
                ++answers;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        };

        PaintWatch watch (tool);
        ASSERT_TRUE (watch.available());
        juce::String why;
        const bool drawn = watch.waitUntilDrawn (window, { 200, 100 }, letPluginRun, c.drawn ? 30000 : 1500, why);

        EXPECT_EQ (drawn, c.drawn) << why;
        if (c.drawn)
            EXPECT_EQ (answers, 2) << "the watch ended before the window answered twice";
        else
            EXPECT_TRUE (why.contains ("200x100")) << why;

        XFreeGC (plugin, gc);
        XDestroyWindow (plugin, window);
        XSync (plugin, False);
    }

    XCloseDisplay (plugin);
    XCloseDisplay (tool);
}
