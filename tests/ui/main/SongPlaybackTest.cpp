// A performance recorded through the main window, saved, loaded in the song
// window and played back sounds as it was played from its first event on:
// the band starts as it did (by a chord with synchronised start, by START, by
// a control note), changes variations and fills as it did, and does so again
// after STOP or a PLAY while it runs, whatever the block lengths.

#include "tests/support/Desktop.h"
#include "tests/support/Measure.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PerformanceRoot.h"
#include "tests/support/WidgetProbe.h"
#include "ui/main/MainComponent.h"
#include "ui/sets/SongWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLongestBlock = 4096;
constexpr double kMatchDb = -80.0;
constexpr double kSilentDb = -80.0;
constexpr double kTakeBeats = 34.0;   // the performance, its ending rung out
constexpr double kHeardBeats = 33.0;  // compared from the first event
constexpr double kStopBeat = 13.0;    // where a playback is stopped or played again
constexpr double kReleaseBeats = 1.0; // notes that a new PLAY ends have died away

using Blocks = std::function<int(int)>;

Blocks fixed(int length)
{
    return [length](int) { return length; };
}

// Lengths that change every block.
int uneven(int block)
{
    static constexpr int kLengths[] = {1, 301, 64, 17, 1023, 5, 480, 2048, 129, 77};
    return kLengths[static_cast<size_t>(block) % std::size(kLengths)];
}

enum class BandStart
{
    syncChord,
    startButton,
    controlNote
};

struct Timed
{
    double beat; // from the take's first event
    juce::MidiMessage message;
};

struct Press
{
    double beat;
    std::function<void()> press;
};

juce::MidiMessage on(int key, int velocity)
{
    return juce::MidiMessage::noteOn(1, key, static_cast<juce::uint8>(velocity));
}
juce::MidiMessage off(int key)
{
    return juce::MidiMessage::noteOff(1, key);
}

// A processor on the performance root with the style loaded, at a manual
// tempo, and its main window.
struct Rig
{
    explicit Rig(double tempo) : bpm(tempo)
    {
        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kLongestBlock);
        juce::String error;
        EXPECT_TRUE(processor->loadStyle(root.style, error)) << error;
        processor->setManualBpm(static_cast<float>(bpm));
        main = std::make_unique<MainComponent>(*processor);
        main->setSize(1600, 853);
        render(samplesAt(1.0), fixed(512));
        main->timerCallback();
    }

    ~Rig()
    {
        main.reset();
        Corvi::test::pumpMessages(50);
    }

    int64_t samplesAt(double beats) const { return std::llround(beats * kRate * 60.0 / bpm); }

    void click(juce::Button& button)
    {
        button.triggerClick();
        Corvi::test::pumpMessages(5);
    }

    // Renders `length` samples in blocks of `blocks` and returns the left
    // channel. MIDI plays at its beat after the sample `origin`; a press runs
    // before the block that holds its beat, as a click between two blocks.
    std::vector<float> render(int64_t length, const Blocks& blocks, int64_t origin = 0,
                              const std::vector<Timed>& midi = {}, const std::vector<Press>& presses = {})
    {
        std::vector<float> heard;
        heard.reserve(static_cast<size_t>(length));
        juce::AudioBuffer<float> out(2, kLongestBlock);
        juce::MidiBuffer buffer;
        size_t nextMidi = 0, nextPress = 0;
        for (int block = 0; static_cast<int64_t>(heard.size()) < length; ++block)
        {
            const int64_t left = length - static_cast<int64_t>(heard.size());
            int n = static_cast<int>(std::min<int64_t>(std::clamp(blocks(block), 1, kLongestBlock), left));
            // A block ends where the band is looked at.
            for (; nextProbe < probes.size() && probes[nextProbe] <= clock; ++nextProbe)
                if (probes[nextProbe] == clock)
                    seen.push_back(bandNow());
            if (nextProbe < probes.size())
                n = static_cast<int>(std::min<int64_t>(n, probes[nextProbe] - clock));
            for (; nextPress < presses.size() && origin + samplesAt(presses[nextPress].beat) < clock + n; ++nextPress)
                presses[nextPress].press();
            buffer.clear();
            for (; nextMidi < midi.size() && origin + samplesAt(midi[nextMidi].beat) < clock + n; ++nextMidi)
                buffer.addEvent(midi[nextMidi].message,
                                static_cast<int>(origin + samplesAt(midi[nextMidi].beat) - clock));
            juce::AudioBuffer<float> view(out.getArrayOfWritePointers(), 2, n);
            view.clear();
            processor->processBlock(view, buffer);
            heard.insert(heard.end(), view.getReadPointer(0), view.getReadPointer(0) + n);
            clock += n;
        }
        return heard;
    }

    struct BandAt
    {
        bool running;
        int section;
        double position;
    };
    BandAt bandNow() const
    {
        const auto band = processor->sequencer.standing();
        return {band.running, band.section, band.position};
    }
    // The band is looked at on these samples of the clock as the next
    // renders reach them.
    void lookAt(std::vector<int64_t> samples)
    {
        probes = std::move(samples);
        nextProbe = 0;
        seen.clear();
    }
    std::vector<int64_t> probes;
    size_t nextProbe = 0;
    std::vector<BandAt> seen;

    // The drums play the kit, as a set expects of the style's drum part.
    Corvi::test::PerformanceRoot root{kRate, true};
    double bpm;
    std::unique_ptr<CorvinthalProcessor> processor;
    std::unique_ptr<MainComponent> main;
    int64_t clock = 0; // samples rendered since the processor was made
};

