/*
 * Runs test tones through the four stages of the sweetener and checks both the sound and the
 * reduction meters, then checks the store that holds its settings. The processing tests start from
 * onlyStages, which turns the effect on with just the wanted stages, and then set the few values
 * that matter. A processor is prepared anew for each run because the stages keep state from sample
 * to sample. The settings tests send a whole parameter record through store and read it back with
 * load.
 */
#include "engine/effects/SweetenerFx.h"
#include "tests/engine/effects/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Corvi
{
namespace
{
using test::kRate;

// Values other than the five switches keep their defaults, so a test that needs a certain depth,
// ratio or drive must set it itself.
SweetenerParams onlyStages(bool soften, bool peak, bool tame, bool round)
{
    SweetenerParams p;
    p.swEnabled = true;
    p.swSoftenOn = soften;
    p.swPeakOn = peak;
    p.swTameOn = tame;
    p.swRoundOn = round;
    return p;
}

// A largest reading of zero means that none of the four meters shows a reduction.
float largestMeter(const SweetenerFx& s)
{
    return std::max({s.softenReductionDb(), s.peakReductionDb(), s.tameReductionDb(), s.roundReductionDb()});
}

TEST(SweetenerFx, InertSettingsAreBitExactWithZeroMeters)
{
    // Starts with five copies that have everything on; each is then made inert in a different way.
    std::vector<SweetenerParams> inert(5, onlyStages(true, true, true, true));
    inert[0].swEnabled = false;
    // Small values above zero are used here and below because a stage must count as off just above
    // its neutral point too, not only exactly on it.
    inert[1].swMix = 0.0001f;
    inert[2] = onlyStages(false, false, false, false);
    inert[3] = onlyStages(true, true, false, false);
    inert[3].swSoftenDepth = 0.001f; // soften off by depth
    inert[3].swPeakRatio = 1.01f;    // peak off by ratio
    inert[4] = onlyStages(false, false, true, true);
    inert[4].swTameDepthDb = 0.0f;
    inert[4].swRoundDrive = 0.001f;
    for (const auto& p : inert)
    {
        SweetenerFx fx;
        fx.prepare(kRate);
        auto left = test::sine(3000.0, 2048, 0.9f);
        auto right = test::sine(200.0, 2048, 0.9f);
        const auto dryLeft = left;
        fx.process(left.data(), right.data(), 2048, p);
        EXPECT_EQ(left, dryLeft);
        EXPECT_EQ(largestMeter(fx), 0.0f);
    }
}

TEST(SweetenerFx, RoundShapesWithTanhAndMetersTheLargestSample)
{
    auto p = onlyStages(false, false, false, true);
    p.swRoundDrive = 1.0f;
    for (const float mix : {1.0f, 0.5f})
    {
        p.swMix = mix;
        SweetenerFx fx;
        fx.prepare(kRate);
        // At 100 Hz a cycle is 480 samples, so sample 120 reaches the full height of 1.0 that the
        // meter check below needs.
        const auto dry = test::sine(100.0, 960, 1.0f);
        auto left = dry, right = dry;
        fx.process(left.data(), right.data(), 960, p);
        for (size_t i = 0; i < dry.size(); ++i)
        {
            // Dividing by the same 9 that drives the tanh keeps quiet samples near their level,
            // while a sample of 1.0 falls to about 0.111.
            const float shaped = std::tanh(9.0f * dry[i]) / 9.0f;
            ASSERT_NEAR(left[i], dry[i] * (1.0f - mix) + shaped * mix, 1.0e-6f);
        }
        // The expected value, about 19.1 dB, is the same at both mixes: the meter reads the
        // shaping before dry and wet are blended.
        EXPECT_NEAR(fx.roundReductionDb(), -20.0f * std::log10(std::tanh(9.0f) / 9.0f), 0.01f);
    }
}

TEST(SweetenerFx, NullRightProcessesTheLeftAsBothSides)
{
    auto p = onlyStages(false, true, true, true);
    p.swPeakRatio = 8.0f;
    p.swTameDepthDb = 6.0f;
    p.swRoundDrive = 0.5f;
    SweetenerFx mono, stereo;
    mono.prepare(kRate);
    stereo.prepare(kRate);
    auto a = test::sine(2500.0, 4800, 0.8f);
    // Both sides get the same signal, so the stereo run has nothing that the mono run lacks and
    // the results must match exactly.
    auto l = a, r = a;
    mono.process(a.data(), nullptr, 4800, p);
    stereo.process(l.data(), r.data(), 4800, p);
    EXPECT_EQ(a, l);
    EXPECT_EQ(a, r);
}

TEST(SweetenerFx, TameCutsHighBandDynamically)
{
    auto p = onlyStages(false, false, true, false);
    p.swTameDepthDb = 12.0f;
    p.swTameFreqHz = 1000.0f;
    // Runs one tone through a new processor and returns the gain of the left side with the meter
    // reading. The settings are captured by reference, so they must be complete before the first
    // call.
    const auto tamed = [&p](double hz)
    {
        SweetenerFx fx;
        fx.prepare(kRate);
        const auto in = test::sine(hz, 9600, 0.5f);
        auto l = in, r = in;
        fx.process(l.data(), r.data(), 9600, p);
        return std::make_pair(test::gainDb(in, l), fx.tameReductionDb());
    };
    const auto [highDb, highMeter] = tamed(8000.0);
    const auto [lowDb, lowMeter] = tamed(100.0);
    // The 8000 Hz tone lies far above the 1000 Hz setting and must lose over 6 of the 12 dB
    // allowed; the 100 Hz tone lies below it and must pass nearly unchanged.
    EXPECT_LT(highDb, -6.0);
    EXPECT_GT(highMeter, 6.0f);
    EXPECT_GT(lowDb, -0.5);
    EXPECT_LT(lowMeter, 0.5f);
}

TEST(SweetenerFx, PeakStageHoldsBackABurstAboveTheAverage)
{
    auto p = onlyStages(false, true, false, false);
    p.swPeakCeilDb = 3.0f;
    p.swPeakRatio = 20.0f;
    SweetenerFx fx;
    fx.prepare(kRate);
    // Half a second at 0.05 settles the average, then 10 ms at 0.9 is 18 times as loud, about 25
    // dB up and far over the 3 dB ceiling.
    auto quiet = test::sine(500.0, 24000, 0.05f);
    auto loud = test::sine(500.0, 480, 0.9f);
    quiet.insert(quiet.end(), loud.begin(), loud.end());
    auto r = quiet;
    const auto dry = quiet;
    fx.process(quiet.data(), r.data(), static_cast<int>(quiet.size()), p);
    EXPECT_GT(fx.peakReductionDb(), 6.0f);
    // Skips the first 240 samples of the burst, 5 ms, to give the gain time to come down. The
    // remaining 240 hold two and a half cycles, so the dry peak is fully present.
    EXPECT_LT(test::peakLevel(quiet.data() + 24240, 240), 0.6 * test::peakLevel(dry.data() + 24240, 240));
}

TEST(SweetenerFx, SoftenDepthSignSetsTheAttack)
{
    // Returns the peak of the first 480 samples of a tone that starts after silence. That is 10
    // ms, inside the 20 ms set for the stage, so only the attack is measured.
    const auto attackPeak = [](float depth)
    {
        auto p = onlyStages(true, false, false, false);
        p.swSoftenDepth = depth;
        p.swSoftenMs = 20.0f;
        SweetenerFx fx;
        fx.prepare(kRate);
        auto s = std::vector<float>(4800, 0.0f);
        const auto burst = test::sine(1000.0, 4800, 0.5f);
        s.insert(s.end(), burst.begin(), burst.end());
        auto r = s;
        fx.process(s.data(), r.data(), static_cast<int>(s.size()), p);
        return test::peakLevel(s.data() + 4800, 480);
    };
    const double dry = 0.5;
    EXPECT_LT(attackPeak(0.8f), 0.8 * dry);
    // A positive depth lowers the attack and a negative one raises it, so the sign must survive
    // any limiting of the value.
    EXPECT_GT(attackPeak(-0.8f), 1.05 * dry);
}

TEST(SweetenerSettings, StoreClampsEveryRange)
{
    SweetenerParams p;
    p.swEnabled = true;
    // Every number below lies outside its range on one side; the other end of each range is not
    // tested here.
    p.swMix = 2.0f;
    p.swSoftenDepth = -3.0f;
    p.swSoftenMs = 0.0f;
    p.swPeakCeilDb = 40.0f;
    p.swPeakRatio = 0.5f;
    p.swTameDepthDb = 20.0f;
    p.swTameFreqHz = 100.0f;
    p.swRoundDrive = -1.0f;
    p.swRoundMix = 5.0f;
    SweetenerSettings s;
    s.store(p);
    const SweetenerParams back = s.load();
    EXPECT_TRUE(back.swEnabled);
    EXPECT_EQ(back.swMix, 1.0f);
    EXPECT_EQ(back.swSoftenDepth, -1.0f);
    // The lower limits are not all zero: a time of 0 comes back as 1 ms, a ratio of 0.5 as 1 and a
    // frequency of 100 Hz as 500 Hz.
    EXPECT_EQ(back.swSoftenMs, 1.0f);
    EXPECT_EQ(back.swPeakCeilDb, 24.0f);
    EXPECT_EQ(back.swPeakRatio, 1.0f);
    EXPECT_EQ(back.swTameDepthDb, 12.0f);
    EXPECT_EQ(back.swTameFreqHz, 500.0f);
    EXPECT_EQ(back.swRoundDrive, 0.0f);
    EXPECT_EQ(back.swRoundMix, 1.0f);
}

// NaN passes every comparison, so a clamp alone would store it and the
// stages would keep it in their state. One such number among sound settings
// is enough.
TEST(SweetenerSettings, NumbersThatAreNotFiniteLeaveTheSettingAsItWas)
{
    // Fields not set here hold their defaults, and those are then the values that a refused number
    // must leave in place.
    SweetenerParams set;
    set.swEnabled = true;
    set.swMix = 0.5f;
    set.swSoftenDepth = 0.4f;
    set.swPeakRatio = 6.0f;
    set.swRoundDrive = 0.7f;
    using Field = float SweetenerParams::*;
    // Member pointers let one loop spoil each number in turn. A new float setting has to be added
    // to this list to be covered.
    const Field fields[] = {
        &SweetenerParams::swMix,        &SweetenerParams::swSoftenDepth, &SweetenerParams::swSoftenMs,
        &SweetenerParams::swPeakCeilDb, &SweetenerParams::swPeakRatio,   &SweetenerParams::swTameDepthDb,
        &SweetenerParams::swTameFreqHz, &SweetenerParams::swRoundDrive,  &SweetenerParams::swRoundMix};
    for (float hostile : {std::nanf(""), INFINITY, -INFINITY})
        for (const Field field : fields)
        {
            SweetenerSettings s;
            s.store(set);
            SweetenerParams bad = set;
            bad.*field = hostile;
            s.store(bad);
            // Infinity is refused as well, not clamped: an infinite swMix leaves 0.5 and does not
            // become 1.
            EXPECT_EQ(s.load().*field, set.*field) << hostile;

            // Handed to process directly, such settings leave the signal finite.
            SweetenerFx fx;
            fx.prepare(48000.0);
            std::vector<float> left(512, 0.25f), right(512, -0.25f);
            // This call goes around the store, so process itself has to cope with the bad number.
            fx.process(left.data(), right.data(), 512, bad);
            for (size_t i = 0; i < left.size(); ++i)
                ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << hostile << " at " << i;
        }
}

} // namespace
} // namespace Corvi
