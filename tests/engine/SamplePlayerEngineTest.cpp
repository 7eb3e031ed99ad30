/*
 * Plays notes through a whole engine and measures the rendered output, the style and solo buses,
 * the meters and the stored settings. A rig prepares the engine, gives channels simple test
 * instruments and renders into one reused buffer. Gains ramp and notes have attacks and releases,
 * so most checks render extra blocks before they measure. Bus buffers are read after a render,
 * when they hold that block's signal.
 */
#include "engine/SamplePlayerEngine.h"
#include "sources/DrumKitRegistry.h"
#include "tests/engine/ChannelFixture.h"
#include "tests/support/Measure.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Corvi;
using namespace Corvi::test;

namespace
{
constexpr int kSoloChannel = SamplePlayerEngine::kFirstSoloChannel;

// Owns the engine and the output buffer. The tests reach into both directly, so the order of
// instrument, note and render calls is theirs to keep.
struct EngineRig
{
    SamplePlayerEngine engine;
    juce::AudioBuffer<float> out{2, kBlock};

    EngineRig() { engine.prepareToPlay(kRate, kBlock); }

    void give(int channel, double hz)
    {
        // The id differs by channel, so no two channels given a tone here share an instrument id.
        engine.channels[static_cast<size_t>(channel)].adoptInstrument(1000 + channel, sineInstrument(hz, ZoneSpec{}),
                                                                      true);
    }

    /** A tone on the first style part and the first solo slot, with the
        ducker's first band cutting the style where the solo sounds. */
    void duckStyleUnderSolo()
    {
        // Both tones have the same frequency, so the key signal and the style signal it cuts meet
        // in one band.
        give(0, 450.0);
        give(kSoloChannel, 450.0);
        auto& ducker = engine.ducker;
        ducker.bands[0].depthDb.store(24.0f);
        ducker.bands[0].thresholdDb.store(-60.0f);
        ducker.bands[0].ratio.store(20.0f);
        ducker.enabled.store(true);
    }

    /** A constant that sounds at once and holds its level. */
    void giveSteady(int channel)
    {
        auto& target = engine.channels[static_cast<size_t>(channel)];
        target.adoptInstrument(2000 + channel, constantInstrument(), true);
        ChannelParams params;
        // No attack and full sustain leave a flat signal, so a change in level can come only from
        // the gain under test.
        params.attackMs = 0.0f;
        params.sustain = 1.0f;
        target.applyParams(params);
    }

    // Returns the shared buffer, so the next render overwrites the result; measure it first.
    // Resizing does not clear the old samples, hence the separate clear.
    juce::AudioBuffer<float>& render(int channels = 2, int samples = kBlock)
    {
        out.setSize(channels, samples, false, false, true);
        out.clear();
        engine.renderBlock(out, samples, 120.0);
        return out;
    }

    // Renders a new block for each call, so calling it also moves the engine on by one block.
    double level(int channel = 0) { return rmsLevel(render().getReadPointer(channel), kBlock); }

    /** The steady level of a held note: the attack, and the ramp of a gain
        changed before, are over after one block. */
    double steadyLevel()
    {
        render();
        return level();
    }
};
} // namespace

TEST(SamplePlayerEngine, StyleAndSoloChannelsSoundButChannelsEightToFifteenDoNot)
{
    EngineRig rig;
    // Channels 8 and 15 get an instrument too, so their silence below cannot be put down to a
    // missing sound.
    for (int channel : {0, 7, 8, 15, kSoloChannel, 23})
        rig.give(channel, 440.0);
    rig.engine.noteOn(8, 60, 127, false, 1.0f);
    rig.engine.noteOn(15, 60, 127, false, 1.0f);
    EXPECT_LT(rig.steadyLevel(), 1e-9);

    for (int channel : {0, kSoloChannel})
    {
        rig.engine.allChannelsOff();
        // Leaves time for the previous channel's note to fade, or its tail would show on the bus
        // that must be silent.
        for (int i = 0; i < 3; ++i)
            rig.render();
        rig.engine.noteOn(channel, 60, 127, false, 1.0f);
        EXPECT_GT(rig.steadyLevel(), 0.05) << channel;
        // The played channel must appear on its own bus and leave the other one empty.
        const auto& bus = channel == 0 ? rig.engine.styleBus : rig.engine.soloBus;
        const auto& other = channel == 0 ? rig.engine.soloBus : rig.engine.styleBus;
        EXPECT_GT(rmsLevel(bus.getReadPointer(0), kBlock), 0.05);
        EXPECT_LT(rmsLevel(other.getReadPointer(0), kBlock), 1e-9);
    }
}

