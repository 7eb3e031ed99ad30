// Songs through the real window: recorded from played notes, saved through
// the save dialog, loaded in the song window and heard when played back.

#include "tests/support/Desktop.h"
#include "tests/support/Measure.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SineRoot.h"
#include "tests/support/WidgetProbe.h"
#include "ui/main/MainComponent.h"
#include "ui/sets/SongWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 441; // 0.02 beats at 120 BPM
// At 120 BPM a beat lasts 0.5 s, which is 22050 samples or 50 blocks of 441. The fixture sets no
// tempo, so positions counted in this unit rely on the processor running at 120 on its own.
constexpr int kBlocksPerBeat = 50;
constexpr double kSilent = -80.0;
using Corvi::test::SineRoot;

using Corvi::test::answerFileDialog;

// Blocks are rendered by hand on the test's own thread, so sound and messages take turns: a posted
// message waits while render works, and no block is rendered while messages are pumped.
struct OnScreenSongs : ::testing::Test
{
    OnScreenSongs()
    {
        // Before any window exists, so that the framework finds the display.
        hasDesktop = Corvi::test::ensureDesktop();
        sine = std::make_unique<SineRoot>(kRate);
        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kBlock);
        main = std::make_unique<MainComponent>(*processor);
        main->setSize(1600, 853);
    }

    ~OnScreenSongs() override
    {
        // The window goes first because it refers to the processor. Pumping afterwards lets
        // deletions left on the message loop happen while the processor still exists.
        main.reset();
        Corvi::test::pumpMessages(50);
    }

    // Renders blocks; `events` maps a block index to the message played at its start.
    void render(int blocks, std::initializer_list<std::pair<int, juce::MidiMessage>> events = {})
    {
        // Event indices count from the start of this call, and an event whose index is not below
        // `blocks` is not played.
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            for (const auto& [at, message] : events)
                if (at == b)
                    midi.addEvent(message, 0);
            juce::AudioBuffer<float> out(2, kBlock);
            processor->processBlock(out, midi);
            // Only the left channel is kept, and it is appended across calls. A test clears
            // `heard` to make the next rendered block number 0 for levelAt and pitchAt.
            heard.insert(heard.end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
        }
    }

    // Level and pitch of `blocks` blocks of what was heard, from block `first`.
    double levelAt(int first, int blocks) const
    {
        return Corvi::test::toDb(Corvi::test::rmsLevel(heard.data() + first * kBlock, blocks * kBlock));
    }
    double pitchAt(int first, int blocks) const
    {
        return Corvi::test::measurePitchHz(heard.data() + first * kBlock, blocks * kBlock, kRate, 100.0, 2000.0);
    }

    void click(juce::Button& b)
    {
        // triggerClick only posts the click, so messages are pumped to have the button's handler
        // run before the caller checks its effect.
        b.triggerClick();
        Corvi::test::pumpMessages(30);
    }

    bool hasDesktop = false;
    std::unique_ptr<SineRoot> sine;
    std::unique_ptr<CorvinthalProcessor> processor;
    std::unique_ptr<MainComponent> main;
    std::vector<float> heard;
};
} // namespace

TEST_F(OnScreenSongs, TheSongWindowOpensOnceAndClosesAfterItsOwnCallback)
{
    ASSERT_TRUE(hasDesktop);
    auto& m = *main;
    auto& songs = m.songControls;
    click(m.songButton);
    ASSERT_NE(songs.songWindow, nullptr);
    auto* first = songs.songWindow.get();
    EXPECT_TRUE(first->isOnDesktop());
    EXPECT_TRUE(first->isAlwaysOnTop());
    EXPECT_EQ(first->getName(), "Song");
    EXPECT_FALSE(m.recordButton.isEnabled());
    EXPECT_TRUE(m.songLed.lit);
    EXPECT_TRUE(m.mainTab.songMode);
    click(m.songButton);
    EXPECT_EQ(songs.songWindow.get(), first) << "brought to the front, not made again";

    // A SafePointer turns null when its component is deleted, which tells a window that was merely
    // let go of from one that is gone.
    juce::Component::SafePointer<juce::Component> closing(first);
    // Set by hand, with no song loaded, so that the stopped state checked below comes from closing
    // the window.
    processor->songPlayer.state = VeskSongPlayer::playing;
    first->closeButtonPressed();
    EXPECT_EQ(songs.songWindow, nullptr);
    EXPECT_NE(closing.getComponent(), nullptr) << "not deleted inside its own close callback";
    EXPECT_FALSE(closing->isVisible());
    Corvi::test::pumpMessages(50);
    EXPECT_EQ(closing.getComponent(), nullptr);
    EXPECT_EQ(processor->songPlayer.state.load(), VeskSongPlayer::stopped);
    EXPECT_TRUE(processor->songPlayer.stopRequested.load());
    EXPECT_TRUE(m.recordButton.isEnabled());
    EXPECT_FALSE(m.songLed.lit);
}

