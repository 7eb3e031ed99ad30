#include "core/CorvinthalProcessor.h"
#include "core/remote/RemoteMap.h"
#include "core/settings/CorviFolderManager.h"
#include "tests/core/PerformanceStyle.h"
#include "tests/support/EveryEffect.h"
#include "tests/support/Measure.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// The same performance sounds the same at every host block length: each
// event takes effect at its own sample, whichever block it falls in.
namespace
{
constexpr double kRate = 48000.0;
constexpr int kSamplesPerBeat = 24000; // 120 BPM
constexpr int kLongestBlock = 4096;
constexpr int kSoloChannel = 16;
constexpr float kHalfLowPassHz = 632.0f; // the low-pass slider at half

struct TimedEvent
{
    int sample;
    juce::MidiMessage message;
};

// A root with tones for the band and the right hand, a drum kit and the style.
struct PerformanceRoot
{
    PerformanceRoot()
    {
        for (int number : {0, 32, 48})
        {
            const auto pack = Corvi::test::loopedSinePack("Tone", 110.0 * (1 + number % 5), kRate, 48000, 45);
            EXPECT_TRUE(pack.writeTo(root.file("sounds_gm/" + juce::String(number).paddedLeft('0', 4) + "-Tone.prb")));
        }
        const auto kick = root.file("sounds_gm/drums/kick/000_Standard.prb");
        EXPECT_TRUE(kick.getParentDirectory().createDirectory());
        EXPECT_TRUE(Corvi::test::drumKitPack({{36, 2}, {38, 4}, {42, 8}, {49, 15}}).writeTo(kick));
        Corvi::test::writePerformanceStyle(style, true);
        CorviFolderManager locator;
        locator.rootFolder = root.folder();
        EXPECT_TRUE(locator.saveLocator());
        Corvi::RemoteMap::get().seedFactoryDefaults();
    }

    Corvi::test::TempRoot root;
    juce::File style = root.file("styles/Pop/Show.sty");
};

// Renders `events` for `length` samples in blocks of the lengths `nextBlock`
// gives, and returns the left channel.
std::vector<float> render(const PerformanceRoot& setup, const std::vector<TimedEvent>& events, int length,
                          const std::function<int(int)>& nextBlock,
                          const std::function<void(CorvinthalProcessor&)>& prepare = {})
{
    CorvinthalProcessor processor;
    processor.prepareToPlay(kRate, kLongestBlock);
    processor.rescanFromFolderManager();
    juce::String error;
    EXPECT_TRUE(processor.loadStyle(setup.style, error)) << error;
    if (prepare)
        prepare(processor);

    std::vector<float> rendered;
    rendered.reserve(static_cast<size_t>(length));
    juce::AudioBuffer<float> out(2, kLongestBlock);
    juce::MidiBuffer midi;
    size_t next = 0;
    for (int block = 0, done = 0; done < length; ++block)
    {
        const int n = std::min(std::clamp(nextBlock(block), 1, kLongestBlock), length - done);
        midi.clear();
        for (; next < events.size() && events[next].sample < done + n; ++next)
            midi.addEvent(events[next].message, events[next].sample - done);
        juce::AudioBuffer<float> view(out.getArrayOfWritePointers(), 2, n);
        view.clear();
        processor.processBlock(view, midi);
        rendered.insert(rendered.end(), view.getReadPointer(0), view.getReadPointer(0) + n);
        done += n;
    }
    return rendered;
}

double differenceDb(const std::vector<float>& a, const std::vector<float>& reference)
{
    double difference = 0.0;
    double signal = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        const double d = static_cast<double>(a[i]) - reference[i];
        difference += d * d;
        signal += static_cast<double>(reference[i]) * reference[i];
    }
    return 10.0 * std::log10(std::max(difference, 1.0e-30) / std::max(signal, 1.0e-30));
}

int firstSounding(const std::vector<float>& samples, int from = 0)
{
    for (size_t i = static_cast<size_t>(from); i < samples.size(); ++i)
        if (std::abs(samples[i]) > 1.0e-6f)
            return static_cast<int>(i);
    return -1;
}

std::function<int(int)> fixed(int length)
{
    return [length](int) { return length; };
}

