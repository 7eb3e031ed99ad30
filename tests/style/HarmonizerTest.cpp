/*
 * Checks which notes Harmonizer::compute adds to a melody key for a given chord, harmony type and
 * side. The cases compare both the notes and their order.
 */
#include "style/Harmonizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace Corvi
{
namespace
{
std::vector<int> notesOf(const HarmonyNotes& h)
{
    // Just the first `count` entries of the array belong to the result.
    return std::vector<int>(h.notes, h.notes + h.count);
}

TEST(Harmonizer, PlacesChordTonesAndIntervals)
{
    const Chord cMaj{0, 0}, aMin{9, 8};
    struct Case
    {
        int melody;
        Chord chord;
        Harmonizer::Type type;
        bool below;
        std::vector<int> expected;
    };
    // Notes outside 0 to 127 are left out, not folded back: 120 + 12 = 132 and 5 - 7 = -2 give
    // empty lists, and block above 124 keeps only G at 127.
    const Case cases[] = {
        {72, cMaj, Harmonizer::trio, true, {67, 64}},
        {72, cMaj, Harmonizer::duet, true, {67}},
        {60, aMin, Harmonizer::block, false, {64, 69, 72}},
        {64, cMaj, Harmonizer::duet, false, {67}}, // the melody itself is never a harmony note
        {60, cMaj, Harmonizer::fifth, false, {67}},
        {60, cMaj, Harmonizer::octave, true, {48}},
        {120, cMaj, Harmonizer::octave, false, {}},
        {5, cMaj, Harmonizer::fifth, true, {}},
        {0, cMaj, Harmonizer::duet, true, {}},
        {124, cMaj, Harmonizer::block, false, {127}},
        {60, Chord{0, kNoChordType}, Harmonizer::trio, false, {64, 67}},
        {128, cMaj, Harmonizer::duet, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notesOf(Harmonizer::compute(c.melody, c.chord, c.type, c.below)), c.expected)
            << c.melody << " type " << c.type;
}
} // namespace
} // namespace Corvi