// Chords every bar, a melody with velocities and the pedal, a bend that
// comes back, variation changes and fills as control notes, and an ending
// that stops the band; a control note may start it.
std::vector<Timed> performance(BandStart start)
{
    std::vector<Timed> midi;
    const auto at = [&midi](double beat, const juce::MidiMessage& m) { midi.push_back({beat, m}); };
    if (start == BandStart::controlNote)
    {
        at(0.0, on(31, 127)); // PLAY/STOP
        at(0.02, off(31));
    }
    const double firstChord = start == BandStart::syncChord ? 0.0 : 0.3;
    const int chords[4][3] = {{48, 52, 55}, {53, 57, 48}, {55, 59, 50}, {57, 48, 52}};
    for (int bar = 0; bar < 7; ++bar)
    {
        const double beat = firstChord + 4.0 * bar;
        for (int k = 0; k < 3; ++k)
        {
            if (bar > 0)
                at(beat - 0.05 + 0.003 * k, off(chords[(bar + 3) % 4][k]));
            at(beat + 0.003 * k, on(chords[bar % 4][k], 80));
        }
    }
    for (int step = 0; step < 44; ++step)
    {
        const double beat = 0.5 * step + 0.61;
        const int key = 67 + (step * 5) % 12;
        at(beat, on(key, 40 + (step * 17) % 80));
        at(beat + 0.35, off(key));
        if (step % 4 == 0)
            at(beat + 0.2, juce::MidiMessage::controllerEvent(1, 64, 127));
        if (step % 4 == 3)
            at(beat + 0.2, juce::MidiMessage::controllerEvent(1, 64, 0));
    }
    for (int step = 0; step <= 32; ++step)
        at(6.05 + step / 16.0, juce::MidiMessage::pitchWheel(1, 8192 + 128 * (16 - std::abs(step - 16))));
    at(3.2, on(20, 127)); // Main B
    at(3.22, off(20));
    at(15.1, on(24, 127)); // fill into Main B
    at(15.12, off(24));
    at(23.3, on(27, 127)); // the ending
    at(23.32, off(27));
    std::stable_sort(midi.begin(), midi.end(), [](const Timed& a, const Timed& b) { return a.beat < b.beat; });
    return midi;
}

struct Case
{
    const char* name;
    BandStart start;
    double bpm;
    Blocks recorded, played;
};
} // namespace

