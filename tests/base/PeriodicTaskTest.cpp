/*
 * Checks that a periodic task runs on the message thread and stops when destroyed.
 */
#include "base/PeriodicTask.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

TEST(PeriodicTask, RunsOnTheMessageThreadUntilDestroyed)
{
    int runs = 0;
    {
        Corvi::PeriodicTask task(5,
                                 [&]
                                 {
                                     EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
                                     ++runs;
                                 });
        // Pumps only until three runs are seen, with up to 200 rounds of 10 to give a slow machine
        // time.
        for (int i = 0; i < 200 && runs < 3; ++i)
            Corvi::test::pumpMessages(10);
        EXPECT_GE(runs, 3);
    }
    const int afterDestruction = runs;
    Corvi::test::pumpMessages(50);
    EXPECT_EQ(runs, afterDestruction);
}
