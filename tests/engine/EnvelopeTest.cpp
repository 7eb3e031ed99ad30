/*
 * Steps an AHDSREnvelope sample by sample and checks its timing, its curve and its bulk paths.
 * process() is the yardstick: its segment lengths are counted through the public stage field, its
 * level is compared with a closed formula, and render() and advance() then have to agree with
 * repeated process() calls. The tolerances of a sample or so leave room for rounding a time to
 * whole samples.
 */
#include "engine/voice/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Corvi
{
namespace
{
constexpr double kRate = 44100.0;

// Returns 0 if the stage is already reached. The cap of 441000 steps, ten seconds at kRate, turns
// a stage that never comes into a failed count instead of an endless loop.
int samplesUntil(AHDSREnvelope& env, int stage)
{
    int n = 0;
    while (env.stage != stage && n < 10 * static_cast<int>(kRate))
    {
        env.process();
        ++n;
    }
    return n;
}
} // namespace

TEST(Envelope, SegmentsTakeTheirTimes)
{
    AHDSREnvelope env;
    env.reset();
    env.noteOn(10.0f, 5.0f, 200.0f, 0.5f, kRate);
    // The overshooting attack reaches full level after the attack time.
    EXPECT_NEAR(samplesUntil(env, AHDSREnvelope::kHold), 441, 3);
    EXPECT_EQ(env.level, 1.0f);
    EXPECT_NEAR(samplesUntil(env, AHDSREnvelope::kDecay), 0.005 * kRate, 1);
    EXPECT_NEAR(samplesUntil(env, AHDSREnvelope::kSustain), 0.2 * kRate, 1);
    EXPECT_EQ(env.process(), 0.5f);
    env.release(100.0f, kRate);
    EXPECT_NEAR(samplesUntil(env, AHDSREnvelope::kIdle), 0.1 * kRate, 1);
    EXPECT_EQ(env.level, 0.0f);
    // A release of an idle envelope keeps it idle; short times are instant.
    env.release(100.0f, kRate);
    EXPECT_TRUE(env.isIdle());
    // 0.05 ms is about 2.2 samples, yet the decay is over in one step: the third call already
    // gives the sustain level.
    env.noteOn(0.0f, 0.0f, 0.05f, 0.25f, kRate);
    EXPECT_EQ(env.process(), 1.0f);
    env.process(); // hold of no length
    EXPECT_EQ(env.process(), 0.25f);
}

TEST(Envelope, CurveShapesTheDecay)
{
    // Halfway through a decay from 1 to 0: linear at k = 0, lower for k > 0.
    for (const float k : {0.0f, 6.0f, -6.0f})
    {
        AHDSREnvelope env;
        env.curveK = k;
        env.noteOn(0.0f, 0.0f, 1000.0f, 0.0f, kRate);
        // These two calls use up the attack and the hold of no length, so the 22050 that follow
        // are half of the 44100 decay steps.
        env.process();
        env.process();
        for (int i = 0; i < 22050; ++i)
            env.process();
        // k = 0 would divide zero by zero, hence its own value. k = 6 gives about 0.047 and k = -6
        // about 0.953.
        const double expected = k == 0.0f ? 0.5 : 1.0 - (1.0 - std::exp(-k * 0.5)) / (1.0 - std::exp(-k));
        EXPECT_NEAR(env.level, expected, 1.0e-4) << k;
    }
}

TEST(Envelope, RenderAndAdvanceFollowProcess)
{
    struct Case
    {
        // Times are in milliseconds, but releaseAfter is in seconds. The first and third cases are
        // released in mid-decay, the second in its sustain, after 330 ms of hold and decay.
        float attack, hold, decay, sustain, k, releaseAfter, release;
    };
    for (const Case c :
         {Case{5.0f, 0.0f, 7000.0f, 0.0f, 6.0f, 4.0f, 450.0f}, Case{0.0f, 30.0f, 300.0f, 0.6f, 0.0f, 0.5f, 10.0f},
          Case{50.0f, 0.0f, 2000.0f, 0.3f, -12.0f, 1.0f, 3000.0f}})
    {
        AHDSREnvelope byStep, byRender, byAdvance;
        for (auto* env : {&byStep, &byRender, &byAdvance})
        {
            env->curveK = c.k;
            env->noteOn(c.attack, c.hold, c.decay, c.sustain, kRate);
        }
        const int held = static_cast<int>(c.releaseAfter * kRate);
        std::vector<float> expected(static_cast<size_t>(held));
        for (auto& v : expected)
            v = byStep.process();
        std::vector<float> rendered(static_cast<size_t>(held));
        EXPECT_EQ(byRender.render(rendered.data(), held), held);
        byAdvance.advance(held);
        double worst = 0.0;
        for (int i = 0; i < held; ++i)
            worst = std::max(worst, static_cast<double>(
                                        std::abs(expected[static_cast<size_t>(i)] - rendered[static_cast<size_t>(i)])));
        EXPECT_LT(worst, 1.0e-6) << c.decay;
        EXPECT_NEAR(byAdvance.level, byStep.level, 1.0e-6);
        EXPECT_EQ(byAdvance.stage, byStep.stage);

        for (auto* env : {&byStep, &byRender, &byAdvance})
            env->release(c.release, kRate);
        int untilIdle = 0;
        while (! byStep.isIdle())
        {
            byStep.process();
            ++untilIdle;
        }
        // The 100 spare samples let render() reach the end before the buffer is full.
        std::vector<float> tail(static_cast<size_t>(untilIdle) + 100);
        // render() reports the sample whose step went idle.
        EXPECT_EQ(byRender.render(tail.data(), static_cast<int>(tail.size())), untilIdle - 1);
        // Skipping through a segment rounds its phase differently, which may
        // move the end by one sample.
        byAdvance.advance(untilIdle);
        if (! byAdvance.isIdle())
            byAdvance.process();
        EXPECT_TRUE(byAdvance.isIdle());
    }
}
} // namespace Corvi
