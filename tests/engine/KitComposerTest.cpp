/*
 * Builds drum packs in a temporary folder, scans them into a registry and checks the kits that are
 * composed from it. DrumKitParams names a source kit and a role for each key;
 * KitComposer::compose() looks these up in the registry and returns a voice with zones and
 * samples, along with settings per key. DrumProgramResolver does the step before, turning a
 * program into such parameters. Packs have to be written before scan(), since composing works from
 * what the scan found.
 */
#include "engine/kits/KitComposer.h"
#include "engine/kits/DrumProgramResolver.h"
#include "sources/DrumKitRegistry.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Corvi;
using Corvi::test::PrbBuilder;

namespace
{
// These numbers link the two ends of a lookup: they are written into the regions of the packs and
// asked for again as sourceRoleId.
constexpr int kSnareRole = 4;
constexpr int kKickRole = 2;
constexpr int kBassDrumRole = 1;
constexpr int kElectricSnareRole = 6;

class KitComposerTest : public ::testing::Test
{
protected:
    test::TempRoot root;
    // Initialised from root, so it has to be declared after it: members are set up in the order of
    // their declaration.
    juce::File drums = root.file("sounds_gm/drums");
    DrumKitRegistry registry;

    // A failed ASSERT leaves just this helper; the test is marked as failed but goes on with the
    // pack absent.
    void write(const juce::String& path, const PrbBuilder& builder)
    {
        const auto file = drums.getChildFile(path);
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(builder.writeTo(file));
    }

    void writeStandardKit()
    {
        PrbBuilder snare;
        auto& layers = snare.addPreset("Snare");
        // Out of velocity order on purpose: layers are sorted by the registry.
        layers.addRegion(test::sinePcm(300.0, 44100.0, 200)).key(38).velocities(91, 120).role(kSnareRole);
        layers.addRegion(test::sinePcm(300.0, 44100.0, 200)).key(38).velocities(10, 40).role(kSnareRole);
        layers.addRegion(test::sinePcm(300.0, 44100.0, 200)).key(38).velocities(41, 90).role(kSnareRole);
        // The first region added is the loudest layer, 91 to 120, so after sorting this
        // attenuation belongs to the last zone.
        layers.regions[0].attenuation = 2.0f;
        write("snare/000_Standard.prb", snare);
        write("kick/000_Standard.prb", test::drumKitPack({{35, kBassDrumRole}, {36, kKickRole}}));
        // Kit 016 has the electric snare on key 40 and nothing else, which lets the tests ask it
        // for a role it lacks.
        write("snare/016_Power.prb", test::drumKitPack({{40, kElectricSnareRole}}));
    }

    void writeGlobalLayers()
    {
        PrbBuilder clap;
        // No role is written for the clap; the role 5 that a test finds on its zone is given
        // later.
        clap.addPreset("Clap").addRegion(test::sinePcm(900.0, 44100.0, 300)).key(39);
        write("clap/clap.prb", clap);
        for (const auto* name : {"EDM", "WOOD"})
        {
            PrbBuilder layer;
            auto& preset = layer.addPreset(name);
            // The two layers differ in length, 400 and 500 samples, so that a test can tell from
            // the sample which one was taken.
            preset.addRegion(test::sinePcm(60.0, 44100.0, 400)).key(36).velocities(0, 100);
            preset.addRegion(test::sinePcm(60.0, 44100.0, 500)).key(36).velocities(101, 127);
            write(juce::String("kickmix/") + name + ".prb", layer);
        }
    }

    void scan() { registry.scanFolder(drums); }

    // Keys that aren't listed keep the defaults of DrumKitParams and have no source.
    static DrumKitParams kitOf(std::initializer_list<std::tuple<int, const char*, int>> keys)
    {
        DrumKitParams params;
        for (const auto& [key, kit, role] : keys)
        {
            params.keys[static_cast<size_t>(key)].sourceKit = kit;
            params.keys[static_cast<size_t>(key)].sourceRoleId = static_cast<uint8_t>(role);
        }
        return params;
    }

    // Finds zones that cover this one key and no other, in the order of the voice. They are
    // copied, so the result outlives a voice that was a temporary in the call.
    static std::vector<Region> zonesOn(const PresetVoice& voice, int key)
    {
        std::vector<Region> found;
        for (const auto& zone : voice.zones)
            if (zone.loKey == key && zone.hiKey == key)
                found.push_back(zone);
        return found;
    }
};
} // namespace

