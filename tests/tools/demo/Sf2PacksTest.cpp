// A SoundFont built here, read and turned into packs that the pack reader
// reads back.

#include "sources/BlobReader.h"
#include "tests/support/SoundFontBuilder.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"
#include "tools/demo/GmPacks.h"
#include "tools/demo/Sf2File.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

namespace Corvi::demo
{
namespace
{
using test::Bytes;
using B = test::SoundFontBuilder;

constexpr uint32_t kFramesA = 1000, kFramesB = 800;

// A test tone with a peak near 16000, about half of the 16-bit range; 0.1 radian per frame gives a
// period of about 63 frames.
std::vector<int16_t> sine(uint32_t frames)
{
    std::vector<int16_t> pcm;
    for (uint32_t i = 0; i < frames; ++i)
        pcm.push_back(static_cast<int16_t>(16000.0 * std::sin(0.1 * i)));
    return pcm;
}

// One instrument, looping, with two key ranges and a global zone; a melodic
// preset that lays a transposing global zone and a key range over it, and a
// kit preset that plays it as it is.
Bytes smallBank()
{
    B bank;
    // Sample A is rooted at key 60 with a 10 cent correction and loops from frame 200 to 900; B is
    // rooted at 72 with no correction and loops from 54 to 754.
    bank.addSample({"A", sine(kFramesA), 22050, 60, 10, 200, 900});
    bank.addSample({"B", sine(kFramesB), 44100, 72, 0, 54, 754});
    // The fine tune is passed as an unsigned 16-bit word, so -20 travels as 65516.
    const auto fineDown = static_cast<uint16_t>(-20);
    // The first zone names no sample, which makes it global: its loop mode reaches both key ranges
    // below. The second range replaces B's root of 72 with 70.
    bank.addInstrument("Instrument", {{{B::kSampleModes, B::kLoopContinuously}, {B::kDecayVolEnv, 0}},
                                      {{B::kKeyRange, B::range(0, 63)}, {B::kSampleId, 0}},
                                      {{B::kKeyRange, B::range(64, 127)},
                                       {B::kOverridingRootKey, 70},
                                       {B::kFineTune, fineDown},
                                       {B::kSampleId, 1}}});
    bank.addPreset("Melodic", 0, 0, {{{B::kCoarseTune, 1}}, {{B::kKeyRange, B::range(60, 80)}, {B::kInstrument, 0}}});
    bank.addPreset("Standard", 0, 128, {{{B::kInstrument, 0}}});
    return bank.build();
}

// A failed parse is recorded with EXPECT, since gtest's ASSERT macros cannot be used in a function
// that returns a value.
Sf2File parsed()
{
    const Bytes bytes = smallBank();
    Sf2File bank;
    juce::String error;
    EXPECT_TRUE(bank.parse(bytes.data(), bytes.size(), error)) << error;
    return bank;
}
} // namespace

// The preset's range 60 to 80 is cut against the instrument's 0 to 63 and 64 to 127, which leaves
// 60 to 63 on sample A and 64 to 80 on sample B.
TEST(Sf2File, PresetZonesLayOverTheirInstrumentsZones)
{
    const Sf2File bank = parsed();
    const Sf2Preset* melodic = bank.find(0, 0);
    ASSERT_NE(melodic, nullptr);
    ASSERT_EQ(melodic->zones.size(), 2u);

    const Sf2Zone& low = melodic->zones[0];
    EXPECT_EQ(low.loKey, 60);
    EXPECT_EQ(low.hiKey, 63);
    EXPECT_EQ(low.rootKey, 60);
    EXPECT_EQ(low.tuneCents, 110); // the preset's semitone and the sample's correction
    EXPECT_TRUE(low.loop);
    EXPECT_EQ(low.loopStart, 200u);
    EXPECT_EQ(low.loopEnd, 900u);

    const Sf2Zone& high = melodic->zones[1];
    EXPECT_EQ(high.loKey, 64);
    EXPECT_EQ(high.hiKey, 80);
    EXPECT_EQ(high.rootKey, 70);
    // 100 from the preset's semitone, -20 from the instrument's fine tune and 0 from sample B.
    EXPECT_EQ(high.tuneCents, 80);
    EXPECT_EQ(high.loopStart, 54u); // from the sample's own start
    EXPECT_EQ(high.loopEnd, 754u);
    EXPECT_EQ(bank.framesOf(high).size(), kFramesB);
}

TEST(Sf2File, RefusesWhatIsNoBank)
{
    const Bytes whole = smallBank();
    // An empty buffer, a bank cut off after 40 bytes, and one whose RIFF form type at offset 8 is
    // changed. Each has to fail and leave an error text.
    const std::vector<Bytes> damaged = {
        {},
        Bytes(whole.begin(), whole.begin() + 40),
        [&]
        {
            Bytes b = whole;
            std::memcpy(b.data() + 8, "WAVE", 4);
            return b;
        }(),
    };
    for (const auto& bytes : damaged)
    {
        Sf2File bank;
        juce::String error;
        EXPECT_FALSE(bank.parse(bytes.data(), bytes.size(), error)) << bytes.size();
        EXPECT_TRUE(error.isNotEmpty());
    }
}

TEST(GmPacks, WritesPacksThatThePackReaderReads)
{
    test::TempRoot root;
    const auto counts = writeGmPacks(parsed(), root.folder());
    EXPECT_EQ(counts.instruments, 1);
    EXPECT_EQ(counts.kits, 1);

    BlobReader melodic;
    ASSERT_TRUE(melodic.open(root.folder().getChildFile("Piano/000-Melodic.prb"))) << melodic.error;
    ASSERT_EQ(melodic.presets.at(0).regions.size(), 2u);
    const auto& high = melodic.presets[0].regions[1];
    EXPECT_EQ(high.rootKey, 70);
    // The 80 cents of the parsed zone are stored as one semitone up and 20 cents down.
    EXPECT_EQ(high.coarseTune, 1);
    EXPECT_EQ(high.fineTune, -20);
    EXPECT_EQ(high.loopOn, 1);
    EXPECT_EQ(high.sampleRate, 44100);
}

// Kit keys ignore note-offs: a looped element must end by itself. The kit's
// keys are filed by component, as the kit editor's pages find them.
TEST(GmPacks, KitElementsPlayOnceAndFadeOutInTheirComponentFolders)
{
    test::TempRoot root;
    writeGmPacks(parsed(), root.folder());
    std::map<int, BlobFormat::Region> byKey;
    // A few keys for each component folder. The loop collects every region of these kit files, so
    // the totals below cover more keys than the ones listed.
    const std::map<std::string, std::vector<int>> someKeys{
        {"kick", {35, 36}}, {"snare", {38, 40}}, {"clap", {39}},     {"stick", {37, 75}},
        {"tom", {41, 50}},  {"metal", {42, 49}}, {"the_last", {54}}, {"cuica", {78, 79}}};
    size_t regions = 0;
    for (const auto& [component, keys] : someKeys)
    {
        BlobReader kit;
        const auto file =
            root.folder().getChildFile("drums").getChildFile(component).getChildFile("000_Standard_Kit.prb");
        ASSERT_TRUE(kit.open(file)) << component << ": " << kit.error;
        for (const auto& region : kit.presets.at(0).regions)
            byKey[region.loKey] = region;
        for (int key : keys)
            EXPECT_EQ(byKey.count(key), 1u) << component << " " << key;
        regions += kit.presets[0].regions.size();
    }
    // The map holds one entry per key, so a key filed in two folders would make the region count
    // larger than the map.
    EXPECT_EQ(regions, byKey.size()) << "each key is filed once";
    EXPECT_EQ(byKey.size(), 81u - 35u + 1u);
    for (const auto& [key, region] : byKey)
    {
        EXPECT_EQ(region.loKey, region.hiKey);
        EXPECT_EQ(region.rootKey, key);
        EXPECT_EQ(region.loopOn, 0) << key;
    }
    BlobReader snare;
    ASSERT_TRUE(snare.open(root.folder().getChildFile("drums/snare/000_Standard_Kit.prb")));
    for (const auto& region : snare.presets.at(0).regions)
    {
        const auto sample = snare.getSampleDataFloat(region);
        ASSERT_GT(sample.numFrames, 0);
        // Sample A lasts 1000 / 22050 s, about 45 ms, and B about 18 ms, so 0.2 s is reached only
        // by repeating the loop. One frame of slack allows for rounding.
        EXPECT_GE(sample.numFrames, int(0.2 * sample.sampleRate) - 1) << "the loop is played out";
        EXPECT_LT(std::abs(sample.samples.back()), 0.002f) << "ends near silence";
    }
    // Key 36 plays the low sample two octaves below its root, with the sample's correction.
    const auto& key36 = byKey.at(36);
    // Each region is rooted at its own key, so the transposition moves into the tuning: (36 - 60)
    // * 100 + 10 = -2390 cents.
    EXPECT_EQ(key36.coarseTune * 100 + key36.fineTune, 10 - 2400);
}
} // namespace Corvi::demo
