/*
 * Checks two demands on the engine's block side: it must survive edits made at the same time from
 * another thread, and it must reload a decoded full kit without touching the heap. The first test
 * runs a fixed number of blocks on one thread while the main thread keeps editing the same engine
 * and kit registry until those blocks are done. The threads report to each other through two
 * atomics, and the final state is read after the join. The second test is single-threaded and
 * counts allocations and frees around two repeated loads.
 */
#include "engine/SamplePlayerEngine.h"
#include "sources/DrumKitRegistry.h"
#include "sources/InstrumentPreset.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace Corvi;
using Corvi::test::PrbBuilder;

// A block thread plays drum program changes, pooled instrument changes and
// notes while the message thread rescans, re-pools, re-stashes and edits the
// very pools, kit maps, trims and role gains those changes read.
TEST(EngineConcurrency, MessageThreadEditsNeverMeetABlockHalfWay)
{
    constexpr int kBlocks = 400;
    constexpr int kBlock = 256;
    test::TempRoot root;
    const auto sounds = root.file("sounds_gm");
    const auto drums = sounds.getChildFile("drums");
    const auto presets = sounds.getChildFile("instruments_presets");
    // An ASSERT that fails in here leaves just the lambda. The failure is recorded, but the test
    // body goes on.
    auto write = [](const juce::File& file, const PrbBuilder& builder)
    {
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(builder.writeTo(file));
    };
    for (int number : {0, 5})
    {
        PrbBuilder builder;
        builder.addPreset("I").addRegion(test::sinePcm(220.0 * (number + 1), 44100.0, 2000));
        write(sounds.getChildFile(juce::String(number) + "-I.prb"), builder);
    }
    // The pairs are key and role, so key 38 has role 4, the role whose gain the editing loop keeps
    // changing.
    write(drums.getChildFile("snare/000_Standard.prb"), test::drumKitPack({{38, 4}, {42, 8}, {46, 12}}));
    write(drums.getChildFile("kick/016_Power.prb"), test::drumKitPack({{36, 2}}));
    write(drums.getChildFile("126-0-1_Full.prb"), test::drumKitPack({{60, 0}}));
    SlotParams params;
    params.gainPercent = 90.0f;
    ASSERT_TRUE(InstrumentPresetIO::write(presets, 16, "Kit", true, {}, params, false).isNotEmpty());

    SharedDrumKits kits;
    SamplePlayerEngine engine;
    engine.prepareToPlay(44100.0, kBlock);
    engine.setDrumKitRegistry(&kits);
    kits.rescan(drums);
    engine.rescanFullKitMap(drums);
    engine.setSoundLibraryFolders(sounds);
    // Drum program changes are refused on a channel that is not in drum mode.
    engine.channels[0].drumKit.store(true);
    ASSERT_TRUE(engine.publishDrumKitWithName(0, 0));
    // Both numbers must be in the pool before the block thread starts, because it selects them
    // from there.
    engine.preloadChannelPreset(3, 0);
    engine.preloadChannelPreset(3, 5);

    std::atomic<bool> allFinite{true};
    std::atomic<int> blocksDone{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> out(2, kBlock);
            for (int block = 0; block < kBlocks; ++block)
            {
                engine.beginBlock();
                // Cycles through programs 0, 8 and 16. Number 8 has no kit file of its own here.
                engine.programChangeDrum(0, (block % 3) * 8);
                engine.selectChannelPooledPreset(3, (block % 2) * 5);
                if (block % 7 == 0)
                    engine.loadFullKitOnChannel(1, 126, 0, 1);
                // Strikes keys 38, 42 and 46 in turn, the three keys of the snare pack.
                engine.noteOn(0, 38 + (block % 3) * 4, 100, false, 1.0f);
                engine.noteOn(3, 60, 100, false, 1.0f);
                engine.noteOff(3, 60, false);
                out.clear();
                engine.renderBlock(out, kBlock, 120.0);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < kBlock; ++i)
                        if (! std::isfinite(out.getSample(c, i)))
                            allFinite = false;
                blocksDone = block + 1;
            }
        });

    // Runs for as long as blocks are being rendered, so the number of rounds depends on the
    // machine, while the number of blocks is fixed.
    for (int round = 0; blocksDone.load() < kBlocks; ++round)
    {
        // The round is captured by value, because the function may be called after the loop has
        // moved on. Role 4 steps through gains of 0.5 to 0.9.
        engine.setBalanceRoleGainFn([round](int role) { return role == 4 ? 0.5f + 0.1f * (round % 5) : 1.0f; });
        engine.preloadDrumKitForChannel(0, 16);
        engine.setKitBaseUnityDb(round % 3 * 8, -3.0f);
        engine.setInstrumentPresetFolders({presets});
        engine.reapplyDrumPreset(16);
        engine.selectChannelPreset(16, round % 2 * 5);
        // This thread posts its notes, while the block thread calls noteOn and noteOff directly.
        engine.postNoteOn(16, 60, 100, false, 1.0f);
        engine.postNoteOff(16, 60, false);
        // Rebuilds the kit lists and the full-kit map every fourth round, leaving rounds in
        // between where the other edits meet unchanged lists.
        if (round % 4 == 0)
        {
            kits.rescan(drums);
            engine.rescanFullKitMap(drums);
            engine.clearChannelPreset(4);
            engine.preloadChannelPreset(4, 5);
        }
        engine.collectReleased();
        kits.collect();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The block thread must have ended before the channel state is read and before the engine and
    // the buffers it uses are destroyed.
    audio.join();
    EXPECT_TRUE(allFinite.load());
    EXPECT_TRUE(engine.channels[0].drumKit.load());
    // Which program came last depends on timing. That it is not negative shows that a change did
    // get through.
    EXPECT_GE(engine.channelDrumProgram[0].load(), 0);
}

