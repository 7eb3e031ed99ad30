/*
 * Checks how drum packs on disk become kits, components, roles and velocity layers. The fixture's
 * tests write small packs under a temporary root, load one file or scan the folder, and then query
 * the registry. Paths count as much as content, since the parent folder gives the component and
 * the file name gives the kit. Later tests cover the shared holder, which swaps in another
 * registry on a rescan while a reader may still hold the former one, and the growth of scan time.
 */
#include "sources/DrumKitRegistry.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

using namespace Corvi;
using Corvi::test::drumKitPack;
using Corvi::test::PrbBuilder;

namespace
{
// GoogleTest builds a new fixture object for each test, so kits loaded into the registry by one
// test are not seen by the next.
class DrumKitRegistryTest : public ::testing::Test
{
protected:
    juce::File drums() const { return root.file("sounds_gm/drums"); }

    // Each pair is a key and its role; role 0 leaves the role to be worked out from the key. A
    // failed ASSERT leaves only this helper, so the calling test goes on without the pack.
    void pack(const juce::String& path, const std::vector<std::pair<int, int>>& keysAndRoles, uint32_t version = 3)
    {
        ASSERT_TRUE(drumKitPack(keysAndRoles, version).writeTo(drums().getChildFile(path)));
    }

    // A pack whose regions span keys lo..hi, one key each, without roles.
    void keyRange(const juce::String& path, int lo, int hi)
    {
        std::vector<std::pair<int, int>> keys;
        // Both ends are included: 37..58 writes 22 regions.
        for (int k = lo; k <= hi; ++k)
            keys.push_back({k, 0});
        pack(path, keys, 2);
    }

    // Keeps the registry's order, so front() and back() on the result also check the sorting.
    static std::vector<int> keysOf(const std::vector<ElementHandle>& elements)
    {
        std::vector<int> keys;
        for (const auto& e : elements)
            keys.push_back(e.note);
        return keys;
    }

    // Members are destroyed in reverse order, so the registry goes before the folder its packs
    // were read from.
    Corvi::test::TempRoot root;
    DrumKitRegistry registry;
};
} // namespace

TEST(DrumRoles, TableNamesAndGroups)
{
    const auto& table = DrumRoles::table();
    ASSERT_EQ(table.size(), 149u);
    std::set<int> ids;
    // insert() reports false for an id already in the set, which makes a duplicate row fail with
    // its number.
    for (const auto& row : table)
        EXPECT_TRUE(ids.insert(row.id).second) << int(row.id);

    EXPECT_EQ(DrumRoles::nameOf(0), "-");
    EXPECT_EQ(DrumRoles::nameOf(2), "Kick");
    EXPECT_EQ(DrumRoles::nameOf(49), "Jingle Bell");
    EXPECT_EQ(DrumRoles::nameOf(123), "Surdo Open");
    EXPECT_EQ(DrumRoles::nameOf(171), "Seq Click H");
    // An id without a row gets a placeholder text, distinct from the "-" of role 0.
    EXPECT_EQ(DrumRoles::nameOf(95), "(unknown)");

    // Pairs of role and expected group. Neighbouring roles need not share one: 2 is in group 0, 3
    // in group 2 and 5 in group 1. Group 6 also takes role 0 and the value 255.
    const std::pair<int, int> groups[] = {{2, 0}, {70, 0}, {5, 1},   {125, 1}, {3, 2},  {54, 2},
                                          {7, 3}, {69, 3}, {8, 4},   {129, 4}, {80, 5}, {171, 5},
                                          {0, 6}, {20, 6}, {172, 6}, {255, 6}, {148, 6}};
    for (const auto& [role, group] : groups)
        EXPECT_EQ(DrumRoles::groupForRole(role), group) << role;

    // Round trip: the role found for a key must have a row whose gmNote is that same key. The keys
    // just outside, 12 and 84, give role 0.
    for (int key = 13; key <= 83; ++key)
    {
        const int role = DrumRoles::roleForKey(key);
        const auto row = std::find_if(table.begin(), table.end(), [role](const auto& r) { return r.id == role; });
        ASSERT_NE(row, table.end()) << key;
        EXPECT_EQ(row->gmNote, key) << key;
    }
    EXPECT_EQ(DrumRoles::roleForKey(12), 0);
    EXPECT_EQ(DrumRoles::roleForKey(84), 0);
}

