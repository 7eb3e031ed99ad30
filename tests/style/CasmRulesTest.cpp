/*
 * Builds small styles in memory, loads them through StyleLoader and checks the rule lists left on
 * each section: which rules survive, how their fields are filled in, and which of several rules
 * aiming at one destination channel is marked to play. styleWith turns a CasmBuilder, plus
 * optional notes, into a loaded StyleData; rule supplies default fields and mainA picks the list
 * to inspect. Rules keep the order in which they were added, so r[n] is the rule of the n-th call,
 * counted from 0.
 */
#include "style/formats/CasmRules.h"
#include "style/NoteTransposer.h"
#include "style/formats/StyleLoader.h"

#include "tests/support/StyleFileBuilder.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
using test::Bytes;
using test::CasmBuilder;
using test::CasmRule;
using test::RawStyleBuilder;

constexpr uint32_t kPpqn = 1920;
constexpr uint32_t kBar = 4 * kPpqn;
// Bit n of a chord mask admits chord type n: 0x7F sets bits 0 to 6, seven types, and 0x1F700 sets
// eight, leaving out type 11.
constexpr uint64_t kMajorTypes = 0x7F;    // types 0-6
constexpr uint64_t kMinorTypes = 0x1F700; // types 8-10, 12-16
constexpr uint8_t kMajor = 0, kMinor = 8, kMaj7 = 2, kMin7 = 9;

// A style with Main A (one bar from kBar) whose parts are given by `fill`.
StyleData styleWith(const CasmBuilder& casm, const std::function<void(RawStyleBuilder&)>& fill = {})
{
    RawStyleBuilder raw(kPpqn);
    // The lone note-off at tick 23039 sits one tick before the end of Main B's bar, so even a
    // style built without fill holds a channel event.
    raw.marker(kBar, "Main A").marker(2 * kBar, "Main B").noteOff(3 * kBar - 1, 15, 0);
    if (fill)
        fill(raw);
    const auto bytes = raw.casm(casm).build();
    StyleData s;
    juce::String error;
    // ASSERT_TRUE can't be used in a function that returns a value, so a failed load is recorded
    // and the style is still returned to the test.
    EXPECT_TRUE(StyleLoader::loadFromBytes(bytes.data(), bytes.size(), s, error)) << error;
    return s;
}

// The default mask has its low 34 bits set and so admits chord types 0 to 33.
CasmRule rule(uint8_t src, uint8_t dst, uint8_t type = kMaj7, uint64_t mask = 0x3FFFFFFFFull)
{
    CasmRule r;
    r.sourceChannel = src;
    r.destChannel = dst;
    r.sourceChordType = type;
    r.chordMask = mask;
    return r;
}

// The reference points into s, so the style must be held in a named variable for as long as the
// list is read.
const std::vector<CasmEntry>& mainA(const StyleData& s)
{
    return s.section(StyleSection::MainA).casm;
}
} // namespace

TEST(CasmRules, ChunkStructure)
{
    CasmBuilder empty;
    // A rule chunk with no segments still sets hasCasm, which keeps "has no rules" apart from "has
    // no chunk".
    const auto none = styleWith(empty);
    EXPECT_TRUE(none.hasCasm);
    EXPECT_TRUE(mainA(none).empty());

    CasmRule wide = rule(12, 12);
    wide.name = "LongPartName";
    wide.flag = 3;
    wide.midRangeLow = 40;
    wide.midRangeHigh = 90;
    wide.mid = {2, 1, 5, 20, 100, 3};
    wide.drum = true;
    wide.trailerByte1 = 7;
    wide.trailerByte2 = 99;
    CasmBuilder casm;
    // Both rules go to Main A and Main B: the space after the comma is trimmed, and the empty name
    // and the unknown "Nope" are skipped without losing the rest of the list.
    casm.segment("Main A, Main B,,Nope").ctb2(wide).cntt().ctab(rule(10, 10));
    casm.rawChunk("Junk", {1, 2}).ctab(rule(11, 11)); // an unknown chunk ends the segment
    casm.segment("Main B").rawChunk("Ctab", Bytes(20, 0));
    casm.segmentWithoutSdec().ctab(rule(13, 13)); // no section list: dropped
    const auto s = styleWith(casm);

    ASSERT_EQ(mainA(s).size(), 2u);
    const auto& a = mainA(s)[0];
    // The twelve-letter name is cut to eight characters.
    EXPECT_STREQ(a.voiceName, "LongPart");
    EXPECT_EQ(a.ruleFlag, 0);
    EXPECT_EQ(a.midRangeLow, 40);
    EXPECT_EQ(a.midRangeHigh, 90);
    // The first of the six mid values ends up in ntr and the last in rtr.
    EXPECT_EQ(a.midBlock.ntr, 2);
    EXPECT_EQ(a.midBlock.rtr, 3);
    EXPECT_EQ(a.drum, 1);
    EXPECT_EQ(a.trailerByte1, 7);
    EXPECT_EQ(a.trailerByte2, 99);
    EXPECT_EQ(mainA(s)[1].sourceChannel, 10);
    EXPECT_EQ(mainA(s)[1].midRangeHigh, 127);
    EXPECT_EQ(mainA(s)[1].highBlock.ntt, 1);

    const auto& b = s.section(StyleSection::MainB).casm;
    // Two rules from the shared segment plus the short one from Main B's own segment.
    ASSERT_EQ(b.size(), 3u);
    // The chunk holds nothing but zeros, so the two 127s below are defaults for fields it is too
    // short to carry, not values read from it.
    const auto& bare = b[2]; // a 20-byte Ctab
    EXPECT_EQ(bare.lowBlock.noteHighLimit, 0);
    EXPECT_EQ(bare.highBlock.ntt, 0);
    EXPECT_EQ(bare.midRangeHigh, 127);
    EXPECT_EQ(bare.trailerByte2, 127);
    EXPECT_EQ(bare.drum, 0);
}

