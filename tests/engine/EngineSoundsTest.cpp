/*
 * Exercises SamplePlayerEngine against a small sound library written to a temporary folder.
 * Helpers write the packs, kits and presets; the engine or the kit registry must then scan the
 * folder before a test can select anything from it. Tests change instruments, SFZ files and drum
 * programs by number, then read the channel's state and the gains the engine keeps beside it. Solo
 * channels and channel 0 are treated differently when a preset brings a level, so several tests
 * choose their channel for that reason.
 */
#include "engine/SamplePlayerEngine.h"
#include "sources/DrumKitRegistry.h"
#include "sources/InstrumentPreset.h"
#include "tests/support/Measure.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Corvi;
using Corvi::test::PrbBuilder;

namespace
{
constexpr int kSolo = SamplePlayerEngine::kFirstSoloChannel;
constexpr int kDrums = 0;

class EngineSoundsTest : public ::testing::Test
{
protected:
    test::TempRoot root;
    // The initialisers build on one another, so root, sounds and presets must stay declared in
    // this order.
    juce::File sounds = root.file("sounds_gm");
    juce::File presets = sounds.getChildFile("instruments_presets");
    // Declared before the engine so that it is destroyed after it: the engine is given a pointer
    // to this registry in SetUp.
    SharedDrumKits kits;
    SamplePlayerEngine engine;

    void SetUp() override
    {
        engine.prepareToPlay(44100.0, 512);
        engine.setDrumKitRegistry(&kits);
    }

    // Creates missing folders on the way, so a path may name a new category. An ASSERT that fails
    // here ends the helper, not the calling test.
    void pack(const juce::String& path, const PrbBuilder& builder)
    {
        const auto file = sounds.getChildFile(path);
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(builder.writeTo(file));
    }

    void instrument(const juce::String& fileName, const char* presetName)
    {
        PrbBuilder builder;
        builder.addPreset(presetName).addRegion(test::sinePcm(440.0, 44100.0, 441));
        pack(fileName, builder);
    }

    void library()
    {
        instrument("000-Piano.prb", "Piano");
        instrument("005-Organ.prb", "Organ");
        // Comes after the packs are written. A pack added later needs another call before the
        // engine lists it.
        engine.setSoundLibraryFolders(sounds);
    }

    // Writes the file and nothing more. It has no effect until the preset folders are handed to
    // the engine. The flag after the name is false here and true in drumPreset, which keeps solo
    // and drum presets of the same number apart.
    void soloPreset(int number, float gainPercent, float attack, float baseDb = 0.0f)
    {
        SlotParams params;
        params.gainPercent = gainPercent;
        params.baseUnityDb = baseDb;
        params.attack = attack;
        ASSERT_TRUE(InstrumentPresetIO::write(presets, number, "P", false, {}, params, false).isNotEmpty());
    }

    void drumPreset(int number, float gainPercent, const DrumKitParams& kit = {})
    {
        SlotParams params;
        params.gainPercent = gainPercent;
        params.drumKit = kit;
        ASSERT_TRUE(InstrumentPresetIO::write(presets, number, "Kit", true, {}, params, false).isNotEmpty());
    }

    // Lays out two families: 000 with keys 38 and 42, and 016 with key 36 alone. Kit 16 can
    // therefore be complete only by borrowing from 000.
    void drumKits()
    {
        pack("drums/snare/000_Standard.prb", test::drumKitPack({{38, 4}, {42, 8}}));
        pack("drums/kick/016_Power.prb", test::drumKitPack({{36, 2}}));
        kits.rescan(sounds.getChildFile("drums"));
        engine.rescanFullKitMap(sounds.getChildFile("drums"));
    }

    Channel& channel(int i) { return engine.channels[static_cast<size_t>(i)]; }

    // Renders one block without calling beginBlock, which the deferred program change below relies
    // on.
    void render()
    {
        juce::AudioBuffer<float> out(2, 512);
        out.clear();
        engine.renderBlock(out, 512, 120.0);
    }
};
} // namespace

