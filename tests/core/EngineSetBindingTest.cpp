/*
 * Runs kit trims and effect racks through the binding onto a real engine and reads the engine's
 * own fields back. The kit state is applied from a tree keyed by drum program, changed once
 * through its setter and captured again; the rack state is captured, edited and applied.
 */
#include "core/state/EngineSetBinding.h"
#include "core/state/KitState.h"
#include "core/state/SectionFxState.h"
#include "engine/SamplePlayerEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvi;

TEST(EngineSetBinding, KitTrimsLevelTheEnginesDrumChannels)
{
    SamplePlayerEngine engine;
    EngineSetBinding binding(engine);
    KitUnityState kits(binding);
    for (int channel : {0, 17})
    {
        engine.channels[size_t(channel)].drumKit = true;
        engine.channelDrumProgram[size_t(channel)] = 8;
        engine.channelPresetGainPct[size_t(channel)] = 50.0f;
    }
    // Program 16 has no trim in the tree below, so channel 17 still has gain 1.0 after the apply,
    // while channel 0 gets 0.5 times 10^(6/20), about 0.998.
    engine.channelDrumProgram[17] = 16;

    juce::ValueTree tree(KitUnityState::kType);
    tree.setProperty("k8", 6.0, nullptr);
    tree.setProperty("k25", -3.0, nullptr);
    kits.apply(tree);

    EXPECT_EQ(engine.getKitBaseUnity(), (KitUnityMap{{8, 6.0f}, {25, -3.0f}}));
    EXPECT_FLOAT_EQ(engine.channelPresetBaseDb[0], 6.0f);
    EXPECT_NEAR(engine.channels[0].presetGain.load(), 0.5 * std::pow(10.0, 0.3), 1e-5);
    EXPECT_FLOAT_EQ(engine.channels[17].presetGain.load(), 1.0f);

    // 60 dB is held to 40, a factor of 100, so the 50 percent preset gives 50, and the capture
    // stores 40.
    kits.setTrim(16, 60.0f);
    EXPECT_NEAR(engine.channels[17].presetGain.load(), 0.5 * 100.0, 1e-3);
    EXPECT_TRUE(kits.capture().isEquivalentTo(
        []
        {
            juce::ValueTree t(KitUnityState::kType);
            t.setProperty("k8", 6.0, nullptr);
            t.setProperty("k16", 40.0, nullptr);
            t.setProperty("k25", -3.0, nullptr);
            return t;
        }()));
}

TEST(EngineSetBinding, RacksAreTheEnginesOwn)
{
    SamplePlayerEngine engine;
    EngineSetBinding binding(engine);
    SectionFxState fx(binding);
    engine.soloSends.delayFeedback = 0.2f;
    auto saved = fx.capture();
    saved.getChildWithName(SectionFxState::kSoloRack).setProperty("delayFeedback", 0.7, nullptr);
    fx.apply(saved);
    EXPECT_FLOAT_EQ(engine.soloSends.delayFeedback, 0.7f);
}
