/*
 * Checks a song window against a real processor, from loading a recorded song to hearing whether
 * it sounds. The window writes its requests into the processor's song player, and a timer
 * callback, called by hand here, copies the player's state back to the labels and slider. Tests
 * that render audio let the player act on those requests; the others never process a block, so the
 * raw flags can be inspected. Songs are made with the real recorder and saved under a temporary
 * root that also holds the sine sounds.
 */
#include "ui/sets/SongWindow.h"

#include "tests/support/Measure.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SineRoot.h"
#include "tests/support/WidgetProbe.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 441; // 0.02 beats at 120 BPM
// The wide gap between the two limits leaves no doubt whether a level counts as sound or silence.
constexpr double kAudible = -40.0;
constexpr double kSilent = -80.0;

// A processor over a root with one looped sine on every solo channel, and a
// song window on it.
struct SongWindow : ::testing::Test
{
    // The sine root is a member, so it exists before this body creates the processor. The content
    // refers to the processor, so it is created after it and, being declared later, destroyed
    // before it.
    SongWindow()
    {
        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kBlock);
        content = std::make_unique<SongWindowContent>(*processor);
    }

    // A song of notes (beat, key, length in beats) on MIDI channel 1, saved as
    // `name`, with tempo 95; it starts with a silent event at beat 0.
    juce::File writeSong(const juce::String& name, std::initializer_list<std::tuple<double, int, double>> notes)
    {
        VeskSongRecorder recorder;
        VeskSongRecorder::Setup setup;
        setup.tempo = 95.0;
        recorder.arm(setup);
        // The recorder counts beats from its first event.
        std::vector<VeskSongRecorder::Event> events{{0.0, 0x80, 0, 0}};
        for (const auto& [beat, key, length] : notes)
        {
            events.push_back({beat, 0x90, (uint8_t) key, 100});
            events.push_back({beat + length, 0x80, (uint8_t) key, 0});
        }
        // The stable sort keeps events on the same beat in the order they were added, so a note
        // ending where the next one on its key begins is released before the new start.
        std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.beat < b.beat; });
        for (const auto& e : events)
            recorder.push(e.beat, e.status, e.data1, e.data2);
        recorder.stop();
        const auto file = sine.root.file("songs/" + name + ".vsksong");
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return the file.
        EXPECT_TRUE(recorder.saveToFile(file));
        return file;
    }

    // The level of the last of `blocks` rendered blocks, in dB.
    double render(int blocks)
    {
        // Rendering advances the song by 0.02 beats a block at 120 BPM, so 100 blocks cover 2
        // beats. Only the last level is returned, which gives earlier notes time to fade.
        double last = -200.0;
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> out(2, kBlock);
            processor->processBlock(out, midi);
            last = Corvi::test::toDb(Corvi::test::rmsLevel(out.getReadPointer(0), kBlock));
        }
        return last;
    }

    Corvi::test::SineRoot sine{kRate};
    std::unique_ptr<CorvinthalProcessor> processor;
    std::unique_ptr<SongWindowContent> content;
};
} // namespace

TEST(SongWindowText, PositionsReadAsBarAndBeatInFours)
{
    struct Case
    {
        double beats;
        const char* text;
    };
    // 9.5 beats are two full bars and one whole beat, hence "3.2". Part beats are dropped, so 3.99
    // still reads "1.4", and a negative position reads as the start.
    for (const Case c : {Case{0.0, "1.1"}, Case{9.5, "3.2"}, Case{3.99, "1.4"}, Case{4.0, "2.1"}, Case{-1.0, "1.1"}})
        EXPECT_EQ(SongWindowContent::positionText(c.beats), c.text) << c.beats;
}

