/*
 * Checks how held keys become a chord, first with fixed key lists given to ChordRecognizer, then
 * with noteOn and noteOff calls to ChordZoneTracker. The order of calls matters in the tracker
 * tests, because the chord, the lowest key and the one-finger memory outlive the release of the
 * keys.
 */
#include "style/ChordZoneTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace Corvi
{
namespace
{
struct RecognitionCase
{
    std::vector<int> keys;
    int root;
    ChordQuality type;
};

TEST(ChordRecognizer, NamesChordsFromHeldKeys)
{
    // The root is a pitch class, key modulo 12: 57 gives 9 (A) and 55 gives 7 (G).
    const RecognitionCase cases[] = {
        {{60, 64, 67}, 0, 0},          // C E G
        {{64, 67, 72}, 0, 0},          // E lowest still C "Maj" (300 against E "1+8" at 128)
        {{60, 64, 67, 70}, 0, 19},     // C "7"
        {{60, 64, 70}, 0, 19},         // C "7" without its fifth
        {{60, 64, 71}, 0, 2},          // C "Maj7" through the no-fifth rule
        {{60, 67}, 0, 31},             // "1+5"
        {{60}, 0, 30},                 // "1+8"
        {{60, 63, 66, 69}, 0, 18},     // dim7: the lowest key breaks the tie
        {{57, 60, 64}, 9, 8},          // A minor
        {{55, 59, 62, 65}, 7, 19},     // G7
        {{53, 57, 60}, 5, 0},          // F
        {{-3, 200, 62, 66, 69}, 2, 0}, // out-of-range keys take no part
    };
    for (const auto& c : cases)
    {
        const Chord got = ChordRecognizer::recognize(c.keys);
        EXPECT_EQ(got.root, c.root) << c.keys.back();
        EXPECT_EQ(got.type, c.type) << kChordTypeNames[c.type];
    }
    // With both keys outside 0 to 127 nothing is left to name.
    EXPECT_EQ(ChordRecognizer::recognize(std::vector<int>{-1, 128}).type, kNoChordType);
}

TEST(ChordZoneTracker, PublishesOnNoteOnOnlyAndKeepsChordMemory)
{
    ChordZoneTracker t;
    EXPECT_EQ(t.currentChord(), (Chord{0, 0}));
    for (int k : {57, 60, 64})
        t.noteOn(k);
    EXPECT_EQ(t.currentChord(), (Chord{9, 8}));
    EXPECT_EQ(t.lowestHeld, 57);
    for (int k : {57, 60, 64})
        t.noteOff(k);
    EXPECT_EQ(t.heldCount, 0);
    EXPECT_EQ(t.currentChord(), (Chord{9, 8})) << "releasing keys leaves the chord in force";
    // Releases don't update lowestHeld; it changes with the next key or with clearZone.
    EXPECT_EQ(t.lowestHeld, 57);
    t.noteOn(53);
    EXPECT_EQ(t.currentChord(), (Chord{5, 30}));
    t.clearZone();
    EXPECT_EQ(t.lowestHeld, -1);
    EXPECT_EQ(t.currentChord(), (Chord{5, 30}));
}

TEST(ChordZoneTracker, IgnoresRepeatedAndSeventeenthKeys)
{
    ChordZoneTracker t;
    for (int k = 0; k < 16; ++k)
        t.noteOn(24 + k * 2);
    const Chord before = t.currentChord();
    // Keys 24 to 54 fill all 16 places. Key 23 would become the lowest if it were accepted, and
    // key 24 is already held, so neither may change the state.
    t.noteOn(23);
    t.noteOn(24);
    EXPECT_EQ(t.heldCount, 16);
    EXPECT_EQ(t.lowestHeld, 24);
    EXPECT_EQ(t.currentChord(), before);
}

TEST(ChordZoneTracker, OneFingerTogglesMinorOnTheSamePitchClass)
{
    ChordZoneTracker t;
    t.oneFinger = true;
    // Octaves don't matter: 48 and 60 are both C, so the second press turns major into minor and
    // the third turns it back. D starts again from major.
    const std::pair<int, Chord> steps[] = {{48, {0, 0}}, {60, {0, 8}}, {48, {0, 0}}, {50, {2, 0}}, {62, {2, 8}}};
    for (const auto& [key, expected] : steps)
    {
        t.noteOn(key);
        EXPECT_EQ(t.currentChord(), expected) << key;
        t.noteOff(key);
    }
    t.noteOn(50);
    t.resetForNewStyle();
    EXPECT_EQ(t.currentChord(), (Chord{0, 0}));
    EXPECT_EQ(t.heldCount, 1) << "the audio thread's keys are left alone until it calls in";
    t.beginBlock();
    EXPECT_EQ(t.heldCount, 0);
    EXPECT_EQ(t.lowestHeld, -1);
    // Key 50 had just set D major, so a surviving memory would make 62 toggle to D minor here.
    t.noteOn(62);
    EXPECT_EQ(t.currentChord(), (Chord{2, 0})) << "a new style forgets the one-finger memory";
}

TEST(ChordZoneTracker, SyncStartIsOneShotAndSyncStopFollowsTheLastKey)
{
    ChordZoneTracker t;
    int starts = 0, stops = 0;
    t.onSyncStart = [&] { ++starts; };
    t.onSyncStop = [&] { ++stops; };
    t.syncStartArmed = true;
    t.noteOn(48);
    t.noteOn(52);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(t.syncStartArmed.load());
    t.noteOff(48);
    t.noteOff(52);
    t.noteOn(48);
    EXPECT_EQ(starts, 1) << "not re-armed";
    EXPECT_EQ(stops, 0);

    t.syncStartStop = true;
    t.noteOff(48);
    // With syncStartStop set, the last release stops playback and the next key starts it, without
    // the test arming it again.
    EXPECT_EQ(stops, 1);
    t.noteOn(50);
    EXPECT_EQ(starts, 2);
    t.clearZone();
    // The first call drops key 50 and counts as the last release; the second finds no key held.
    t.clearZone();
    EXPECT_EQ(stops, 2) << "clearing an empty zone stops nothing";
}
} // namespace
} // namespace Corvi