TEST_F(EngineSoundsTest, SelectingAnInstrumentAppliesItsSoloPresetUnlessFrozen)
{
    library();
    soloPreset(5, 50.0f, 0.25f, 6.0f);
    engine.setInstrumentPresetFolders({presets});

    engine.selectChannelPreset(kSolo, 5);
    EXPECT_EQ(channel(kSolo).instrumentName, "Organ");
    EXPECT_EQ(channel(kSolo).presetNumber.load(), 5);
    EXPECT_FLOAT_EQ(channel(kSolo).live.attackMs.load(), 250.0f);
    // 50 percent is 0.5, and the 6 dB base is 10^(6/20) = 10^0.3, about 1.995, which makes a gain
    // near 0.998. The percentage is kept apart from the base and stays at 50.
    EXPECT_NEAR(channel(kSolo).presetGain.load(), 0.5f * std::pow(10.0f, 0.3f), 1e-5f);
    EXPECT_FLOAT_EQ(engine.channelPresetGainPct[kSolo].load(), 50.0f);

    // Frozen before the selection: the instrument still changes to number 5, but the preset's gain
    // and attack are left out.
    channel(kSolo + 1).frozen.store(true);
    channel(kSolo + 1).presetGain.store(0.3f);
    engine.selectChannelPreset(kSolo + 1, 5);
    EXPECT_EQ(channel(kSolo + 1).presetNumber.load(), 5);
    EXPECT_FLOAT_EQ(channel(kSolo + 1).presetGain.load(), 0.3f) << "a frozen slot keeps its gain";
    EXPECT_FLOAT_EQ(channel(kSolo + 1).live.attackMs.load(), ChannelParams().attackMs);

    // Numbers 0 to 7 form one group. The fallback is its first number, 0, even though 5 exists and
    // is closer.
    engine.selectChannelPreset(3, 7);
    EXPECT_EQ(channel(3).instrumentName, "Piano") << "7 falls back to the first of its group of eight";
    EXPECT_FLOAT_EQ(channel(3).presetGain.load(), 1.0f);

    engine.preloadChannelPreset(4, 0);
    engine.selectChannelPooledPreset(4, 0);
    EXPECT_EQ(channel(4).presetNumber.load(), 0);
    EXPECT_EQ(engine.getInstrumentFlags(), juce::Array<int>({0, 5}));
}

TEST_F(EngineSoundsTest, ClearingAnSfzEndsOnTheRecordedNumberOrSilent)
{
    library();
    const auto sample = root.file("sfz/tone.wav");
    ASSERT_TRUE(sample.getParentDirectory().createDirectory());
    {
        // The inner scope destroys the writer before the SFZ is loaded, which completes the WAV
        // header and closes the stream the writer owns.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(sample), 44100.0, 1, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> tone(1, 441);
        // A step of 0.0627 radians per sample is 440 Hz at 44100.
        for (int i = 0; i < 441; ++i)
            tone.setSample(0, i, 0.5f * std::sin(i * 0.0627f));
        writer->writeFromAudioSampleBuffer(tone, 0, 441);
    }
    const auto sfz = root.file("sfz/tone.sfz");
    // The sample path is relative to the SFZ file, so both lie in the same folder.
    ASSERT_TRUE(sfz.replaceWithText("<region> sample=tone.wav\n"));

    engine.selectChannelPreset(kSolo, 0);
    juce::String error, name;
    ASSERT_TRUE(engine.loadSfzOnChannel(kSolo, sfz, error, name)) << error;
    EXPECT_EQ(name, "tone");
    EXPECT_TRUE(engine.sfzActive[kSolo].load());
    // Number 5 is noted but not heard. Clearing the SFZ then goes to 5, the latest number, and not
    // to the 0 that was playing when the SFZ was loaded.
    engine.selectChannelPreset(kSolo, 5);
    EXPECT_EQ(channel(kSolo).instrumentName, "tone") << "while the SFZ plays only the number is recorded";
    engine.clearSfzOnChannel(kSolo);
    EXPECT_EQ(channel(kSolo).instrumentName, "Organ");
    EXPECT_EQ(engine.getSfzName(kSolo), "");

    ASSERT_TRUE(engine.loadSfzOnChannel(kSolo + 1, sfz, error, name));
    engine.clearSfzOnChannel(kSolo + 1);
    EXPECT_FALSE(channel(kSolo + 1).instrumentReady.load()) << "no preset to return to: silent";
    // A channel number out of range is refused, with the reason returned in error.
    EXPECT_FALSE(engine.loadSfzOnChannel(24, sfz, error, name));
    EXPECT_EQ(error, "Bad channel.");

    ASSERT_TRUE(engine.loadSfzOnChannel(kSolo + 2, sfz, error, name));
    // The flag has to fall on this path too, without a call to clearSfzOnChannel.
    engine.clearChannelPreset(kSolo + 2);
    EXPECT_FALSE(engine.sfzActive[kSolo + 2].load()) << "clearing the instrument clears the SFZ flag";
}

