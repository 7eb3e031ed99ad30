/*
 * Checks the Finisher's gain path from the outside: push gain, optional glue compression, a
 * limiter at -0.3 dB and then the output gain. PreparedFinisher sets the stages and prepares the
 * processor, sineBuffer supplies the signal, and the tests look at peaks, single samples or the
 * reductionDb reading after one process call. Levels are mostly taken from the second half of a
 * long buffer, when the gain reduction has settled.
 */
#include "engine/effects/Finisher.h"
#include "tests/engine/effects/Signals.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
using test::kRate;

// Each channel gets the same sine, so a limit checked on one channel has the same input as on the
// other.
juce::AudioBuffer<float> sineBuffer(double hz, int count, float amplitude, int channels = 2)
{
    const auto s = test::sine(hz, count, amplitude);
    juce::AudioBuffer<float> b(channels, count);
    for (int c = 0; c < channels; ++c)
        b.copyFrom(c, 0, s.data(), count);
    return b;
}

struct PreparedFinisher
{
    // The stage values are written before prepare, so the processor starts out with them instead
    // of meeting a change during the first block.
    PreparedFinisher(float pushDb, float outputDb = 0.0f, bool glue = false)
    {
        finisher.stageValues[Finisher::kPushStage] = pushDb;
        finisher.stageValues[Finisher::kOutputStage] = outputDb;
        finisher.stageOn[Finisher::kGlueSwitch] = glue;
        finisher.prepare(kRate, 512);
    }
    Finisher finisher;
};

TEST(Finisher, PushedFullScaleSineNeverPassesTheCeiling)
{
    PreparedFinisher f(12.0f);
    auto buffer = sineBuffer(220.0, 48000, 1.0f);
    f.finisher.process(buffer);
    // -0.3 dB is a factor of about 0.966. A full-scale sine pushed by 12 dB has to come down by
    // about 12.3 dB to fit, which is why more than 9 dB of reduction is expected below.
    const float ceiling = std::pow(10.0f, -0.3f / 20.0f);
    EXPECT_LE(buffer.getMagnitude(0, 48000), ceiling);
    EXPECT_LE(buffer.getMagnitude(1, 48000), ceiling);
    // The lower bound catches a limiter that keeps the ceiling by turning the signal down too far.
    EXPECT_GT(buffer.getMagnitude(0, 24000, 24000), 0.9f * ceiling);
    EXPECT_GT(f.finisher.reductionDb.load(), 9.0f);
}

TEST(Finisher, QuietSignalPassesUnchanged)
{
    PreparedFinisher f(0.0f);
    // A peak of 0.7 stays under the ceiling of about 0.966, so the limiter has nothing to do.
    // Comparing sample by sample also rules out any added delay.
    auto buffer = sineBuffer(440.0, 4800, 0.7f);
    const auto dry = sineBuffer(440.0, 4800, 0.7f);
    f.finisher.process(buffer);
    for (int i = 0; i < 4800; ++i)
        ASSERT_NEAR(buffer.getSample(0, i), dry.getSample(0, i), 1.0e-6f);
    EXPECT_EQ(f.finisher.reductionDb.load(), 0.0f);
}

TEST(Finisher, DisabledIsBitExactAndShowsNoReduction)
{
    PreparedFinisher f(12.0f);
    f.finisher.enabled = false;
    // A stale reading is planted here; process has to reset it even though it leaves the audio
    // alone.
    f.finisher.reductionDb = 5.0f;
    auto buffer = sineBuffer(440.0, 1024, 1.0f);
    const auto dry = sineBuffer(440.0, 1024, 1.0f);
    f.finisher.process(buffer);
    EXPECT_EQ(0, std::memcmp(buffer.getReadPointer(0), dry.getReadPointer(0), 1024 * sizeof(float)));
    EXPECT_EQ(f.finisher.reductionDb.load(), 0.0f);
}

TEST(Finisher, OutputGainComesAfterTheLimiter)
{
    PreparedFinisher unity(12.0f), boosted(12.0f, 6.0f);
    auto a = sineBuffer(220.0, 48000, 1.0f);
    auto b = sineBuffer(220.0, 48000, 1.0f);
    unity.finisher.process(a);
    boosted.finisher.process(b);
    const double ceilingDb = -0.3;
    EXPECT_LE(test::toDb(a.getMagnitude(0, 24000, 24000)), ceilingDb);
    // An exact difference of 6 dB is possible only if the gain acts on the limited signal. The
    // boosted peak then ends near +5.7 dB, above the ceiling, and that is the intended behaviour.
    EXPECT_NEAR(test::toDb(b.getMagnitude(0, 24000, 24000)) - test::toDb(a.getMagnitude(0, 24000, 24000)), 6.0, 0.01);
    EXPECT_GT(test::toDb(b.getMagnitude(0, 24000, 24000)), ceilingDb + 5.0);
}

TEST(Finisher, GlueCompressesTwoToOneAboveItsThreshold)
{
    // 0.09 sits below the 0.18 threshold, 0.72 two octaves of level above it: 12 dB in, 6 dB out.
    const auto levelWithGlue = [](float amplitude)
    {
        // Push and output are at 0 dB, and 0.72 stays below the limiter's ceiling, so the level
        // change comes from the glue stage alone.
        PreparedFinisher f(0.0f, 0.0f, true);
        auto buffer = sineBuffer(200.0, 48000, amplitude);
        f.finisher.process(buffer);
        return test::toDb(buffer.getMagnitude(0, 24000, 24000));
    };
    EXPECT_NEAR(levelWithGlue(0.09f), test::toDb(0.09), 0.05);
    EXPECT_NEAR(levelWithGlue(0.72f) - test::toDb(0.18), 6.0, 1.0);
}

TEST(Finisher, InertStagesLeaveTheSoundAlone)
{
    PreparedFinisher reference(6.0f);
    PreparedFinisher changed(6.0f);
    // The stages below kCeilingStage, the switches other than glue, and amount are stored but must
    // not influence the sound. They are altered after prepare, and the output still has to match
    // byte for byte.
    for (int i = 0; i < Finisher::kCeilingStage; ++i)
        changed.finisher.stageValues[static_cast<size_t>(i)] = 1.0f + static_cast<float>(i);
    for (int s = 0; s < Finisher::kSwitches; ++s)
        if (s != Finisher::kGlueSwitch)
            changed.finisher.stageOn[static_cast<size_t>(s)] = false;
    changed.finisher.amount = 3.0f;
    auto a = sineBuffer(330.0, 9600, 0.9f);
    auto b = sineBuffer(330.0, 9600, 0.9f);
    reference.finisher.process(a);
    changed.finisher.process(b);
    EXPECT_EQ(0, std::memcmp(a.getReadPointer(0), b.getReadPointer(0), 9600 * sizeof(float)));
}

TEST(Finisher, MonoBufferIsProcessed)
{
    PreparedFinisher f(12.0f);
    // With a single channel, process must not reach for a second one.
    auto buffer = sineBuffer(220.0, 9600, 1.0f, 1);
    f.finisher.process(buffer);
    EXPECT_LE(buffer.getMagnitude(0, 9600), std::pow(10.0f, -0.3f / 20.0f));
}

} // namespace
} // namespace Corvi
