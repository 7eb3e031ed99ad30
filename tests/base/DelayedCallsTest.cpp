/*
 * Checks on a pumped message loop that delayed calls run by due time, not by the order they were
 * added, and end with their holder.
 */
#include "base/DelayedCalls.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

TEST(DelayedCalls, RunInTheOrderOfTheirTimeAndGoWithTheirHolder)
{
    juce::StringArray ran;
    {
        Corvi::DelayedCalls calls;
        calls.after(120, [&] { ran.add("late"); });
        calls.after(20, [&] { ran.add("early"); });
        calls.after(60, [&] { ran.add("middle"); });
        calls.after(5000, [&] { ran.add("never"); });
        Corvi::test::pumpMessages(300);
        EXPECT_EQ(ran, juce::StringArray("early", "middle", "late"));
        EXPECT_EQ(calls.pending(), 1);
    }
    Corvi::test::pumpMessages(50);
    EXPECT_EQ(ran.size(), 3);
}

TEST(DelayedCalls, ACallMayDestroyItsHolder)
{
    auto calls = std::make_unique<Corvi::DelayedCalls>();
    int ran = 0;
    // Both calls are due together. The first destroys the holder while running inside it, so the
    // second must not run and the count stays at 1.
    calls->after(10,
                 [&]
                 {
                     ++ran;
                     calls.reset();
                 });
    calls->after(10, [&] { ++ran; });
    Corvi::test::pumpMessages(200);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(calls, nullptr);
}
