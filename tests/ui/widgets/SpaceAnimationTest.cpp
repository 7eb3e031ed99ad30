/*
 * Steps the star and orb animation by hand through timerCallback, one call per tick, and reads its
 * fields directly. Stars wrap within 0 to 1, while orbs may run 0.05 past the sides before they
 * reappear. pulse depends on the shared time, so the last test sets that before each call.
 */
#include "ui/widgets/SpaceAnimationComponent.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SpaceAnimation, StartsWithItsFieldAndTakesNoClicks)
{
    SpaceAnimationComponent space;
    EXPECT_EQ(space.stars.size(), 160u);
    EXPECT_EQ(space.orbs.size(), 18u);
    EXPECT_EQ(space.time, 0.0f);
    EXPECT_FALSE(space.isTimerRunning()) << "it animates only while it shows";
    bool children = true, self = true;
    space.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    for (const auto& o : space.orbs)
    {
        EXPECT_GE(o.size, 0.006f);
        EXPECT_LT(o.size, 0.018f);
        EXPECT_LE(std::abs(o.vx), 0.00012f);
    }
}

TEST(SpaceAnimation, StarsWrapAcrossTheEdges)
{
    SpaceAnimationComponent space;
    space.stars[0] = {0.99995f, 0.5f, 1.0f, 0.0001f, 0.0f};
    space.stars[1] = {0.00002f, 0.00001f, 1.0f, -0.0001f, -0.00004f};
    space.timerCallback();
    // A star keeps its overshoot: 0.99995 + 0.0001 = 1.00005 comes back as 0.00005.
    EXPECT_NEAR(space.stars[0].x, 0.00005f, 1e-6f);
    EXPECT_NEAR(space.stars[1].x, 0.99992f, 1e-5f);
    EXPECT_NEAR(space.stars[1].y, 0.99997f, 1e-5f);
    EXPECT_EQ(space.time, 1.0f);

    for (int i = 0; i < 5000; ++i)
        space.timerCallback();
    for (const auto& s : space.stars)
    {
        ASSERT_GE(s.x, 0.0f);
        ASSERT_LT(s.x, 1.0f);
        ASSERT_GE(s.y, 0.0f);
        ASSERT_LT(s.y, 1.0f);
    }
}

TEST(SpaceAnimation, OrbsLeaveCompletelyBeforeReappearingAndKeepTheirSpeedLimit)
{
    SpaceAnimationComponent space;
    auto& orb = space.orbs[0];
    orb.x = 1.0499f;
    orb.vx = 0.00018f;
    space.timerCallback();
    // An orb drops its overshoot: 1.0499 + 0.00018 passes 1.05 and restarts exactly at -0.05.
    EXPECT_FLOAT_EQ(orb.x, -0.05f);

    // At 0.00012 per tick, the most an orb starts with, 20000 ticks cover 2.4 widths, enough to
    // cross and reappear.
    for (int i = 0; i < 20000; ++i)
        space.timerCallback();
    for (const auto& o : space.orbs)
    {
        ASSERT_LE(std::abs(o.vx), SpaceAnimationComponent::kOrbMaxVx);
        ASSERT_LE(std::abs(o.vy), SpaceAnimationComponent::kOrbMaxVy);
        ASSERT_GE(o.x, -0.05f);
        ASSERT_LE(o.x, 1.05f);
    }
}

TEST(SpaceAnimation, OrbsPulseBetweenATenthAndFullSize)
{
    SpaceAnimationComponent space;
    auto orb = space.orbs[0];
    orb.speed = 0.02f;
    orb.phase = 0.0f;
    space.time = 0.0f;
    // The values fit 0.55 + 0.45 * sin(time * speed + phase): the sine is 0 here, then 1 and -1 at
    // the next two times.
    EXPECT_NEAR(space.pulse(orb), 0.55f, 1e-6f);
    space.time = juce::MathConstants<float>::halfPi / orb.speed;
    EXPECT_NEAR(space.pulse(orb), 1.0f, 1e-5f);
    space.time = 3 * juce::MathConstants<float>::halfPi / orb.speed;
    EXPECT_NEAR(space.pulse(orb), 0.1f, 1e-5f);
}
