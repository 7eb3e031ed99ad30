/*
 * Writes small sound packs to a temporary folder and checks what becomes of them when they are
 * decoded and cached. The decoding tests go from PrbBuilder through BlobReader to
 * decodeInstrument() and compare the resulting zones and samples. The cache tests decide by shared
 * ownership which instruments may go: a pointer kept by the test marks one as in use, a result
 * dropped at once leaves it to the cache. The order of the requests therefore matters in them.
 */
#include "engine/instruments/InstrumentDecoding.h"
#include "engine/instruments/DecodedInstruments.h"
#include "engine/kits/FullKitCache.h"
#include "sources/FullKitMap.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

using namespace Corvi;
using Corvi::test::PrbBuilder;

namespace
{
// Returns the file so that the call can stand inside reader.open(). The checks are EXPECT because
// ASSERT can't be used in a function that returns a value.
juce::File writePack(const juce::File& file, const PrbBuilder& builder)
{
    EXPECT_TRUE(file.getParentDirectory().createDirectory());
    EXPECT_TRUE(builder.writeTo(file));
    return file;
}

PrbBuilder onePreset(int loKey, int hiKey, int root)
{
    PrbBuilder builder;
    builder.addPreset("Piano").addRegion(test::sinePcm(440.0, 44100.0, 64)).keys(loKey, hiKey, root);
    return builder;
}
} // namespace

TEST(InstrumentDecoding, RegionFieldsBecomeZoneFields)
{
    PrbBuilder builder;
    auto& region = builder.addPreset("Strings").addRegion(test::sinePcm(220.0, 48000.0, 100));
    region.keys(40, 70, 57).velocities(10, 90).looped(5, 80);
    region.fineTune = -20;
    region.coarseTune = 2;
    region.sampleRate = 48000;
    region.attenuation = 3.5f;
    region.role(7);
    test::TempRoot root;
    BlobReader reader;
    ASSERT_TRUE(reader.open(writePack(root.file("a.prb"), builder)));

    const auto voice = decodeInstrument(reader, 0);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->name, "Strings");
    ASSERT_EQ(voice->zones.size(), 1u);
    const auto& zone = voice->zones[0];
    EXPECT_EQ(std::make_tuple(zone.loKey, zone.hiKey, zone.rootKey, zone.loVel, zone.hiVel),
              std::make_tuple(40, 70, 57, 10, 90));
    EXPECT_TRUE(zone.loop);
    EXPECT_EQ(std::make_pair(zone.loopStart, zone.loopEnd), std::make_pair(int64_t{5}, int64_t{80}));
    // Attenuation is a positive loss in the pack and becomes a negative gain in the zone.
    EXPECT_FLOAT_EQ(zone.gainDb, -3.5f);
    // Coarse tune counts in semitones and fine tune in cents: 2 * 100 - 20 = 180.
    EXPECT_EQ(zone.tuneCents, 180);
    EXPECT_EQ(zone.roleId, 7);
    EXPECT_EQ(voice->samples[0].buffer.getNumSamples(), 100);
    EXPECT_DOUBLE_EQ(voice->samples[0].sampleRate, 48000.0);
    EXPECT_EQ(std::make_pair(voice->keyLo, voice->keyHi), std::make_pair(40, 70));
    // The pack has one preset, so index 1 is just past the end; this and a negative index give
    // null instead of an instrument.
    EXPECT_EQ(decodeInstrument(reader, 1), nullptr);
    EXPECT_EQ(decodeInstrument(reader, -1), nullptr);
}