// A style may ask for a full kit from the block: once decoded, loading it
// again builds no string and allocates nothing.
TEST(EngineConcurrency, ADecodedFullKitLoadsFromTheBlockWithoutAllocating)
{
    test::TempRoot root;
    const auto drums = root.file("sounds_gm/drums");
    ASSERT_TRUE(drums.createDirectory());
    // The three numbers in the file name are the ones passed to loadFullKitOnChannel, and they
    // form the key 126/0/1.
    ASSERT_TRUE(test::drumKitPack({{60, 0}}).writeTo(drums.getChildFile("126-0-1_Full.prb")));
    ASSERT_TRUE(test::drumKitPack({{62, 0}}).writeTo(drums.getChildFile("126-0-2_Other.prb")));
    SharedDrumKits kits;
    SamplePlayerEngine engine;
    engine.prepareToPlay(44100.0, 256);
    engine.setDrumKitRegistry(&kits);
    kits.rescan(drums);
    engine.rescanFullKitMap(drums);
    engine.beginBlock();
    ASSERT_TRUE(engine.loadFullKitOnChannel(1, 126, 0, 1)); // decodes: allowed to allocate
    // The second kit has to be decoded ahead of the count as well, since the counted part loads
    // both.
    ASSERT_TRUE(engine.loadFullKitOnChannel(1, 126, 0, 2));
    // This is the name of the kit loaded last, 126/0/2. The counted part ends on that same kit, so
    // the name must match again.
    const juce::String firstName = engine.channels[1].kitName;

    // Created after the decoding and the copy of the name, so neither is counted.
    const test::AllocationCounter counter;
    EXPECT_TRUE(engine.loadFullKitOnChannel(1, 126, 0, 1));
    EXPECT_TRUE(engine.loadFullKitOnChannel(1, 126, 0, 2));
    EXPECT_EQ(counter.allocations(), 0);
    // Frees matter as much as allocations: letting go of the replaced kit during the load would
    // also reach the heap.
    EXPECT_EQ(counter.frees(), 0);
    EXPECT_EQ(engine.channels[1].kitName, firstName);
    EXPECT_EQ(engine.getChannelFullKitKey(1), "126/0/2");
}