// Lengths that change every block, as some hosts send around loop points
// and automation.
int uneven(int block)
{
    static constexpr int kLengths[] = {1, 301, 64, 17, 1023, 5, 480, 2048, 129, 77};
    return kLengths[static_cast<size_t>(block) % std::size(kLengths)];
}

juce::MidiMessage on(int key, float velocity = 0.8f)
{
    return juce::MidiMessage::noteOn(1, key, velocity);
}
juce::MidiMessage off(int key)
{
    return juce::MidiMessage::noteOff(1, key);
}

// Intro, main A with chord changes, a fill into main B, the break, the
// ending; a right-hand melody on a low-passed sound with the pedal, bends
// and controllers (a song plays along). Every event falls at its own sample,
// none on a block edge.
std::vector<TimedEvent> wholePerformance(int& length)
{
    std::vector<TimedEvent> events;
    const auto at = [&events](double beat, const juce::MidiMessage& m) {
        events.push_back({static_cast<int>(beat * kSamplesPerBeat) + 777, m});
    };
    at(0.0, on(15)); // intro A
    at(0.01, off(15));
    at(0.05, on(31)); // start
    at(0.06, off(31));
    const int chords[4][3] = {{48, 52, 55}, {53, 57, 48}, {55, 59, 50}, {57, 48, 52}};
    constexpr int kBeats = 26;
    for (int beat = 0; beat < kBeats; beat += 2)
    {
        const auto* previous = chords[(beat / 2 + 3) % 4];
        const auto* chord = chords[(beat / 2) % 4];
        for (int k = 0; k < 3; ++k)
        {
            if (beat > 0)
                at(beat + 0.003 * k, off(previous[k]));
            at(beat + 0.01 + 0.003 * k, on(chord[k], 0.7f));
        }
    }
    for (int step = 0; step < 2 * kBeats; ++step)
    {
        const double beat = 0.5 * step + 0.137;
        at(beat, on(72 + (step * 5) % 12, 0.6f));
        at(beat + 0.4, off(72 + (step * 5) % 12));
        if (step % 4 == 0)
            at(beat + 0.2, juce::MidiMessage::controllerEvent(1, 64, 127));
        if (step % 4 == 3)
            at(beat + 0.2, juce::MidiMessage::controllerEvent(1, 64, 0));
    }
    // A bend, an expression swell, a fader move and the modulation wheel,
    // each as a run of controller steps.
    for (int step = 0; step < 64; ++step)
    {
        const double beat = 2.0 + step / 32.0;
        at(beat, juce::MidiMessage::pitchWheel(1, 8192 + 64 * step));
        at(beat + 4.0, juce::MidiMessage::controllerEvent(1, 11, 127 - step));
        at(beat + 8.0, juce::MidiMessage::controllerEvent(1, 7, 60 + step));
        at(beat + 12.0, juce::MidiMessage::controllerEvent(1, 1, 2 * step));
    }
    at(9.3, on(24)); // fill into main B
    at(9.31, off(24));
    at(14.2, on(30)); // the break
    at(14.21, off(30));
    at(18.4, on(27)); // ending A
    at(18.41, off(27));
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.sample < b.sample; });
    length = (kBeats + 4) * kSamplesPerBeat;
    return events;
}

void lowPassTheRightHand(CorvinthalProcessor& processor)
{
    processor.engine.channels[kSoloChannel].live.lowPassHz.store(kHalfLowPassHz);
}

// A song of its own, in the root, whose notes fall between the beats.
juce::File writeSong(const PerformanceRoot& setup)
{
    VeskSongRecorder recorder;
    recorder.arm({});
    for (int step = 0; step < 40; ++step)
    {
        const double beat = 0.37 * step + 0.11;
        recorder.push(beat, 0x90, static_cast<uint8_t>(74 + step % 7), 90);
        recorder.push(beat + 0.3, 0x80, static_cast<uint8_t>(74 + step % 7), 0);
    }
    recorder.stop();
    const auto song = setup.root.file("songs/tune.vsksong");
    EXPECT_TRUE(recorder.saveToFile(song));
    return song;
}