TEST(SongPlayback, APerformancePlaysBackAsItWasPlayedHoweverTheBandStarted)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    const Case cases[] = {
        {"a chord with synchronised start at 97 BPM", BandStart::syncChord, 97.0, fixed(128), fixed(1000)},
        {"START at 120 BPM", BandStart::startButton, 120.0, fixed(1000), uneven},
        {"a control note at 97 BPM", BandStart::controlNote, 97.0, uneven, fixed(17)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig(c.bpm);
        auto& m = *rig.main;
        auto& tab = m.mainTab;
        std::vector<Press> presses{{9.3, [&] { rig.click(tab.variationPads[8]); }},   // fill into Main A
                                   {19.4, [&] { rig.click(tab.variationPads[5]); }}}; // Main B
        if (c.start == BandStart::startButton)
            presses.insert(presses.begin(), Press{0.0, [&] { rig.click(tab.playButton); }});
        if (c.start == BandStart::syncChord)
            rig.click(tab.syncPlayButton);

        rig.click(m.recordButton);
        const int64_t takeFrom = rig.clock;
        const int64_t origin = takeFrom + 777;
        const auto live = rig.render(rig.samplesAt(kTakeBeats), c.recorded, origin, performance(c.start), presses);
        EXPECT_FALSE(rig.processor->sequencer.isPlaying()) << "the ending stopped the band";
        const auto first =
            static_cast<size_t>(std::llround(rig.processor->songRecorder.startBeat * kRate * 60.0 / c.bpm) - takeFrom);
        const auto heard = static_cast<size_t>(rig.samplesAt(kHeardBeats));
        ASSERT_LE(first + heard, live.size());
        ASSERT_GT(Corvi::test::rmsLevel(live.data() + first, static_cast<int>(heard)), 0.01);

        m.recordButton.triggerClick();
        ASSERT_TRUE(Corvi::test::answerFileDialog("Take", "Save"));
        rig.render(rig.samplesAt(4.0), fixed(512));

        rig.click(m.songButton);
        auto* window = m.songControls.songContent;
        ASSERT_NE(window, nullptr);
        rig.click(window->loadButton);
        ASSERT_TRUE(Corvi::test::answerFileDialog("Take.vsksong", "Open"));
        EXPECT_EQ(window->tempoSlider.getValue(), c.bpm) << "the tempo played";
        window->timerCallback();
        Corvi::test::savePng(Corvi::test::snapshot(*window), "song_window_tempo_" + juce::String(c.bpm));

        const auto playFromTheTop = [&](size_t skip)
        {
            rig.click(window->playButton);
            const auto played = rig.render(static_cast<int64_t>(heard), c.played);
            return Corvi::test::differenceDb(played.data() + skip, live.data() + first + skip, heard - skip);
        };
        EXPECT_LT(playFromTheTop(0), kMatchDb) << "the first PLAY";

        rig.click(window->playButton);
        rig.render(rig.samplesAt(kStopBeat), c.played);
        EXPECT_TRUE(rig.processor->sequencer.isPlaying());
        EXPECT_LT(playFromTheTop(static_cast<size_t>(rig.samplesAt(kReleaseBeats))), kMatchDb)
            << "PLAY while the band runs";

        rig.click(window->playButton);
        rig.render(rig.samplesAt(kStopBeat), c.played);
        rig.click(window->stopButton);
        const auto stopped = rig.render(rig.samplesAt(2.0), c.played);
        EXPECT_FALSE(rig.processor->sequencer.isPlaying()) << "STOP stops the band the song started";
        const int lastBeat = static_cast<int>(rig.samplesAt(1.0));
        EXPECT_LT(Corvi::test::toDb(Corvi::test::rmsLevel(stopped.data() + stopped.size() - lastBeat, lastBeat)),
                  kSilentDb);
        EXPECT_LT(playFromTheTop(0), kMatchDb) << "PLAY after STOP";
        m.songControls.closeSongWindow();
        Corvi::test::pumpMessages(20);
    }
}

