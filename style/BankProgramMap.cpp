/*
 * Turns a style voice's bank, program and name into a program number counted from 0. Outside the
 * MegaVoice bank resolve() passes the program through; inside it the table keyed by lsb and
 * program is asked first, then the one keyed by program alone, then the voice name, and last the
 * program itself stands. The name guess searches the lower-cased name for keywords, and the first
 * table entry that hits decides; the bass correction uses the same guess. Between these steps -1
 * means no match.
 */
#include "style/BankProgramMap.h"

#include <cstring>
#include <initializer_list>

namespace Corvi
{
namespace
{
constexpr int kMaxNameChars = 15;
constexpr int kPlainBass = 33;
constexpr int kPrograms = 128;

// The list does not own its words. The tables below build their entries in place at namespace
// scope, so the arrays behind the lists live as long as the tables.
struct NameKeys
{
    std::initializer_list<const char*> words;
    int program;
};

// A name of up to 15 characters with A-Z lower-cased.
struct FoldedName
{
    // The name must not be null. Characters past the fifteenth are dropped, so a keyword that
    // reaches beyond them cannot hit, and one element stays free for the terminator.
    explicit FoldedName(const char* name)
    {
        int n = 0;
        for (; name[n] != '\0' && n < kMaxNameChars; ++n)
        {
            const char c = name[n];
            text[n] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        text[n] = '\0';
    }

    bool has(const char* word) const { return std::strstr(text, word) != nullptr; }
    bool hasAny(std::initializer_list<const char*> words) const
    {
        for (const char* w : words)
            if (has(w))
                return true;
        return false;
    }

    char text[kMaxNameChars + 1] = {};
};

// The tests run in order of priority: a name with both "pick" and "slap" gives 34. A bass name
// that tells no kind gives 33.
int bassFamily(const FoldedName& n)
{
    if (n.hasAny({"frtls", "fretl"}))
        return 35;
    if (n.has("pick"))
        return 34;
    if (n.has("slap"))
        return 36;
    if (n.has("syn"))
        return 38;
    if (n.hasAny({"acou", "upright", "uprght", "acbs"}))
        return 32;
    return kPlainBass;
}

// Tried before the brass test and the long table, so "Vibes" ends here with 11. A trailing space
// is part of the keyword: "org " does not hit a name that ends in "org".
const NameKeys kKeywordsBeforeBrass[] = {
    {{"brs"}, 61}, {{"sbrs", "synbr"}, 62}, {{"epno", "ep "}, 4}, {{"pno", "pf "}, 0},
    {{"cho"}, 52}, {{"orgn", "org "}, 16},  {{"acc"}, 21},        {{"harm"}, 22},
    {{"clav"}, 7}, {{"vibe", "vib "}, 11},  {{"mrmb"}, 12},
};

// Order is priority: a new keyword must go above any shorter one it contains, or it never decides.
// "SweepPad" gives 95 because its entry precedes "pad", and "SynStrings" gives 50 because "synstr"
// precedes "string".
const NameKeys kKeywordsAfterBrass[] = {
    {{"trump", "trp", "flugel", "cornet"}, 56},
    {{"tromb", "tbn"}, 57},
    {{"tuba"}, 58},
    {{"muttr"}, 59},
    {{"frhrn", "fhorn", "horn"}, 60},
    {{"nylgt", "nylon"}, 24},
    {{"steelg", "stlgt", "12str", "12-str"}, 25},
    {{"jazzg", "jzgtr", "jzgt"}, 26},
    {{"clean", "clngtr", "clngt"}, 27},
    {{"muteg", "mutgt"}, 28},
    {{"overdr", "ovrdgt", "crunch"}, 29},
    {{"dist"}, 30},
    {{"harmgt"}, 31},
    {{"strat", "tele", "60s", "clgt"}, 27},
    {{"spanish", "nyln"}, 24},
    {{"acgt", "ac gt"}, 25},
    {{"gtsfx", "gt sfx", "guit", "gtr"}, 24},
    {{"sopsax", "sopsx"}, 64},
    {{"altsax", "altsx", "asax"}, 65},
    {{"tensax", "tnrsx", "tsax"}, 66},
    {{"barisx", "barsax", "barsx"}, 67},
    {{"sax"}, 66},
    {{"oboe"}, 68},
    {{"englh", "ehrn"}, 69},
    {{"bassoon", "bsn"}, 70},
    {{"clarin", "clrnt"}, 71},
    {{"piccolo", "piccol", "picc"}, 72},
    {{"flute", "flt"}, 73},
    {{"recordr", "recrdr"}, 74},
    {{"panfl", "panpipe"}, 75},
    {{"bottle"}, 76},
    {{"shakuh"}, 77},
    {{"whistl"}, 78},
    {{"ocarina"}, 79},
    {{"violin", "vln"}, 40},
    {{"viola", "vla"}, 41},
    {{"cello"}, 42},
    {{"contrab", "ctrbs"}, 43},
    {{"tremst"}, 44},
    {{"pizz"}, 45},
    {{"harp"}, 46},
    {{"timpani", "timp"}, 47},
    {{"slowstr", "slstr"}, 49},
    {{"synstr", "synthst"}, 50},
    {{"strngs", "strens", "string", "strs", "strng", "str ", "seattle", "orchstr", "chamber"}, 48},
    {{"orchhit"}, 55},
    {{"choir"}, 52},
    {{"aahs", "aah", "voiceaa"}, 52},
    {{"ohs", "ooh", "voiceoo"}, 53},
    {{"synvox", "synvoi", "synvoc"}, 54},
    {{"vox", "vocal", "popvoc", "scat"}, 53},
    {{"drwbar", "drworg", "percorg"}, 17},
    {{"rockorg", "rockor"}, 18},
    {{"churchorg", "pipeorg", "church"}, 19},
    {{"reedorg"}, 20},
    {{"accord", "musette"}, 21},
    {{"harmon"}, 22},
    {{"tango", "bandone"}, 23},
    {{"organ", "org"}, 16},
    {{"ep1", "rhodes", "rhd", "e.pno", "elpno", "epno", "elecpno"}, 4},
    {{"ep2", "dx7", "wurli", "wur", "fmep"}, 5},
    {{"harpsi", "harps"}, 6},
    {{"clav"}, 7},
    {{"honkyto", "hnktnk"}, 3},
    {{"grndpno", "grandp", "grdpno", "piano", "pno"}, 0},
    {{"celest"}, 8},
    {{"glock"}, 9},
    {{"musicbx", "musbox"}, 10},
    {{"vibes", "vibe"}, 11},
    {{"marimba"}, 12},
    {{"xylo"}, 13},
    {{"tubular"}, 14},
    {{"dulcim"}, 15},
    {{"sqlead", "sqrlead"}, 80},
    {{"sawlead", "sawld"}, 81},
    {{"calliop"}, 82},
    {{"chiff"}, 83},
    {{"charang"}, 84},
    {{"voicld", "voicelead"}, 85},
    {{"fifthsaw", "5th"}, 86},
    {{"leadbas", "leadbs"}, 87},
    {{"warmpad"}, 89},
    {{"polypad"}, 90},
    {{"chorpad", "choirpad"}, 91},
    {{"bowedpad"}, 92},
    {{"metalpad"}, 93},
    {{"halopad"}, 94},
    {{"sweeppad"}, 95},
    {{"newage"}, 88},
    {{"pad"}, 89},
    {{"rainfx", "rain"}, 96},
    {{"soundtr"}, 97},
    {{"crystal"}, 98},
    {{"atmosp"}, 99},
    {{"brightn"}, 100},
    {{"goblin"}, 101},
    {{"echoes"}, 102},
    {{"scifi"}, 103},
    {{"sitar"}, 104},
    {{"banjo"}, 105},
    {{"shamis"}, 106},
    {{"koto"}, 107},
    {{"kalimb"}, 108},
    {{"bagpip"}, 109},
    {{"fiddle"}, 110},
    {{"shanai"}, 111},
    {{"tinkle"}, 112},
    {{"agogo"}, 113},
    {{"steeldr"}, 114},
    {{"woodbl"}, 115},
    {{"taiko"}, 116},
    {{"melotom"}, 117},
    {{"syndrum"}, 118},
    {{"reverse"}, 119},
    {{"fretno"}, 120},
    {{"breath"}, 121},
    {{"seash"}, 122},
    {{"bird"}, 123},
    {{"telep"}, 124},
    {{"helic"}, 125},
    {{"appl"}, 126},
    {{"gun"}, 127},
    {{"lead"}, 80},
    {{"perc"}, 115},
};

// The order of the table decides, not where the keyword stands in the name. A miss is -1 because 0
// is a real program, the piano.
template <size_t N>
int firstHit(const FoldedName& n, const NameKeys (&table)[N])
{
    for (const auto& entry : table)
        if (n.hasAny(entry.words))
            return entry.program;
    return -1;
}

// Besides 32 to 39, the cello, contrabass and tuba (42, 43, 58) count, so the bass correction
// leaves them unchanged.
bool isBassLike(int p)
{
    return (p >= 32 && p <= 39) || p == 42 || p == 43 || p == 58;
}
} // namespace

// Both lsb bounds are inclusive and no two rows overlap, so row order does not matter. Lsb 5 with
// program 3 gives 27; lsb 3 with program 2 has no row, and resolve() then takes 25 from the
// fallback.
int BankProgramMap::megaVoiceTableLookup(int lsb, int program)
{
    struct Entry
    {
        int lsbLow, lsbHigh, program, gm;
    };
    static constexpr Entry kTable[] = {{0, 0, 0, 24},  {0, 0, 1, 25},  {0, 0, 2, 25},  {0, 0, 3, 27},  {0, 0, 4, 29},
                                       {0, 0, 5, 30},  {0, 0, 6, 26},  {1, 1, 2, 25},  {1, 1, 3, 27},  {2, 8, 3, 27},
                                       {0, 0, 17, 33}, {0, 0, 18, 34}, {0, 0, 19, 35}, {1, 1, 17, 33}, {1, 1, 18, 34},
                                       {2, 2, 17, 33}, {0, 0, 24, 32}};
    for (const auto& e : kTable)
        if (lsb >= e.lsbLow && lsb <= e.lsbHigh && program == e.program)
            return e.gm;
    return -1;
}

int BankProgramMap::megaVoiceFallback(int program)
{
    static constexpr int kLow[] = {24, 25, 25, 27, 29, 30, 26, 27};
    // Indexed from program 17: program 21 reads element 4 and gives 36. The range tests below are
    // the only bounds check.
    static constexpr int kHigh[] = {33, 34, 35, 32, 36, 37, 38, 32};
    if (program >= 0 && program <= 7)
        return kLow[program];
    if (program >= 17 && program <= 24)
        return kHigh[program - 17];
    return -1;
}

int BankProgramMap::resolve(int msb, int lsb, int program, const char* voiceName) const
{
    // Tested before the remainder, which would stay negative for a negative program.
    if (program < 0)
        return 0;
    const int p = program % kPrograms;
    if (msb != kMegaVoiceBank)
        return p;
    if (const int gm = megaVoiceTableLookup(lsb, p); gm >= 0)
        return gm;
    if (const int gm = megaVoiceFallback(p); gm >= 0)
        return gm;
    // The fallback covers 0 to 7 and 17 to 24, so the name decides just for the other programs.
    if (const int family = voiceNameToGmFamilyBase(voiceName); family >= 0)
        return family;
    return p;
}

int BankProgramMap::correctFlagForBassRole(int program, const char* voiceName)
{
    if (program > 127 || isBassLike(program))
        return program;
    const int family = voiceNameToGmFamilyBase(voiceName);
    // A 33 does not decide here, as bassFamily() returns it when the name tells no kind: program
    // 56 named "Bass" goes on to the ranges and gives 32.
    if (family == 32 || (family >= 34 && family <= 39))
        return family;
    if (program >= 16 && program <= 39)
        return kPlainBass;
    if (program >= 40 && program <= 79)
        return 32;
    if (program >= 80 && program <= 103)
        return 38;
    // Left are negative programs, 0 to 15 and 104 to 127.
    return kPlainBass;
}

int BankProgramMap::voiceNameToGmFamilyBase(const char* voiceName)
{
    if (voiceName == nullptr || voiceName[0] == '\0')
        return -1;
    const FoldedName n(voiceName);
    // Bass words come before the instrument tables, so "OrganBass" gives 33 and not 16.
    if (n.hasAny({"bass", "fngrbs", "pickbs", "bs", "acbs"}))
        return bassFamily(n);
    if (const int p = firstHit(n, kKeywordsBeforeBrass); p >= 0)
        return p;
    // "Synth Brass" gets its 62 here, as its space keeps the earlier "synbr" from hitting.
    if (n.hasAny({"brass", "bras"}))
        return n.has("syn") ? 62 : 61;
    return firstHit(n, kKeywordsAfterBrass);
}
} // namespace Corvi
