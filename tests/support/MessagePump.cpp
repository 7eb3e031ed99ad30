/*
 * Drives JUCE's message queue by hand, either polling it until a deadline or blocking on it until
 * a timer ends the wait.
 */
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace Corvi::test
{
void pumpMessages(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

void runMessageLoop(int milliseconds)
{
    bool done = false;
    // The callback runs inside the loop below, so done outlives it and needs no lock.
    juce::Timer::callAfterDelay(milliseconds, [&done] { done = true; });
    while (! done)
        juce::dispatchNextMessageOnSystemQueue(false);
}
} // namespace Corvi::test