namespace
{
constexpr double kTakeTempo = 120.0;
constexpr double kTake = 16.0; // beats from the first event to the last
constexpr double kBar = 4.0;
// The band is looked at this far into each beat of the song, away from the
// grid lines where it may turn.
constexpr double kLookInto = 0.3;
constexpr double kFollowDb = -60.0;
constexpr double kTicksApart = 0.5;
constexpr int64_t kFirstAfterRec = 333; // samples from REC to the first event

// Chords every bar from the first event on, a right-hand melody, and the
// last chord let go on the song's last beat.
std::vector<Timed> take()
{
    std::vector<Timed> midi;
    const int chords[4][3] = {{48, 52, 55}, {53, 57, 48}, {55, 59, 50}, {57, 48, 52}};
    for (int bar = 0; bar < 4; ++bar)
        for (int k = 0; k < 3; ++k)
        {
            if (bar > 0)
                midi.push_back({kBar * bar - 0.05, off(chords[bar - 1][k])});
            midi.push_back({kBar * bar + 0.003 * k, on(chords[bar][k], 80)});
        }
    for (int step = 0; step < 31; ++step)
    {
        const double beat = 0.5 * step + 0.21;
        const int key = 67 + (step * 5) % 12;
        midi.push_back({beat, on(key, 40 + (step * 17) % 80)});
        midi.push_back({beat + 0.35, off(key)});
    }
    midi.push_back({5.0, juce::MidiMessage::controllerEvent(1, 64, 0)}); // a pedal held from before the take
    for (int k = 0; k < 3; ++k)
        midi.push_back({kTake, off(chords[3][k])});
    std::stable_sort(midi.begin(), midi.end(), [](const Timed& a, const Timed& b) { return a.beat < b.beat; });
    return midi;
}

struct TakeCase
{
    const char* name;
    std::function<void(Rig&)> before; // the band before REC
    std::function<void(Rig&)> armed;  // between REC and the first event
    std::function<std::vector<Press>(Rig&)> during;
    bool exactFromTheTop = false;
    Blocks recorded = fixed(512);
};

void beats(Rig& rig, double count)
{
    rig.render(rig.samplesAt(count), fixed(512));
}

void send(Rig& rig, const juce::MidiMessage& message)
{
    rig.render(1, fixed(1), rig.clock, {{0.0, message}});
}

void startBand(Rig& rig)
{
    rig.click(rig.main->mainTab.playButton);
}

void pad(Rig& rig, int index)
{
    rig.click(rig.main->mainTab.variationPads[static_cast<size_t>(index)]);
}

constexpr int kIntro1 = 0, kMainB = 5, kFill1 = 8, kEnding1 = 13;
} // namespace

