/*
 * Follows a setting along its path: slotParamsToChannelParams turns a SlotParams record into a
 * ChannelParams record in engine units, and applyParams stores that into the atomics of
 * Channel::live. The conversion is checked first by itself, then applyParams with records built by
 * hand. The last test sends one damaged record down the whole path and renders two notes, since
 * correct stored values alone would not show that the voices stay finite.
 */
#include "engine/Channel.h"
#include "tests/engine/ChannelFixture.h"
#include "tests/support/Measure.h"

#include <limits>

#include <gtest/gtest.h>

namespace Corvi
{
TEST(ChannelParams, ConversionToEngineUnits)
{
    struct Case
    {
        float cutoff;
        float hz;
    };
    // The cutoff scale is exponential over 20 Hz to 20 kHz: 20 * 1000^0.5 = 632.456. Inputs
    // outside 0 to 1 land on the ends, so 1.3 gives 20000 and -0.2 gives 20.
    for (const Case c : {Case{0.5f, 632.456f}, Case{1.3f, 20000.0f}, Case{-0.2f, 20.0f}})
    {
        SlotParams slot;
        slot.filterCutoff = c.cutoff;
        EXPECT_NEAR(slotParamsToChannelParams(slot).filterCutoffHz, c.hz, 0.01f) << c.cutoff;
    }
    // Times go from seconds to milliseconds, so 0.005 becomes 5. Decay and release are left unset,
    // so the 7000 and 450 below depend on the defaults of SlotParams and change with them.
    SlotParams slot;
    slot.attack = 0.005f;
    slot.fEnvR = 0.25f;
    slot.pEnvD = 1.5f;
    slot.playMode = 2;
    const ChannelParams p = slotParamsToChannelParams(slot);
    EXPECT_FLOAT_EQ(p.attackMs, 5.0f);
    EXPECT_FLOAT_EQ(p.decayMs, 7000.0f);
    EXPECT_FLOAT_EQ(p.releaseMs, 450.0f);
    EXPECT_FLOAT_EQ(p.fEnvRMs, 250.0f);
    EXPECT_FLOAT_EQ(p.pEnvDMs, 1500.0f);
    EXPECT_EQ(p.playMode, 2);
}

TEST(ChannelParams, DefaultRecordGivesTheChannelDefaults)
{
    // Comparing with an untouched channel instead of literals ties the defaults of ChannelParams
    // to those of Channel::live: changing one side alone fails here.
    Channel fresh;
    Channel applied;
    ChannelParams p;
    p.sustain = 0.3f; // a value that differs, then the defaults again
    applied.applyParams(p);
    applied.applyParams(ChannelParams{});
    EXPECT_EQ(applied.live.sustain.load(), fresh.live.sustain.load());
    EXPECT_EQ(applied.live.filterCutoffHz.load(), fresh.live.filterCutoffHz.load());
    EXPECT_EQ(applied.live.portamentoTime.load(), fresh.live.portamentoTime.load());
    EXPECT_EQ(applied.live.monoHoldStolen.load(), fresh.live.monoHoldStolen.load());
    EXPECT_EQ(applied.live.eqFreq[4].load(), fresh.live.eqFreq[4].load());
    EXPECT_EQ(applied.live.wahQ.load(), fresh.live.wahQ.load());
}

TEST(ChannelParams, ApplyClampsAndDerives)
{
    Channel ch;
    ChannelParams p;
    p.glideEveryN = 1;
    p.glideOdds = 40;
    p.glideVelMin = 0;
    p.octaveOffset = -5;
    p.playMode = 2;
    p.filterType = 7;
    p.ampCurveK = 30.0f;
    p.portamentoTime = -4.0f;
    p.eqGain[1] = 40.0f;
    p.eqFreq[3] = 5.0f;
    p.pEnvDepth = 12.0f;
    p.pitchLfoDepth = 1.0f;
    p.wahRate = 0.0f;
    p.velCurve = -3.0f;
    p.reverbEnabled = true;
    p.reverbWet = 0.8f;
    p.reverbWetBase = 1.5f;
    p.delayEnabled = true;
    p.delayWet = 0.4f;
    p.delayWetBase = 2.0f;
    p.chorusMix = 0.7f; // chorus off
    ch.applyParams(p);
    EXPECT_EQ(ch.live.glideEveryN.load(), 2);
    EXPECT_EQ(ch.live.glideOdds.load(), 16);
    EXPECT_EQ(ch.live.glideVelMin.load(), 1);
    EXPECT_EQ(ch.live.octaveOffset.load(), -3);
    EXPECT_TRUE(ch.live.mono.load());
    EXPECT_EQ(ch.live.filterType.load(), 3);
    EXPECT_EQ(ch.live.ampCurveK.load(), 20.0f);
    EXPECT_EQ(ch.live.portamentoTime.load(), 0.0f);
    EXPECT_EQ(ch.live.eqGain[1].load(), 24.0f);
    EXPECT_EQ(ch.live.eqFreq[3].load(), 20.0f);
    EXPECT_EQ(ch.live.pitchEnvDepth.load(), 0.0f);
    EXPECT_EQ(ch.live.pitchLfoDepth.load(), 0.0f);
    EXPECT_EQ(ch.live.wahRate.load(), 0.05f);
    EXPECT_EQ(ch.live.velCurve.load(), -1.0f);
    // 0.8 * 1.5 = 1.2 is held at 1. The delay is not that plain product: 0.4 * 2.0 would be 0.8,
    // yet 0.4 is expected.
    EXPECT_EQ(ch.live.reverbSend.load(), 1.0f);
    EXPECT_FLOAT_EQ(ch.live.delaySend.load(), 0.4f);
    EXPECT_EQ(ch.live.chorusSend.load(), 0.0f);
    // Reusing the channel shows that a second record replaces derived state: reverbWet is still
    // 0.8, but the send must fall to 0.
    p.playMode = 0;
    p.reverbEnabled = false;
    ch.applyParams(p);
    EXPECT_FALSE(ch.live.mono.load());
    EXPECT_EQ(ch.live.reverbSend.load(), 0.0f);
}

TEST(ChannelParams, NormalisedCornersAreOrdered)
{
    Channel ch;
    // The corners arrive crossed, and the smaller one becomes the high-pass: 20 * 1000^0.2 = 79.62
    // Hz, with 0.8 giving 5023.8 Hz.
    ch.live.setNormalisedCorners(0.8f, 0.2f);
    EXPECT_NEAR(ch.live.highPassHz.load(), 79.62f, 0.01f);
    EXPECT_NEAR(ch.live.lowPassHz.load(), 5023.8f, 0.1f);
    ch.live.setNormalisedCorners(0.0f, 1.0f);
    EXPECT_EQ(ch.live.highPassHz.load(), 20.0f);
    EXPECT_EQ(ch.live.lowPassHz.load(), 20000.0f);
}

TEST(ChannelParams, ValuesThatAreNotNumbersCannotReachTheVoices)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SlotParams slot;
    for (float* field :
         {&slot.attack, &slot.decay, &slot.sustain, &slot.release, &slot.pan, &slot.filterCutoff, &slot.filterReson,
          &slot.filterKeytrack, &slot.fEnvA, &slot.fEnvS, &slot.fEnvAmount, &slot.ampLfoRate, &slot.ampLfoDepth,
          &slot.glideShapeK, &slot.portamentoTime, &slot.velCurve, &slot.ampCurveK, &slot.reverbWet})
        *field = nan;
    slot.pEnvS = inf;
    slot.ampLfoEnabled = true;
    // Without this switch the send would be 0 anyway, and the NaN in reverbWet would go untested.
    slot.reverbEnabled = true;
    slot.playMode = 1;
    test::ChannelRig rig;
    rig.channel.applyParams(slotParamsToChannelParams(slot));
    rig.channel.live.setNormalisedCorners(nan, nan);
    // The replacement depends on the field: sustain returns to 0.8, while pan goes to its left
    // end.
    EXPECT_EQ(rig.channel.live.sustain.load(), 0.8f);
    EXPECT_EQ(rig.channel.live.pan.load(), -1.0f);
    EXPECT_EQ(rig.channel.live.reverbSend.load(), 0.0f);
    EXPECT_EQ(rig.channel.live.pEnvS.load(), 0.0f);
    rig.channel.noteOn(60, 100, false, 1.0f);
    rig.channel.noteOn(64, 100, false, 1.0f);
    const auto audio = rig.render(test::kBlock * 20);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(audio.getSample(c, i))) << c << " " << i;
    // Silence is finite too, so a level is also required. It is read on the left side because pan
    // ended at -1.
    EXPECT_GT(test::peakLevel(audio.getReadPointer(0), audio.getNumSamples()), 0.01);
}
} // namespace Corvi