// Only the paths are examined here; no pack is written. A stem that starts with digits before the
// underscore is cut to those digits and counts as unnamed, so 000_Standard gives 000. Other stems
// are kept whole in lower case, as with Jazz_Brush, and _x stays _x.
TEST_F(DrumKitRegistryTest, KitAndComponentNamesComeFromTheFile)
{
    struct Case
    {
        const char* path;
        const char* kit;
        bool named;
        const char* component;
    };
    const Case cases[] = {
        {"Kick/000_Standard.prb", "000", false, "kick"},
        {"Snare/Jazz_Brush.prb", "jazz_brush", true, "snare"},
        {"Snare/_x.prb", "_x", true, "snare"},
        {"Toms/016.prb", "016", false, "toms"},
    };
    for (const auto& c : cases)
    {
        // Starts as the opposite of the expected value, so a call that leaves the flag untouched
        // fails.
        bool named = ! c.named;
        const auto file = drums().getChildFile(c.path);
        EXPECT_EQ(DrumKitRegistry::kitNameFor(file, named), c.kit) << c.path;
        EXPECT_EQ(named, c.named) << c.path;
        EXPECT_EQ(DrumKitRegistry::componentFor(file), c.component) << c.path;
    }
    // Outer spaces and letter case are ignored. Kind 0 is the answer for the_last, although that
    // folder has rules of its own in the low-zone test below.
    EXPECT_EQ(DrumKitRegistry::lowZoneKindFor(" Revo_Firsts "), 2);
    EXPECT_EQ(DrumKitRegistry::lowZoneKindFor("gm_first"), 3);
    EXPECT_EQ(DrumKitRegistry::lowZoneKindFor("THE_SECONDS"), 1);
    EXPECT_EQ(DrumKitRegistry::lowZoneKindFor("the_last"), 0);
}

TEST_F(DrumKitRegistryTest, OrdinaryKitTakesRolesFromKeys)
{
    keyRange("kick/008.prb", 30, 83);
    ASSERT_TRUE(registry.loadKit(drums().getChildFile("kick/008.prb")));
    // The component is matched without regard to case or outer spaces, so "KICK " finds the kick
    // folder.
    const auto elements = registry.getElementsForComponent("KICK ", "008");
    ASSERT_EQ(elements.size(), 47u); // keys 35..81; 30, 82 and 83 are skipped
    // In an ordinary kit the role is the key minus 34: key 35 gives role 1 and key 81 gives role
    // 47.
    for (const auto& e : elements)
        EXPECT_EQ(e.roleId, e.note - 34);
    EXPECT_EQ(elements.front().label, "008 - Acoustic Bass Drum");

    // A role in the pack wins over the key.
    pack("snare/009.prb", {{40, 125}});
    // By its key alone, 40 would give role 6; the 125 stored in the pack must come through
    // instead.
    ASSERT_TRUE(registry.loadKit(drums().getChildFile("snare/009.prb")));
    EXPECT_EQ(registry.getElementsForComponent("snare", "").at(0).roleId, 125);
}