TEST_F(KitComposerTest, VelocityLayersSpanEveryVelocityAndCarryTheRoleTrim)
{
    writeStandardKit();
    scan();
    // A gain of 0.5 is about -6.02 dB. The loudest layer adds its own attenuation of 2 dB, which
    // gives the -8.02 checked below.
    const RoleGainFn half = [](int role) { return role == kSnareRole ? 0.5f : 1.0f; };
    const auto kit = KitComposer::compose(registry, kitOf({{38, "000", kSnareRole}}), half);

    const auto zones = zonesOn(*kit.voice, 38);
    ASSERT_EQ(zones.size(), 3u);
    // The pack's layers cover 10 to 120. The outer two are stretched to 0 and 127 so that no
    // velocity is silent, while the inner borders stay.
    EXPECT_EQ(std::make_pair(zones[0].loVel, zones[0].hiVel), std::make_pair(0, 40));
    EXPECT_EQ(std::make_pair(zones[1].loVel, zones[1].hiVel), std::make_pair(41, 90));
    EXPECT_EQ(std::make_pair(zones[2].loVel, zones[2].hiVel), std::make_pair(91, 127));
    EXPECT_NEAR(zones[0].gainDb, -6.0206f, 1e-3f);
    EXPECT_NEAR(zones[2].gainDb, -8.0206f, 1e-3f);
    EXPECT_EQ(zones[0].roleId, kSnareRole);
    EXPECT_EQ(kit.voice->zones.size(), kit.voice->samples.size());
    // An element with the default length plays in full: 6000 ms of decay at sustain 1, as a length
    // of 100 does in KeyLengthsMapToDecayAndSustain.
    EXPECT_FLOAT_EQ(kit.keys[38].decayMs, 6000.0f);
    EXPECT_FLOAT_EQ(kit.keys[38].sustain, 1.0f);
    EXPECT_FLOAT_EQ(kit.keys[37].decayMs, -1.0f) << "an unsourced key keeps the channel's settings";
    // Silence would be minus infinity in decibels, so the trim stops at -40.
    EXPECT_FLOAT_EQ(KitComposer::roleTrimDb([](int) { return 0.0f; }, 1), -40.0f);
}

TEST_F(KitComposerTest, AMissingRoleComesFromKitZeroAndLowKeysBorrow)
{
    writeStandardKit();
    scan();
    const auto fromFallback = KitComposer::compose(registry, kitOf({{38, "016", kSnareRole}}), {});
    EXPECT_EQ(zonesOn(*fromFallback.voice, 38).size(), 3u) << "kit 016 has no snare: kit 000's plays";

    const auto both = KitComposer::compose(registry, kitOf({{35, "000", kBassDrumRole}, {36, "000", kKickRole}}), {});
    const auto borrowed = zonesOn(*both.voice, 33);
    ASSERT_EQ(borrowed.size(), 1u);
    EXPECT_EQ(borrowed[0].roleId, kKickRole) << "key 33 borrows from key 36 first";
    EXPECT_EQ(zonesOn(*both.voice, 25).size(), 0u) << "no snare to borrow from";

    // Without key 36, key 33 takes its second choice, key 35.
    const auto onlyLow = KitComposer::compose(registry, kitOf({{35, "000", kBassDrumRole}}), {});
    ASSERT_EQ(zonesOn(*onlyLow.voice, 33).size(), 1u);
    EXPECT_EQ(zonesOn(*onlyLow.voice, 33)[0].roleId, kBassDrumRole);

    const auto snare = KitComposer::compose(registry, kitOf({{38, "000", kSnareRole}}), {});
    EXPECT_EQ(zonesOn(*snare.voice, 25).size(), 3u) << "keys 25..29 borrow every layer of the snare";
}