TEST_F(EngineSoundsTest, DrumProgramChangesComposeOncePoolAndSetTheKitLevel)
{
    drumKits();
    drumPreset(16, 80.0f);
    engine.setInstrumentPresetFolders({presets});
    // A marker value: the refused change below must leave it as it is.
    channel(kSolo).presetGain.store(0.7f);
    EXPECT_FALSE(engine.programChangeDrum(kSolo, 16)) << "not in drum mode";
    EXPECT_FLOAT_EQ(channel(kSolo).presetGain.load(), 0.7f);

    channel(kSolo).drumKit.store(true);
    ASSERT_TRUE(engine.programChangeDrum(kSolo, 16));
    const auto first = channel(kSolo).instrument.load();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine.channelDrumProgram[kSolo].load(), 16);
    // The preset's 80 percent, with no base level set, becomes a gain of 0.8 on a solo channel.
    EXPECT_FLOAT_EQ(channel(kSolo).presetGain.load(), 0.8f);
    EXPECT_TRUE(channel(kSolo).hasPooledDrumKit(16));
    // Going to kit 0 first makes the return to 16 a real change. Getting the same object back then
    // shows that the kit was not composed anew.
    ASSERT_TRUE(engine.programChangeDrum(kSolo, 0));
    ASSERT_TRUE(engine.programChangeDrum(kSolo, 16));
    EXPECT_EQ(channel(kSolo).instrument.load(), first) << "the second change takes the pooled kit";

    channel(kDrums).drumKit.store(true);
    engine.channelPresetGainPct[kDrums].store(60.0f);
    // On channel 0 the two parts of the level go separate ways: the preset's 80 percent does not
    // replace the mixer's 60, but the base of -6 dB is taken over.
    engine.setKitBaseUnityDb(16, -6.0f);
    ASSERT_TRUE(engine.programChangeDrum(kDrums, 16));
    EXPECT_FLOAT_EQ(engine.channelPresetGainPct[kDrums].load(), 60.0f) << "a style part keeps the mixer's level";
    EXPECT_FLOAT_EQ(engine.channelPresetBaseDb[kDrums].load(), -6.0f);

    engine.setBalanceRoleGainFn([](int) { return 0.5f; });
    EXPECT_FALSE(channel(kSolo).hasPooledDrumKit(16)) << "new role gains empty the pools";
    // No kit file here is numbered 024, so the family does not depend on which files were scanned.
    // With the flag set, 16 answers 000 instead of a family of its own.
    EXPECT_EQ(engine.drumFamilyFor(56, false), "024");
    EXPECT_EQ(engine.drumFamilyFor(57, false), "024");
    EXPECT_EQ(engine.drumFamilyFor(16, true), "000");
}

TEST_F(EngineSoundsTest, ADrumProgramChangeThatComposesAKitInTheBlockOpensNoFile)
{
    drumKits();
    // Watching starts after the kits have been scanned, so files opened by the scan are not
    // counted.
    test::OpenWatch opens;
    for (const auto* folder : {"drums/snare", "drums/kick"})
        ASSERT_TRUE(opens.add(sounds.getChildFile(folder)));
    channel(kSolo).drumKit.store(true);
    engine.beginBlock();
    ASSERT_TRUE(engine.programChangeDrum(kSolo, 16));
    render();
    // Key 36 comes from 016, while keys 38 and 42 come from 000, which makes three zones.
    EXPECT_EQ(channel(kSolo).instrument.load()->zones.size(), 3u) << "kick, snare and hi-hat";
    EXPECT_EQ(opens.opensSinceLastLook(), 0);
}

