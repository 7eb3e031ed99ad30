#include "engine/SamplePlayerEngine.h"
#include "tests/engine/ChannelFixture.h"
#include "tests/support/Measure.h"

#include <gtest/gtest.h>

namespace Corvi::test
{
namespace
{
constexpr int kSoloChannel = 16;

juce::AudioBuffer<float> renderEngine(SamplePlayerEngine& engine, int blocks)
{
    juce::AudioBuffer<float> all(2, blocks * kBlock);
    juce::AudioBuffer<float> out(2, kBlock);
    for (int b = 0; b < blocks; ++b)
    {
        out.clear();
        engine.beginBlock();
        engine.renderBlock(out, kBlock, 120.0);
        for (int c = 0; c < 2; ++c)
            all.copyFrom(c, b * kBlock, out, c, 0, kBlock);
    }
    return all;
}
} // namespace

// The levels and pitch a player hears, through the engine's buses at their
// default gains: the engine multiplies nothing into a solo channel at unity.
TEST(ChannelThroughEngine, DefaultLevelsAndPitchReachTheOutput)
{
    struct Case
    {
        int velocity;
        double level;
    };
    for (const Case c : {Case{127, 0.19799}, Case{64, 0.14927}})
    {
        SamplePlayerEngine engine;
        engine.prepareToPlay(kRate, kBlock);
        install(engine.channels[kSoloChannel], constantInstrument());
        engine.noteOn(kSoloChannel, 60, c.velocity, false, 1.0f);
        const auto audio = renderEngine(engine, 40);
        for (int side = 0; side < 2; ++side)
            EXPECT_NEAR(audio.getSample(side, audio.getNumSamples() - 1), c.level, 1.0e-5) << c.velocity;
    }
    SamplePlayerEngine engine;
    engine.prepareToPlay(kRate, kBlock);
    install(engine.channels[kSoloChannel], sineInstrument(440.0, ZoneSpec{48, 72, 69}));
    engine.noteOn(kSoloChannel, 80, 100, false, 1.0f);
    const auto audio = renderEngine(engine, 32);
    const int skip = kBlock * 16;
    EXPECT_NEAR(measurePitchHz(audio.getReadPointer(0) + skip, audio.getNumSamples() - skip, kRate), 830.61, 0.5);
}
} // namespace Corvi::test
