#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace Corvi
{
// Runs a function on the message thread at a fixed interval for as long as it
// exists: the place where objects that the audio thread let go of are freed.
class PeriodicTask : private juce::Timer
{
public:
    // Message thread.
    PeriodicTask(int intervalMs, std::function<void()> taskToRun) : task(std::move(taskToRun))
    {
        startTimer(intervalMs);
    }

    ~PeriodicTask() override { stopTimer(); }

    PeriodicTask(const PeriodicTask&) = delete;
    PeriodicTask& operator=(const PeriodicTask&) = delete;

private:
    void timerCallback() override
    {
        if (task)
            task();
    }

    std::function<void()> task;
};
} // namespace Corvi
