#include "engine/effects/GainRamp.h"

#include <gtest/gtest.h>

#include <vector>

namespace Corvi
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kRampSamples = 240; // 5 ms

// The gain curve over `total` samples of ones, cut into blocks of the given
// lengths in turn; the target becomes 0.25 at once and 2 after 100 samples.
std::vector<float> curve(const std::vector<int>& blocks, int total)
{
    GainRamp ramp;
    ramp.prepare(kRate);
    ramp.setTarget(1.0f);
    std::vector<float> out(static_cast<size_t>(total), 1.0f);
    for (int done = 0, b = 0; done < total; ++b)
    {
        int n = std::min(blocks[static_cast<size_t>(b) % blocks.size()], total - done);
        if (done < 100)
            n = std::min(n, 100 - done);
        ramp.setTarget(done < 100 ? 0.25f : 2.0f);
        float* channel = out.data() + done;
        ramp.apply(&channel, 1, n);
        done += n;
    }
    return out;
}
} // namespace

TEST(GainRamp, FollowsItsTargetAlongAFixedLineWhateverTheBlocks)
{
    const auto reference = curve({128}, 2000);
    EXPECT_FLOAT_EQ(reference[0], 1.0f - 0.75f / kRampSamples) << "the first step leaves the old value";
    // A new target starts from the value reached, without a step.
    EXPECT_NEAR(reference[100] - reference[99], (2.0f - reference[99]) / kRampSamples, 1e-6);
    EXPECT_FLOAT_EQ(reference[99 + kRampSamples], 2.0f);
    EXPECT_FLOAT_EQ(reference.back(), 2.0f);
    for (const auto& blocks : std::vector<std::vector<int>>{{1}, {17}, {1000}, {4096}, {3, 250, 64, 1}})
        EXPECT_EQ(curve(blocks, 2000), reference) << blocks.front();
}

TEST(GainRamp, TheFirstTargetAfterPrepareAndAnUnchangedOneAreSteady)
{
    GainRamp ramp;
    ramp.prepare(kRate);
    ramp.setTarget(0.5f);
    EXPECT_TRUE(ramp.isSteady());
    EXPECT_EQ(ramp.value(), 0.5f);
    ramp.setTarget(0.5f);
    EXPECT_TRUE(ramp.isSteady());
    ramp.setTarget(0.25f);
    EXPECT_FALSE(ramp.isSteady());
    ramp.advance(kRampSamples - 1);
    EXPECT_FALSE(ramp.isSteady());
    ramp.advance(1);
    EXPECT_TRUE(ramp.isSteady());
    EXPECT_EQ(ramp.value(), 0.25f);
}
} // namespace Corvi
