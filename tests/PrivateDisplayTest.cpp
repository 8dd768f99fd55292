#include "PrivateDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

    /** The display answers a connection (its server runs). */
    bool answers (const std::string& displayName)
    {
        auto* display = XOpenDisplay (displayName.c_str());
        if (display != nullptr)
            XCloseDisplay (display);
        return display != nullptr;
    }

    int numberOf (const std::string& displayName)
    {
        return std::stoi (displayName.substr (1));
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

// Another server already on the number tried: ours moves on to another number and leaves the
// other one running, rather than taking its display (and its clients) for ours.
TEST (PrivateDisplay, MovesOnFromANumberAnotherServerHas)
{
    const PrivateDisplay::Server other (PrivateDisplay::WindowManager::none);
    ASSERT_FALSE (other.displayName().empty()) << other.failure();
    // Not :0, where a program without DISPLAY connects, nor where xvfb-run -a starts counting.
    EXPECT_GE (numberOf (other.displayName()), 1000);

    int tries = 0;
    const PrivateDisplay::Server ours (PrivateDisplay::WindowManager::none, [&]
    {
        return tries++ == 0 ? numberOf (other.displayName()) : PrivateDisplay::randomDisplayNumber();
    });

    ASSERT_FALSE (ours.displayName().empty()) << ours.failure();
    EXPECT_NE (ours.displayName(), other.displayName());
    EXPECT_EQ (tries, 2);
    EXPECT_TRUE (answers (ours.displayName()));
    EXPECT_TRUE (answers (other.displayName())) << "the server that was there first stopped";
}

// Test programs that ctest runs side by side start their servers at the same moment; even
// when they all try the same numbers, each ends on a display of its own.
TEST (PrivateDisplay, ServersStartedAtOnceEachGetTheirOwnDisplay)
{
    constexpr int count = 6;
    const int first = PrivateDisplay::randomDisplayNumber();
    std::vector<std::unique_ptr<PrivateDisplay::Server>> servers (count);
    std::vector<std::thread> starters;

    // A server dies with the thread that started it: each starter stays until the checks are done.
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    bool checked = false;

    for (int i = 0; i < count; ++i)
        starters.emplace_back ([&, i]
        {
            int next = first;
            auto server = std::make_unique<PrivateDisplay::Server> (PrivateDisplay::WindowManager::none, [&next] { return next++; });

            std::unique_lock<std::mutex> hold (lock);
            servers[(size_t) i] = std::move (server);
            ++started;
            changed.notify_all();
            changed.wait (hold, [&] { return checked; });
            servers[(size_t) i].reset();
        });

    const auto stopServers = [&]
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            checked = true;
        }
        changed.notify_all();
        for (auto& t : starters)
            t.join();
    };

    {
        std::unique_lock<std::mutex> hold (lock);
        changed.wait (hold, [&] { return started == count; });
    }

    std::vector<std::string> names;
    for (const auto& server : servers)
    {
        EXPECT_FALSE (server->displayName().empty()) << server->failure();
        EXPECT_TRUE (answers (server->displayName())) << server->displayName();
        names.push_back (server->displayName());
    }
    stopServers();

    std::sort (names.begin(), names.end());
    EXPECT_EQ (std::unique (names.begin(), names.end()), names.end()) << "two servers share a display";
}