TEST(InstrumentDecoding, SilentRegionsAreSkippedAndAPackWithoutSoundIsNoInstrument)
{
    PrbBuilder builder;
    auto& preset = builder.addPreset("Mixed");
    // A region without samples leaves no gap: the second region becomes zone 0 and sample 0.
    preset.addRegion({}).keys(0, 20, 10);
    preset.addRegion(test::sinePcm(440.0, 44100.0, 32, 0.5, 2), 2).keys(21, 60, 40);
    PrbBuilder silent;
    silent.addPreset("Empty").addRegion({}).keys(0, 127, 60);
    test::TempRoot root;
    BlobReader mixed, empty;
    ASSERT_TRUE(mixed.open(writePack(root.file("mixed.prb"), builder)));
    ASSERT_TRUE(empty.open(writePack(root.file("empty.prb"), silent)));

    const auto voice = decodeInstrument(mixed, 0);
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->zones.size(), 1u);
    EXPECT_EQ(voice->zones[0].loKey, 21);
    EXPECT_EQ(voice->samples[0].numChannels, 1) << "identical sides are stored once";
    EXPECT_EQ(decodeInstrument(empty, 0), nullptr);
}

TEST(DecodedInstruments, NumbersFallBackWithinTheirGroupThenToZeroThenToTheSmallest)
{
    // All numbers share one path, as the checks on resolveNumber() concern just the numbers in the
    // map.
    const juce::File any = juce::File::getSpecialLocation(juce::File::tempDirectory);
    const std::map<int, juce::File> group{{24, any}, {25, any}, {27, any}};
    const std::map<int, juce::File> sparse{{5, any}, {40, any}};
    const std::map<int, juce::File> withZero{{0, any}, {40, any}};
    // 26 goes to 24, not to its nearer neighbours 25 and 27.
    EXPECT_EQ(DecodedInstruments::resolveNumber(26, group), 24);
    EXPECT_EQ(DecodedInstruments::resolveNumber(25, group), 25);
    // Neither 24 nor 0 is there, so the smallest number, 5, is taken; with a 0 in the map, the
    // next check gets 0 instead.
    EXPECT_EQ(DecodedInstruments::resolveNumber(26, sparse), 5);
    EXPECT_EQ(DecodedInstruments::resolveNumber(26, withZero), 0);
    EXPECT_EQ(DecodedInstruments::resolveNumber(-3, withZero), 0);
    // An empty map leaves the number as it is, and getOrDecode() then has no file to decode and
    // returns null.
    EXPECT_EQ(DecodedInstruments::resolveNumber(9, {}), 9);
    DecodedInstruments cache;
    EXPECT_EQ(cache.getOrDecode(9, {}), nullptr);
}

TEST(DecodedInstruments, UnusedInstrumentsGoFromTheLowestNumberBeyondTheLimit)
{
    test::TempRoot root;
    // One instrument more than the limit, numbered from 0 to the limit itself, so that the last
    // request has to push one out.
    std::map<int, juce::File> library;
    for (int n = 0; n <= static_cast<int>(DecodedInstruments::kDecodedSoftLimit); ++n)
        library[n] = writePack(root.file("lib/" + juce::String(n) + ".prb"), onePreset(0, 127, 60));

    DecodedInstruments cache;
    // This pointer keeps instrument 0 in use until the end of the test.
    const auto held = cache.getOrDecode(0, library);
    // Each result is dropped at the end of its statement, which leaves instruments from 1 on owned
    // by the cache alone.
    for (int n = 1; n < static_cast<int>(DecodedInstruments::kDecodedSoftLimit); ++n)
        ASSERT_NE(cache.getOrDecode(n, library), nullptr);
    ASSERT_EQ(cache.size(), DecodedInstruments::kDecodedSoftLimit);
    EXPECT_EQ(cache.getOrDecode(0, library), held) << "a decoded instrument is reused";

    // 0 has the lowest number but is held, so 1 goes to make room.
    ASSERT_NE(cache.getOrDecode(static_cast<int>(DecodedInstruments::kDecodedSoftLimit), library), nullptr);
    EXPECT_EQ(cache.size(), DecodedInstruments::kDecodedSoftLimit);
    EXPECT_TRUE(cache.holds(0)) << "an instrument in use stays";
    EXPECT_FALSE(cache.holds(1));
    EXPECT_TRUE(cache.holds(2));
}