// A kit pack that changes after the scan, cut short or written over in place
// by another pack (as copying a library over the loaded one does), composes
// silence for its sounds until the next scan, never the other pack's bytes
// read through its old tables.
TEST_F(KitComposerTest, APackChangedAfterTheScanComposesSilenceForItsSounds)
{
    const auto snareFile = drums.getChildFile("snare/000_Standard.prb");
    const auto snarePack = snareFile.getFullPathName().toStdString();
    // One way of changing the snare pack behind the registry's back, with the outcome expected
    // after a new scan.
    struct Change
    {
        const char* what;
        std::function<bool()> apply;
        bool playsOnceScanned;
    };
    const std::vector<Change> changes = {
        {"cut short",
         [&]
         {
             // Just the header's length is left, so the tables and samples that the registry knows
             // of lie beyond the end of the file.
             std::filesystem::resize_file(snarePack, PrbBuilder::kHeaderBytes);
             return true;
         },
         false},
        {"written over by a longer pack",
         [&]
         {
             // The new pack has more keys and longer samples, so the file grows and a check for a
             // shrunken file would not notice the change.
             const auto longer = test::drumKitPack({{38, kSnareRole}, {40, kSnareRole}}, 3, 30000);
             return test::writeInPlace(snareFile, longer.build());
         },
         true},
    };
    for (const auto& [what, change, playsOnceScanned] : changes)
    {
        SCOPED_TRACE(what);
        // Restores the packs that the previous change left altered; the standard snare is then
        // replaced by the long one.
        writeStandardKit();
        // Layers long enough to span several pages, so that a read through a
        // stale mapping would fault rather than find zeros.
        write("snare/000_Standard.prb", test::drumKitPack({{38, kSnareRole}}, 3, 20000));
        scan();
        const auto keys = kitOf({{36, "000", kKickRole}, {38, "000", kSnareRole}});
        // Shows that the snare plays before the change, so that the silence afterwards is due to
        // the change.
        ASSERT_EQ(zonesOn(*KitComposer::compose(registry, keys, {}).voice, 38).size(), 1u);
        ASSERT_TRUE(change());

        const auto kit = KitComposer::compose(registry, keys, {});
        // The loop body runs if there is any snare zone at all, and FAIL() then ends the test with
        // that zone's velocities.
        for (const auto& zone : zonesOn(*kit.voice, 38))
            FAIL() << "a snare zone from the changed pack, velocities " << zone.loVel << " to " << zone.hiVel;
        ASSERT_EQ(zonesOn(*kit.voice, 36).size(), 1u) << "the kick's own pack is whole";
        scan();
        // A pack cut to its header stays silent after the scan, while the longer one is a whole
        // pack and plays.
        EXPECT_EQ(! zonesOn(*KitComposer::compose(registry, keys, {}).voice, 38).empty(), playsOnceScanned)
            << "scanned again, the pack plays as it now is";
    }
}

// Composition runs on the audio thread when a drum program change meets a
// kit that is not pooled: it reads the packs that the scan mapped and opens
// none of them again.
TEST_F(KitComposerTest, ComposingAKitOpensNoFile)
{
    writeStandardKit();
    writeGlobalLayers();
    // The folders are added to the watch after the packs are written, so building them isn't
    // counted.
    test::OpenWatch opens;
    for (const auto* folder : {"snare", "kick", "clap", "kickmix"})
        ASSERT_TRUE(opens.add(drums.getChildFile(folder))) << folder;
    scan();
    // This look also starts a new count, so the check at the end covers the composition alone. It
    // proves that the watch works too; without it, a count of 0 would say nothing.
    ASSERT_GT(opens.opensSinceLastLook(), 0) << "the scan opens the packs, and the watch sees it";

    // Kit 016 has no snare, so the search that falls back to kit 000 is covered as well. Key 39
    // isn't listed, yet it receives the clap.
    const auto kit = KitComposer::compose(
        registry, kitOf({{35, "000", kBassDrumRole}, {36, "000", kKickRole}, {38, "016", kSnareRole}}), {});
    EXPECT_EQ(zonesOn(*kit.voice, 38).size(), 3u);
    EXPECT_EQ(zonesOn(*kit.voice, 39).size(), 1u);
    EXPECT_EQ(zonesOn(*kit.voice, 36).size(), 3u) << "the kick and its two kick-mix layers";
    EXPECT_EQ(opens.opensSinceLastLook(), 0);
}

TEST_F(KitComposerTest, ClapAndKickMixLayers)
{
    writeStandardKit();
    writeGlobalLayers();
    scan();
    ASSERT_TRUE(registry.clapLoaded && registry.kickMixEdmLoaded && registry.kickMixWoodLoaded);
    // Key 39 asks for the electric snare of kit 016, but the clap takes its place and carries role
    // 5.
    auto params = kitOf({{36, "000", kKickRole}, {39, "016", kElectricSnareRole}});
    // Amount and variant are out of range on purpose: 150 has to come back as 100 and 7 as 1.
    params.keys[36].kickMixAmount = 150.0f;
    params.keys[36].kickMixVariant = 7;
    params.keys[36].kickMixEnabled = true;
    const auto kit = KitComposer::compose(registry, params, {});

    const auto clap = zonesOn(*kit.voice, 39);
    ASSERT_EQ(clap.size(), 1u);
    EXPECT_EQ(clap[0].roleId, 5);
    EXPECT_EQ(std::make_pair(clap[0].loVel, clap[0].hiVel), std::make_pair(0, 127));

    const auto kick = zonesOn(*kit.voice, 36);
    ASSERT_EQ(kick.size(), 3u);
    // Zone 0 is the kick itself; the two kick-mix layers follow it, tagged 0 and 1.
    EXPECT_EQ(kick[1].layerTag, 0);
    EXPECT_EQ(kick[2].layerTag, 1);
    // Zones and samples run in parallel here, so one index serves both. 500 samples mark the layer
    // for velocities 101 to 127.
    for (size_t i = 0; i < kit.voice->zones.size(); ++i)
    {
        if (kit.voice->zones[i].layerTag != 0)
            continue;
        EXPECT_EQ(kit.voice->samples[i].buffer.getNumSamples(), 500) << "the top velocity layer is taken";
    }
    // The low end is 33, not 36, because key 33 borrows the kick; the high end is the clap on 39.
    EXPECT_EQ(std::make_pair(kit.voice->keyLo, kit.voice->keyHi), std::make_pair(33, 39));
    EXPECT_TRUE(kit.keys[33].kickMixEnabled) << "key 33 follows key 36 when 36 has a role";
    EXPECT_FLOAT_EQ(kit.keys[33].kickMixAmount, 100.0f);
    EXPECT_EQ(kit.keys[36].kickMixVariant, 1);
}

