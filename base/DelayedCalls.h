#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace Corvi
{
// One-shot calls that run after a delay, each once and in the order of its
// time, while their holder exists; calls still waiting are dropped with the
// holder, so nothing scheduled outlives the component that owns it. A call
// may destroy the holder: nothing of the holder is touched after it runs.
// Message thread only.
class DelayedCalls : private juce::Timer
{
public:
    DelayedCalls() = default;
    ~DelayedCalls() override;

    void after(int delayMs, std::function<void()> call);
    int pending() const { return static_cast<int>(calls.size()); }

private:
    struct Call
    {
        juce::uint32 due;
        std::function<void()> run;
    };

    void timerCallback() override;
    void scheduleNext();

    std::vector<Call> calls; // earliest first

    JUCE_DECLARE_NON_COPYABLE(DelayedCalls)
};
} // namespace Corvi
