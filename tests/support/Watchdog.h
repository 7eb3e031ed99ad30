#pragma once

// Runs work that must end, and ends the test process with a message when it
// has not ended within a bound: a thread that loops for ever cannot be
// stopped, so nothing after it could be trusted. Give a bound far above the
// work's normal time, so that a busy machine never trips it.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Corvi::test
{
// Returns how long the work took.
inline std::chrono::milliseconds endsWithin(std::chrono::seconds bound, const std::string& what,
                                            std::function<void()> work)
{
    struct State
    {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    const auto start = std::chrono::steady_clock::now();
    std::thread(
        [state, work = std::move(work)]
        {
            work();
            const std::lock_guard<std::mutex> hold(state->lock);
            state->done = true;
            state->ended.notify_all();
        })
        .detach();
    std::unique_lock<std::mutex> hold(state->lock);
    if (! state->ended.wait_for(hold, bound, [&] { return state->done; }))
    {
        std::fprintf(stderr, "FAILED: %s did not end within %lld s\n", what.c_str(),
                     static_cast<long long>(bound.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}
} // namespace Corvi::test