TEST_F(OnScreenSongs, APerformanceIsRecordedSavedLoadedAndHeardAgain)
{
    ASSERT_TRUE(hasDesktop);
    auto& m = *main;
    constexpr int kFirst = 72, kSecond = 76;

    // Two notes played live: beat 0 to 1, then beat 2 to 3.
    click(m.recordButton);
    render(5); // arming silences the song player in the next block; the take begins with its first note
    heard.clear();
    render(4 * kBlocksPerBeat, {{0, juce::MidiMessage::noteOn(1, kFirst, 0.8f)},
                                {kBlocksPerBeat, juce::MidiMessage::noteOff(1, kFirst)},
                                {2 * kBlocksPerBeat, juce::MidiMessage::noteOn(1, kSecond, 0.8f)},
                                {3 * kBlocksPerBeat, juce::MidiMessage::noteOff(1, kSecond)}});
    const std::vector<float> live = heard;
    // Timer messages wait while render holds the thread, so the tick that carries the recorder's
    // state to the LED is made by hand.
    m.timerCallback();
    EXPECT_EQ(m.recordLed.state, VeskSongRecorder::recording);
    click(m.recordButton);
    EXPECT_EQ(m.recordLed.state, VeskSongRecorder::idle);
    ASSERT_TRUE(answerFileDialog("First take", "Save"));
    const juce::File song = sine->root.file("songs/First take.vsksong");
    ASSERT_TRUE(song.existsAsFile());

    click(m.songButton);
    auto* content = m.songControls.songContent;
    ASSERT_NE(content, nullptr);
    click(content->loadButton);
    ASSERT_TRUE(answerFileDialog("First take.vsksong", "Open"));
    EXPECT_EQ(content->songNameLabel.getText(), "First take");

    heard.clear();
    render(kBlocksPerBeat);
    EXPECT_LT(levelAt(0, kBlocksPerBeat), kSilent) << "loaded stopped";
    heard.clear();
    click(content->playButton);
    // Four beats for the take and a fifth to check that nothing goes on sounding after it.
    render(5 * kBlocksPerBeat);
    content->timerCallback();
    Corvi::test::savePng(content->createComponentSnapshot(content->getLocalBounds()), "song_window");

    // Integer division gives 12 blocks, so the pitch is measured over blocks 12 to 35 of the
    // note's 50, clear of its attack and release.
    const int quarter = kBlocksPerBeat / 4;
    EXPECT_NEAR(pitchAt(quarter, 2 * quarter), SineRoot::pitchOfKey(kFirst), 2.0);
    // Half a beat at a time, the song sounds as the live take did.
    for (int half = 0; half < 8; ++half)
    {
        const int from = half * kBlocksPerBeat / 2 * kBlock, count = kBlocksPerBeat / 2 * kBlock;
        const double played = Corvi::test::toDb(Corvi::test::rmsLevel(heard.data() + from, count));
        const double playedLive = Corvi::test::toDb(Corvi::test::rmsLevel(live.data() + from, count));
        EXPECT_NEAR(played, playedLive, 1.0) << "half beat " << half;
    }
    // Blocks 74 to 85 lie in the rest, the first note having been released at block 50. Their
    // level is compared with blocks 12 to 23 of that note.
    EXPECT_LT(levelAt(kBlocksPerBeat + 2 * quarter, quarter), levelAt(quarter, quarter) - 30.0) << "between the notes";
    EXPECT_NEAR(pitchAt(2 * kBlocksPerBeat + quarter, 2 * quarter), SineRoot::pitchOfKey(kSecond), 2.0);
    EXPECT_LT(levelAt(4 * kBlocksPerBeat, kBlocksPerBeat), kSilent) << "after the last note";
    // The search starts one block before beat 2 and covers three blocks, so an onset exactly on
    // the beat has index 441. Subtracting a block gives the distance from the beat: index 882 is
    // one block late and still accepted, 883 is not.
    const int onset =
        Corvi::test::firstIndexAbove(heard.data() + 2 * kBlocksPerBeat * kBlock - kBlock, 3 * kBlock, 0.01f);
    EXPECT_NEAR(onset - kBlock, 0, kBlock) << "the second note starts two beats in";
    EXPECT_TRUE(processor->songPlayer.finished.load());
}