namespace
{
// The left channel of a block after one more, when a changed gain has arrived.
const float* settled(EngineRig& rig)
{
    // The first block carries the gain ramp and the second is flat. The pointer refers to the
    // rig's buffer and is good until the next render.
    rig.render();
    return rig.render().getReadPointer(0);
}
} // namespace

TEST(SamplePlayerEngine, GainsMultiplyWithUnityThresholds)
{
    EngineRig rig;
    rig.giveSteady(0);
    rig.engine.noteOn(0, 60, 127, false, 1.0f);
    const double unity = rig.steadyLevel();
    struct Case
    {
        std::atomic<float>* gain;
        float value;
        double expectedRatio;
    };
    // The last case sets the solo bus gain to zero and expects a ratio of 1, because the note
    // sounds on a style channel.
    const Case cases[] = {
        {&rig.engine.masterGain, 0.5f, 0.5},       {&rig.engine.masterGain, 1.0000005f, 1.0},
        {&rig.engine.styleBusGain, 0.5f, 0.5},     {&rig.engine.styleBaseUnityGain, 2.0f, 2.0},
        {&rig.engine.styleBoostGain, 0.25f, 0.25}, {&rig.engine.soloBusGain, 0.0f, 1.0},
    };
    for (const auto& c : cases)
    {
        c.gain->store(c.value);
        EXPECT_NEAR(rig.steadyLevel() / unity, c.expectedRatio, 1e-3) << c.value;
        // Back to unity, or this gain would multiply into the next case.
        c.gain->store(1.0f);
    }
    // The signal is constant, so a single sample can be compared exactly. This shows whether a
    // gain near 1 was applied at all, which the tolerance above would hide.
    const float reference = settled(rig)[100];
    const std::pair<float, bool> thresholds[] = {{1.0000005f, false}, {1.000002f, true}};
    for (const auto& [master, applied] : thresholds)
    {
        rig.engine.masterGain.store(master);
        EXPECT_EQ(settled(rig)[100] != reference, applied) << master;
    }
    rig.engine.masterGain.store(1.0f);
    // The bus gain has a wider dead zone than the master: 1.00005 still leaves the sample
    // untouched, while the master already acts at 1.000002.
    const std::pair<float, bool> busThresholds[] = {{1.00005f, false}, {1.0002f, true}};
    for (const auto& [bus, applied] : busThresholds)
    {
        rig.engine.styleBusGain.store(bus);
        EXPECT_EQ(settled(rig)[100] != reference, applied) << bus;
    }
    rig.engine.styleBusGain.store(1.0f);

    rig.engine.setChannelBaseDb(0, -6.0f);
    // -6 dB is 10^(-6/20) = 10^-0.3, about 0.501.
    EXPECT_NEAR(rig.steadyLevel() / unity, std::pow(10.0, -0.3), 1e-3);
    // By the formula -40 dB would still leave 0.01 of the level; the test asks for full silence at
    // this value.
    rig.engine.setChannelBaseDb(0, -40.0f);
    EXPECT_LT(rig.steadyLevel(), 1e-9);
    // The base returns to 0 dB first, so the silence that follows comes from the negative volume.
    rig.engine.setChannelBaseDb(0, 0.0f);
    rig.engine.setChannelVolumeDerived(0, -1.0f);
    EXPECT_LT(rig.steadyLevel(), 1e-9);
    rig.engine.setChannelVolumeDerived(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(rig.engine.channelVolumeDerived[0].load(), 0.0f);
    rig.engine.setChannelVolumeDerived(0, 0.5f);
    rig.engine.setChannelFaderGain(0, 0.5f);
    // Volume and fader multiply: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(rig.steadyLevel() / unity, 0.25, 1e-3);
}

TEST(SamplePlayerEngine, OutputWidthsAndLongBlocks)
{
    EngineRig rig;
    rig.give(0, 440.0);
    // Hard left makes the sides tell apart: whatever takes the left side sounds and whatever takes
    // the right is silent.
    rig.engine.channels[0].live.pan.store(-1.0f);
    rig.engine.noteOn(0, 60, 127, false, 1.0f);
    rig.render();
    auto& mono = rig.render(1);
    EXPECT_GT(rmsLevel(mono.getReadPointer(0), kBlock), 0.05) << "a mono output takes the left side";
    auto& wide = rig.render(3);
    EXPECT_LT(rmsLevel(wide.getReadPointer(1), kBlock), 1e-9);
    EXPECT_LT(rmsLevel(wide.getReadPointer(2), kBlock), 1e-9) << "outputs past the second take the right side";

    // Four times the prepared block size. The bus must grow to hold it, and the last quarter is
    // measured to show that the render reached the end.
    auto& longBlock = rig.render(2, 4 * kBlock);
    EXPECT_GE(rig.engine.styleBus.getNumSamples(), 4 * kBlock);
    EXPECT_GT(rmsLevel(longBlock.getReadPointer(0) + 3 * kBlock, kBlock), 0.05);
}

TEST(SamplePlayerEngine, PostedCallsRunInOrderAtTheNextBlockAndBadChannelsDoNothing)
{
    EngineRig rig;
    rig.give(kSoloChannel, 440.0);
    ASSERT_TRUE(rig.engine.postNoteOn(kSoloChannel, 60, 127, false, 1.0f));
    ASSERT_TRUE(rig.engine.postNoteOff(kSoloChannel, 60, false));
    ASSERT_TRUE(rig.engine.postNoteOn(kSoloChannel, 62, 127, false, 1.0f));
    EXPECT_EQ(rig.engine.channels[kSoloChannel].activeVoiceCount(), 0) << "nothing happens before the block";
    rig.render();
    // Note 60 has been started and released but is still fading, so it counts beside note 62.
    EXPECT_EQ(rig.engine.channels[kSoloChannel].activeVoiceCount(), 2);
    // Channel numbers 24 and -1 lie just outside the valid range and must be refused without
    // touching a channel.
    EXPECT_FALSE(rig.engine.retuneNote(24, 60, 62));
    EXPECT_FALSE(rig.engine.retuneNote(-1, 60, 62));
    rig.engine.noteOn(24, 60, 127, false, 1.0f);
    rig.engine.noteOn(-1, 60, 127, false, 1.0f);
    rig.engine.setChannelFaderGain(99, 0.0f);
    ASSERT_TRUE(rig.engine.postAllChannelsOff());
    // The posted call takes effect in the first of these blocks; the others let the releases run
    // out.
    for (int i = 0; i < 4; ++i)
        rig.render();
    EXPECT_LT(rig.level(), 1e-9);
}

TEST(SamplePlayerEngine, TheDuckerCutsTheStyleBusWhereTheSoloSounds)
{
    EngineRig rig;
    rig.duckStyleUnderSolo();
    rig.engine.noteOn(0, 60, 127, false, 1.0f);
    // The first block takes the attack, so the reference is measured on the second.
    rig.render();
    rig.render();
    const double alone = rmsLevel(rig.engine.styleBus.getReadPointer(0), kBlock);
    rig.engine.noteOn(kSoloChannel, 60, 127, false, 1.0f);
    // Gives the ducker time to reach its full cut before the style bus is measured again.
    for (int i = 0; i < 20; ++i)
        rig.render();
    const double ducked = rmsLevel(rig.engine.styleBus.getReadPointer(0), kBlock);
    EXPECT_LT(toDb(ducked) - toDb(alone), -6.0);
}

// A block rendered in spans shows the meters of the whole block: the
// ducker's cut and key level and a sweetener's reduction, here largest in
// its first span, while a released solo note fades.
TEST(SamplePlayerEngine, MetersShowTheBlockWhenItIsRenderedInSpans)
{
    struct Meters
    {
        float cut, key, round;
    };
    // Builds a fresh rig for each run, so both have the same history and differ only in how the
    // last block is rendered.
    const auto meters = [](bool inSpans)
    {
        EngineRig rig;
        rig.duckStyleUnderSolo();
        auto& ducker = rig.engine.ducker;
        SweetenerParams rounding;
        rounding.swEnabled = true;
        rounding.swRoundDrive = 1.0f;
        rig.engine.setChannelSweetener(kSoloChannel, rounding);
        rig.engine.noteOn(0, 60, 127, false, 1.0f);
        rig.engine.noteOn(kSoloChannel, 60, 127, false, 1.0f);
        for (int i = 0; i < 10; ++i)
            rig.render();
        rig.engine.noteOff(kSoloChannel, 60, false);
        rig.render();
        if (inSpans)
        {
            rig.out.clear();
            // The same block in pieces: begin, render up to a quarter, then end. The calls must
            // come in this order.
            rig.engine.beginRender(rig.out, kBlock, 120.0);
            rig.engine.renderUntil(kBlock / 4);
            rig.engine.endRender();
        }
        else
            rig.render();
        const auto& sweetener = rig.engine.channels[kSoloChannel].chain.sweetener;
        return Meters{ducker.bands[0].reductionDb.load(), ducker.bands[0].keyLevelDb.load(),
                      sweetener.roundReductionDb()};
    };
    const Meters whole = meters(false), spans = meters(true);
    // Shows first that the meters moved, since the exact comparisons below would also hold if all
    // of them stayed at zero.
    EXPECT_GT(whole.cut, 1.0f);
    EXPECT_GT(whole.round, 0.1f);
    EXPECT_EQ(spans.cut, whole.cut);
    EXPECT_EQ(spans.key, whole.key);
    EXPECT_EQ(spans.round, whole.round);
}

TEST(SamplePlayerEngine, ASendFeedsTheBusRackAndItsReturnStaysOnThatBus)
{
    EngineRig rig;
    auto blip = std::make_shared<PresetVoice>();
    // A pulse of 200 samples with equal halves of opposite sign, so it has no constant part and is
    // over quickly.
    addZone(*blip, ZoneSpec{}, 200, [](int i) { return i < 100 ? 0.5f : -0.5f; });
    rig.engine.channels[0].adoptInstrument(1, blip, true);
    rig.engine.channels[0].live.delaySend.store(1.0f);
    rig.engine.noteOn(0, 60, 127, false, 1.0f);
    double echo = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        rig.render();
        // The first five blocks are left out because the blip itself sounds there. The peak over
        // the rest is kept, as the echo may fall in any of them.
        if (i > 4)
            echo = std::max(echo, peakLevel(rig.engine.styleBus.getReadPointer(0), kBlock));
        EXPECT_LT(peakLevel(rig.engine.soloBus.getReadPointer(0), kBlock), 1e-9);
    }
    EXPECT_GT(echo, 0.01) << "the blip ended at once: what follows is the delay's return";
}