TEST_F(DrumKitRegistryTest, LowZoneKitsShiftByOctaves)
{
    keyRange("the_first/000.prb", 37, 58); // fits 13..34 under -24
    keyRange("the_second/001.prb", 0, 60); // fits 23..34 under no shift
    keyRange("the_last/002.prb", 60, 83);
    for (const char* path : {"the_first/000.prb", "the_second/001.prb", "the_last/002.prb"})
        ASSERT_TRUE(registry.loadKit(drums().getChildFile(path))) << path;

    // All 22 source keys fit after the shift: 37 - 24 = 13 at the front and 58 - 24 = 34 at the
    // back. The reported note is the shifted one.
    const auto first = registry.getElementsForComponent("the_first", "");
    ASSERT_EQ(first.size(), 22u);
    EXPECT_EQ(first.front().note, 13);
    EXPECT_EQ(first.front().roleId, 160);
    EXPECT_EQ(first.back().note, 34);
    EXPECT_EQ(first.back().roleId, 89);

    const auto second = keysOf(registry.getElementsForComponent("the_second", ""));
    ASSERT_EQ(second.size(), 12u);
    EXPECT_EQ(second.front(), 23);
    EXPECT_EQ(second.back(), 34);

    // Of the 24 keys in 60..83, 22 remain, and notes 78 and 79 are not among them.
    const auto last = keysOf(registry.getElementsForComponent("the_last", ""));
    EXPECT_EQ(last.size(), 22u);
    EXPECT_EQ(std::count(last.begin(), last.end(), 78) + std::count(last.begin(), last.end(), 79), 0);
}

TEST_F(DrumKitRegistryTest, KitsShareTheMetalOfKit000)
{
    pack("kick/000_Standard.prb", {{36, 0}, {42, 0}, {49, 0}});
    pack("kick/016_Power.prb", {{36, 0}, {46, 0}});
    ASSERT_EQ(registry.scanFolder(drums()), 2);

    // Kit 016 keeps its own kick (key 36, role 2) and takes keys 42 and 49 from kit 000 as roles 8
    // and 15. Its own key 46 is dropped, which makes three elements.
    const auto power = registry.getElementsForKit("016");
    ASSERT_EQ(power.size(), 3u);
    EXPECT_EQ(power[0].roleId, 2);
    EXPECT_EQ(power[1].roleId, 8); // closed hi-hat of kit 000, not kit 016's open hi-hat
    EXPECT_EQ(power[2].roleId, 15);
    // Borrowed elements carry the name of the kit that was asked for, not that of kit 000.
    for (const auto& e : power)
        EXPECT_EQ(e.kitName, "016");
    EXPECT_EQ(power[1].component, "kick");

    EXPECT_EQ(registry.getElementsForKit("000").size(), 3u);
    // A kit that is not loaded gets nothing, not even the shared metal. The lookup also wants the
    // short name 016, not the file's stem.
    EXPECT_TRUE(registry.getElementsForKit("024").empty());
    EXPECT_TRUE(registry.getElementsForKit("016_Power").empty());
}

TEST_F(DrumKitRegistryTest, VelocityLayersSortByRange)
{
    // The regions are added out of velocity order, so the expected order can only come from
    // sorting.
    PrbBuilder b(3);
    auto& preset = b.addPreset("Snare");
    preset.addRegion(Corvi::test::sinePcm(200, 44100, 100)).key(38).velocities(91, 127);
    preset.addRegion(Corvi::test::sinePcm(200, 44100, 100)).key(38).velocities(0, 40);
    preset.addRegion(Corvi::test::sinePcm(200, 44100, 100)).key(38).velocities(41, 90);
    ASSERT_TRUE(b.writeTo(drums().getChildFile("snare/000.prb")));
    pack("toms/000.prb", {{38, 0}});
    ASSERT_EQ(registry.scanFolder(drums()), 2);

    // Role 4 belongs to key 38 (38 - 34). Layers are gathered from every component of the kit,
    // here three from snare and one from toms, and ordered by lower velocity, then by upper.
    const auto layers = registry.findElementLayers("000", 4);
    ASSERT_EQ(layers.size(), 4u);
    // The toms pack's layer covers 0..127 and sorts before 0..40.
    const std::pair<int, int> expected[] = {{0, 40}, {0, 127}, {41, 90}, {91, 127}};
    for (size_t i = 0; i < layers.size(); ++i)
    {
        // A region index means something only within its own pack, so it is looked up through the
        // reader of the same layer.
        const auto& region = layers[i].reader->presets[0].regions[size_t(layers[i].regionIndex)];
        EXPECT_EQ(std::make_pair(int(region.loVel), int(region.hiVel)), expected[i]) << i;
    }
    EXPECT_TRUE(registry.findElementLayers("001", 4).empty());
}

