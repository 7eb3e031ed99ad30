#pragma once

// What a host hears from a processor that it drives: each non-parameter
// state change (the host then takes its project as modified), counted, with
// the threads it came on. Header-only: it needs only the framework.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace Corvi::test
{
class HostEar : public juce::AudioProcessorListener
{
public:
    // `idleFor` lets the time pass in milliseconds, running whatever must
    // run meanwhile (the message loop, for a processor of this process).
    explicit HostEar(std::function<void(int)> idleFor) : idle(std::move(idleFor)) {}

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.nonParameterStateChanged)
            return;
        const std::lock_guard<std::mutex> guard(lock);
        heardOn.insert(std::this_thread::get_id());
        ++marks;
    }

    // The marks since the last call: waits up to `waitMs` for `expected`,
    // then `settleMs` more, long enough for one more to come.
    int newMarks(int expected, int waitMs, int settleMs)
    {
        constexpr int kStepMs = 10;
        for (int waited = 0; marks.load() - seen < expected && waited < waitMs; waited += kStepMs)
            idle(kStepMs);
        idle(settleMs);
        return marks.load() - std::exchange(seen, marks.load());
    }

    std::set<std::thread::id> threads()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return heardOn;
    }

private:
    std::function<void(int)> idle;
    std::mutex lock;
    std::set<std::thread::id> heardOn;
    std::atomic<int> marks{0};
    int seen = 0;
};
} // namespace Corvi::test
