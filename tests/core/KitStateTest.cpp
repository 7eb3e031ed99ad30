/*
 * Checks how two kinds of saved state, the trims per kit and the sounds kept by slots that ignore
 * program changes, travel to and from value trees. A fixture binds the state object to a fake
 * engine; a test writes the fake's channels directly, calls apply, capture or setTrim, then reads
 * channel levels, the kit map or the log of engine calls. The second fixture adds a style player
 * and the kept table, which apply fills and restoreSlots later turns into engine calls, so apply
 * has to come first.
 */
#include "core/state/KitState.h"
#include "style/StylePlayer.h"
#include "tests/core/SetEngineFake.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvi;

namespace
{
struct KitCase : ::testing::Test
{
    // Writes the channel fields directly, so the engine's log gains no entry and presetBaseDb
    // keeps its old value until apply or setTrim levels the channel.
    void playKit(int channel, int kit, float gainPct = 100.0f)
    {
        engine.ch[size_t(channel)].drum = true;
        engine.ch[size_t(channel)].kit = kit;
        engine.ch[size_t(channel)].gainPct = gainPct;
    }

    test::SetEngineFake engine;
    KitUnityState kits{engine};
};

juce::ValueTree kitTree(std::initializer_list<std::pair<const char*, juce::var>> props)
{
    juce::ValueTree tree(KitUnityState::kType);
    for (const auto& [name, value] : props)
        tree.setProperty(name, value, nullptr);
    return tree;
}
} // namespace

TEST_F(KitCase, ApplyReadsNamesClampsAndRelevelsDrumChannels)
{
    playKit(0, 8, 50.0f);
    playKit(1, 16);
    playKit(17, 8);
    engine.ch[2].kit = 8; // melodic channel: its kit number is stale
    // The entry for kit 99 must be gone afterwards, because apply replaces the map and does not
    // merge into it.
    engine.kitMap = {{99, 3.0f}};

    // Kit 8 is clamped from 50 to 40 dB and a bare "k" reads as kit 0. The negative number, the
    // foreign prefix and the value that is no number are dropped without harm to their neighbours.
    kits.apply(kitTree({{"k8", 50.0}, {"k-3", 5.0}, {"k", -6.0}, {"x16", 2.0}, {"k24", "nan"}, {"k16777224", -2.5}}));

    const KitUnityMap expected{{0, -6.0f}, {8, 40.0f}, {16777224, -2.5f}};
    EXPECT_EQ(engine.kitMap, expected);
    EXPECT_FLOAT_EQ(engine.ch[0].presetBaseDb, 40.0f);
    EXPECT_FLOAT_EQ(engine.ch[0].gainPct, 50.0f);
    EXPECT_FLOAT_EQ(engine.ch[17].presetBaseDb, 40.0f);
    EXPECT_FLOAT_EQ(engine.ch[1].presetGain, 1.0f); // kit 16 has no entry
    // Kit 8 does have an entry, 40 dB, but a channel whose drum flag is off must not take it.
    EXPECT_FLOAT_EQ(engine.ch[2].presetGain, 1.0f);
}

TEST_F(KitCase, RoundTripAndIgnoredTrees)
{
    kits.apply(kitTree({{"k40", 1.5}, {"k8", -3.0}}));
    const auto saved = kits.capture();
    EXPECT_EQ(saved.getPropertyName(0).toString(), "k8"); // ascending kit order
    EXPECT_TRUE(saved["k8"].isDouble());

    // A tree of the right type without properties means "no trims" and empties the map, whereas
    // the invalid and the foreign tree below must leave both entries alone.
    kits.apply(kitTree({}));
    EXPECT_TRUE(engine.kitMap.empty());
    kits.apply(saved);
    EXPECT_TRUE(kits.capture().isEquivalentTo(saved));

    kits.apply({});
    kits.apply(juce::ValueTree("IgnorePc"));
    EXPECT_EQ(engine.kitMap.size(), 2u);
}

TEST_F(KitCase, SetTrimTouchesOnlyThatKit)
{
    playKit(0, 8);
    playKit(1, 16);
    playKit(20, 8, 150.0f);
    kits.apply(kitTree({{"k16", 2.0}}));

    kits.setTrim(8, -60.0f);

    EXPECT_FLOAT_EQ(kits.trimOf(8), -40.0f);
    EXPECT_FLOAT_EQ(kits.trimOf(16), 2.0f);
    EXPECT_FLOAT_EQ(kits.trimOf(25), 0.0f);
    EXPECT_FLOAT_EQ(engine.ch[0].presetBaseDb, -40.0f);
    // 150 % is 1.5 and the clamped -40 dB is 10^(-40/20) = 0.01, so the gain is 0.015.
    EXPECT_NEAR(engine.ch[20].presetGain, 1.5 * 0.01, 1e-6);
    EXPECT_FLOAT_EQ(engine.ch[20].gainPct, 150.0f);
    EXPECT_FLOAT_EQ(engine.ch[1].presetBaseDb, 2.0f);
}

