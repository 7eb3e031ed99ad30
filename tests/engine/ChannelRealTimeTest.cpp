#include "engine/effects/SectionSendFx.h"
#include "tests/engine/ChannelFixture.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace Corvi::test
{
// Everything the audio thread calls on a channel: notes (with stealing, mono
// and drum keys), retuning, bends and blocks, also across an instrument swap.
TEST(ChannelRealTime, AudioThreadCallsNeitherAllocateNorFree)
{
    ChannelRig rig(16, sineInstrument(440.0, ZoneSpec{0, 127, 69}, 2));
    Channel& ch = rig.channel;
    ch.live.reverbSend.store(0.3f);
    ch.live.highPassHz.store(100.0f);
    SectionSendFx sends;
    sends.prepare(kRate, kBlock);
    juce::AudioBuffer<float> out(2, kBlock);
    const auto block = [&]
    {
        out.clear();
        sends.clearSends(kBlock);
        ch.renderBlock(out, kBlock, 120.0, &sends);
    };
    block();
    auto replacement = constantInstrument(0.3f);
    {
        AllocationCounter counter;
        for (int k = 0; k < 60; ++k)
            ch.noteOn(30 + k, 100, k % 7 == 0, 1.0f);
        block();
        ch.noteOff(40, false);
        EXPECT_TRUE(ch.retuneVoice(50, 52));
        ch.pitchBend(0.4f);
        block();
        ch.live.mono.store(true);
        for (int k = 0; k < 200; ++k)
            ch.noteOn(60 + k % 12, 100, false, 1.0f);
        for (int k = 0; k < 200; ++k)
            ch.noteOff(60 + k % 12, false);
        block();
        ch.live.mono.store(false);
        ch.instrument.store(replacement); // a store from elsewhere; no free here
        for (int k = 0; k < 60; ++k)
            ch.noteOn(30 + k, 100, false, 1.0f);
        block();
        ch.allNotesOff();
        for (int b = 0; b < 10; ++b)
            block();
        EXPECT_EQ(counter.allocations(), 0);
        EXPECT_EQ(counter.frees(), 0);
    }
    ch.collectReleased();
}
} // namespace Corvi::test
