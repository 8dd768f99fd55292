#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

/** Runs work on its own thread and waits for it. A thread that never returns cannot be
    stopped, so if the limit passes the whole test program reports and exits at once
    rather than hanging until ctest kills it. */
inline void runWithWatchdog (const std::function<void()>& work, std::chrono::seconds limit, const char* what)
{
    std::promise<void> finished;
    auto done = finished.get_future();
    std::thread worker ([&] { work(); finished.set_value(); });

    if (done.wait_for (limit) != std::future_status::ready)
    {
        std::fprintf (stderr, "watchdog: %s did not return within %d s\n", what, (int) limit.count());
        std::fflush (stderr);
        std::_Exit (3);
    }
    worker.join();
}
