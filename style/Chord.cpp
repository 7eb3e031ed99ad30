/*
 * Finds the chord held on the keyboard by folding the keys into a 12-bit set of pitch classes and
 * scoring every root against every chord type; the highest score wins. The tables share one index,
 * the chord type, so a new or moved type must change in all of them together. The tone mask and
 * family lookups take no part in recognition and accept an out-of-range type.
 */
#include "style/Chord.h"

#include <bit>

namespace Corvi
{
namespace
{
// Bit i stands for the note i semitones above the root: {0, 4, 7} gives 1 + 16 + 128 = 145.
// Intervals must stay within 0 to 11 to match the 12-bit sets of rotateToRoot().
constexpr uint16_t mask(std::initializer_list<int> intervals)
{
    uint16_t m = 0;
    for (int i : intervals)
        m = static_cast<uint16_t>(m | (1u << i));
    return m;
}

constexpr int kFifth = 7;
// One point of specificity outweighs the lowest-key bonus and the largest deduction for extra
// notes together (30 + 11), so among full matches the type with more tones wins.
constexpr int kScorePerWeight = 100;
constexpr int kLowestKeyBonus = 30;
// Without its fifth a chord ranks just below an exact triad's 300. With the root lowest, 355 beats
// a triad's 330 but not a four-note match, which scores at least 392.
constexpr int kNoFifthScore = 295;
constexpr int kNoFifthScoreOnBass = 355;

// The copy 12 bits up makes the shift wrap round: C, E and G (bits 0, 4, 7) seen from root 4
// become 0, 3 and 8. The root must be 0 to 11.
uint16_t rotateToRoot(uint16_t pitchClasses, int root)
{
    const unsigned wide = static_cast<unsigned>(pitchClasses) | (static_cast<unsigned>(pitchClasses) << 12);
    return static_cast<uint16_t>((wide >> root) & 0xFFF);
}
} // namespace

const char* const kChordTypeNames[kChordQualityCount] = {
    "Maj",   "Maj6",  "Maj7",   "M7#11", "Madd9",  "M7(9)", "M6(9)", "aug", "m",    "m6",   "m7",   "m7b5",
    "m(9)",  "m7(9)", "m7(11)", "mM7",   "mM7(9)", "dim",   "dim7",  "7",   "7sus", "7b5",  "7(9)", "7(#11)",
    "7(13)", "7(b9)", "7(b13)", "7(#9)", "M7aug",  "7aug",  "1+8",   "1+5", "sus4", "1+2+5"};

namespace detail
{
const uint16_t kChordRequired[kChordQualityCount] = {mask({0, 4, 7}),
                                                     mask({0, 4, 7, 9}),
                                                     mask({0, 4, 7, 11}),
                                                     mask({0, 4, 6, 11}),
                                                     mask({0, 2, 4, 7}),
                                                     mask({0, 2, 4, 7, 11}),
                                                     mask({0, 2, 4, 7, 9}),
                                                     mask({0, 4, 8}),
                                                     mask({0, 3, 7}),
                                                     mask({0, 3, 7, 9}),
                                                     mask({0, 3, 7, 10}),
                                                     mask({0, 3, 6, 10}),
                                                     mask({0, 2, 3, 7}),
                                                     mask({0, 2, 3, 7, 10}),
                                                     mask({0, 3, 5, 7, 10}),
                                                     mask({0, 3, 7, 11}),
                                                     mask({0, 2, 3, 7, 11}),
                                                     mask({0, 3, 6}),
                                                     mask({0, 3, 6, 9}),
                                                     mask({0, 4, 7, 10}),
                                                     mask({0, 5, 7, 10}),
                                                     mask({0, 4, 6, 10}),
                                                     mask({0, 2, 4, 7, 10}),
                                                     mask({0, 4, 6, 7, 10}),
                                                     mask({0, 4, 7, 9, 10}),
                                                     mask({0, 1, 4, 7, 10}),
                                                     mask({0, 4, 7, 8, 10}),
                                                     mask({0, 3, 4, 7, 10}),
                                                     mask({0, 4, 8, 11}),
                                                     mask({0, 4, 8, 10}),
                                                     mask({0}),
                                                     mask({0, 7}),
                                                     mask({0, 5, 7}),
                                                     mask({0, 2, 7})};

// Equals the number of tones in the kChordRequired mask of the same type.
const uint8_t kChordSpecificity[kChordQualityCount] = {3, 4, 4, 4, 4, 5, 5, 3, 3, 4, 4, 4, 4, 5, 5, 4, 5,
                                                       3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 4, 4, 1, 2, 3, 3};

// True only for types whose mask has the fifth. Maj6 is false: without its fifth it holds 0, 4 and
// 9, the minor triad on 9, and 355 would beat that triad's 300.
const bool kChordAcceptsNoFifth[kChordQualityCount] = {
    false, false, true, false, false, true, false, false, false, false, true, false, false, true,  true,  true,  true,
    false, false, true, false, false, true, false, true,  true,  false, true, false, false, false, false, false, false};
} // namespace detail

// Differs from kChordRequired in one entry: M7#11 also lists the fifth, which recognition does not
// demand.
const uint16_t kChordTones[kChordQualityCount] = {
    detail::kChordRequired[0],  detail::kChordRequired[1],  detail::kChordRequired[2],  mask({0, 4, 6, 7, 11}),
    detail::kChordRequired[4],  detail::kChordRequired[5],  detail::kChordRequired[6],  detail::kChordRequired[7],
    detail::kChordRequired[8],  detail::kChordRequired[9],  detail::kChordRequired[10], detail::kChordRequired[11],
    detail::kChordRequired[12], detail::kChordRequired[13], detail::kChordRequired[14], detail::kChordRequired[15],
    detail::kChordRequired[16], detail::kChordRequired[17], detail::kChordRequired[18], detail::kChordRequired[19],
    detail::kChordRequired[20], detail::kChordRequired[21], detail::kChordRequired[22], detail::kChordRequired[23],
    detail::kChordRequired[24], detail::kChordRequired[25], detail::kChordRequired[26], detail::kChordRequired[27],
    detail::kChordRequired[28], detail::kChordRequired[29], detail::kChordRequired[30], detail::kChordRequired[31],
    detail::kChordRequired[32], detail::kChordRequired[33]};

uint16_t chordToneMask(ChordQuality type)
{
    return type < kChordQualityCount ? kChordTones[type] : detail::kChordRequired[ChordTypes::kMaj];
}

int oneFingerFamily(ChordQuality type)
{
    // Aug (6) and sus4 (7) each have a family of their own, and mM7 goes with m7 in 3. An
    // out-of-range type gets 0, the same as Maj.
    static constexpr uint8_t kFamilies[kChordQualityCount] = {0, 0, 2, 2, 0, 2, 0, 6, 1, 1, 3, 1, 1, 3, 3, 3, 3,
                                                              5, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 4, 0, 0, 7, 0};
    return type < kChordQualityCount ? kFamilies[type] : 0;
}

Chord ChordRecognizer::recognize(std::span<const int> keys)
{
    uint16_t held = 0;
    int lowest = -1;
    for (int key : keys)
    {
        // Skipping negative keys also keeps the shift count below from going negative.
        if (key < 0 || key > 127)
            continue;
        held = static_cast<uint16_t>(held | (1u << (key % 12)));
        if (lowest < 0 || key < lowest)
            lowest = key;
    }
    if (lowest < 0)
        return Chord{0, kNoChordType};

    const int bassClass = lowest % 12;
    // This start value is always replaced, since type 1+8 requires the root alone and so matches
    // any held note.
    Chord best{bassClass, ChordTypes::kMaj};
    int bestScore = -1;
    for (int root = 0; root < 12; ++root)
    {
        const uint16_t intervals = rotateToRoot(held, root);
        const bool onBass = root == bassClass;
        for (int type = 0; type < kChordQualityCount; ++type)
        {
            const uint16_t required = detail::kChordRequired[type];
            int score = -1;
            // Each held note outside the chord costs one point. C, E, G and A over C score 430 as
            // Maj6 and 400 as m7 on A; with A lowest the scores swap. The case without a fifth
            // wants exactly the remaining tones: C, E and B flat over C give 355 for type 7.
            if ((intervals & required) == required)
                score = kScorePerWeight * detail::kChordSpecificity[type] -
                        std::popcount<unsigned>(intervals & ~required) + (onBass ? kLowestKeyBonus : 0);
            else if (detail::kChordAcceptsNoFifth[type] && intervals == (required & ~(1u << kFifth)))
                score = onBass ? kNoFifthScoreOnBass : kNoFifthScore;
            // Strictly greater, so a tie keeps the lower root, then the earlier type: C, D, E, G,
            // A and B flat over C score 529 as M6(9), 7(9) and 7(13), and M6(9) stays.
            if (score > bestScore)
            {
                bestScore = score;
                best = Chord{root, static_cast<ChordQuality>(type)};
            }
        }
    }
    return best;
}
} // namespace Corvi
