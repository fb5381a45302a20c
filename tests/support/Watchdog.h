#pragma once

// Ends the test process when a step does not finish in time: a hang becomes a failure that names the
// step instead of blocking the run.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog
{
public:
    Watchdog (std::string stepName, std::chrono::seconds limit)
        : step (std::move (stepName)), thread ([this, limit] {
              std::unique_lock<std::mutex> lock (mutex);
              if (! finished.wait_for (lock, limit, [this] { return done; }))
              {
                  std::fprintf (stderr, "\n%s did not finish within %d s: stopping the tests\n", step.c_str(),
                                (int) limit.count());
                  std::fflush (stderr);
                  std::abort();
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        finished.notify_all();
        thread.join();
    }

    Watchdog (const Watchdog&) = delete;
    Watchdog& operator= (const Watchdog&) = delete;

private:
    std::string step;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread; // last: starts once everything it reads exists
};