namespace
{
struct IgnorePcCase : KitCase
{
    StylePlayer player{engine};
    IgnorePcState::Kept kept{};
    IgnorePcState ignore{engine, engine, player, kept};
};
} // namespace

// A slot that ignores the style's program changes keeps its kit or
// instrument; one that takes them keeps none, so that what the style plays
// is not stored.
TEST_F(IgnorePcCase, CaptureWritesEverySlot)
{
    playKit(0, 16777224);
    playKit(1, 16777224);
    engine.ch[3].preset = 41;
    engine.ch[4].preset = 42;
    player.ignoreProgramChanges[1] = true;
    player.ignoreProgramChanges[3] = true;
    const auto saved = ignore.capture();
    // Eight slots with three properties each, written slot by slot as s, k, f.
    ASSERT_EQ(saved.getNumProperties(), 24);
    EXPECT_EQ(saved.getPropertyName(0).toString(), "s0");
    EXPECT_EQ(saved.getPropertyName(1).toString(), "k0");
    EXPECT_EQ(saved.getPropertyName(2).toString(), "f0");
    EXPECT_EQ(static_cast<int>(saved["k1"]), 16777224);
    EXPECT_EQ(static_cast<int>(saved["f1"]), -1);
    EXPECT_TRUE(static_cast<bool>(saved["s3"]));
    EXPECT_EQ(static_cast<int>(saved["k3"]), -1);
    EXPECT_EQ(static_cast<int>(saved["f3"]), 41);
    for (const char* taken : {"k0", "f0", "k4", "f4"})
        EXPECT_EQ(static_cast<int>(saved[taken]), -1) << taken;
}

TEST_F(IgnorePcCase, RoundTripRestoresTheKeptSounds)
{
    playKit(1, 24);
    playKit(2, 16777216 + 8);
    engine.ch[4].preset = 57;
    for (int slot : {1, 2, 4})
        player.ignoreProgramChanges[slot] = true;
    const auto saved = ignore.capture();

    for (auto& c : engine.ch)
        c = {};
    for (auto& flag : player.ignoreProgramChanges)
        flag = false;
    ignore.apply(saved);
    // Only the calls that restoreSlots makes are to be compared, so whatever apply logged goes
    // first.
    engine.log.clear();
    ignore.restoreSlots();

    const std::vector<std::string> expected{"preloadKit 1 24", "publishKit 1 24", "fullKit 2 0 8", "select 4 57"};
    EXPECT_EQ(engine.log, expected);
    EXPECT_TRUE(engine.ch[1].drum && engine.ch[2].drum);
    EXPECT_FALSE(engine.ch[4].drum);
    EXPECT_TRUE(player.ignoreProgramChanges[2]);
}

TEST_F(IgnorePcCase, DamagedAndForeignTrees)
{
    juce::ValueTree tree(IgnorePcState::kType);
    tree.setProperty("s5", false, nullptr);
    // Slot 5 does not ignore program changes, so its kit 16 must not be kept.
    tree.setProperty("k5", 16, nullptr);
    tree.setProperty("s6", true, nullptr);
    tree.setProperty("k6", "inf", nullptr);
    tree.setProperty("f6", 12, nullptr);
    ignore.apply(tree);
    EXPECT_EQ(kept[0][5], -1);
    EXPECT_EQ(kept[1][5], -1);
    EXPECT_EQ(kept[0][6], -1);
    EXPECT_EQ(kept[1][6], 12);
    ignore.restoreSlots();
    EXPECT_EQ(engine.log, std::vector<std::string>{"select 6 12"});

    // Unlike the kit trims, a foreign tree here resets the state, so the flag is raised again on
    // each pass.
    for (const juce::ValueTree& other : {juce::ValueTree(), juce::ValueTree("KitUnity")})
    {
        player.ignoreProgramChanges[6] = true;
        ignore.apply(other);
        EXPECT_FALSE(player.ignoreProgramChanges[6]);
        EXPECT_EQ(kept[1][6], -1);
    }
}

TEST(IgnorePcId, LetterThenDecimalIndex)
{
    EXPECT_EQ(ignPcId("s", 3).toString(), "s3");
    EXPECT_EQ(ignPcId("k", 12).toString(), "k12");
}
