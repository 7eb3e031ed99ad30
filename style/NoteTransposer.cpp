/*
 * Moves a style note from its source chord to the held chord in stages. apply() unpacks the CASM
 * entry, and applyRule() drops notes whose pitch class is masked out, then either shifts and snaps
 * the note (guitar) or maps its interval above the source root through a table. The mapped
 * interval is placed above the new root in the octave nearest the original note. Bass parts are
 * then folded into their range. There is no shared state, so a result depends on the arguments
 * alone.
 */
#include "style/NoteTransposer.h"

#include "style/StyleData.h"

#include <algorithm>

namespace Corvi
{
const char* const kNTRNames[3] = {"RootTrans", "RootFixed", "Guitar"};
const char* const kNTTNames[11] = {"Bypass",     "Melody",   "Chord",      "MelMinor", "MelMinor5V", "HarMinor",
                                   "HarMinor5V", "NatMinor", "NatMinor5V", "Dorian",   "Dorian5V"};
const char* const kNTTGuitarNames[3] = {"AllPurpose", "Stroke", "Arpeggio"};

namespace
{
enum Table : int
{
    bypass = 0,
    melody = 1,
    chordOnly = 2,
    melMinor = 3,
    melMinor5V = 4,
    harMinor = 5,
    harMinor5V = 6,
    natMinor = 7,
    natMinor5V = 8,
    dorian = 9,
    dorian5V = 10,
    dorianFifth = 11
};

// Marks a muted interval; it must stay negative because applyRule() tests for a target below 0.
constexpr int kMuted = -1;
constexpr int kSourceFamilyCount = 7;

// Rows: source families; columns: major, minor, major seventh, minor seventh,
// seventh, diminished, augmented, suspended.
constexpr int kFamilyAffinity[kSourceFamilyCount][kChordFamilyCount] = {
    {100, 40, 95, 40, 70, 30, 75, 65}, {60, 20, 70, 20, 55, 15, 100, 25}, {40, 100, 45, 95, 45, 75, 25, 35},
    {25, 75, 25, 60, 35, 100, 15, 25}, {65, 40, 65, 50, 100, 35, 45, 65}, {65, 35, 55, 35, 65, 25, 35, 100},
    {80, 80, 80, 80, 80, 80, 80, 80}};
constexpr int kHighestMinorType = 16;
constexpr int kFifthRuleLimitType = 28;

// Type 11 is left out although its neighbours belong here: its fifth is lowered as well, so
// isDimFifthFamily() takes it.
bool isMinorFamily(ChordQuality t)
{
    return t == 8 || t == 9 || t == 10 || (t >= 12 && t <= 16);
}
bool isDimFifthFamily(ChordQuality t)
{
    return t == 11 || t == 17 || t == 18;
}
bool isAugFamily(ChordQuality t)
{
    return t == 7 || t == 28;
}

// Minor-family interval changes of the minor tables: which of the third (4),
// sixth (9) and seventh (11) become minor.
struct MinorChanges
{
    bool sixth;
    bool seventh;
};

// The third is always lowered; the flags decide only about the sixth and seventh. With {true,
// false}, 4, 9 and 11 become 3, 8 and 11.
int applyMinorChanges(int i, MinorChanges m)
{
    if (i == 4)
        return 3;
    if (i == 9 && m.sixth)
        return 8;
    if (i == 11 && m.seventh)
        return 10;
    return i;
}

MinorChanges minorChangesOf(int table)
{
    switch (table)
    {
    case melMinor5V:
    case harMinor:
        return {false, false};
    case harMinor5V:
    case natMinor:
        return {true, false};
    case natMinor5V:
    case dorian:
        return {true, true};
    default: // dorian5V, dorianFifth
        return {false, true};
    }
}

// Takes two pitch classes and gives the shorter way from p to q, within -6 to 6. From 0 to 11 the
// difference 11 becomes -1. A tritone keeps its sign: 0 to 6 goes up, 6 to 0 goes down.
int shiftToNearest(int p, int q)
{
    int shift = q - p;
    if (shift > 6)
        shift -= 12;
    else if (shift < -6)
        shift += 12;
    return shift;
}

// Octave steps keep the pitch class: 55 becomes 43 and 20 becomes 32. The range must span at least
// twelve keys, or a note could be moved past it and end up outside.
int foldIntoBass(int note)
{
    while (note > NoteTransposer::sBassHigh)
        note -= 12;
    while (note < NoteTransposer::sBassLow)
        note += 12;
    return note;
}
} // namespace

// Maps an interval above the source root to one above the chord root by listing only the intervals
// that change; the rest pass through. For type 8, 4 becomes 3, 11 is muted and 7 stays. A type
// outside the table is treated as major.
int NoteTransposer::melodyTable(int i, ChordQuality type)
{
    if (type >= kChordQualityCount)
        type = ChordTypes::kMaj;
    auto map = [i](std::initializer_list<std::pair<int, int>> changes)
    {
        // The first matching pair wins and its result is not mapped again, so a list may hold a
        // target that is also a source.
        for (auto [from, to] : changes)
            if (from == i)
                return to;
        return i;
    };
    switch (type)
    {
    case 0:
    case 1:
    case 4:
    case 6:
        return map({{11, kMuted}});
    case 2:
    case 3:
    case 5:
        return i;
    case 7:
        return map({{7, 8}, {11, kMuted}});
    case 28:
        return map({{7, 8}});
    case 8:
    case 9:
    case 12:
        return map({{4, 3}, {11, kMuted}});
    case 10:
    case 13:
    case 14:
        return map({{4, 3}, {11, 10}});
    case 15:
    case 16:
        return map({{4, 3}});
    case 11:
    case 17:
        return map({{4, 3}, {7, 6}, {11, 10}});
    case 18:
        return map({{4, 3}, {7, 6}, {11, 9}});
    case 19:
    case 22:
    case 24:
        return map({{11, 10}});
    case 20:
        return map({{4, 5}, {11, 10}});
    case 21:
    case 23:
        return map({{7, 6}, {11, 10}});
    case 25:
        return map({{2, 1}, {11, 10}});
    case 26:
        return map({{9, 8}, {11, 10}});
    case 27:
        return map({{2, 3}, {11, 10}});
    case 29:
        return map({{7, 8}, {11, 10}});
    case 30:
        return map({{3, 0}, {4, 0}, {10, 0}, {11, 0}});
    case 31:
        return map({{3, 0}, {4, 0}, {10, 7}, {11, 7}});
    case 32:
        return map({{4, 5}, {11, kMuted}});
    default:
        return map({{4, 2}, {11, kMuted}}); // 33 "1+2+5"
    }
}

int NoteTransposer::applyNTT(int i, ChordQuality type, unsigned char ntt)
{
    // Table numbers above 11 fall back to melody, so an unknown byte from a style still gives a
    // defined result.
    const int table = ntt > dorianFifth ? int(melody) : int(ntt);
    switch (table)
    {
    case bypass:
        return i;
    case melody:
    case melMinor:
        return melodyTable(i, type);
    case chordOnly:
        // Only root, third, fifth and seventh can sound here, and melodyTable() may still mute the
        // seventh, as it does for type 0.
        return (i == 0 || i == 4 || i == 7 || i == 11) ? melodyTable(i, type) : kMuted;
    case melMinor5V:
    case harMinor5V:
    case natMinor5V:
    case dorian5V:
        if (type <= kHighestMinorType && isMinorFamily(type))
            return applyMinorChanges(i, minorChangesOf(table));
        return melodyTable(i, type);
    default: // harMinor, natMinor, dorian and 11: the minor rule of the next table down, plus the fifth rule
        // This also catches kNoChordType, which melodyTable() then plays as major.
        if (type > kFifthRuleLimitType)
            return melodyTable(i, type);
        if (isMinorFamily(type))
            return applyMinorChanges(i, minorChangesOf(table));
        if (i == 7 && isDimFifthFamily(type))
            return 6;
        if (i == 7 && isAugFamily(type))
            return 8;
        return melodyTable(i, type);
    }
}

// Searches outwards, one semitone further each round. Over a C major triad, 62 goes to 60, not 64,
// because below is tried first; 66 goes to 67, since 65 is no chord tone. Candidates outside 0-127
// are refused, and if no tone turns up within six semitones the note is only clamped.
int NoteTransposer::snapToChordTone(int note, const Chord& chord)
{
    const uint16_t tones = chordToneMask(chord.type);
    auto isTone = [&](int candidate)
    { return candidate >= 0 && candidate <= 127 && (tones & (1u << pitchClassOf(candidate - chord.root))); };
    if (isTone(note))
        return note;
    for (int d = 1; d <= 6; ++d)
    {
        if (isTone(note - d))
            return note - d;
        if (isTone(note + d))
            return note + d;
    }
    return std::clamp(note, 0, 127);
}

TransposedNote NoteTransposer::applyRule(int note, const Chord& chord, int sourceRoot, uint16_t noteMask, uint8_t ntr,
                                         uint8_t ntt)
{
    if (note < 0 || note > 127)
        return {};
    const int p = note % 12;
    // The mask is tested on the source note's own pitch class, with C as bit 0, and not on its
    // interval above the source root.
    if (! (noteMask & (1u << p)))
        return {};

    const int table = ntt & kTableBits;
    const auto rule = static_cast<NoteTransposeRule>(ntr);
    int result = note;
    // This pair returns the note untouched, before the bass fold, which suits parts that must not
    // follow the chord. With any other table, rootFixed takes the same path as rootTrans.
    if (rule == NoteTransposeRule::rootFixed && table == bypass)
        return {true, note};
    if (rule == NoteTransposeRule::guitar)
    {
        // Brings the root distance into -6 to 5, so the part moves the short way: a distance of 7
        // becomes -5, and 6 becomes -6.
        const int shift = (pitchClassOf(chord.root - sourceRoot) + 18) % 12 - 6;
        result = snapToChordTone(note + shift, chord);
    }
    else
    {
        // For example, note 64 with source root 0 over A minor (root 9, type 8) and the melody
        // table: interval 4 becomes 3, 3 + 9 gives pitch class 0, and the shift from 4 to 0 is -4,
        // so 60 plays.
        const int target = applyNTT(pitchClassOf(p - sourceRoot), chord.type, static_cast<unsigned char>(table));
        if (target < 0)
            return {};
        result = note + shiftToNearest(p, pitchClassOf(target + chord.root));
    }
    if (ntt & kBassFlag)
        result = foldIntoBass(result);
    return {true, std::clamp(result, 0, 127)};
}

TransposedNote NoteTransposer::apply(int note, const Chord& chord, const CasmEntry& casm)
{
    // The first byte's low four bits are pitch classes 8-11, the second byte is 0-7; the first
    // byte's upper bits are dropped.
    const uint16_t noteMask = static_cast<uint16_t>(((casm.noteMask[0] & 0x0F) << 8) | casm.noteMask[1]);
    const CasmRangeBlock& block = casm.blockForNote(note);
    return applyRule(note, chord, casm.sourceRoot, noteMask, block.ntr, block.ntt);
}

// The scores are not symmetric: a major part over a seventh chord gives 70, a seventh part over a
// major chord 65. The last source family scores 80 everywhere.
int NoteTransposer::srcFamilyAffinityScore(int sourceFamily, int chordFamily)
{
    if (sourceFamily < 0 || sourceFamily >= kSourceFamilyCount || chordFamily < 0 || chordFamily >= kChordFamilyCount)
        return 0;
    return kFamilyAffinity[sourceFamily][chordFamily];
}
} // namespace Corvi
