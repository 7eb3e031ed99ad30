// A SoundFont built here, read and turned into packs that the pack reader
// reads back.

#include "sources/BlobReader.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"
#include "tools/demo/GmPacks.h"
#include "tools/demo/Sf2File.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Corvi::demo
{
namespace
{
using test::appendU16le;
using test::appendU32le;
using test::Bytes;

enum : uint16_t
{
    keyRange = 43,
    instrument = 41,
    coarseTune = 51,
    fineTune = 52,
    sampleID = 53,
    sampleModes = 54,
    overridingRootKey = 58,
    decayVolEnv = 36,
};

constexpr uint32_t kFramesA = 1000, kFramesB = 800, kGuard = 46;

void name(Bytes& out, const char* text)
{
    char field[20] = {};
    std::strncpy(field, text, sizeof(field) - 1);
    out.insert(out.end(), field, field + sizeof(field));
}

Bytes chunk(const char* id, const Bytes& body)
{
    Bytes out(id, id + 4);
    appendU32le(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes list(const char* type, std::initializer_list<Bytes> chunks)
{
    Bytes body(type, type + 4);
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    return chunk("LIST", body);
}

struct Gen
{
    uint16_t oper;
    uint16_t amount;
};

uint16_t range(int lo, int hi)
{
    return static_cast<uint16_t>(lo | (hi << 8));
}

// Zones as generator lists; the bag table and the generator table together.
void zones(const std::vector<std::vector<Gen>>& list, Bytes& bags, Bytes& gens)
{
    uint16_t index = 0;
    for (const auto& zone : list)
    {
        appendU16le(bags, index);
        appendU16le(bags, 0);
        for (const auto& g : zone)
        {
            appendU16le(gens, g.oper);
            appendU16le(gens, g.amount);
            ++index;
        }
    }
    appendU16le(bags, index);
    appendU16le(bags, 0);
    appendU32le(gens, 0);
}

void sampleHeader(Bytes& out, const char* n, uint32_t start, uint32_t end, uint32_t loopStart, uint32_t loopEnd,
                  uint32_t rate, uint8_t pitch, int8_t correction)
{
    name(out, n);
    for (uint32_t v : {start, end, loopStart, loopEnd, rate})
        appendU32le(out, v);
    out.push_back(pitch);
    out.push_back(static_cast<uint8_t>(correction));
    appendU16le(out, 0);
    appendU16le(out, 1);
}

void presetHeader(Bytes& out, const char* n, int program, int bank, int bag)
{
    name(out, n);
    appendU16le(out, static_cast<uint32_t>(program));
    appendU16le(out, static_cast<uint32_t>(bank));
    appendU16le(out, static_cast<uint32_t>(bag));
    out.resize(out.size() + 12, 0);
}

// One instrument, looping, with two key ranges and a global zone; a melodic
// preset that lays a transposing global zone and a key range over it, and a
// kit preset that plays it as it is.
Bytes smallBank()
{
    Bytes smpl;
    for (uint32_t i = 0; i < kFramesA + kGuard + kFramesB + kGuard; ++i)
        appendU16le(smpl, static_cast<uint16_t>(static_cast<int16_t>(16000.0 * std::sin(0.1 * i))));

    Bytes shdr;
    sampleHeader(shdr, "A", 0, kFramesA, 200, 900, 22050, 60, 10);
    sampleHeader(shdr, "B", kFramesA + kGuard, kFramesA + kGuard + kFramesB, kFramesA + kGuard + 54,
                 kFramesA + kGuard + 754, 44100, 72, 0);
    sampleHeader(shdr, "EOS", 0, 0, 0, 0, 0, 0, 0);

    Bytes inst, ibag, igen;
    name(inst, "Instrument");
    appendU16le(inst, 0);
    name(inst, "EOI");
    appendU16le(inst, 3);
    zones(
        {{{sampleModes, 1}, {decayVolEnv, 0}},
         {{keyRange, range(0, 63)}, {sampleID, 0}},
         {{keyRange, range(64, 127)}, {overridingRootKey, 70}, {fineTune, static_cast<uint16_t>(-20)}, {sampleID, 1}}},
        ibag, igen);

    Bytes phdr, pbag, pgen;
    presetHeader(phdr, "Melodic", 0, 0, 0);
    presetHeader(phdr, "Standard", 0, 128, 2);
    presetHeader(phdr, "EOP", 0, 0, 3);
    zones({{{coarseTune, 1}}, {{keyRange, range(60, 80)}, {instrument, 0}}, {{instrument, 0}}}, pbag, pgen);

    const Bytes mods(10, 0);
    Bytes body(4, 0);
    std::memcpy(body.data(), "sfbk", 4);
    for (const auto& l : {list("INFO", {chunk("ifil", {2, 0, 1, 0})}), list("sdta", {chunk("smpl", smpl)}),
                          list("pdta", {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", mods),
                                        chunk("pgen", pgen), chunk("inst", inst), chunk("ibag", ibag),
                                        chunk("imod", mods), chunk("igen", igen), chunk("shdr", shdr)})})
        body.insert(body.end(), l.begin(), l.end());
    return chunk("RIFF", body);
}

Sf2File parsed()
{
    const Bytes bytes = smallBank();
    Sf2File bank;
    juce::String error;
    EXPECT_TRUE(bank.parse(bytes.data(), bytes.size(), error)) << error;
    return bank;
}
} // namespace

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
    EXPECT_EQ(high.tuneCents, 80);
    EXPECT_EQ(high.loopStart, 54u); // from the sample's own start
    EXPECT_EQ(high.loopEnd, 754u);
    EXPECT_EQ(bank.framesOf(high).size(), kFramesB);
}

TEST(Sf2File, RefusesWhatIsNoBank)
{
    const Bytes whole = smallBank();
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
    EXPECT_EQ(high.coarseTune, 1);
    EXPECT_EQ(high.fineTune, -20);
    EXPECT_EQ(high.loopOn, 1);
    EXPECT_EQ(high.sampleRate, 44100);
}

// Kit keys ignore note-offs: a looped element must end by itself.
TEST(GmPacks, KitElementsPlayOnceAndFadeOut)
{
    test::TempRoot root;
    writeGmPacks(parsed(), root.folder());
    BlobReader kit;
    ASSERT_TRUE(kit.open(root.folder().getChildFile("drums/kits/000_Standard_Kit.prb"))) << kit.error;
    const auto& regions = kit.presets.at(0).regions;
    ASSERT_EQ(regions.size(), 81u - 35u + 1u);
    for (const auto& region : regions)
    {
        EXPECT_EQ(region.loKey, region.hiKey);
        EXPECT_EQ(region.rootKey, region.loKey);
        EXPECT_EQ(region.loopOn, 0) << int(region.loKey);
        const auto sample = kit.getSampleDataFloat(region);
        ASSERT_GT(sample.numFrames, 0);
        EXPECT_GE(sample.numFrames, int(0.2 * sample.sampleRate) - 1) << "the loop is played out";
        const float last = std::abs(sample.samples.back());
        EXPECT_LT(last, 0.002f) << "ends near silence";
    }
    // Key 36 plays the low sample two octaves below its root, with the sample's correction.
    const auto& key36 = regions[36 - 35];
    EXPECT_EQ(key36.coarseTune * 100 + key36.fineTune, 10 - 2400);
}
} // namespace Corvi::demo
