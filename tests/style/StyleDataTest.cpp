/*
 * Checks the plain data types of a style: defaults, section names, the list of voices a style
 * needs, moving, and the bit masks of its channel rules. The tests fill the fields by hand, with
 * no file or loader involved. In the voice tests, the setup and the events go in first and
 * buildVoiceManifest then derives one overall list and one list per channel from them, so the
 * lists are stale until it is called again.
 */
#include "style/StyleData.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
// The second data byte defaults to 0, so a program change, which has a single data byte, can leave
// it out.
StyleEvent ev(uint32_t tick, uint8_t status, uint8_t channel, uint8_t d1, uint8_t d2 = 0)
{
    return StyleEvent{tick, status, channel, d1, d2};
}

// Compares bank and program only. A value of -1 is matched literally and means a bank that was
// never set, not a wildcard.
bool listed(const std::vector<StyleVoiceSetup>& list, int msb, int lsb, int program)
{
    for (const auto& v : list)
        if (v.bankMsb == msb && v.bankLsb == lsb && v.program == program)
            return true;
    return false;
}
} // namespace

TEST(StyleData, DefaultStyle)
{
    StyleData s;
    EXPECT_EQ(s.ppqn, 1920);
    EXPECT_EQ(s.timeSigNumerator, 4);
    EXPECT_EQ(s.timeSigDenominator, 4);
    EXPECT_FLOAT_EQ(s.bpm, 120.0f);
    EXPECT_TRUE(s.events.empty());
    EXPECT_TRUE(s.styleVoicesEnabled);
    for (const auto& sec : s.sections)
    {
        EXPECT_FALSE(sec.present);
        EXPECT_EQ(sec.section, StyleSection::None);
    }
    for (const auto& v : s.voiceSetup)
    {
        EXPECT_FALSE(v.isSet());
        EXPECT_EQ(v.volume, -1);
        EXPECT_EQ(v.expression, -1);
    }
}

TEST(StyleData, SectionNamesAreExact)
{
    EXPECT_EQ(getStyleSectionFromName("Main A"), StyleSection::MainA);
    EXPECT_EQ(getStyleSectionFromName("Fill In BA"), StyleSection::FillInBA);
    EXPECT_EQ(getStyleSectionFromName("Ending C"), StyleSection::EndingC);
    EXPECT_EQ(getStyleSectionFromName("main a"), StyleSection::None);
    EXPECT_EQ(getStyleSectionFromName(" Main A"), StyleSection::None);
    // Index 15 is the first one past the last section and -1 lies before the first; both give a
    // printable string rather than a null pointer.
    EXPECT_STREQ(getStyleSectionName(15), "?");
    EXPECT_STREQ(getStyleSectionName(-1), "?");
    // The round trip also proves the names distinct: if two sections shared one, the lookup would
    // return the same section for both and one index would fail.
    for (int i = 0; i < kStyleSectionCount; ++i)
        EXPECT_EQ(static_cast<int>(getStyleSectionFromName(getStyleSectionName(i))), i);
}

TEST(StyleData, VoiceManifestKeepsFirstUseWithoutDuplicates)
{
    StyleData s;
    // Channel 10 starts with the voice 0/0/33, which is in use before the first event is played.
    s.voiceSetup[10].bankMsb = 0;
    s.voiceSetup[10].bankLsb = 0;
    s.voiceSetup[10].program = 33;
    s.voiceSetup[11].bankMsb = 8; // a bank without program is never listed
    // The bank is tracked per channel in event order. On channel 10 the voices in use are 0/0/33
    // from the setup, then 0/0/35, 8/0/35 and 8/1/35; selecting the low byte at tick 600 keeps the
    // high byte 8 from tick 400.
    s.events = {
        ev(100, 0xC0, 10, 33),    // same as the setup: no new entry
        ev(200, 0xC0, 12, 33),    // another channel, no bank there yet
        ev(300, 0xC0, 10, 35),    // new program with the setup's bank
        ev(400, 0xB0, 10, 0, 8),  // bank select after the program change ...
        ev(500, 0xC0, 10, 35),    // ... applies to the next one
        ev(600, 0xB0, 10, 32, 1), //
        ev(700, 0xC0, 10, 35),
    };
    s.buildVoiceManifest();

    // Four voices from channel 10 and one from channel 12. Program 33 counts twice because bank
    // 0/0 and an unset bank are different voices.
    ASSERT_EQ(s.voiceManifest.size(), 5u);
    EXPECT_TRUE(listed(s.voiceManifest, 0, 0, 33));
    EXPECT_TRUE(listed(s.voiceManifest, -1, -1, 33)); // channel 12 has no bank yet
    EXPECT_TRUE(listed(s.voiceManifest, 0, 0, 35));
    EXPECT_TRUE(listed(s.voiceManifest, 8, 0, 35));
    EXPECT_TRUE(listed(s.voiceManifest, 8, 1, 35));
    EXPECT_EQ(s.channelVoiceManifests[10].size(), 4u);
    EXPECT_EQ(s.channelVoiceManifests[12].size(), 1u);
    EXPECT_TRUE(s.channelVoiceManifests[11].empty());
    EXPECT_EQ(s.voiceManifest[0].volume, -1);

    s.buildVoiceManifest(); // recomputes rather than appends
    EXPECT_EQ(s.voiceManifest.size(), 5u);
}