TEST_F(DrumKitRegistryTest, ComponentListsAndReplacingAKit)
{
    pack("Snare/000.prb", {{38, 0}});
    pack("Snare/008.prb", {{38, 0}});
    pack("Kick/000.prb", {{36, 0}});
    ASSERT_TRUE(Corvi::test::writeBytes(drums().getChildFile("Kick/broken.prb"), {1, 2, 3}));
    pack("126-0-8_Full.prb", {{36, 0}});
    // The three are both snare packs and the readable kick pack. The pack lying directly in the
    // scanned folder is not loaded as a kit, yet that folder is still listed as the component
    // "drums".
    ASSERT_EQ(registry.scanFolder(drums()), 3);

    EXPECT_EQ(registry.getComponentNames(), (std::vector<juce::String>{"drums", "kick", "snare"}));
    EXPECT_TRUE(registry.componentHasAlternatives(" SNARE"));
    EXPECT_TRUE(registry.componentHasAlternatives("kick")); // the broken pack still lies there
    EXPECT_FALSE(registry.componentHasAlternatives("drums"));
    EXPECT_EQ(registry.getKitsForComponent("snare"), (std::vector<juce::String>{"000", "008"}));
    EXPECT_EQ(registry.kits.size(), 3u);

    const auto snare = drums().getChildFile("Snare/000.prb");
    // Loading a file that is already loaded replaces its kit and moves it to the end, so the count
    // stays at 3.
    ASSERT_TRUE(registry.loadKit(snare));
    EXPECT_EQ(registry.kits.size(), 3u);
    EXPECT_EQ(registry.kits.back()->file, snare);
    EXPECT_EQ(registry.flatCatalog.size(), 3u);
    // kitIndex holds positions in kits, so it has to follow when a kit moves: the reloaded snare
    // now sits at position 2.
    ASSERT_EQ(registry.kitIndex.at("000").size(), 2u);
    EXPECT_EQ(registry.kitIndex.at("000").back(), 2);

    registry.unloadKitByFile(snare);
    EXPECT_EQ(registry.kits.size(), 2u);
    EXPECT_EQ(registry.findElementLayers("000", 4).size(), 0u);
    // Unloading a file that is no longer loaded changes nothing.
    registry.unloadKitByFile(snare);
    EXPECT_EQ(registry.kits.size(), 2u);
}

TEST_F(DrumKitRegistryTest, GlobalLayersMatchNamesIgnoringCase)
{
    pack("Clap/CLAP.PRB", {{39, 0}});
    PrbBuilder edm(2);
    auto& layers = edm.addPreset("Edm");
    layers.addRegion(Corvi::test::sinePcm(60, 44100, 500)).key(36);
    layers.addRegion({}).key(36); // silent: no layer
    layers.addRegion(Corvi::test::sinePcm(80, 44100, 500)).key(36);
    ASSERT_TRUE(edm.writeTo(drums().getChildFile("KickMix/edm.prb")));

    // Clap and KickMix packs fill the global layers instead of becoming kits, so the scan counts
    // none of them.
    EXPECT_EQ(registry.scanFolder(drums()), 0);
    EXPECT_TRUE(registry.clapLoaded);
    EXPECT_EQ(registry.clapSample.numFrames, 4410);
    EXPECT_TRUE(registry.kickMixEdmLoaded);
    EXPECT_EQ(registry.kickMixEdm.size(), 2u);
    EXPECT_FALSE(registry.kickMixWoodLoaded);
    EXPECT_TRUE(registry.kits.empty());

    // The global layers outlive unloadAll() and a scan of a folder that does not exist.
    registry.unloadAll();
    EXPECT_EQ(registry.scanFolder(drums().getChildFile("missing")), 0);
    EXPECT_TRUE(registry.clapLoaded);
}