TEST_F(SongWindow, LoadingShowsTheSongWithoutChangingTheTempoAndAFailureKeepsThePreviousSong)
{
    EXPECT_EQ(content->songNameLabel.getText(), "no song loaded");
    EXPECT_FALSE(content->playButton.isEnabled());
    content->timerCallback();
    EXPECT_EQ(content->timeLabel.getText(), "--");

    const float tempoBefore = processor->manualBPM.load();
    content->loadChosen(writeSong("Evening", {{0.0, 72, 1.0}, {8.0, 74, 1.5}}));
    EXPECT_EQ(content->songNameLabel.getText(), "Evening");
    EXPECT_EQ(content->tempoSlider.getValue(), 95.0);
    EXPECT_EQ(processor->manualBPM.load(), tempoBefore);
    EXPECT_TRUE(content->playButton.isEnabled());
    content->timerCallback();
    // The length is the end of the last note: beat 8 plus 1.5 is 9.5, shown as "3.2".
    EXPECT_EQ(content->timeLabel.getText(), "1.1  /  3.2");

    const auto notASong = sine.root.file("songs/notes.vsksong");
    ASSERT_TRUE(notASong.replaceWithText("<NotASong/>"));
    content->loadChosen(notASong);
    EXPECT_EQ(content->songNameLabel.getText(), "could not load that song");
    // The label reports the failure, but the player still holds the first song with its 9.5 beats.
    EXPECT_EQ(processor->songPlayer.lengthBeats.load(), 9.5);
    content->loadChosen(sine.root.file("songs/missing.vsksong"));
    EXPECT_EQ(content->songNameLabel.getText(), "could not load that song") << "not a file: nothing changes";
}

TEST_F(SongWindow, TransportMutesAndTempoWriteThePlayer)
{
    auto& player = processor->songPlayer;
    content->loadChosen(writeSong("Take", {{0.0, 72, 1.0}, {31.0, 74, 1.0}}));
    player.paused = true;
    content->play();
    EXPECT_FALSE(player.paused.load()) << "PLAY while paused starts again";
    EXPECT_EQ(player.state.load(), VeskSongPlayer::playing);
    EXPECT_TRUE(player.seekRequested.load());
    EXPECT_EQ(player.seekBeat.load(), 0.0);
    EXPECT_TRUE(content->playButton.getToggleState());

    // Cleared by hand because no audio block runs here to consume the request; the next check must
    // see only what pause sets.
    player.stopRequested = false;
    content->pause();
    EXPECT_TRUE(player.paused.load());
    // The exchange resets the flag as it reads it, so the second pause can show that resuming asks
    // for no silence.
    EXPECT_TRUE(player.stopRequested.exchange(false)) << "pausing silences";
    content->pause();
    EXPECT_FALSE(player.paused.load());
    EXPECT_FALSE(player.stopRequested.load());

    content->dragging = true;
    // The song ends at beat 32, so position 8 would put the slider at 0.25 if the drag did not
    // hold it.
    player.shownPosition = 8.0;
    content->positionSlider.setValue(0.5, juce::dontSendNotification);
    content->timerCallback();
    EXPECT_EQ(content->positionSlider.getValue(), 0.5) << "a drag is not moved by the timer";
    player.seekRequested = false;
    content->positionSlider.onDragEnd();
    EXPECT_FALSE(content->dragging);
    EXPECT_TRUE(player.seekRequested.load());
    // Releasing at 0.5 seeks to 0.5 x 32 = 16. The timer then shows 0.25 again, since no block has
    // run and the player still reports beat 8.
    EXPECT_EQ(player.seekBeat.load(), 16.0);
    content->timerCallback();
    EXPECT_EQ(content->positionSlider.getValue(), 0.25);

    content->stop();
    EXPECT_EQ(player.state.load(), VeskSongPlayer::stopped);
    EXPECT_TRUE(player.stopRequested.load());

    processor->styleBpm = 100.0f;
    content->tempoSlider.setValue(240.0, juce::sendNotificationSync);
    EXPECT_EQ(processor->manualBPM.load(), 240.0f);
    // The player's change is also kept relative to the style's tempo: 240 - 100 = 140.
    EXPECT_EQ(processor->userBpmDelta.load(), 140.0f);

    content->muteButtons[8].triggerClick();
    content->muteButtons[0].triggerClick();
    Corvi::test::pumpMessages(10);
    // Each button flips the bit of its own index: 8 and 0 give 256 + 1 = 257, and a second click
    // on 0 leaves 256.
    EXPECT_EQ(player.muteMask.load(), (1 << 8) | 1);
    content->muteButtons[0].triggerClick();
    Corvi::test::pumpMessages(10);
    EXPECT_EQ(player.muteMask.load(), 1 << 8);
    EXPECT_EQ(content->muteButtons[8].getButtonText(), "SOLO 1");
    EXPECT_EQ(content->muteButtons[7].getButtonText(), "LEAD 2");

    // Opened again, the window shows the song in the player and its mutes.
    content = std::make_unique<SongWindowContent>(*processor);
    EXPECT_EQ(content->songNameLabel.getText(), "Take");
    EXPECT_TRUE(content->muteButtons[8].getToggleState());
    EXPECT_FALSE(content->muteButtons[0].getToggleState());
    // The song's own tempo returns although the slider had been moved to 240, so the new window
    // reads it from the song and not from the processor.
    EXPECT_EQ(content->tempoSlider.getValue(), 95.0);

    // At its smallest size every control keeps a row of its own.
    content->setSize(520 - 2, 360 - 24);
    EXPECT_LT(content->muteButtons[8].getBottom(), content->getHeight());
    EXPECT_LT(content->muteButtons[0].getBottom(), content->muteButtons[8].getY());
    EXPECT_LE(content->timeLabel.getRight(), content->getWidth());
    Corvi::test::savePng(Corvi::test::snapshot(*content), "song_window_smallest");
}