// A take comes back as it was played wherever the band stood when it began
// and whatever was held then, played from the top, after a pause, and from a
// seek to every bar: the band's section, position and run at every beat are
// the take's, and so is the sound a bar after the playback began, once what
// sounded there before has been released.
TEST(SongPlayback, ATakePlaysBackWhereverItBeganAndWhereverPlaybackStarts)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    const auto none = [](Rig&) {};
    const auto nothingDuring = [](Rig&) { return std::vector<Press>{}; };
    const TakeCase cases[] = {
        {"the band stopped, started in the take", none, none,
         [](Rig& rig) {
             return std::vector<Press>{{0.5, [&rig] { startBand(rig); }}};
         },
         true},
        {"the band running, mid-bar",
         [](Rig& rig)
         {
             startBand(rig);
             beats(rig, 6.5);
         },
         none, nothingDuring, false, uneven},
        {"in an intro",
         [](Rig& rig)
         {
             pad(rig, kIntro1);
             startBand(rig);
             beats(rig, 2.5);
         },
         none, nothingDuring},
        {"in a fill",
         [](Rig& rig)
         {
             startBand(rig);
             beats(rig, 2.0);
             pad(rig, kFill1);
             beats(rig, 2.5);
         },
         none, nothingDuring, false, uneven},
        {"in an ending, started again in the take",
         [](Rig& rig)
         {
             startBand(rig);
             beats(rig, 2.0);
             pad(rig, kEnding1);
             beats(rig, 2.5);
         },
         none,
         [](Rig& rig) {
             return std::vector<Press>{{6.2, [&rig] { startBand(rig); }}};
         }},
        {"Main B chosen while armed, before the first event",
         [](Rig& rig)
         {
             startBand(rig);
             beats(rig, 5.1);
         },
         [](Rig& rig)
         {
             pad(rig, kMainB);
             beats(rig, 0.3);
             EXPECT_EQ(rig.processor->sequencer.getCurrentSection(), 0) << "Main B waits for the next beat";
         },
         nothingDuring},
        {"the pedal down",
         [](Rig& rig)
         {
             startBand(rig);
             beats(rig, 4.3);
             send(rig, juce::MidiMessage::controllerEvent(1, 64, 127));
         },
         none, nothingDuring},
        {"a bend held",
         [](Rig& rig)
         {
             startBand(rig);
             beats(rig, 4.3);
             send(rig, juce::MidiMessage::pitchWheel(1, 12000));
         },
         none, nothingDuring, false, uneven},
        {"an element muted",
         [](Rig& rig)
         {
             rig.click(rig.main->mainTab.styleElementButtons[2]);
             EXPECT_NE(rig.processor->stylePlayer.elementMute.load(), 0);
             startBand(rig);
             beats(rig, 5.2);
         },
         none, nothingDuring},
        {"HOLD pressed in the take, in an intro",
         [](Rig& rig)
         {
             pad(rig, kIntro1);
             startBand(rig);
             beats(rig, 1.0);
         },
         none,
         [](Rig& rig) {
             return std::vector<Press>{{1.5, [&rig] { rig.click(rig.main->holdButton); }}};
         }},
        {"an element muted in the take",
         [](Rig& rig)
         {
             startBand(rig);
             beats(rig, 2.2);
         },
         none,
         [](Rig& rig) {
             return std::vector<Press>{{3.1, [&rig] { rig.click(rig.main->mainTab.styleElementButtons[2]); }}};
         },
         false, uneven},
        {"HOLD on in an intro",
         [](Rig& rig)
         {
             rig.click(rig.main->holdButton);
             EXPECT_TRUE(rig.processor->sequencer.hold.load());
             pad(rig, kIntro1);
             startBand(rig);
             beats(rig, 2.5);
         },
         none, nothingDuring, false, uneven},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig(kTakeTempo);
        auto& m = *rig.main;
        c.before(rig);
        rig.click(m.recordButton);
        c.armed(rig);

        const int64_t liveStart = rig.clock;
        const int64_t first = rig.clock + kFirstAfterRec;
        std::vector<int64_t> looks;
        for (int k = 0; k < static_cast<int>(kTake); ++k)
            looks.push_back(first + rig.samplesAt(k + kLookInto));
        rig.lookAt(looks);
        const auto live =
            rig.render(first - rig.clock + rig.samplesAt(kTake + 1.0), c.recorded, first, take(), c.during(rig));
        const auto inTake = rig.seen;
        ASSERT_EQ(inTake.size(), looks.size());
        ASSERT_EQ(std::llround(rig.processor->songRecorder.startBeat * kRate * 60.0 / kTakeTempo), first);
        const auto liveAt = [&](double beat) { return live.data() + (first - liveStart) + rig.samplesAt(beat); };

        m.recordButton.triggerClick();
        ASSERT_TRUE(Corvi::test::answerFileDialog("Take", "Save"));
        beats(rig, 4.0);
        rig.click(m.songButton);
        auto* window = m.songControls.songContent;
        ASSERT_NE(window, nullptr);
        rig.click(window->loadButton);
        ASSERT_TRUE(Corvi::test::answerFileDialog("Take.vsksong", "Open"));
        auto& player = rig.processor->songPlayer;
        ASSERT_NEAR(player.lengthBeats.load(), kTake, 1.0e-9);

        // What was held when the take began is let go, as a player may have
        // done since, for the playback to put in force again.
        const auto letGo = [&]
        {
            send(rig, juce::MidiMessage::controllerEvent(1, 64, 0));
            send(rig, juce::MidiMessage::pitchWheel(1, 8192));
            for (int element = 0; element < MainTab::kElements; ++element)
                if ((rig.processor->stylePlayer.elementMute.load() >> element & 1) != 0)
                    rig.processor->toggleStyleElement(element);
            rig.processor->sequencer.hold = false;
        };

        // Plays on from song beat `from` at the next block; the band at every
        // later beat is the take's, and so is the sound from a bar on.
        const auto playsOn = [&](double from, const juce::String& how, bool sound)
        {
            SCOPED_TRACE(how);
            const int64_t start = rig.clock;
            std::vector<int64_t> at;
            std::vector<size_t> beat;
            for (size_t k = 0; k < inTake.size(); ++k)
                if (k + kLookInto > from)
                {
                    at.push_back(start + std::llround((k + kLookInto - from) * kRate * 60.0 / kTakeTempo));
                    beat.push_back(k);
                }
            rig.lookAt(at);
            const auto played = rig.render(rig.samplesAt(kTake - from), uneven);
            EXPECT_EQ(rig.seen.size(), at.size());
            for (size_t i = 0; i < std::min(at.size(), rig.seen.size()); ++i)
            {
                const auto& want = inTake[beat[i]];
                const auto& got = rig.seen[i];
                EXPECT_EQ(got.running, want.running) << "beat " << beat[i];
                if (! want.running || ! got.running)
                    continue;
                EXPECT_EQ(got.section, want.section) << "beat " << beat[i];
                EXPECT_NEAR(got.position, want.position, kTicksApart) << "beat " << beat[i];
            }
            const auto skip = static_cast<size_t>(rig.samplesAt(kBar + kReleaseBeats));
            if (sound && played.size() > skip)
            {
                EXPECT_LT(Corvi::test::differenceDb(played.data() + skip, liveAt(from) + skip, played.size() - skip),
                          kFollowDb);
            }
            return played;
        };

        letGo();
        rig.click(window->playButton);
        const auto fromTheTop = playsOn(0.0, "from the top", true);
        if (c.exactFromTheTop)
        {
            // The band ran on from the take: the notes that PLAY ends release first.
            const auto release = static_cast<size_t>(rig.samplesAt(kReleaseBeats));
            EXPECT_LT(Corvi::test::differenceDb(fromTheTop.data() + release, liveAt(0.0) + release,
                                                fromTheTop.size() - release),
                      kMatchDb);
        }

        rig.click(window->playButton);
        beats(rig, 6.3);
        rig.click(window->pauseButton);
        const double paused = player.shownPosition.load();
        beats(rig, 1.5);
        letGo();
        rig.click(window->pauseButton);
        playsOn(paused, "after a pause", true);

        const double length = player.lengthBeats.load();
        for (const double bar : {0.0, 1.0, 2.0, 3.0})
        {
            rig.click(window->playButton);
            beats(rig, 0.5);
            letGo();
            window->positionSlider.setValue(bar * kBar / length, juce::dontSendNotification);
            window->positionSlider.onDragEnd();
            playsOn(player.seekBeat.load(), "a seek to bar " + juce::String(bar + 1.0), true);
        }
        rig.click(window->playButton);
        beats(rig, 0.5);
        window->positionSlider.setValue(0.3789, juce::dontSendNotification);
        window->positionSlider.onDragEnd();
        playsOn(player.seekBeat.load(), "a seek between beats", false);
        m.songControls.closeSongWindow();
        Corvi::test::pumpMessages(20);
    }
}
