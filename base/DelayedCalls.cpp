/*
 * Keeps waiting calls sorted by due time and serves them with one timer, set for the earliest.
 * Each tick runs at most one call and sets the timer for the next beforehand.
 */
#include "base/DelayedCalls.h"

#include <algorithm>

namespace Corvi
{
DelayedCalls::~DelayedCalls()
{
    stopTimer();
}

void DelayedCalls::after(int delayMs, std::function<void()> call)
{
    const juce::uint32 due = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(std::max(0, delayMs));
    // Searching for the upper bound puts a call behind those due at the same millisecond, so
    // equals run in the order added.
    const auto later =
        std::upper_bound(calls.begin(), calls.end(), due, [](juce::uint32 t, const Call& c) { return t < c.due; });
    calls.insert(later, {due, std::move(call)});
    scheduleNext();
}

void DelayedCalls::scheduleNext()
{
    if (calls.empty())
    {
        stopTimer();
        return;
    }
    const juce::uint32 now = juce::Time::getMillisecondCounter();
    const juce::uint32 due = calls.front().due;
    startTimer(due > now ? static_cast<int>(due - now) : 1);
}

void DelayedCalls::timerCallback()
{
    if (calls.empty() || calls.front().due > juce::Time::getMillisecondCounter())
    {
        scheduleNext();
        return;
    }
    auto call = std::move(calls.front().run);
    calls.erase(calls.begin());
    scheduleNext();
    if (call)
        call();
}
} // namespace Corvi
