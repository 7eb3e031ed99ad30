#include "engine/effects/DelayLine.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{

TEST(DelayLine, ReadsFollowTheWrittenRampAtFractionalDistances)
{
    // A ramp is reproduced exactly by both reads, also far into a long line where a float index
    // alone would lose the fraction.
    DelayLine line;
    line.allocate(1 << 17);
    for (int i = 0; i < (1 << 17) - 3; ++i)
        line.write(static_cast<float>(i % 1000) * 0.001f);
    const float newest = static_cast<float>(((1 << 17) - 4) % 1000) * 0.001f;
    for (const float distance : {1.0f, 2.0f, 2.25f, 2.3f, 5.01f, 10.875f})
    {
        EXPECT_NEAR(line.readCubic(distance), newest - (distance - 1.0f) * 0.001f, 1.0e-6f) << distance;
        EXPECT_NEAR(line.readLinear(distance), newest - (distance - 1.0f) * 0.001f, 1.0e-6f) << distance;
    }
    EXPECT_EQ(line.length(), 1 << 17);
}

} // namespace
} // namespace Corvi