TEST_F(DrumKitRegistryTest, LinkCyclesAreEnteredOnce)
{
    pack("kick/000.prb", {{36, 0}});
    std::error_code ec;
    // The link leads from kick back up to drums. A scan that did not remember entered folders
    // would go round through kick/loop/kick/loop and meet 000.prb again.
    std::filesystem::create_directory_symlink(drums().getFullPathName().toStdString(),
                                              drums().getChildFile("kick/loop").getFullPathName().toStdString(), ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(registry.scanFolder(drums()), 1);
}

TEST_F(DrumKitRegistryTest, ReplacedRegistryStaysReadableWhileHeld)
{
    pack("kick/000.prb", {{36, 0}});
    pack("clap/clap.prb", {{39, 0}});
    SharedDrumKits shared;
    // A registry is available even before the first scan, so readers need no null check.
    ASSERT_NE(shared.current(), nullptr);
    EXPECT_EQ(shared.rescan(drums()), 1);

    auto held = shared.current();
    // The weak pointer shows when the old registry is freed without keeping it alive itself.
    std::weak_ptr<const DrumKitRegistry> watch = held;
    const auto layer = held->findElementLayers("000", 2).at(0);

    drums().getChildFile("kick/000.prb").deleteFile();
    // The rescan publishes another registry and leaves the held one alone, so the layer taken from
    // it can still be decoded although its file is deleted.
    EXPECT_EQ(shared.rescan(drums()), 0);
    EXPECT_NE(shared.current(), held);
    EXPECT_TRUE(shared.current()->findElementLayers("000", 2).empty());

    // The block that still holds the old registry decodes from it unharmed.
    const auto& region = layer.reader->presets[0].regions[0];
    EXPECT_EQ(layer.reader->getSampleDataFloat(region).numFrames, 4410);

    held.reset();
    EXPECT_FALSE(watch.expired()); // freed by collect on the message thread, not by the reader
    shared.collect();
    EXPECT_TRUE(watch.expired());

    // The missing folder holds no clap pack, so the flag can only come from what was loaded
    // before.
    EXPECT_EQ(shared.rescan(drums().getChildFile("missing")), 0);
    EXPECT_TRUE(shared.current()->clapLoaded);
}

TEST_F(DrumKitRegistryTest, ScanTimeGrowsWithThePackCount)
{
    const auto timeScan = [this](int packs)
    {
        const auto folder = drums().getChildFile("n" + juce::String(packs));
        // The packs are spread over eight component folders, c0 to c7, and numbered so that no two
        // share a kit name.
        for (int i = 0; i < packs; ++i)
            EXPECT_TRUE(
                drumKitPack({{36, 0}, {38, 0}, {42, 0}, {49, 0}}, 3, 16)
                    .writeTo(folder.getChildFile("c" + juce::String(i % 8)).getChildFile(juce::String(i) + ".prb")));
        // The fastest of a few scans, so that a busy machine does not decide the ratio.
        double fastest = 1.0e9;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            // A new registry for each attempt, so that no attempt has to replace kits loaded by
            // the one before.
            DrumKitRegistry r;
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(r.scanFolder(folder), packs);
            fastest =
                std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return fastest;
    };
    const double small = timeScan(250);
    // If 250 packs take 10 ms, 1000 may take just under 80 ms; linear growth would need about 40
    // ms.
    const double large = timeScan(1000);
    std::printf("scan of 250 packs %.1f ms, of 1000 packs %.1f ms\n", small * 1e3, large * 1e3);
    EXPECT_LT(large / small, 8.0); // four times the packs; a quadratic scan takes sixteen times as long
}