// Rules past the cap are dropped and the load still succeeds. The 300 rules reuse 16 channels, so
// repeats count towards the cap too.
TEST(CasmRules, ASectionHoldsAtMostItsShareOfRules)
{
    CasmBuilder casm;
    casm.segment("Main A");
    for (int i = 0; i < 300; ++i)
        casm.ctab(rule(uint8_t(i % 16), uint8_t(i % 16)));
    const auto s = styleWith(casm);
    EXPECT_EQ(mainA(s).size(), CasmRules::kMaxRulesPerSection);
}

TEST(CasmRules, DuplicateSourcesAndNormalisation)
{
    CasmBuilder casm;
    auto drum = rule(9, 9, kMin7);
    drum.drum = true;
    // Three rules share destination 10. A Maj7 source scores 200 and the other types used here 20,
    // with 1 more when source and destination channel are equal: 201 for the first rule, 20 for
    // the second.
    casm.segment("Main A").ctab(rule(10, 10, kMaj7)).ctab(rule(11, 10, kMin7)).ctab(rule(12, 10, kMaj7, 0));
    casm.ctab(drum).ctab(rule(13, 14, 30)).ctab(rule(14, 14, 31)).ctab(rule(12, 15, 30)).ctab(rule(13, 15, 31));
    const auto s = styleWith(casm);
    const auto& r = mainA(s);
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].primarySource, 1); // 201 against 20
    EXPECT_EQ(r[1].primarySource, 0);
    EXPECT_EQ(r[2].primarySource, 1); // its empty mask overlaps nobody
    EXPECT_EQ(r[3].primarySource, 1);
    EXPECT_EQ(r[4].primarySource, 0); // 20 against 21: 14 -> 14 adds one for its own channel
    EXPECT_EQ(r[5].primarySource, 1);
    EXPECT_EQ(r[6].primarySource, 1); // equal scores: the earlier rule wins
    EXPECT_EQ(r[7].primarySource, 0);
    // Melodic rules are rewritten to root 0 and Maj7 after loading, while drum-like ones keep the
    // type they were written with.
    for (const auto& e : r)
    {
        if (e.isDrumLike())
        {
            EXPECT_EQ(e.sourceChordType, kMin7);
            continue;
        }
        EXPECT_EQ(e.sourceRoot, 0);
        EXPECT_EQ(e.sourceChordType, kMaj7);
    }
    // The written type survives beside the normalised one. The scores above depend on it, since
    // after the rewrite the first two rules would both count as Maj7.
    EXPECT_EQ(r[1].authoredSourceChordType, kMin7);
}

TEST(CasmRules, ChordalDestinations)
{
    CasmBuilder casm;
    casm.segment("Main A").ctab(rule(13, 13)).ctab(rule(10, 10)).ctab(rule(14, 14));
    const auto s = styleWith(casm,
                             [](RawStyleBuilder& raw)
                             {
                                 for (uint32_t beat = 0; beat < 4; ++beat)
                                 {
                                     for (int key : {60, 64, 67}) // pad: three at a time
                                         raw.note(kBar + beat * kPpqn, 13, key + int(beat), 90, 100);
                                     raw.note(kBar + beat * kPpqn, 10, 36, 90, 100); // single bass notes
                                 }
                                 for (int key : {60, 64, 67}) // only three notes
                                     raw.note(kBar, 14, key, 90, 100);
                             });
    // Channel 13 plays twelve notes, three at once on four beats. Channel 10 has no simultaneous
    // notes, and channel 14 has a full chord but too few notes to be judged chordal.
    EXPECT_TRUE(s.chordalDestinations[13]);
    EXPECT_FALSE(s.chordalDestinations[10]);
    EXPECT_FALSE(s.chordalDestinations[14]);
}

