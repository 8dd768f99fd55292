#include "PrivateDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace
{
    bool listsClient (Display* display, Window window)
    {
        const auto clientList = XInternAtom (display, "_NET_CLIENT_LIST", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        bool found = false;

        if (XGetWindowProperty (display, DefaultRootWindow (display), clientList, 0, 4096, False, XA_WINDOW,
                                &type, &format, &count, &remaining, &data) == Success
            && data != nullptr)
        {
            const auto* clients = reinterpret_cast<const Window*> (data);
            for (unsigned long i = 0; i < count; ++i)
                found = found || clients[i] == window;
            XFree (data);
        }

        return found;
    }
}

// The first window a test shows may come the moment the display is ready; openbox must
// manage it then, however far it still is from having started.
TEST (PrivateDisplay, OpenboxManagesAWindowMappedTheMomentTheDisplayIsReady)
{
    const PrivateDisplay::Server server (PrivateDisplay::WindowManager::openbox);
    ASSERT_FALSE (server.displayName().empty()) << server.failure();

    auto* display = XOpenDisplay (server.displayName().c_str());
    ASSERT_NE (display, nullptr);
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 10, 10, 200, 100, 0, 0, 0);
    XMapWindow (display, window);
    XFlush (display);

    // A window openbox misses stays unmanaged for good: the limit only ends the wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    bool managed = listsClient (display, window);
    while (! managed && std::chrono::steady_clock::now() < giveUp)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        managed = listsClient (display, window);
    }

    EXPECT_TRUE (managed) << "openbox never took a window mapped as soon as the display was ready";
    XCloseDisplay (display);
}
