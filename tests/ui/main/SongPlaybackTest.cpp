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
            const int n = static_cast<int>(std::min<int64_t>(std::clamp(blocks(block), 1, kLongestBlock), left));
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
