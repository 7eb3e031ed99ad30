/*
 * Sends notes, pedals and controllers through the keyboard router and compares the engine calls
 * that result. Notes are sorted by control range, chord zone, bass zone and right hand; right-hand
 * notes go to solo channels from 16 up, with harmony on channel 23. The router remembers where a
 * key sounds and what the pedal holds, so that releases and chokes reach the channels that played
 * it. The tests clear the recorded calls with take before the step they check, since calls pile up
 * until then.
 */
#include "tests/core/PerformanceFixture.h"

#include "style/Harmonizer.h"

using Corvi::RemoteId;
using Corvi::RemoteMap;
using Corvi::test::EngineCall;

namespace
{
struct RouterTest : Corvi::test::PerformanceFixture
{
    // Taking empties the whole record, so calls on channels below 16 are gone afterwards, not just
    // left out of the result.
    std::vector<EngineCall> soloCalls()
    {
        std::vector<EngineCall> out;
        for (const auto& c : engine.take())
            if (c.channel >= 16)
                out.push_back(c);
        return out;
    }
};

TEST_F(RouterTest, ControlNotesAreDroppedAndTheSplitDividesTheHands)
{
    // 35 lies under the chord zone and is dropped, 36 and 59 are its two ends, and 60 is the first
    // right-hand note.
    on(35);
    on(36);
    on(59);
    EXPECT_EQ(tracker.heldCount, 2) << "35 never reaches the chord zone";
    EXPECT_TRUE(engine.notes("on").empty());

    on(60, 90);
    EXPECT_EQ(engine.take(), (std::vector<EngineCall>{{"on", 16, 60, 90, 1.0f}}));

    // Piano mode gives the chord zone to the right hand as well, but the control notes below 36
    // remain silent.
    play.pianoMode = true;
    on(40);
    on(35);
    EXPECT_EQ(engine.take(), (std::vector<EngineCall>{{"on", 16, 40, 100, 1.0f}}));
}

TEST_F(RouterTest, RightHandFollowsTheSoloMaskElseTheSelectedSlot)
{
    // The last slot is not for the right hand, so a selected index of 7 is held to 6 and sounds on
    // channel 16 + 6 = 22.
    play.activeSoloSlot = 7;
    on(72);
    off(72);
    EXPECT_EQ(soloCalls(), (std::vector<EngineCall>{{"on", 22, 72, 100, 1.0f}, {"off", 22, 72}}));

    // Bits 0 and 2 give channels 16 and 18; bit 7 is ignored. Bend and program changes go to the
    // same channels as the notes, and a wheel value of 0 is the full bend down, -1.
    play.soloEnableMask = 0b1000'0101; // slot 8 never plays the right hand
    on(72);
    send(juce::MidiMessage::pitchWheel(1, 0));
    send(juce::MidiMessage::programChange(1, 5));
    off(72);
    EXPECT_EQ(soloCalls(), (std::vector<EngineCall>{{"on", 16, 72, 100, 1.0f},
                                                    {"on", 18, 72, 100, 1.0f},
                                                    {"bend", 16, 0, 0, -1.0f},
                                                    {"bend", 18, 0, 0, -1.0f},
                                                    {"program", 16, 5},
                                                    {"program", 18, 5},
                                                    {"off", 16, 72},
                                                    {"off", 18, 72}}));
}

TEST_F(RouterTest, BassZonePlaysItsSlotAndCountsTowardsTheChord)
{
    play.multiSplitOn = true;
    // 40 is in the bass zone and sounds; 50 is only a chord key and is silent. Both are held for
    // the chord, so the count is 2.
    on(40);
    on(50);
    EXPECT_EQ(engine.take(), (std::vector<EngineCall>{{"on", 22, 40, 100, 1.0f}}));
    EXPECT_EQ(tracker.heldCount, 2);
    off(40);
    EXPECT_EQ(engine.take(), (std::vector<EngineCall>{{"off", 22, 40}}));
    EXPECT_EQ(tracker.heldCount, 1);
}

TEST_F(RouterTest, LearnedNoteConsumesItsOnAndOff)
{
    RemoteMap::get().assign(RemoteId::solo3, RemoteMap::note, 64, RemoteMap::push);
    // Without the mapping 64 would sound in the right hand. The release must be swallowed too, or
    // it would reach the engine without its note-on.
    on(64);
    off(64);
    EXPECT_EQ(play.activeSoloSlot.load(), 2);
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(tracker.heldCount, 0);
}

TEST_F(RouterTest, AllNotesOffSilencesEvenWhenLearned)
{
    // Controller 123 is mapped to the tempo on purpose: its meaning as all notes off must win, and
    // the tempo must stay as it was.
    RemoteMap::get().assign(RemoteId::tempo, RemoteMap::controller, 123, RemoteMap::knob);
    on(48);
    cc(64, 127);
    on(70);
    // Leaves 70 held by the pedal alone, so the sustained record has something to clear.
    off(70);
    engine.take();
    const float tempoBefore = play.manualBPM.load();

    cc(123, 0);
    std::vector<EngineCall> expected;
    for (int ch = 16; ch < 24; ++ch)
        expected.push_back({"allOff", ch});
    EXPECT_EQ(soloCalls(), expected);
    EXPECT_EQ(play.manualBPM.load(), tempoBefore);
    EXPECT_EQ(tracker.heldCount, 0);
    EXPECT_FALSE(router.sustainDown);
    EXPECT_EQ(router.sustainedChannels[70], 0);
}

TEST_F(RouterTest, PedalHoldsAndResetControllersReleases)
{
    play.harmonyOn = true;
    // The harmony needs a chord to choose its notes from, so C major is set directly instead of
    // being played.
    tracker.chord = Corvi::packChord({0, Corvi::ChordTypes::kMaj});
    cc(64, 127);
    for (int note : {72, 76, 79})
    {
        on(note);
        off(note);
    }
    const auto held = engine.take();
    EXPECT_TRUE(std::none_of(held.begin(), held.end(), [](const EngineCall& c) { return c.kind == "off"; }));

    // Resetting the controllers lets go of the pedal, so the releases held back so far come now.
    cc(121, 0);
    const auto released = engine.take();
    for (int note : {72, 76, 79})
        EXPECT_NE(std::find(released.begin(), released.end(), EngineCall{"off", 16, note}), released.end()) << note;
    const auto harmonyOffs = std::count_if(released.begin(), released.end(),
                                           [](const EngineCall& c) { return c.kind == "off" && c.channel == 23; });
    EXPECT_GT(harmonyOffs, 0) << "the lead's sustained harmony is released too";

    cc(121, 0);
    EXPECT_TRUE(engine.calls.empty()) << "with the pedal up, 121 does nothing";
}

TEST_F(RouterTest, ReplayingASustainedNoteReleasesItFirst)
{
    // Any sufficiently high pedal value counts as down; it need not be 127.
    cc(64, 100);
    on(67);
    off(67);
    engine.take();
    on(67);
    // The held note is released before the new one starts, or two note-ons would share a single
    // release later.
    EXPECT_EQ(engine.take(), (std::vector<EngineCall>{{"off", 16, 67}, {"on", 16, 67, 100, 1.0f}}));
}

// A choke ends the note where it sounds, its harmony with it, also when the
// pedal holds it or is down: nothing of the key is left for the pedal.
TEST_F(RouterTest, AChokeStopsTheKeyEverywhereItSoundsPedalOrNot)
{
    play.soloEnableMask = 0b101;
    play.harmonyOn = true;
    play.harmonyType = Corvi::Harmonizer::octave;
    play.harmonyBelow = true;
    on(72);
    cc(64, 127);
    // 76 is higher than 72 and takes over the lead, so the harmony sounding now is 76 - 12 = 64.
    // That is why only the choke of 76 reaches channel 23.
    on(76);
    off(76);
    engine.take();

    router.choke(72);
    router.choke(76);
    EXPECT_EQ(engine.take(),
              (std::vector<EngineCall>{
                  {"choke", 16, 72}, {"choke", 18, 72}, {"choke", 16, 76}, {"choke", 18, 76}, {"choke", 23, 64}}));
    EXPECT_EQ(router.heldChannels[72], 0);
    EXPECT_EQ(router.sustainedChannels[76], 0);
    cc(64, 0);
    EXPECT_TRUE(engine.calls.empty()) << "the pedal's release finds nothing left";

    on(48);
    router.choke(48);
    EXPECT_EQ(tracker.heldCount, 0) << "a chord-zone key is let go";
    RemoteMap::get().assign(RemoteId::solo3, RemoteMap::note, 64, RemoteMap::push);
    router.choke(64);
    EXPECT_TRUE(engine.calls.empty()) << "a learned note's choke is its release";
}

// A key let go may still ring on the slots that played it, whatever the
// right hand plays now: its choke reaches every solo slot.
TEST_F(RouterTest, AChokeOfAKeyLetGoReachesEverySoloSlot)
{
    play.soloEnableMask = 0b1;
    on(72);
    off(72);
    // The mask changes after the release, so a choke that followed the present right hand would
    // miss channel 16, where the note was played.
    play.soloEnableMask = 0b100;
    engine.take();
    router.choke(72);
    std::vector<EngineCall> everySlot;
    for (int channel = 16; channel < 24; ++channel)
        everySlot.push_back({"choke", channel, 72});
    EXPECT_EQ(engine.take(), everySlot);
}

TEST_F(RouterTest, HarmonyFollowsTheHighestLeadAtItsLevel)
{
    play.harmonyOn = true;
    play.harmonyType = Corvi::Harmonizer::octave;
    play.harmonyBelow = true;
    on(72, 100);
    // An octave below 72 is 60, and velocity 100 at a level of 82 percent gives 82.
    EXPECT_EQ(engine.notes("on").back(), (EngineCall{"on", 23, 60, 82, 1.0f}));
    on(65);
    EXPECT_EQ(engine.notes("on").back().channel, 16) << "a lower note gets no harmony";
    engine.take();

    off(72);
    EXPECT_EQ(engine.notes("off").back(), (EngineCall{"off", 23, 60}));
    play.harmonyLevel = 50;
    // 62 lies below the former leads but leads now that 72 is up. Half of velocity 1 is raised to
    // 1, because a note-on with velocity 0 would mean a release.
    on(50 + 12, 1);
    EXPECT_EQ(engine.notes("on").back(), (EngineCall{"on", 23, 50, 1, 1.0f})) << "after the lead, any note leads";
}

TEST_F(RouterTest, MappedSplitControllerAndLearnSlot)
{
    play.ccNumbers[4] = 20;
    play.bassSplitPoint = 48;
    cc(20, 0);
    // The lowest controller value puts the split at 36, and the bass split, at 48 before, is
    // pushed down to 35 to stay below it.
    EXPECT_EQ(tracker.splitPoint.load(), 36);
    EXPECT_EQ(play.bassSplitPoint.load(), 35);
    EXPECT_TRUE(play.ccValueChanged.load());

    play.ccLearnSlot = 2;
    // The waiting learn slot takes the controller before it can act as a pedal, then closes itself
    // so that the next one is not learned as well.
    cc(64, 90);
    EXPECT_EQ(play.ccNumbers[2].load(), 64) << "a claimed 64 is learned, not a pedal";
    EXPECT_FALSE(router.sustainDown);
    EXPECT_TRUE(play.ccLearnDone.load());
    EXPECT_EQ(play.ccLearnSlot.load(), -1);
}

TEST_F(RouterTest, LastInputWordCarriesNumberValueKindAndSequence)
{
    on(61, 99);
    // The value fills the low 7 bits, the number the next 7, bit 14 marks a note, bit 15 a
    // controller, and the sequence starts at bit 16. Here 99 + 7808 + 16384 + 65536 gives 89827.
    EXPECT_EQ(play.lastInputWord.load(), 99 | (61 << 7) | (1 << 14) | (1 << 16));
    cc(7, 5);
    EXPECT_EQ(play.lastInputWord.load(), 5 | (7 << 7) | (1 << 15) | (2 << 16));
    off(61);
    EXPECT_EQ(play.inputSequence.load(), 2) << "note-offs are not counted";
}
} // namespace