TEST(StyleData, SameVoiceOnTwoChannelsIsListedOnceOverall)
{
    StyleData s;
    // Neither channel has a bank, so all three program changes mean the voice -1/-1/5. The overall
    // list merges them across channels, while each channel's own list still needs its entry.
    s.events = {ev(0, 0xC0, 10, 5), ev(0, 0xC0, 11, 5), ev(10, 0xC0, 10, 5)};
    s.buildVoiceManifest();
    EXPECT_EQ(s.voiceManifest.size(), 1u);
    EXPECT_EQ(s.channelVoiceManifests[10].size(), 1u);
    EXPECT_EQ(s.channelVoiceManifests[11].size(), 1u);
}

TEST(StyleData, MoveLeavesSourceListsEmpty)
{
    StyleData a;
    a.name = "A";
    a.ppqn = 480;
    a.events.push_back(ev(1, 0x90, 10, 60, 100));
    a.sections[0].present = true;
    a.sections[0].eventIndices = {0};
    a.sections[0].casm.push_back({});
    a.chordalDestinations[11] = true;
    StyleData b;
    // Numbers and flags are merely copied by a move, so of the source only the lists are checked
    // afterwards.
    b = std::move(a);
    EXPECT_EQ(b.name, "A");
    EXPECT_EQ(b.ppqn, 480);
    EXPECT_EQ(b.events.size(), 1u);
    EXPECT_TRUE(b.sections[0].present);
    EXPECT_EQ(b.sections[0].casm.size(), 1u);
    EXPECT_TRUE(b.chordalDestinations[11]);
    EXPECT_TRUE(a.events.empty());
    EXPECT_TRUE(a.sections[0].eventIndices.empty());
    EXPECT_TRUE(a.sections[0].casm.empty());
}

TEST(StyleData, CasmMasksAndRangeBlocks)
{
    CasmEntry e;
    // The bytes run from the highest chord types down: type t sits in byte 4 - t / 8, bit t % 8.
    // Type 33 is byte 0, bit 1 (0x02), and type 8 is byte 3, bit 0 (0x01).
    e.chordMask[0] = 0x02; // type 33
    e.chordMask[1] = 0x00;
    e.chordMask[2] = 0x00;
    e.chordMask[3] = 0x01; // type 8
    e.chordMask[4] = 0x05; // types 0 and 2
    EXPECT_TRUE(e.chordMaskHas(0));
    EXPECT_FALSE(e.chordMaskHas(1));
    EXPECT_TRUE(e.chordMaskHas(2));
    EXPECT_TRUE(e.chordMaskHas(8));
    EXPECT_TRUE(e.chordMaskHas(33));
    EXPECT_FALSE(e.chordMaskHas(32));
    // One bit in byte 0, one in byte 3 and two in byte 4.
    EXPECT_EQ(e.chordMaskBitCount(), 4);

    // The same order in two bytes: the first holds pitch classes 8 and up, so bit 3 is 8 + 3 = 11.
    e.noteMask[0] = 0x08; // pitch class 11
    e.noteMask[1] = 0x01; // pitch class 0
    EXPECT_TRUE(e.noteMaskHas(11));
    EXPECT_TRUE(e.noteMaskHas(0));
    EXPECT_FALSE(e.noteMaskHas(7));

    // The low limit belongs to the middle block and the high limit already to the high one, so 40
    // and 80 give the middle notes 40 to 79. Addresses are compared because blocks left at their
    // defaults could hold equal values.
    e.midRangeLow = 40;
    e.midRangeHigh = 80;
    EXPECT_EQ(&e.blockForNote(39), &e.lowBlock);
    EXPECT_EQ(&e.blockForNote(40), &e.midBlock);
    EXPECT_EQ(&e.blockForNote(79), &e.midBlock);
    EXPECT_EQ(&e.blockForNote(80), &e.highBlock);

    CasmEntry defaults;
    EXPECT_EQ(defaults.ruleFlag, 1);
    EXPECT_EQ(defaults.trailerByte2, 127);
    EXPECT_EQ(defaults.midBlock.noteHighLimit, 127);
    EXPECT_EQ(defaults.chordTypePlay[33], 1);
    EXPECT_EQ(defaults.familyPlay[7], 1);
}
} // namespace Corvi
