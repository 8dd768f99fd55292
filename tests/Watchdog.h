#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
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

/** Watches a long run of small steps: if no step finishes within the limit, reports which
    step hung and exits the test program (a hung call cannot be stopped any other way). */
class StallWatchdog
{
public:
    StallWatchdog (std::chrono::seconds limit, const char* what)
        : watcher ([this, limit, what]
          {
              auto lastStep = step.load();
              auto lastChange = std::chrono::steady_clock::now();
              std::unique_lock<std::mutex> lock (mutex);
              while (! wake.wait_for (lock, std::chrono::milliseconds (100), [this] { return finished; }))
              {
                  const auto now = std::chrono::steady_clock::now();
                  if (step.load() != lastStep)
                  {
                      lastStep = step.load();
                      lastChange = now;
                  }
                  else if (now - lastChange > limit)
                  {
                      std::fprintf (stderr, "watchdog: %s step %lld did not finish within %d s\n",
                                    what, (long long) lastStep, (int) limit.count());
                      std::fflush (stderr);
                      std::_Exit (3);
                  }
              }
          })
    {
    }

    ~StallWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        wake.notify_all();
        watcher.join();
    }

    void beginStep (long long index) { step.store (index); }

private:
    std::atomic<long long> step { -1 };
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    std::thread watcher;
};
