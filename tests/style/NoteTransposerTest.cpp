#include "style/NoteTransposer.h"

#include <gtest/gtest.h>

namespace Corvi
{
namespace
{
constexpr uint16_t kAllNotes = 0xFFF;
constexpr uint8_t kRootTrans = 0, kRootFixed = 1, kGuitar = 2;
constexpr uint8_t kBypass = 0, kMelody = 1, kChordTable = 2, kHarMinor = 5, kDorian5V = 10;
constexpr uint8_t kBass = NoteTransposer::kBassFlag;

struct Case
{
    int note;
    Chord chord;
    uint8_t ntr, ntt;
    bool played;
    int expected;
};

TEST(NoteTransposer, TranslatesSourceNotesToTheHeldChord)
{
    const Chord aMin{9, 8}, cMaj{0, 0}, dMaj{2, 0}, gMaj{7, 0}, bDim{11, 17}, fSharpMaj{6, 0};
    const Case cases[] = {
        {64, aMin, kRootTrans, kMelody, true, 60},      // E: third becomes minor, target C, down 4 not up 8
        {66, fSharpMaj, kRootTrans, kBypass, true, 60}, // F# to C: -6 (target is the smaller number)
        {60, fSharpMaj, kRootTrans, kBypass, true, 66}, // C to F#: +6
        {62, cMaj, kRootTrans, kChordTable, false, 0},  // "Chord" mutes D
        {69, cMaj, kRootTrans, kChordTable, false, 0},  // and A
        {64, cMaj, kRootTrans, kChordTable, true, 64},
        {71, cMaj, kRootTrans, kChordTable, false, 0}, // B muted by the melody table under "Maj"
        {64, dMaj, kRootFixed, kBypass, true, 64},     // RootFixed/Bypass never moves
        {64, dMaj, kRootTrans, kBypass, true, 66},     // RootTrans/Bypass moves by the root difference
        {67, bDim, kRootTrans, kHarMinor, true, 65},   // fifth of B dim becomes F
        {71, aMin, kRootTrans, kDorian5V, true, 67},   // seventh becomes minor: G
        {64, gMaj, kRootTrans, kMelody | kBass, true, 47},
        {60, gMaj, kGuitar, 0, true, 55}, // shift -5, then the nearest chord tone
        {61, gMaj, kGuitar, 0, true, 55}, // 56 is no tone: below (55) before above (57)
        {64, cMaj, 7, kBypass, true, 64}, // an unknown rule acts as RootTrans
        {128, cMaj, kRootTrans, kBypass, false, 0},
    };
    for (const auto& c : cases)
    {
        const TransposedNote t = NoteTransposer::applyRule(c.note, c.chord, 0, kAllNotes, c.ntr, c.ntt);
        EXPECT_EQ(t.played, c.played) << c.note << " ntr " << int(c.ntr) << " ntt " << int(c.ntt);
        if (c.played)
        {
            EXPECT_EQ(t.note, c.expected) << c.note << " ntr " << int(c.ntr) << " ntt " << int(c.ntt);
        }
    }
}

TEST(NoteTransposer, BassFlagFoldsIntoTheBassRange)
{
    const Chord cMaj7{0, 2};
    const std::pair<int, int> folds[] = {{64, 52}, {53, 41}, {20, 32}, {40, 40}};
    for (auto [in, out] : folds)
        EXPECT_EQ(NoteTransposer::applyRule(in, cMaj7, 0, kAllNotes, kRootTrans, kBypass | kBass).note, out) << in;
}

TEST(NoteTransposer, NoteMaskSilencesPitchClasses)
{
    const uint16_t onlyC = 1u << 0;
    EXPECT_TRUE(NoteTransposer::applyRule(48, Chord{0, 2}, 0, onlyC, kRootTrans, kBypass).played);
    EXPECT_FALSE(NoteTransposer::applyRule(50, Chord{0, 2}, 0, onlyC, kRootTrans, kBypass).played);
}

TEST(NoteTransposer, TablesFollowTheirChordFamilies)
{
    EXPECT_EQ(NoteTransposer::melodyTable(11, 0), -1);
    EXPECT_EQ(NoteTransposer::melodyTable(11, 18), 9);
    EXPECT_EQ(NoteTransposer::melodyTable(10, 31), 7);
    EXPECT_EQ(NoteTransposer::melodyTable(4, 33), 2);
    EXPECT_EQ(NoteTransposer::melodyTable(11, 200), -1) << "an unknown type behaves like Maj";
    EXPECT_EQ(NoteTransposer::applyNTT(11, 8, 4), 11) << "MelMinor5V keeps the major seventh under m";
    EXPECT_EQ(NoteTransposer::applyNTT(9, 8, 6), 8);
    EXPECT_EQ(NoteTransposer::applyNTT(7, 7, 5), 8) << "HarMinor raises the fifth under aug";
    EXPECT_EQ(NoteTransposer::applyNTT(4, 30, 7), 0) << "types above 28 use the melody table";
    EXPECT_EQ(NoteTransposer::applyNTT(11, 0, 40), -1) << "tables above 11 act as Melody";
    EXPECT_EQ(NoteTransposer::snapToChordTone(-3, Chord{0, 0}), 0);
}
} // namespace
} // namespace Corvi
