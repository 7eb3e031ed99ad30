/*
 * Drives a RemoteDispatcher through its window methods, its learned-control entry and its song
 * playback entry, then reads the effect from the sequencer, chord tracker, play state and a
 * recording engine. Commands from the window wait until takeWaitingCommands, while learned ones
 * act during the call. Commands the band takes are passed to onTaken, except those a song plays
 * back. No audio block runs here, so request flags stay up until a test clears them, and the
 * sequencer's state is set by hand. On the engine, take() returns the logged calls and empties the
 * log, while notes() picks calls by name and keeps it.
 */
#include "tests/core/PerformanceFixture.h"

#include "base/StyleLevels.h"
#include "core/play/AudioThread.h"
#include "core/settings/MasterSettings.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using Corvi::RemoteId;
using Corvi::RemoteMap;
using Corvi::test::EngineCall;

namespace
{
using Command = Corvi::RemoteDispatcher::Command;

// Adds a log of taken commands and an optional style to the shared fixture. No style is set at
// first, so a test that needs the band to obey calls loadStyle() before it sends commands.
struct RemoteTest : Corvi::test::PerformanceFixture
{
    RemoteTest()
    {
        remote.onTaken = [this](const Command& c) { taken.push_back({c.command, c.value}); };
    }
    Corvi::StyleData loaded;
    // A default StyleData is enough, as these tests only need the pointer to be set. The object is
    // a member, so the pointer stays valid for the whole test.
    void loadStyle() { style = &loaded; }
    // A learned note or controller, which the block callback routes.
    void learned(RemoteId id, int value)
    {
        // Marks this thread as being inside a block for the length of the call. A play/stop sent
        // this way takes effect without takeWaitingCommands.
        const Corvi::AudioThread::BlockScope inBlock;
        remote.performRemote(id, value);
    }
    // Pairs of command and value, in the order the band took them.
    std::vector<std::pair<int, int>> taken;
};

TEST_F(RemoteTest, SectionCommandsNeedAStyleButAreAlwaysRecorded)
{
    // With no style the sequencer does not move, yet the command is still handed on, which is why
    // {5, 127} heads the list at the end.
    remote.performVariation(5);
    remote.takeWaitingCommands();
    EXPECT_EQ(sequencer.getCurrentVariation(), 0) << "no style, no command";

    loadStyle();
    remote.performVariation(3);
    remote.performVariation(9);
    EXPECT_EQ(sequencer.getCurrentVariation(), 0) << "the window's presses wait for the band's next span";
    remote.takeWaitingCommands();
    // Choosing sections on a stopped band does not start it.
    EXPECT_FALSE(sequencer.startRequested.load());
    EXPECT_EQ(sequencer.getCurrentVariation(), 1) << "stopped: the variation is taken at once";
    EXPECT_TRUE(sequencer.fillRequested.load()) << "both presses, in order";
    const std::vector<std::pair<int, int>> recorded{{5, 127}, {3, 127}, {9, 127}};
    EXPECT_EQ(taken, recorded);
}

TEST_F(RemoteTest, PlayStopInPushModeActsWhileHeldAndInToggleModePerPress)
{
    loadStyle();
    RemoteMap::get().assign(RemoteId::playStop, RemoteMap::note, 40, RemoteMap::push);
    learned(RemoteId::playStop, 127);
    // exchange reads the flag and clears it, so a later check sees only what came after.
    EXPECT_TRUE(sequencer.startRequested.exchange(false));
    // Nothing here turns the start request into playing. The state is set by hand so that the
    // release finds a running band and its toggle means stop.
    sequencer.state = Corvi::StyleSequencer::kPlaying;
    learned(RemoteId::playStop, 0);
    EXPECT_TRUE(sequencer.stopRequested.exchange(false)) << "the release toggles back";

    RemoteMap::get().assign(RemoteId::playStop, RemoteMap::note, 40, RemoteMap::toggle);
    // The band still counts as playing, so if toggle mode acted on a release, stopRequested would
    // go up.
    learned(RemoteId::playStop, 0);
    EXPECT_FALSE(sequencer.stopRequested.load());
}

// What the band takes is handed to the recorder as it takes it: from the
// window at the next span, from a learned press at once; a song's own
// commands are not recorded again.
TEST_F(RemoteTest, EveryBandCommandIsHandedToTheRecorderWhenTheBandTakesItButNotItsPlayback)
{
    loadStyle();
    struct Case
    {
        const char* what;
        bool playing;
        std::function<void()> act;
        // What onTaken should receive. A toggle is recorded as the state it leads to, not as a
        // toggle: {16, 127} from a stopped band, {16, 0} from a playing one.
        std::vector<std::pair<int, int>> recorded;
        bool restarts = false;
    };
    // The order of the sync rows matters, because the armed flag carries over: SYNC arms it, the
    // toggle then records 0, the learned press records 127, and the song's sync finally disarms
    // it.
    const Case cases[] = {
        {"START", false, [&] { remote.setBandRunning(true); }, {{16, 127}}},
        {"STOP", true, [&] { remote.setBandRunning(false); }, {{16, 0}}},
        {"a toggle", false, [&] { remote.togglePlayStop(); }, {{16, 127}}},
        {"a learned press", true, [&] { learned(RemoteId::playStop, 127); }, {{16, 0}}},
        {"SYNC", false, [&] { remote.setSyncStart(true); }, {{18, 127}}},
        {"a sync toggle", false, [&] { remote.toggleSyncPlay(); }, {{18, 0}}},
        {"a learned sync press", false, [&] { learned(RemoteId::syncPlay, 127); }, {{18, 127}}},
        {"RESTART", true, [&] { remote.restartStyle(); }, {{17, 127}}, true},
        {"a learned restart", true, [&] { learned(RemoteId::restart, 127); }, {{17, 127}}, true},
        {"START, then a section",
         false,
         [&] { remote.setBandRunning(true), remote.performVariation(1); },
         {{16, 127}, {1, 127}}},
        {"a song's start", false, [&] { remote.performRecorded(16, 127); }, {}},
        {"a song's sync", false, [&] { remote.performRecorded(18, 0); }, {}},
        {"a song's restart", true, [&] { remote.performRecorded(17, 127); }, {}, true},
    };
    for (const auto& c : cases)
    {
        taken.clear();
        // Nothing consumes this flag here, so a restart row would otherwise leak into the row
        // after it. The start request, pending intro and sync flag are not reset, and the checks
        // after the loop read them.
        sequencer.restartRequested = false;
        sequencer.state = c.playing ? Corvi::StyleSequencer::kPlaying : Corvi::StyleSequencer::kStopped;
        c.act();
        // Window commands act only here; a learned press was already taken inside act().
        remote.takeWaitingCommands();
        EXPECT_EQ(taken, c.recorded) << c.what;
        EXPECT_EQ(sequencer.restartRequested.load(), c.restarts) << c.what;
    }
    EXPECT_FALSE(tracker.syncStartArmed.load()) << "the song's sync set it off";
    EXPECT_TRUE(sequencer.startRequested.load()) << "the song's start";
    EXPECT_EQ(sequencer.pendingIntro.load(), 1) << "the section after START";
}

TEST_F(RemoteTest, TheBandIsPutBackAsASongFoundIt)
{
    loadStyle();
    // Sets up a stopped band with values that differ from the ones it is moved to further down, so
    // each restored field can be told from one left alone.
    sequencer.selectVariation(2, false);
    sequencer.triggerIntro(1);
    tracker.syncStartArmed = true;
    tracker.chord = 0x0805; // F minor
    stylePlayer.elementMute = 0x0003;
    // The full mark is kept unchanged for placeBand at the end. legacy() gives a smaller form,
    // which is edited below and handed to putBand.
    const auto mark = remote.bandMark(sequencer.standing());
    auto kept = mark.legacy();
    EXPECT_TRUE(kept.known);
    EXPECT_EQ(kept.section, 10) << "the intro a start would enter";
    EXPECT_EQ(kept.variation, 2);
    EXPECT_FALSE(kept.running);
    EXPECT_TRUE(kept.syncStart);
    EXPECT_EQ(kept.chord, 0x0805);
    EXPECT_EQ(mark.elementMute, 0x0003);

    // The band played on elsewhere.
    sequencer.state = Corvi::StyleSequencer::kPlaying;
    sequencer.section = 5;
    sequencer.variation = 1;
    // Drops the waiting intro; otherwise section 10 could still be there without putBand having
    // restored it.
    sequencer.clearPendingSections();
    tracker.syncStartArmed = false;
    tracker.chord = 0;
    remote.putBand(kept);
    EXPECT_FALSE(sequencer.isPlaying()) << "stopped at once";
    EXPECT_FALSE(sequencer.startRequested.load());
    EXPECT_EQ(sequencer.getCurrentVariation(), 2);
    EXPECT_EQ(sequencer.sectionAtStart(), 10);
    EXPECT_TRUE(tracker.syncStartArmed.load());
    EXPECT_EQ(tracker.chord.load(), 0x0805);
    EXPECT_TRUE(taken.empty()) << "not recorded again";

    // The same mark, now of a running band. putBand raises a start request, and the start enters
    // the marked section 4 instead of an intro.
    kept.running = true;
    kept.section = 4; // in fill AA
    kept.variation = 0;
    remote.putBand(kept);
    EXPECT_TRUE(sequencer.startRequested.load());
    EXPECT_EQ(sequencer.sectionAtStart(), 4);

    // A mark puts back the sequencer as it stood, the chord and the mutes.
    stylePlayer.elementMute = 0;
    // putBand has already restored the chord, so it is cleared again to show that placeBand sets
    // it too.
    tracker.chord = 0;
    remote.placeBand(mark, 0.0);
    EXPECT_EQ(sequencer.standing(), mark.band);
    // The running mark before this left a start request up; placing the mark of a stopped band
    // withdraws it.
    EXPECT_FALSE(sequencer.startRequested.load());
    EXPECT_EQ(tracker.chord.load(), 0x0805);
    EXPECT_TRUE(tracker.syncStartArmed.load());
    EXPECT_EQ(stylePlayer.elementMute.load(), 0x0003);
    EXPECT_TRUE(taken.empty()) << "not recorded again";
}

TEST_F(RemoteTest, PlayWithoutStyleRaisesTheNotice)
{
    // The press is not queued for later: the notice goes up during the call and no start is
    // requested.
    remote.togglePlayStop();
    EXPECT_TRUE(play.noStyleNotice.load());
    EXPECT_FALSE(sequencer.startRequested.load());
}

TEST_F(RemoteTest, ContinuousActionsScaleTheirValue)
{
    struct Case
    {
        int value;
        float bpm;
        int transpose;
    };
    // Tempo spans 30 to 300 BPM over 0 to 127, so 64 gives 30 + 270 * 64 / 127, about 166.06.
    // Transpose spans -11 to 11, and 64 lands on 0.
    for (const Case c : {Case{0, 30.0f, -11}, Case{127, 300.0f, 11}, Case{64, 30.0f + 270.0f * 64.0f / 127.0f, 0}})
    {
        play.styleBpm = 100.0f;
        remote.performRemote(RemoteId::tempo, c.value);
        remote.performRemote(RemoteId::transpose, c.value);
        EXPECT_NEAR(play.manualBPM.load(), c.bpm, 0.01f) << c.value;
        // The delta is the distance from the style's own 100 BPM: -70 at value 0 and +200 at 127.
        EXPECT_NEAR(play.userBpmDelta.load(), c.bpm - 100.0f, 0.01f);
        EXPECT_EQ(play.globalTranspose.load(), c.transpose);
    }
    EXPECT_EQ(engine.notes("transpose").back().note, 0);

    remote.performRemote(RemoteId::soloCh3, 127);
    remote.performRemote(RemoteId::styleCh8, 0);
    // Solo channels follow the 16 style channels, so soloCh3 is channel 18 and styleCh8 is channel
    // 7, both counted from 0.
    EXPECT_EQ(engine.notes("fader"), (std::vector<EngineCall>{{"fader", 18, 0, 0, 1.0f}, {"fader", 7, 0, 0, 0.0f}}));
}

TEST_F(RemoteTest, MasterBoostStepsMultiplyTheFader)
{
    remote.performRemote(RemoteId::masterVol, 127);
    remote.performRemote(RemoteId::masterBoost, 64);
    EXPECT_EQ(play.masterBoostDb.load(), 6.0f);
    // The boost is in decibels and multiplies the fader, which is fully up: 10^(6/20) is about
    // 1.995.
    EXPECT_NEAR(engine.notes("master").back().value, std::pow(10.0f, 6.0f / 20.0f), 1e-5f);
    // A field written directly does not reach the engine until pushMasterGain. At -100 dB the gain
    // sent is exactly 0, not the 0.00001 the formula would give.
    play.masterBoostDb = -100.0f;
    remote.pushMasterGain();
    EXPECT_EQ(engine.notes("master").back().value, 0.0f);
}

TEST_F(RemoteTest, SoloSelectionClearsTheMaskWithoutSilencing)
{
    play.soloEnableMask = 0b0110;
    remote.performRemote(RemoteId::solo5, 100);
    // Ids count from 1 and slots from 0, so solo5 selects slot 4. Clearing the mask hands playing
    // back to the selected slot, and notes still held ring on.
    EXPECT_EQ(play.activeSoloSlot.load(), 4);
    EXPECT_EQ(play.soloEnableMask.load(), 0);
    EXPECT_TRUE(engine.notes("allOff").empty());
}

TEST_F(RemoteTest, SoloMaskChangesSilenceTheSlotsLeft)
{
    play.activeSoloSlot = 1;
    // A mask that is not 0 replaces the selected slot. Going from slot 1 alone to slots 0 and 2
    // drops slot 1, which is channel 16 + 1 = 17.
    remote.setSoloEnableMask(0b0101);
    EXPECT_EQ(engine.take(), (std::vector<EngineCall>{{"allOff", 17}})) << "the selected slot stops playing";
    // Only slot 0 leaves the set, so only channel 16 is silenced; setting the same mask again
    // silences nothing.
    remote.setSoloEnableMask(0b0100);
    EXPECT_EQ(engine.take(), (std::vector<EngineCall>{{"allOff", 16}}));
    remote.setSoloEnableMask(0b0100);
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(RemoteTest, TapTempo)
{
    remote.tapTempo(1000.0);
    remote.tapTempo(1500.0);
    // Two taps 500 ms apart: 60000 / 500 = 120 BPM.
    EXPECT_FLOAT_EQ(play.manualBPM.load(), 120.0f);

    remote.tapTempo(4000.0); // a pause starts again
    remote.tapTempo(4150.0); // too quick to count
    EXPECT_FLOAT_EQ(play.manualBPM.load(), 120.0f);
    // The tap at 4150 gave no tempo but is still where the next interval starts: 400 ms gives 150
    // BPM, whereas counting from 4000 would give about 109.
    remote.tapTempo(4150.0 + 400.0);
    EXPECT_FLOAT_EQ(play.manualBPM.load(), 150.0f) << "only the 400 ms interval counts";
}

TEST_F(RemoteTest, CrashGainAndNotes)
{
    struct Case
    {
        float pct;
        uint8_t mask;
        std::vector<int> notes;
        float gain;
    };
    // The full mask sends 49, 55, 52, 57 in that order, 0b1000 sends 57 alone and 0 sends nothing.
    // At 0 percent the notes still go out, with a gain of 0; 100 percent is +6 dB, about 1.995.
    for (const Case& c :
         {Case{0.0f, 0b1111, {49, 55, 52, 57}, 0.0f}, Case{100.0f, 0b1000, {57}, 1.9952623f}, Case{75.0f, 0, {}, 1.0f}})
    {
        play.crash.crashGainPct2 = c.pct;
        play.crash.crashNoteMask = c.mask;
        remote.triggerCrash();
        const auto calls = engine.take();
        // Stops the test on a wrong count, so the loop cannot index past the expected notes.
        ASSERT_EQ(calls.size(), c.notes.size());
        for (size_t i = 0; i < calls.size(); ++i)
        {
            EXPECT_EQ(calls[i].channel, 0);
            EXPECT_EQ(calls[i].note, c.notes[i]);
            EXPECT_EQ(calls[i].velocity, 110);
            EXPECT_NEAR(calls[i].value, c.gain, 1e-5f);
        }
    }
}

TEST_F(RemoteTest, StyleEnergyIsClampedAndBiasesTheStyleChannels)
{
    // 300 is held at 200, the top of the scale, which reaches each of the 16 style channels as a
    // bias of 1.0.
    remote.setStyleEnergy(300);
    EXPECT_EQ(play.styleEnergy200.load(), 200);
    const auto bias = engine.notes("bias");
    ASSERT_EQ(bias.size(), 16u);
    EXPECT_EQ(bias.front(), (EngineCall{"bias", 0, 0, 0, 1.0f}));
    EXPECT_EQ(bias.back(), (EngineCall{"bias", 15, 0, 0, 1.0f}));
}

TEST_F(RemoteTest, StyleBoostIsHeardAtOnce)
{
    remote.performRemote(RemoteId::styleBoost, 127);
    EXPECT_EQ(Corvi::StyleLevels::get().boost.load(), 100.0f);
    ASSERT_FALSE(engine.notes("boost").empty());
    // Full travel stores 100 and sends +24 dB, a gain of about 15.85.
    EXPECT_NEAR(engine.notes("boost").back().value, std::pow(10.0f, 24.0f / 20.0f), 1e-3f);
}

TEST_F(RemoteTest, ElementMuteSilencesItsChannelAndUnsettledIdsDoNothing)
{
    remote.performRemote(RemoteId::elem3, 127);
    // elem3 is bit 2 of the mask and channel 2 of the style; muting also cuts the notes sounding
    // there.
    EXPECT_EQ(stylePlayer.elementMute.load(), 0b100);
    EXPECT_EQ(engine.take(), (std::vector<EngineCall>{{"allOff", 2}}));
    for (RemoteId quiet : {RemoteId::onPress, RemoteId::crash, RemoteId::fingered, RemoteId::dawStart,
                           RemoteId::comments, RemoteId::oriental, RemoteId::zestor})
    {
        remote.performRemote(quiet, 127);
        remote.performRemote(quiet, 0);
    }
    // take() emptied the log above, so this covers only the presses and releases in the loop.
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(RemoteTest, EditorPreviewsClampTheirVelocity)
{
    // A MIDI note-on with velocity 0 means note-off, so the preview raises it to 1. Key 128 is
    // past the last MIDI key and leaves no call at all.
    remote.editorNoteOn(3, 60, 0);
    remote.editorNoteOn(3, 128, 90);
    remote.editorNoteOff(3, 60);
    remote.auditionDrumKey(9, 38);
    EXPECT_EQ(engine.take(), (std::vector<EngineCall>{
                                 {"previewOn", 3, 60, 1, 1.0f}, {"previewOff", 3, 60}, {"on", 9, 38, 110, 1.0f}}));
}
} // namespace