TEST(KitComposer, KeyLengthsMapToDecayAndSustain)
{
    // Below 100 the decay is length * 59.95 + 5 ms with no sustain: 99.4 gives about 5964 ms. At
    // 100 the sustain jumps to 1, and negative lengths count as 0.
    const std::tuple<float, float, float> cases[] = {
        {100.0f, 6000.0f, 1.0f}, {99.4f, 99.4f * 59.95f + 5.0f, 0.0f}, {0.0f, 5.0f, 0.0f}, {-3.0f, 5.0f, 0.0f}};
    for (const auto& [length, decay, sustain] : cases)
    {
        DrumElementParams element;
        element.length = length;
        const auto key = KitComposer::keyFromElement(element);
        EXPECT_NEAR(key.decayMs, decay, 1e-2f) << length;
        EXPECT_FLOAT_EQ(key.sustain, sustain) << length;
    }
    DrumElementParams wild;
    wild.gain = 5.0f;
    // NaN is no value that a plain comparison can clamp; the result has to be the lower limit,
    // -24.
    wild.pitch = std::numeric_limits<float>::quiet_NaN();
    wild.release = -1.0f;
    const auto key = KitComposer::keyFromElement(wild);
    EXPECT_EQ(std::make_tuple(key.gain, key.pitch, key.releaseMs, key.attackMs),
              std::make_tuple(2.0f, -24.0f, 0.0f, 0.0f));
}

TEST_F(KitComposerTest, ProgramsResolveToPresetKitsFamilyKitsOrKitZero)
{
    writeStandardKit();
    PrbBuilder lowZone;
    auto& low = lowZone.addPreset("Low");
    // Ten low keys that neither standard kit has, so a source on key 13 has to come from this
    // pack.
    for (int key = 13; key <= 22; ++key)
        low.addRegion(test::sinePcm(500.0, 44100.0, 64)).key(key);
    write("low/gm_first.prb", lowZone);
    scan();

    const auto family = DrumProgramResolver::resolve(registry, "016", false, nullptr);
    EXPECT_EQ(family.lastLoadedKit, "016");
    EXPECT_EQ(family.keys[40].sourceKit, "016");
    EXPECT_EQ(family.keys[13].sourceKit, "gm_first") << "the low zone fills keys below 35";
    EXPECT_EQ(DrumProgramResolver::resolve(registry, "016", true, nullptr).keys[13].sourceKit, "")
        << "a strict kit takes no gm_first low zone";

    // No pack belongs to 032. The kit keeps the number that was asked for, while its keys are
    // filled from 000.
    const auto missing = DrumProgramResolver::resolve(registry, "032", false, nullptr);
    EXPECT_EQ(missing.lastLoadedKit, "032");
    EXPECT_EQ(missing.keys[38].sourceKit, "000");

    // A preset that sources even one key replaces the family kit, so key 60 comes from the preset.
    DrumKitParams preset = kitOf({{60, "000", kSnareRole}});
    EXPECT_EQ(DrumProgramResolver::resolve(registry, "016", false, &preset).keys[60].sourceKit, "000");
    // This preset sources no key: the family kit keeps its keys and takes over the preset's
    // effects.
    DrumKitParams fxOnly;
    fxOnly.fx.pan = -0.5f;
    const auto withFx = DrumProgramResolver::resolve(registry, "016", false, &fxOnly);
    EXPECT_EQ(withFx.keys[40].sourceKit, "016");
    EXPECT_FLOAT_EQ(withFx.fx.pan, -0.5f);

    // Nothing was scanned into this registry, so even kit 000 has no sounds to offer and no key is
    // sourced.
    DrumKitRegistry empty;
    EXPECT_FALSE(KitComposer::sourcesAnyKey(DrumProgramResolver::resolve(empty, "000", false, nullptr)));
}