TEST(CasmRules, FamilyWinners)
{
    CasmBuilder casm;
    casm.segment("Main A").ctab(rule(11, 12, kMajor)).ctab(rule(12, 12, kMinor));
    casm.ctab(rule(14, 13, kMajor)).ctab(rule(13, 13, kMajor)); // a tie: the source on its own channel wins
    casm.ctab(rule(15, 10, kMajor)).ctab(rule(11, 10, kMajor)); // neither: the lower channel wins
    const auto s = styleWith(casm);
    const auto& r = mainA(s);
    const int major = 0, minor = 1;
    // A matching family outweighs a matching channel: the rule from channel 11 plays major chords
    // although the other rule's source is destination 12 itself.
    EXPECT_EQ(r[0].familyPlay[major], 1);
    EXPECT_EQ(r[1].familyPlay[major], 0);
    EXPECT_EQ(r[0].familyPlay[minor], 0);
    EXPECT_EQ(r[1].familyPlay[minor], 1);
    EXPECT_EQ(r[2].familyPlay[major], 0);
    EXPECT_EQ(r[3].familyPlay[major], 1);
    EXPECT_EQ(r[4].familyPlay[major], 0);
    EXPECT_EQ(r[5].familyPlay[major], 1);
    EXPECT_EQ(NoteTransposer::srcFamilyAffinityScore(0, 0), 100);
    // Affinity is graded rather than yes or no, so a rule of another family can still win a
    // destination when no exact match competes.
    EXPECT_EQ(NoteTransposer::srcFamilyAffinityScore(2, 0), 40);
    EXPECT_EQ(NoteTransposer::srcFamilyAffinityScore(6, 7), 80);
    EXPECT_EQ(CasmRules::sourceFamily(28), 0);
    EXPECT_EQ(CasmRules::sourceFamily(29), 4);
    EXPECT_EQ(CasmRules::sourceFamily(31), 6);
}

TEST(CasmRules, FingeredPlayers)
{
    CasmBuilder casm;
    casm.segment("Main A").ctab(rule(10, 11, kMaj7, kMajorTypes)).ctab(rule(11, 11, kMaj7, kMinorTypes));
    const auto s = styleWith(casm);
    const auto& r = mainA(s);
    const int maj = 0, min = 8, dim = 17;
    EXPECT_EQ(r[0].chordTypePlay[maj], 1);
    EXPECT_EQ(r[1].chordTypePlay[maj], 0);
    EXPECT_EQ(r[0].chordTypePlay[min], 0);
    EXPECT_EQ(r[1].chordTypePlay[min], 1);
    // Type 17 is in neither mask. The major mask admits seven types and the minor mask eight, so
    // the second rule takes it and the destination doesn't fall silent.
    EXPECT_EQ(r[0].chordTypePlay[dim], 0); // nobody covers dim: the wider minor rule plays
    EXPECT_EQ(r[1].chordTypePlay[dim], 1);
}

TEST(CasmRules, IdenticalDrumSourcesArePruned)
{
    auto drumRule = [](uint8_t src)
    {
        auto r = rule(src, 9);
        r.drum = true;
        return r;
    };
    // Writes 20 notes 240 ticks apart. The first `keep` notes cycle through keys 36 to 38 and move
    // by `shift`; the rest use key 70, which has no counterpart in the reference part.
    auto pattern = [](RawStyleBuilder& raw, int channel, int shift, int keep)
    {
        for (int i = 0; i < 20; ++i)
            if (i < keep)
                raw.note(kBar + uint32_t(i * 240 + shift), channel, 36 + i % 3, 100, 30);
            else
                raw.note(kBar + uint32_t(i * 240), channel, 70, 100, 30);
    };
    CasmBuilder casm;
    casm.segment("Main A").ctab(drumRule(9)).ctab(drumRule(8)).ctab(drumRule(10));
    const auto s = styleWith(casm,
                             [&](RawStyleBuilder& raw)
                             {
                                 pattern(raw, 9, 0, 20);
                                 pattern(raw, 8, 200, 20); // within a 32nd note (240 ticks)
                                 pattern(raw, 10, 0, 17);  // 85 % shared
                             });
    const auto& r = mainA(s);
    // Channel 8 repeats channel 9's keys 200 ticks late, inside the 240-tick tolerance, so it is a
    // duplicate and loses its play marks. Channel 10 shares 17 of 20 notes, which is not enough,
    // so it keeps sounding beside channel 9 on the same destination.
    EXPECT_EQ(r[0].primarySource, 1);
    EXPECT_EQ(r[1].primarySource, 0);
    EXPECT_EQ(r[1].familyPlay[3], 0);
    EXPECT_EQ(r[1].chordTypePlay[20], 0);
    EXPECT_EQ(r[2].primarySource, 1);
    EXPECT_EQ(r[2].chordTypePlay[20], 1);
}
} // namespace Corvi