TEST(BlockLength, AWholePerformanceSoundsTheSameAtEveryBlockLength)
{
    const PerformanceRoot setup;
    int length = 0;
    const auto events = wholePerformance(length);
    const auto song = writeSong(setup);
    const auto prepare = [&song](CorvinthalProcessor& processor)
    {
        lowPassTheRightHand(processor);
        Corvi::test::everyEffectOn(processor);
        EXPECT_TRUE(processor.loadSongFile(song));
        processor.songPlayer.state = VeskSongPlayer::playing;
    };
    const auto reference = render(setup, events, length, fixed(128), prepare);
    ASSERT_GT(Corvi::test::rmsLevel(reference.data(), length), 0.01) << "the band and the melody sound";

    struct Case
    {
        const char* name;
        std::function<int(int)> blocks;
    };
    const Case cases[] = {{"1", fixed(1)},       {"17", fixed(17)},     {"127", fixed(127)},
                          {"1000", fixed(1000)}, {"4096", fixed(4096)}, {"uneven", uneven}};
    for (const auto& c : cases)
        EXPECT_LT(differenceDb(render(setup, events, length, c.blocks, prepare), reference), -80.0)
            << "block " << c.name;
}

TEST(BlockLength, NotesAndStyleEventsStartAtTheirOwnSample)
{
    const PerformanceRoot setup;
    constexpr int kNoteAt = 5000 + 333;
    const std::vector<TimedEvent> note{{kNoteAt, on(72)}};
    // The band starts at its own sample; its first drum falls on the start
    // and the next downbeat one bar, four beats, later.
    constexpr int kStartAt = 7001;
    const std::vector<TimedEvent> band{{100, on(48)}, {kStartAt, on(31)}, {kStartAt + 1, off(31)}};
    for (const int block : {1, 17, 128, 1000, 4096})
    {
        EXPECT_NEAR(firstSounding(render(setup, note, kNoteAt + 2000, fixed(block))), kNoteAt, 1) << block;
        const auto played = render(setup, band, kStartAt + 4 * kSamplesPerBeat + 2000, fixed(block));
        EXPECT_NEAR(firstSounding(played), kStartAt, 1) << block;
    }
}
} // namespace

namespace
{
constexpr int kBarSamples = 4 * kSamplesPerBeat;

// Where the crash alone sounds: the first sample at which a render with the
// crash differs from one without it.
int firstDifference(const std::vector<float>& with, const std::vector<float>& without)
{
    for (size_t i = 0; i < with.size(); ++i)
        if (std::abs(with[i] - without[i]) > 1.0e-6f)
            return static_cast<int>(i);
    return -1;
}

// Intro A lands on Main A, which then repeats: the crash on the landing, on
// every repeat or on every second one comes on the first sample of its
// section. The band starts where the intro's end falls on a block's end.
TEST(BlockLength, ANewSectionsCrashComesOnItsFirstSample)
{
    const PerformanceRoot setup;
    struct Case
    {
        const char* name;
        int bar; // of the first crash, counted from the start
        bool onTransition;
        int everyN; // 0: no crash on repeats
    };
    constexpr Case kCases[] = {
        {"the landing", 1, true, 0}, {"every repeat", 2, false, 1}, {"every second", 3, false, 2}};
    for (const int block : {480, 512, 1001, 1024})
    {
        const int startAt = (block - kBarSamples % block) % block;
        const std::vector<TimedEvent> band{
            {startAt, on(15)}, {startAt, on(31)}, {startAt + 1, off(15)}, {startAt + 1, off(31)}};
        constexpr int kHeard = 2000;
        const auto without = render(setup, band, startAt + 3 * kBarSamples + kHeard, fixed(block));
        for (const Case& c : kCases)
        {
            const auto crashes = [&c](CorvinthalProcessor& processor)
            {
                processor.crash.crashOnTransition = c.onTransition;
                processor.crash.autoCrashEnabled = c.everyN > 0;
                processor.crash.autoCrashEveryN = c.everyN;
            };
            const int sectionStart = startAt + c.bar * kBarSamples;
            const auto with = render(setup, band, sectionStart + kHeard, fixed(block), crashes);
            const int heard = firstDifference(with, without);
            EXPECT_GE(heard, sectionStart) << "block " << block << ", " << c.name;
            EXPECT_LE(heard, sectionStart + 1) << "block " << block << ", " << c.name;
        }
    }
}
} // namespace