TEST_F(SongWindow, PlayOrLoadDuringPlaybackLeavesNoNoteHanging)
{
    // The note starts at beat 0.5 and would sound for 100 beats.
    content->loadChosen(writeSong("Held", {{0.5, 72, 100.0}}));
    content->play();
    EXPECT_GT(render(100), kAudible) << "2 beats in";
    content->play();
    // 20 blocks reach beat 0.4, so the song itself is still silent; any sound would be the old
    // note ringing on after the seek. 40 more reach beat 1.2, where it has started again.
    EXPECT_LT(render(20), kSilent) << "from the start again, before beat 0.5";
    EXPECT_GT(render(40), kAudible);

    content->loadChosen(writeSong("Late", {{50.0, 74, 1.0}}));
    EXPECT_LT(render(60), kSilent) << "the new song is loaded stopped";
    content->play();
    // 60 blocks reach only beat 1.2 of a song whose first note is at 50, so sound here would be
    // left over from the song before.
    EXPECT_LT(render(60), kSilent);

    content->loadChosen(writeSong("Held", {{0.5, 72, 100.0}}));
    content->play();
    EXPECT_GT(render(100), kAudible);
    content->stop();
    // Stopping must release a note whose own end, at beat 100.5, will never be played.
    EXPECT_LT(render(60), kSilent);
}

TEST_F(SongWindow, TheEventsALongRecordingLostAreShownUntilTheNextRecording)
{
    auto& recorder = processor->songRecorder;
    EXPECT_TRUE(content->lossLabel.getText().isEmpty());
    recorder.arm({});
    constexpr int kLost = 37;
    // Nothing empties the queue during this loop, so it fills up and exactly the 37 events beyond
    // its size are lost.
    for (size_t i = 0; i < VeskSongRecorder::kQueueSize + kLost; ++i)
        recorder.push(static_cast<double>(i) * 0.01, 0xB0, 1, 64);
    content->timerCallback();
    EXPECT_EQ(content->lossLabel.getText(), "last recording lost 37 events");
    // Checked apart because one lost event takes the singular.
    EXPECT_EQ(SongWindowContent::lossText(1), "last recording lost 1 event");

    content->loadChosen(writeSong("Evening", {{0.0, 72, 1.0}, {8.0, 74, 1.5}}));
    content->timerCallback();
    // With the loss text showing, the song's name still has to keep a third of the width.
    EXPECT_GE(content->songNameLabel.getWidth(), content->getWidth() / 3);
    EXPECT_LE(content->lossLabel.getRight(), content->getWidth());
    Corvi::test::savePng(Corvi::test::snapshot(*content), "song_window_loss");
    content->setSize(520 - 2, 360 - 24);
    Corvi::test::savePng(Corvi::test::snapshot(*content), "song_window_loss_smallest");

    recorder.arm({});
    content->timerCallback();
    EXPECT_TRUE(content->lossLabel.getText().isEmpty()) << "a new recording starts without losses";
}
