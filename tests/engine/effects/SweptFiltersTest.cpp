#include "engine/effects/SweptFilters.h"
#include "tests/engine/effects/Signals.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
using test::kRate;
constexpr int kLength = 19200;

double wahResponseDb(double hz, float baseHz, float sensitivity = 0.0f)
{
    AutoWahFx wah;
    wah.reset();
    const auto in = test::sine(hz, kLength, 0.1f);
    auto l = in, r = in;
    wah.process(l.data(), r.data(), kLength, sensitivity, 1.0f, 0.0f, baseHz, 0.6f, 1.0f, kRate);
    return test::gainDb(in, l);
}

TEST(AutoWahFx, BandPassPeaksAtItsTuning)
{
    EXPECT_NEAR(wahResponseDb(1000.0, 1000.0f), 0.0, 0.3);
    EXPECT_LT(wahResponseDb(8000.0, 1000.0f), -10.0);
    EXPECT_LT(wahResponseDb(100.0, 1000.0f), -10.0);
}

TEST(AutoWahFx, TuningIsLimitedToItsRange)
{
    EXPECT_NEAR(wahResponseDb(80.0, 10.0f), 0.0, 0.3);       // raised to 80 Hz
    EXPECT_NEAR(wahResponseDb(21600.0, 30000.0f), 0.0, 0.3); // limited to 45 % of the rate
}

TEST(AutoWahFx, DryAtMixZero)
{
    AutoWahFx wah;
    wah.reset();
    const auto in = test::sine(700.0, 960);
    auto l = in, r = in;
    wah.process(l.data(), r.data(), 960, 0.5f, 1.0f, 0.5f, 400.0f, 0.6f, 0.0f, kRate);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_FLOAT_EQ(l[i], in[i]);
}

double phaserResponseDb(double hz, float depth)
{
    PhaserFx phaser;
    phaser.prepare(kRate);
    const auto in = test::sine(hz, kLength, 0.1f);
    auto l = in, r = in;
    phaser.process(l.data(), r.data(), kLength, 0.5f, depth, 0.0f, 0.5f, kRate);
    return test::gainDb(in, r);
}

TEST(PhaserFx, DepthZeroHoldsEverySectionAt200Hz)
{
    // Four first-order all-passes at 200 Hz turn a full cycle there (sum +3 dB at equal dry and wet)
    // and half a cycle at 200 * tan(22.5 deg), where dry and wet cancel.
    EXPECT_NEAR(phaserResponseDb(200.0, 0.0f), 3.01, 0.1);
    EXPECT_LT(phaserResponseDb(200.0 * std::tan(M_PI / 8.0), 0.0f), -30.0);
}

TEST(PhaserFx, FullDepthMovesTheNotch)
{
    EXPECT_GT(phaserResponseDb(200.0 * std::tan(M_PI / 8.0), 1.0f), -10.0);
}

} // namespace
} // namespace Corvi
