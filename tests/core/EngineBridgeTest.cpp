#include "core/play/EngineBridge.h"
#include "engine/SamplePlayerEngine.h"
#include "engine/effects/Finisher.h"
#include "tests/engine/ChannelFixture.h"

#include <gtest/gtest.h>

using namespace Corvi;
using namespace Corvi::test;

// A style part that the next style gives no voice must not keep playing, nor
// keep the instruments of the previous style ready for its program changes.
TEST(EngineBridge, ClearingAStylePartRemovesItsInstrumentAndEmptiesItsPool)
{
    SamplePlayerEngine engine;
    Finisher finisher;
    EngineBridge bridge(engine, finisher);
    Channel& part = engine.channels[3];
    part.adoptInstrument(10, sineInstrument(220.0, ZoneSpec{}), false);
    part.adoptInstrument(11, sineInstrument(330.0, ZoneSpec{}), true);
    engine.channels[4].adoptInstrument(12, sineInstrument(440.0, ZoneSpec{}), true);
    ASSERT_EQ(part.pooledFlags().size(), 2);

    bridge.clearChannel(3);
    bridge.clearChannel(-1);
    bridge.clearChannel(SamplePlayerEngine::kNumChannels);

    EXPECT_FALSE(part.instrumentReady.load());
    EXPECT_TRUE(part.pooledFlags().isEmpty());
    engine.selectChannelPooledPreset(3, 10);
    EXPECT_FALSE(part.instrumentReady.load()) << "a pooled program of the old style came back";
    EXPECT_TRUE(engine.channels[4].instrumentReady.load());
    EXPECT_EQ(engine.channels[4].pooledFlags().size(), 1);
}
