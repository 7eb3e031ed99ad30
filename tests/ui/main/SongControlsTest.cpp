/*
 * Drives song recording through the main window and checks the recorder, the REC lamp, the
 * captured setup and the saved file. Each test builds its own Window on a temporary root. A
 * triggered click is delivered by the message loop, so messages are pumped before its effect is
 * read. Events reach the recorder straight from record() or, in the last test, through
 * processBlock, and saved songs are checked by loading them again.
 */
#include "tests/support/MessagePump.h"
#include "tests/support/TempRoot.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

namespace
{
struct Window
{
    Window()
    {
        root.makeProcessRoot();
        // The processor member was built before this body ran, so its folder is set here, ahead of
        // the window that is built on it.
        processor.folderManager.rootFolder = root.folder();
        main = std::make_unique<MainComponent>(processor);
    }

    // What the block callback does when the first event arrives while armed, and after.
    void record(std::initializer_list<VeskSongRecorder::Event> events)
    {
        // Pushes straight into the recorder without rendering audio, so the beats are exactly
        // those the test gives.
        for (const auto& e : events)
            processor.songRecorder.push(e.beat, e.status, e.data1, e.data2);
    }

    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> main;
};
} // namespace

TEST(SongRecording, RecArmsDisarmsAndArmsAgainWithTheLampFollowing)
{
    Window w;
    auto& m = *w.main;
    auto& recorder = w.processor.songRecorder;
    // Set by hand, with no song loaded, so that arming has a playing state to stop.
    w.processor.songPlayer.state = VeskSongPlayer::playing;

    m.recordButton.triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(recorder.state.load(), VeskSongRecorder::armed);
    EXPECT_EQ(w.processor.songPlayer.state.load(), VeskSongPlayer::stopped) << "arming stops the song";
    EXPECT_TRUE(w.processor.songPlayer.stopRequested.load());
    EXPECT_EQ(m.recordLed.state, VeskSongRecorder::armed);
    EXPECT_TRUE(m.recordLed.lit);
    EXPECT_FALSE(m.recordLed.isTimerRunning()) << "steady while armed";

    m.recordButton.triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(recorder.state.load(), VeskSongRecorder::idle);
    EXPECT_EQ(m.recordLed.state, VeskSongRecorder::idle);
    EXPECT_FALSE(m.songControls.songSaveChooser.isOpen()) << "no dialog after arming only";

    m.recordButton.triggerClick();
    Corvi::test::pumpMessages(20);
    EXPECT_EQ(recorder.state.load(), VeskSongRecorder::armed);

    // The audio thread starts the recording; the state mirror shows it.
    w.record({{10.0, 0x90, 60, 100}});
    // Called directly so that the window looks at the recorder now, without waiting for its timer.
    m.timerCallback();
    EXPECT_EQ(m.songControls.shownRecordState, VeskSongRecorder::recording);
    EXPECT_TRUE(m.recordLed.lit);
    EXPECT_EQ(m.recordLed.getTimerInterval(), SongRecordLED::kBlinkMs);
    m.recordLed.timerCallback();
    EXPECT_FALSE(m.recordLed.lit) << "dark 450 ms after it lit";
    Corvi::test::pumpMessages(120);
    EXPECT_EQ(recorder.events.size(), 1u) << "drained by the processor";
}

TEST(SongRecording, TheSetupIsTakenFromTheWindowAndTheProcessor)
{
    Window w;
    auto& m = *w.main;
    w.processor.chordTracker.splitPoint = 64;
    w.processor.globalTranspose = -3;
    w.processor.ccNumbers[2] = 21;
    // The setup keeps destinations by source section: entry 0 is IntroA's and holds MainC as an
    // integer.
    m.jumpsTab.setDestination(Corvi::StyleSection::IntroA, Corvi::StyleSection::MainC);
    const auto setup = m.captureSongSetup();
    EXPECT_EQ(setup.tempo, 120.0) << "no style loaded";
    EXPECT_EQ(setup.splitPoint, 64);
    EXPECT_EQ(setup.transpose, -3);
    EXPECT_EQ(setup.ccNumber[2], 21);
    EXPECT_EQ(setup.jumpsDest[0], m.jumpsTab.getConfig().dest[0]);
    EXPECT_EQ(setup.jumpsDest[0], (int) Corvi::StyleSection::MainC);
    EXPECT_EQ(setup.timeSigNum, 4);
}