TEST_F(EngineSoundsTest, AProgramChangeDuringAnEditIsDeferredToTheNextBlock)
{
    drumKits();
    channel(kSolo).drumKit.store(true);
    // Starts as true, so the false expected below can come only from the call on the other thread.
    bool accepted = true;
    {
        // Held until the audio thread has been joined. The program change must therefore return at
        // once: if it waited for the guard, the join would never end.
        BlockGuard::Scope edit(engine.guard());
        std::thread audio(
            [&]
            {
                engine.beginBlock();
                accepted = engine.programChangeDrum(kSolo, 16);
            });
        audio.join();
    }
    // False means put off, not lost. The program is still -1, the value from before any change.
    EXPECT_FALSE(accepted);
    EXPECT_EQ(engine.channelDrumProgram[kSolo].load(), -1);
    // No beginBlock is called here, so renderBlock itself has to carry out the waiting change.
    std::thread audio([&] { render(); });
    audio.join();
    EXPECT_EQ(engine.channelDrumProgram[kSolo].load(), 16);
}

TEST_F(EngineSoundsTest, FullKitsAndPresetReapplication)
{
    drumKits();
    PrbBuilder full;
    full.addPreset("Power").addRegion(test::sinePcm(200.0, 44100.0, 441)).keys(48, 100, 60);
    pack("drums/127-0-25_TR_808.prb", full);
    // This pack was written after drumKits had scanned the folder, so the map must be built again
    // to find it.
    engine.rescanFullKitMap(sounds.getChildFile("drums"));

    ASSERT_TRUE(engine.loadFullKitOnChannel(kSolo, 127, 0, 25));
    EXPECT_EQ(engine.channelDrumProgram[kSolo].load(), 25100313);
    EXPECT_EQ(engine.getChannelFullKitKey(kSolo), "127/0/25");
    // The rest of the file name becomes the kit's name, with the underscore turned into a space.
    EXPECT_EQ(channel(kSolo).kitName, "TR 808");
    EXPECT_TRUE(channel(kSolo).fullKit.load() && channel(kSolo).drumKit.load());
    EXPECT_FALSE(engine.loadFullKitOnChannel(kSolo, 127, 0, 26));

    DrumKitParams room;
    room.lastLoadedKit = "Room";
    room.keys[38].sourceKit = "000";
    // Together with the source kit this names the sound that drumKits wrote as key 38, role 4, in
    // 000.
    room.keys[38].sourceRoleId = 4;
    engine.applyDrumKitToChannel(kSolo + 1, room);
    EXPECT_EQ(engine.channelDrumProgram[kSolo + 1].load(), 8) << "a factory name stands for its number";
    EXPECT_EQ(channel(kSolo + 1).instrumentName, "Drum Kit: Room");

    drumPreset(8, 40.0f);
    drumPreset(0, 30.0f);
    engine.setInstrumentPresetFolders({presets});
    // Gives the full kit a name that looks like family 0. Reapplying preset 0 must not be misled
    // by it and put 30 percent on this channel.
    channel(kSolo).kitName = "0";
    engine.reapplyDrumPreset(8);
    EXPECT_FLOAT_EQ(engine.channelPresetGainPct[kSolo + 1].load(), 40.0f);
    engine.reapplyDrumPreset(0);
    EXPECT_FLOAT_EQ(engine.channelPresetGainPct[kSolo].load(), 100.0f) << "a full kit is no family kit";

    channel(kSolo + 2).drumKit.store(true);
    ASSERT_TRUE(engine.publishDrumKitWithName(kSolo + 2, 16));
    EXPECT_EQ(channel(kSolo + 2).getKitName(), "016");
    const auto before = channel(kSolo + 2).instrument.load();
    engine.reapplyDrumPreset(16);
    EXPECT_NE(channel(kSolo + 2).instrument.load(), before) << "the pooled kit is composed again";
    EXPECT_EQ(channel(kSolo + 2).drumKitPoolIndex.load(), 16);
    // Presets were written for 8 and 0 only, so reapplying 16 falls back to 100 percent.
    EXPECT_FLOAT_EQ(engine.channelPresetGainPct[kSolo + 2].load(), 100.0f) << "no preset 16: unity";
}

