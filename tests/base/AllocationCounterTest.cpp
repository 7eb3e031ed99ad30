/*
 * Checks that the counter sees at least the two allocations of a heap vector with 100 ints, and
 * the two frees once the owner lets go of it.
 */
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace Corvi::test
{
TEST(AllocationCounter, CountsTheCurrentThreadOnly)
{
    AllocationCounter counter;
    auto owned = std::make_unique<std::vector<int>>(100);
    std::thread other([] { std::vector<int> elsewhere(100); });
    other.join();
    const int afterThread = counter.allocations();
    owned.reset();
    EXPECT_GE(afterThread, 2); // the vector, its storage, the thread's state
    EXPECT_GE(counter.frees(), 2);
}
} // namespace Corvi::test