TEST(SongRecording, TheSavedSongTakesItsExtensionAndAFailedWriteIsShownOnRec)
{
    Window w;
    auto& m = *w.main;
    m.recordButton.triggerClick();
    Corvi::test::pumpMessages(20);
    w.record({{0.0, 0x90, 60, 100}, {1.0, 0x80, 60, 0}});
    w.processor.songRecorder.stop();
    const juce::File songs = w.root.file("songs");
    ASSERT_TRUE(songs.createDirectory());

    int asked = 0;
    bool answer = false;
    // Stands in for the question to the user: it replies at once with `answer` and counts how
    // often it was asked.
    m.songControls.confirmReplace = [&](const juce::File&, std::function<void(bool)> reply)
    {
        ++asked;
        reply(answer);
    };
    // A bare name gains .vsksong and "Other.mid" has its ending replaced. Neither target exists
    // yet, so no question is asked.
    m.songControls.saveChosenSong(songs.getChildFile("Take"));
    m.songControls.saveChosenSong(songs.getChildFile("Other.mid"));
    VeskSongRecorder::Setup setup;
    std::vector<VeskSongRecorder::Event> events;
    ASSERT_TRUE(VeskSongRecorder::loadFromFile(songs.getChildFile("Take.vsksong"), setup, events));
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(songs.getChildFile("Other.vsksong").existsAsFile());
    EXPECT_EQ(asked, 0);

    // The marker text would be lost if the declined save wrote anyway. Declining is not a failure,
    // so REC shows no notice.
    ASSERT_TRUE(songs.getChildFile("Take.vsksong").replaceWithText("kept"));
    m.songControls.saveChosenSong(songs.getChildFile("Take"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(songs.getChildFile("Take.vsksong").loadFileAsString(), "kept") << "declined";
    EXPECT_TRUE(m.recordButton.notice.isEmpty());

    // A plain file used as the parent folder makes the write fail.
    const juce::File blocked = songs.getChildFile("file");
    ASSERT_TRUE(blocked.replaceWithText("not a folder"));
    m.songControls.saveChosenSong(blocked.getChildFile("Take"));
    EXPECT_EQ(m.recordButton.notice, "SAVE\nFAILED");
    Corvi::test::pumpMessages(1900);
    EXPECT_TRUE(m.recordButton.notice.isEmpty()) << "cleared as FAST SAVE clears its caption";
}

TEST(SongRecording, AnEmptyRecordingOffersNoSave)
{
    Window w;
    auto& m = *w.main;
    m.recordButton.triggerClick();
    Corvi::test::pumpMessages(20);
    // The recorder is armed but has no events, so the prompt must not open the chooser.
    m.promptSaveSong();
    EXPECT_FALSE(m.songControls.songSaveChooser.isOpen());
}

TEST(SongRecording, ARecordingGoesOnWithTheWindowClosedAndKeepsEveryEvent)
{
    constexpr double kRate = 48000.0;
    // 60000 events at 24 a block take 2500 blocks, about 26.7 seconds of audio. Ninety blocks last
    // 0.96 seconds, which keeps the pumping within the second.
    constexpr int kBlock = 512, kPerBlock = 24, kEvents = 60000;
    // The message thread runs at least once a second of audio, as in a host.
    constexpr int kBlocksBetweenLooks = 90;
    Window w;
    w.processor.prepareToPlay(kRate, kBlock);
    w.main->recordButton.triggerClick();
    Corvi::test::pumpMessages(20);
    // Only the window goes; the processor stays armed and takes the events that follow.
    w.main.reset();

    juce::AudioBuffer<float> out(2, kBlock);
    for (int block = 0, sent = 0; sent < kEvents; ++block)
    {
        juce::MidiBuffer midi;
        // Events lie 21 samples apart, the last at 23 * 21 = 483, inside the 512-sample block.
        for (int k = 0; k < kPerBlock && sent < kEvents; ++k, ++sent)
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, sent % 128), k * (kBlock / kPerBlock));
        w.processor.processBlock(out, midi);
        if (block % kBlocksBetweenLooks == kBlocksBetweenLooks - 1)
            Corvi::test::pumpMessages(60);
    }

    w.main = std::make_unique<MainComponent>(w.processor);
    w.main->timerCallback();
    EXPECT_EQ(w.main->recordLed.state, VeskSongRecorder::recording) << "still recording when the window opens again";
    auto& recorder = w.processor.songRecorder;
    recorder.stop();
    EXPECT_EQ(recorder.overflow.load(), 0);
    const juce::File song = w.root.file("songs/Long.vsksong");
    ASSERT_TRUE(song.getParentDirectory().createDirectory());
    w.main->songControls.saveChosenSong(song);
    VeskSongRecorder::Setup setup;
    std::vector<VeskSongRecorder::Event> events;
    ASSERT_TRUE(VeskSongRecorder::loadFromFile(song, setup, events));
    ASSERT_EQ(events.size(), static_cast<size_t>(kEvents));
    // The last value sent is 59999 % 128 = 95; with the count, it shows that the end of the take
    // was kept.
    EXPECT_EQ(events.back().data2, (kEvents - 1) % 128);
}