TEST_F(EngineSoundsTest, LibraryQueriesAndASinglePack)
{
    library();
    instrument("Keys/012-Electric_Piano.prb", "EP");
    engine.setSoundLibraryFolders(sounds);
    EXPECT_EQ(engine.getPackCategories(0), juce::StringArray("Keys"));
    // Only one library folder was given, so pack 1 does not exist and is answered with an empty
    // list.
    EXPECT_TRUE(engine.getPackCategories(1).isEmpty());
    // Number and name come from the file name, 012 and Electric_Piano. The preset inside the pack
    // is called EP and is not used here.
    EXPECT_EQ(engine.getPackInstruments(0, "Keys").getFirst(), std::make_pair(12, juce::String("Electric Piano")));
    EXPECT_TRUE(engine.getPackInstruments(1, "Keys").isEmpty());
    // An unknown instrument number yields harmless defaults: pack 0, an empty name and a file that
    // does not exist.
    EXPECT_EQ(engine.getInstrumentPack(99), 0);
    EXPECT_EQ(engine.getInstrumentName(99), "");
    EXPECT_FALSE(engine.getInstrumentFile(99).exists());
    EXPECT_TRUE(engine.getLibraryReport().isEmpty());

    engine.selectChannelPreset(kSolo, 0);
    // The load fails, yet the channels are cleared all the same, so the instrument selected just
    // before is gone.
    EXPECT_FALSE(engine.loadBlob(root.file("missing.prb")));
    EXPECT_EQ(engine.getBlobPresetCount(), 0);
    EXPECT_FALSE(channel(kSolo).instrumentReady.load()) << "opening a pack clears every channel";
    ASSERT_TRUE(engine.loadBlob(engine.getInstrumentFile(5)));
    EXPECT_EQ(engine.getBlobPresetCount(), 1);
    EXPECT_TRUE(engine.blobLoaded.load());
}

TEST_F(EngineSoundsTest, AComposedKitChokesTheOpenHiHatWithThePedalOne)
{
    PrbBuilder hats;
    auto& preset = hats.addPreset("Hats");
    // A full second of sound, so key 46 would still be ringing in the last block if it were not
    // choked. Keys 44 and 45 hold zeros, so any level measured comes from key 46.
    preset.addRegion(test::sinePcm(300.0, 44100.0, 44100)).key(46).role(12);
    preset.addRegion(std::vector<int16_t>(4410, 0)).key(44).role(10);
    preset.addRegion(std::vector<int16_t>(4410, 0)).key(45).role(11);
    pack("drums/cymbals/000_Standard.prb", hats);
    kits.rescan(sounds.getChildFile("drums"));
    channel(kDrums).drumKit.store(true);
    ASSERT_TRUE(engine.programChangeDrum(kDrums, 0));

    juce::AudioBuffer<float> out(2, 512);
    // Renders one block and gives the peak of its left side from the given sample on, so a release
    // at the start of the block can be left out.
    auto renderLevel = [&](int from)
    {
        out.clear();
        engine.renderBlock(out, 512, 120.0);
        return test::peakLevel(out.getReadPointer(0) + from, 512 - from);
    };
    engine.noteOn(kDrums, 46, 127, false, 1.0f);
    // The level is not needed. The block is rendered so that key 46 is sounding before the next
    // key is struck.
    renderLevel(0);
    engine.noteOn(kDrums, 45, 127, false, 1.0f);
    EXPECT_GT(renderLevel(0), 0.05) << "a tom does not choke the hi-hat";
    engine.noteOn(kDrums, 44, 127, false, 1.0f);
    // Skips 176 + 2 = 178 of the 512 samples and expects silence in the remaining 334.
    EXPECT_LT(renderLevel(static_cast<int>(44100 * 0.004) + 2), 1e-4) << "gone within 4 ms";
}