TEST(FullKitCache, KitsPlayAnOctaveDownAndUnusedOnesAreDroppedInKeyOrder)
{
    test::TempRoot root;
    const auto drums = root.file("sounds_gm/drums");
    PrbBuilder kit;
    auto& preset = kit.addPreset("Power");
    preset.addRegion(test::sinePcm(100.0, 44100.0, 64)).keys(48, 100, 60);
    // An octave down would be -7, so this key is clamped to 0, which also makes keyLo 0 below.
    preset.addRegion(test::sinePcm(100.0, 44100.0, 64)).key(5);
    for (int program = 1; program <= 5; ++program)
        writePack(drums.getChildFile("126-0-" + juce::String(program) + "_Kit.prb"), kit);
    writePack(drums.getChildFile("126-0-10_Kit.prb"), kit);
    FullKitMap map;
    map.scan(drums);

    FullKitCache cache;
    const auto first = cache.getOrDecode(map, 126, 0, 1);
    ASSERT_NE(first, nullptr);
    // Twelve keys down from 48, 100 and 60.
    EXPECT_EQ(std::make_tuple(first->zones[0].loKey, first->zones[0].hiKey, first->zones[0].rootKey),
              std::make_tuple(36, 88, 48));
    EXPECT_EQ(first->zones[1].loKey, 0);
    EXPECT_EQ(std::make_pair(first->keyLo, first->keyHi), std::make_pair(0, 88));
    EXPECT_EQ(cache.getOrDecode(map, 126, 0, 9), nullptr);

    // Weak pointers show whether a kit is still alive without keeping it so; the shared pointer
    // returned by getOrDecode() is gone after each push_back.
    std::vector<std::weak_ptr<PresetVoice>> unused;
    for (int program = 2; program <= 4; ++program)
        unused.push_back(cache.getOrDecode(map, 126, 0, program));
    ASSERT_EQ(cache.size(), 4u);
    // The cache holds kit 1, which is in use, and the unused kits 2, 3 and 4. Kit 2 is dropped
    // before kit 5 is added, so the size stays 4.
    ASSERT_NE(cache.getOrDecode(map, 126, 0, 5), nullptr);
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_TRUE(unused[0].expired()) << "the lowest unused kit goes until three remain";
    EXPECT_FALSE(unused[1].expired());
    EXPECT_EQ(cache.getOrDecode(map, 126, 0, 1), first) << "a kit in use stays";

    // The order is that of the keys as text: "126/0/10" goes before "126/0/4".
    const std::weak_ptr<PresetVoice> ten = cache.getOrDecode(map, 126, 0, 10);
    // Loading kit 10 pushed out kit 3 and left 1, 4, 5 and 10. Kit 2 now needs room, and of the
    // unused 4, 5 and 10 the last comes first as text.
    ASSERT_NE(cache.getOrDecode(map, 126, 0, 2), nullptr);
    EXPECT_TRUE(ten.expired());
    EXPECT_NE(cache.labelsFor(126, 0, 4), nullptr);
}

TEST(InstrumentDecoding, APresetNameThatIsNotUtf8ReadsWithReplacementCharacters)
{
    PrbBuilder builder;
    // The two bytes after the space begin a three-byte UTF-8 character that lacks its end. Each
    // becomes a replacement character of its own, so two are expected.
    builder.addPreset("Pad \xE2\x82").addRegion(test::sinePcm(220.0, 48000.0, 100));
    test::TempRoot root;
    BlobReader reader;
    ASSERT_TRUE(reader.open(writePack(root.file("a.prb"), builder)));
    const auto voice = decodeInstrument(reader, 0);
    ASSERT_NE(voice, nullptr);
    // The bytes are wrapped as UTF-8 because the plain juce::String constructor expects ASCII.
    EXPECT_EQ(voice->name, juce::String(juce::CharPointer_UTF8("Pad \xEF\xBF\xBD\xEF\xBF\xBD")));
}
