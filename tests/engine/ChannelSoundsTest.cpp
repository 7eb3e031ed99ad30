/*
 * Drives a Channel directly, with no engine around it: instruments, drum kits and SFZ voices are
 * put on it, notes are struck, and the results are read from its atomics or from the audio of the
 * next blocks. The fixture prepares the channel before the test body runs, since rendering needs
 * the rate and block size. Sound passes through a single reused buffer, so a pointer from one
 * render shows the latest block and nothing older. Synthetic sines and constants keep the expected
 * pitches and levels predictable.
 */
#include "engine/Channel.h"
#include "tests/engine/ChannelFixture.h"
#include "tests/support/Measure.h"

#include <gtest/gtest.h>

using namespace Corvi;
using namespace Corvi::test;

namespace
{
struct Rendered
{
    juce::AudioBuffer<float> out{2, kBlock};

    // Returns the left side of the shared buffer. Another render, also one made through rms,
    // overwrites what the pointer shows, so a value needed later must be copied out first.
    const float* render(Channel& channel)
    {
        out.clear();
        channel.renderBlock(out, kBlock, 120.0, nullptr);
        return out.getReadPointer(0);
    }
    double rms(Channel& channel) { return rmsLevel(render(channel), kBlock); }
};

/** A kit in which every given key plays a looped sine of its own. */
PooledDrumKit sineKit(std::initializer_list<int> keys, const juce::String& name = {})
{
    PooledDrumKit kit;
    kit.voice = std::make_shared<PresetVoice>();
    kit.name = name;
    for (int key : keys)
    {
        // The zone is one key wide with that key as its root, so key 46 sounds at 246 Hz. Zone and
        // sample are pushed together and share the key's place in the list: for {44, 45, 46},
        // samples[1] belongs to key 45.
        const auto one = sineInstrument(200.0 + key, ZoneSpec{key, key, key});
        kit.voice->zones.push_back(one->zones[0]);
        kit.voice->samples.push_back(one->samples[0]);
    }
    return kit;
}

class ChannelSoundsTest : public ::testing::Test
{
protected:
    Channel channel;
    Rendered rendered;
    void SetUp() override { channel.prepare(kRate, kBlock); }
};
} // namespace

TEST_F(ChannelSoundsTest, PedalHiHatChokesTheOpenOneButNotOtherKeys)
{
    auto kit = sineKit({44, 45, 46});
    kit.voice->samples[0].buffer.clear(); // keys 44 and 45 sound nothing themselves
    kit.voice->samples[1].buffer.clear();
    channel.publishDrumKit(kit, -1, true);

    channel.noteOn(46, 127, false, 1.0f);
    // Renders a block between the two strikes, so key 46 is already sounding when key 45 arrives.
    rendered.render(channel);
    channel.noteOn(45, 127, false, 1.0f);
    const double open = rendered.rms(channel);
    EXPECT_GT(open, 0.05) << "key 45 is in no choke group";

    channel.noteOn(44, 127, false, 1.0f);
    const float* block = rendered.render(channel);
    // The samples a 4 ms release may still fill, with two spare for rounding: 176 + 2 = 178 at
    // 44100 Hz. The block must be longer than this, or the peak would be taken over nothing.
    const int fourMs = static_cast<int>(kRate * 0.004) + 2;
    EXPECT_LT(peakLevel(block + fourMs, kBlock - fourMs), 1e-4) << "key 44 releases key 46 within 4 ms";
    EXPECT_LT(rendered.rms(channel), 1e-6);
}

TEST_F(ChannelSoundsTest, PublishingSetsChokeGroupsNamesAndKeySettings)
{
    auto kit = sineKit({36}, "");
    kit.keys[36].gain = 0.25f;
    // Deliberately out of range: 300 arrives as 100 below, while the gain and the kick mix pass
    // unchanged.
    kit.keys[36].roundRobinAmt = 300;
    kit.keys[36].kickMixAmount = 80.0f;
    // A leftover group on a key that is not a hi-hat. Publishing must reset it to 0, which shows
    // that the whole table is written and not just keys 42, 44 and 46.
    channel.chokeGroup[50].store(3);
    channel.publishDrumKit(kit, -1, true);

    for (int key = 0; key < Channel::kKeys; ++key)
        EXPECT_EQ(channel.chokeGroup[static_cast<size_t>(key)].load(), key == 42 || key == 44 || key == 46 ? 1 : 0);
    // The kit was given an empty name, which is shown as Custom.
    EXPECT_EQ(channel.instrumentName, "Drum Kit: Custom");
    EXPECT_TRUE(channel.drumKit.load() && channel.instrumentReady.load() && ! channel.fullKit.load());
    EXPECT_FLOAT_EQ(channel.drumKeys[36].gain.load(), 0.25f);
    EXPECT_EQ(channel.drumKeys[36].roundRobinAmt.load(), 100);
    EXPECT_FLOAT_EQ(channel.drumKeys[36].kickMixAmount.load(), 80.0f);
    EXPECT_EQ(channel.drumKitPoolIndex.load(), -1);

    // From here a kit change may replace the sound, the name and the pool index, but not the key
    // settings: kit 16 asks for a gain of 2.0 and key 36 stays at 0.25.
    channel.styleChannel.store(true);
    auto other = sineKit({36}, "016");
    other.keys[36].gain = 2.0f;
    channel.drumKitPool.emplace(16, other);
    ASSERT_TRUE(channel.selectPooledDrumKit(16, true));
    EXPECT_FLOAT_EQ(channel.drumKeys[36].gain.load(), 0.25f) << "a style channel keeps its key settings";
    EXPECT_EQ(channel.instrumentName, "Drum Kit: 016");
    EXPECT_EQ(channel.drumKitPoolIndex.load(), 16);
    // Number 17 was never pooled, so the selection reports failure.
    EXPECT_FALSE(channel.selectPooledDrumKit(17, true));
}

