#pragma once

// Runs work that must end, on the calling thread (a host calls a plug-in from
// its own threads, and some calls need the caller's message loop), and ends
// the test process with a message when the work has not ended within a bound:
// a thread that loops for ever cannot be stopped, so nothing after it could
// be trusted. Give a bound far above the work's normal time, so that a busy
// machine never trips it.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Corvi::test
{
// Returns how long the work took.
inline std::chrono::milliseconds endsWithin(std::chrono::seconds bound, const std::string& what,
                                            const std::function<void()>& work)
{
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog(
        [&]
        {
            std::unique_lock<std::mutex> hold(lock);
            if (ended.wait_for(hold, bound, [&] { return done; }))
                return;
            std::fprintf(stderr, "FAILED: %s did not end within %lld s\n", what.c_str(),
                         static_cast<long long>(bound.count()));
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        });
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto took = std::chrono::steady_clock::now() - start;
    {
        const std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    ended.notify_all();
    watchdog.join();
    return std::chrono::duration_cast<std::chrono::milliseconds>(took);
}
} // namespace Corvi::test