TEST(SamplePlayerEngine, ASweetenerReachesOnlyItsChannelClampedAndBadChannelsAreIgnored)
{
    // Needs no prepareToPlay, as only stored settings are read and nothing is rendered.
    SamplePlayerEngine engine;
    SweetenerParams p;
    p.swEnabled = true;
    // Each number lies outside its range and must come back at the nearest limit: mix 3 to 1,
    // soften 0 to 1, ratio 50 to 20 and frequency 100 to 500.
    p.swMix = 3.0f;
    p.swSoftenMs = 0.0f;
    p.swPeakRatio = 50.0f;
    p.swTameFreqHz = 100.0f;
    engine.setChannelSweetener(kSoloChannel, p);
    engine.setChannelSweetener(-1, p);
    engine.setChannelSweetener(SamplePlayerEngine::kNumChannels, p);

    const SweetenerParams live = engine.channels[kSoloChannel].sweetenerSettings.load();
    EXPECT_TRUE(live.swEnabled);
    EXPECT_FLOAT_EQ(live.swMix, 1.0f);
    EXPECT_FLOAT_EQ(live.swSoftenMs, 1.0f);
    EXPECT_FLOAT_EQ(live.swPeakRatio, 20.0f);
    EXPECT_FLOAT_EQ(live.swTameFreqHz, 500.0f);
    // Checks every channel, so a write from the two bad indices that landed on a neighbour would
    // show here.
    for (int c = 0; c < SamplePlayerEngine::kNumChannels; ++c)
    {
        const bool expected = c == kSoloChannel;
        EXPECT_EQ(engine.channels[static_cast<size_t>(c)].sweetenerSettings.swEnabled.load(), expected) << c;
    }
}