TEST_F(ChannelSoundsTest, ClearPresetSilencesOldVoicesButSparesNotesStartedAfterIt)
{
    channel.adoptInstrument(1, sineInstrument(440.0, ZoneSpec{}), true);
    channel.noteOn(60, 127, false, 1.0f);
    rendered.render(channel);

    // No block is rendered between the clear and the new note. Both notes use key 60, so the key
    // cannot tell the voice to silence from the one to spare.
    channel.clearPreset();
    EXPECT_FALSE(channel.instrumentReady.load());
    EXPECT_EQ(channel.presetNumber.load(), -1);
    channel.adoptInstrument(2, sineInstrument(880.0, ZoneSpec{}), true);
    channel.noteOn(60, 127, false, 1.0f);
    // This block may still hold the tail of the old note, so it is thrown away and the next one is
    // measured.
    rendered.render(channel);
    const float* block = rendered.render(channel);
    EXPECT_NEAR(measurePitchHz(block, kBlock, kRate, 100.0, 3000.0), 880.0, 2.0)
        << "only the note after the clear sounds: 440 with 880 would measure 440";
    EXPECT_EQ(channel.activeVoiceCount(), 1);
    EXPECT_EQ(channel.presetNumber.load(), 2);
}

TEST_F(ChannelSoundsTest, PooledPresetsApplyTheirStashOnce)
{
    channel.adoptInstrument(3, sineInstrument(440.0, ZoneSpec{}), false);
    channel.adoptInstrument(4, sineInstrument(660.0, ZoneSpec{}), false);
    EXPECT_FALSE(channel.instrumentReady.load()) << "pooling alone makes nothing current";
    Channel::ProgramStash stash;
    stash.hasParams = true;
    stash.params.attackMs = 123.0f;
    stash.gain = 0.5f;
    // The stash is filed under number 4 before that number is selected, because the selection is
    // what carries its attack and gain to the live values.
    channel.storeStash(4, stash);

    channel.selectPooledPreset(4);
    EXPECT_TRUE(channel.playsPooled(4));
    EXPECT_FLOAT_EQ(channel.live.attackMs.load(), 123.0f);
    EXPECT_FLOAT_EQ(channel.presetGain.load(), 0.5f);

    stash.gain = 0.25f;
    channel.storeStash(4, stash);
    channel.selectPooledPreset(4);
    EXPECT_FLOAT_EQ(channel.presetGain.load(), 0.5f) << "the playing number is not applied again";

    channel.selectPooledPreset(3);
    EXPECT_FLOAT_EQ(channel.presetGain.load(), 1.0f) << "no stash: default parameters and unity gain";
    EXPECT_FLOAT_EQ(channel.live.attackMs.load(), ChannelParams().attackMs);
    // Number 9 is not in the pool, so the selection changes nothing: 3 stays current and the pool
    // keeps its two entries.
    channel.selectPooledPreset(9);
    EXPECT_EQ(channel.presetNumber.load(), 3);
    EXPECT_EQ(channel.pooledFlags().size(), 2);
}

TEST_F(ChannelSoundsTest, SfzComesAndGoesBackToThePresetOrToSilence)
{
    const auto piano = sineInstrument(440.0, ZoneSpec{});
    channel.adoptInstrument(1, piano, true);
    channel.adoptSfzVoice(sineInstrument(330.0, ZoneSpec{}));
    // If the second SFZ saved the current instrument again, the 330 Hz voice would take the place
    // of the piano and dropSfz would return to the wrong sound.
    channel.adoptSfzVoice(sineInstrument(550.0, ZoneSpec{}));
    EXPECT_TRUE(channel.sfzSelected.load());
    EXPECT_EQ(channel.presetInstrument, piano) << "a second SFZ keeps the first preset to return to";
    channel.dropSfz();
    EXPECT_EQ(channel.instrument.load(), piano);

    // A channel that never had a preset, so dropping its SFZ leaves nothing to return to.
    Channel bare;
    bare.prepare(kRate, kBlock);
    bare.adoptSfzVoice(constantInstrument());
    ASSERT_TRUE(bare.instrumentReady.load());
    bare.noteOn(60, 127, false, 1.0f);
    // Taken as a value because the next render overwrites the buffer. The sample is constant, so
    // the first value after the drop can be compared with this last one: a hard stop would show as
    // 0 instead of over 0.9 of it.
    const float held = rendered.render(bare)[kBlock - 1];
    bare.dropSfz();
    EXPECT_FALSE(bare.instrumentReady.load());
    EXPECT_EQ(bare.instrument.load(), nullptr);
    const float* x = rendered.render(bare);
    EXPECT_GT(x[0], 0.9f * held) << "the note fades out rather than stop";
    // The fade has to finish inside this one block, which also frees the voice.
    EXPECT_EQ(x[kBlock - 1], 0.0f);
    EXPECT_EQ(bare.activeVoiceCount(), 0);
}

TEST_F(ChannelSoundsTest, DrumKeyEditsAreClampedAndOutOfRangeKeysIgnored)
{
    DrumElementParams element;
    element.gain = 3.0f;
    element.velCurve = -4.0f;
    element.filterHpNorm = 2.0f;
    element.length = 0.0f;
    element.kickMixVariant = 5;
    // The two invalid keys go first: they must be ignored without touching any neighbour or
    // stopping the valid edit that follows.
    channel.setDrumKeyParams(128, element);
    channel.setDrumKeyParams(-1, element);
    channel.setDrumKeyParams(36, element);
    // The limits at work on key 36: gain 3 becomes 2, the velocity curve -4 becomes -1, the
    // high-pass 2 becomes 1, a length of 0 becomes 5 ms and variant 5 becomes 1. Key 37 keeps its
    // default gain.
    EXPECT_FLOAT_EQ(channel.drumKeys[36].gain.load(), 2.0f);
    EXPECT_FLOAT_EQ(channel.drumKeys[36].velCurve.load(), -1.0f);
    EXPECT_FLOAT_EQ(channel.drumKeys[36].hpNorm.load(), 1.0f);
    EXPECT_FLOAT_EQ(channel.drumKeys[36].decayMs.load(), 5.0f);
    EXPECT_FLOAT_EQ(channel.drumKeys[36].attackMs.load(), 0.0f);
    EXPECT_EQ(channel.drumKeys[36].kickMixVariant.load(), 1);
    EXPECT_FLOAT_EQ(channel.drumKeys[37].gain.load(), 1.0f);
    channel.setDrumKeyFxSend(36, 7.0f);
    EXPECT_FLOAT_EQ(channel.drumKeys[36].fxSend.load(), 1.0f);

    DrumKitFxParams fx;
    fx.revEnabled = true;
    fx.revWet = 0.8f;
    // A wet level of 0.8 with a base of 2.0 ends at the send's upper limit of 1.0.
    fx.revWetBase = 2.0f;
    // Set without enabling the delay, so the send must come out as 0 in spite of this 0.5.
    fx.delWet = 0.5f;
    fx.pan = -3.0f;
    fx.satEnabled = true;
    fx.compRatio = 50.0f;
    fx.eq[9] = -90.0f;
    fx.fxWet = 0.4f;
    fx.sweetener.swEnabled = true;
    fx.sweetener.swSoftenMs = 500.0f;
    channel.applyDrumKitFx(fx);
    EXPECT_TRUE(channel.chain.drumBus.satEnabled.load());
    EXPECT_FALSE(channel.chain.drumBus.eqEnabled.load());
    EXPECT_FLOAT_EQ(channel.chain.drumBus.compRatio.load(), 20.0f);
    // The band is stored, limited from -90 to -60, although the equaliser itself stays off.
    EXPECT_FLOAT_EQ(channel.chain.drumBus.eq[9].load(), -60.0f);
    EXPECT_FLOAT_EQ(channel.drumBusWet.load(), 0.4f);
    EXPECT_TRUE(channel.sweetenerSettings.swEnabled.load());
    EXPECT_FLOAT_EQ(channel.sweetenerSettings.swSoftenMs.load(), 150.0f);
    EXPECT_FLOAT_EQ(channel.live.reverbSend.load(), 1.0f);
    EXPECT_FLOAT_EQ(channel.live.delaySend.load(), 0.0f) << "the delay send is off";
    EXPECT_FLOAT_EQ(channel.live.pan.load(), -1.0f);
}
