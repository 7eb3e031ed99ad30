#include "core/CorvinthalProcessor.h"
#include "core/play/EventSpans.h"
#include "core/routing/NoteChoke.h"
#include "model/FreshSounds.h"
#include "tests/support/Measure.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/SineRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

// The processor heard: a root folder with one looped sine instrument, which
// the rescan selects on every solo channel.
namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr double kToneHz = Corvi::test::SineRoot::kToneHz;
constexpr int kToneRoot = Corvi::test::SineRoot::kToneRoot;
constexpr double kAudible = -40.0;
constexpr double kSilent = -80.0;
constexpr int kTwoSeconds = static_cast<int>(2 * kRate / kBlock) + 1; // in blocks

struct ProcessorSound : ::testing::Test
{
    ProcessorSound()
    {
        const auto other = Corvi::test::loopedSinePack("Sine", kToneHz, kRate, 44100, kToneRoot);
        EXPECT_TRUE(other.writeTo(root.file("sounds_gm/A/0003-Other.prb")));
        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kBlock);
    }

    // Renders `blocks` blocks, the events in the first; the last block's level in dB.
    // `rendered` keeps the left channel of them all.
    double play(std::initializer_list<juce::MidiMessage> events, int blocks = 4)
    {
        rendered.clear();
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                for (const auto& e : events)
                    midi.addEvent(e, 0);
            juce::AudioBuffer<float> out(2, kBlock);
            processor->processBlock(out, midi);
            rendered.insert(rendered.end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
        }
        return Corvi::test::toDb(Corvi::test::rmsLevel(rendered.data() + rendered.size() - kBlock, kBlock));
    }
    // One block of `length` samples with events at their positions.
    void block(std::initializer_list<std::pair<juce::MidiMessage, int>> events, int length)
    {
        juce::MidiBuffer midi;
        for (const auto& [message, position] : events)
            midi.addEvent(message, position);
        juce::AudioBuffer<float> out(2, length);
        processor->processBlock(out, midi);
    }
    // A song in the root that holds key 72 for a thousand beats.
    juce::File writeHeldSong() const
    {
        VeskSongRecorder recorder;
        recorder.arm({});
        recorder.push(0.0, 0x90, 72, 100);
        recorder.push(1000.0, 0x80, 72, 0);
        recorder.stop();
        const juce::File song = root.file("songs/held.vsksong");
        EXPECT_TRUE(recorder.saveToFile(song));
        return song;
    }
    static juce::MidiMessage on(int note) { return juce::MidiMessage::noteOn(1, note, 0.8f); }
    static juce::MidiMessage off(int note) { return juce::MidiMessage::noteOff(1, note); }
    static juce::MidiMessage cc(int number, int value) { return juce::MidiMessage::controllerEvent(1, number, value); }

    Corvi::test::SineRoot sine{kRate};
    Corvi::test::TempRoot& root = sine.root;
    std::unique_ptr<CorvinthalProcessor> processor;
    std::vector<float> rendered;
};

TEST_F(ProcessorSound, Note60SoundsAtItsPitchWhile59And35DoNot)
{
    // The first instrument on the solo slots, the HARMONY slot's own on the last.
    for (int ch = 16; ch < 24; ++ch)
        EXPECT_EQ(processor->engine.channels[static_cast<size_t>(ch)].presetNumber.load(),
                  ch == 23 ? Corvi::fresh::kHarmonyProgram : 0)
            << ch;
    EXPECT_LT(play({on(35)}), kSilent);
    EXPECT_LT(play({on(59)}), kSilent) << "the chord zone makes no sound";
    EXPECT_GT(play({on(60)}, 8), kAudible);
    const double expectedHz = kToneHz * std::pow(2.0, (60 - kToneRoot) / 12.0);
    const int tail = 4 * kBlock;
    EXPECT_NEAR(Corvi::test::measurePitchHz(rendered.data() + rendered.size() - tail, tail, kRate, 100.0, 2000.0),
                expectedHz, 2.0);
}

TEST_F(ProcessorSound, ThePedalHoldsAndResetControllersReleases)
{
    EXPECT_GT(play({cc(64, 127), on(72), off(72)}, 60), kAudible) << "held by the pedal";
    EXPECT_LT(play({cc(121, 0)}, 60), kSilent) << "released with the pedal";
    EXPECT_GT(play({on(72)}, 4), kAudible);
    EXPECT_LT(play({off(72)}, 60), kSilent);
}

// A host's choke in the block's events silences its key at once, and a song
// being recorded keeps it as the note's end, so that its playback ends the note.
TEST_F(ProcessorSound, AChokeSilencesAtOnceAndIsRecordedAsTheNotesEnd)
{
    processor->engine.channels[16].live.releaseMs.store(2000.0f);
    processor->songRecorder.arm({});
    EXPECT_GT(play({on(72)}, 4), kAudible);
    const auto choke = Corvi::noteChokeMessage(72);
    EXPECT_LT(play({juce::MidiMessage(choke.data(), Corvi::kNoteChokeBytes)}, 2), kSilent);
    processor->songRecorder.stop();
    const auto& events = processor->songRecorder.events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::vector<int>({events[1].status, events[1].data1, events[1].data2}), std::vector<int>({0x80, 72, 0}));
}

TEST_F(ProcessorSound, MessageThreadNotesWaitForTheNextBlock)
{
    processor->editorNoteOn(16, 72, 100);
    EXPECT_EQ(processor->engine.channels[16].activeVoiceCount(), 0);
    EXPECT_GT(play({}, 4), kAudible);
    processor->editorNoteOff(16, 72);
    EXPECT_LT(play({}, 60), kSilent);
}

TEST_F(ProcessorSound, LoadingASongWhilePlayingLeavesNoNoteHanging)
{
    const juce::File song = writeHeldSong();

    ASSERT_TRUE(processor->loadSongFile(song));
    processor->songPlayer.state = VeskSongPlayer::playing;
    EXPECT_GT(play({}, 8), kAudible);
    ASSERT_TRUE(processor->loadSongFile(song));
    EXPECT_LT(play({}, 60), kSilent);
}

// Every event the host hands over is played once: a release in an empty
// block (the framework's VST3 wrapper makes them), at the block's end or
// past it ends its note, and so do the keyboard's and the song player's
// releases queued in an empty block.
TEST_F(ProcessorSound, EventsOfAnEmptyBlockOrPastItsEndTakeEffect)
{
    struct Case
    {
        const char* name;
        int length, position;
    };
    const Case releases[] = {{"in an empty block", 0, 0},
                             {"at the block's end", kBlock, kBlock},
                             {"past the block's end", kBlock, kBlock + 100}};
    for (const auto& c : releases)
    {
        EXPECT_GT(play({on(72)}, 4), kAudible) << c.name;
        block({{off(72), c.position}}, c.length);
        EXPECT_LT(play({}, kTwoSeconds), kSilent) << c.name;
    }

    block({{on(74), kBlock + 5}}, kBlock);
    EXPECT_GT(play({}, 4), kAudible) << "a note past the end starts at the last sample";
    EXPECT_LT(play({off(74)}, kTwoSeconds), kSilent);

    processor->keyboardState.noteOn(1, 72, 0.8f);
    block({}, 0);
    EXPECT_GT(play({}, 4), kAudible) << "the keyboard's note of an empty block";
    processor->keyboardState.noteOff(1, 72, 0.0f);
    block({}, 0);
    EXPECT_LT(play({}, kTwoSeconds), kSilent) << "the keyboard's release of an empty block";

    const juce::File song = writeHeldSong();
    ASSERT_TRUE(processor->loadSongFile(song));
    processor->songPlayer.state = VeskSongPlayer::playing;
    EXPECT_GT(play({}, 8), kAudible);
    processor->songPlayer.requestStop();
    block({}, 0);
    EXPECT_LT(play({}, kTwoSeconds), kSilent) << "the song player's stop in an empty block";
}

namespace
{
// A fresh processor of the sine root plays `events` (at samples of the
// stream) for `length` samples in blocks of `blockLength`; the left channel.
std::vector<float> renderStream(const std::vector<std::pair<juce::MidiMessage, int>>& events, int length,
                                int blockLength, const std::function<void(CorvinthalProcessor&)>& setUp = {})
{
    CorvinthalProcessor processor;
    processor.prepareToPlay(kRate, blockLength);
    if (setUp)
        setUp(processor);
    std::vector<float> rendered;
    juce::AudioBuffer<float> out(2, blockLength);
    for (int done = 0; done < length; done += blockLength)
    {
        juce::MidiBuffer midi;
        for (const auto& [message, at] : events)
            if (at >= done && at < done + blockLength)
                midi.addEvent(message, at - done);
        out.clear();
        processor.processBlock(out, midi);
        rendered.insert(rendered.end(), out.getReadPointer(0), out.getReadPointer(0) + blockLength);
    }
    rendered.resize(static_cast<size_t>(length));
    return rendered;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = 0.0f;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}
} // namespace

// A bend takes effect at its own sample; in a dense stream at most once in
// the pacing's spacing, with the latest value, whatever the host's blocks and
// wherever the stream starts; a controller value still takes effect before a
// note that follows it.
TEST_F(ProcessorSound, ControllerValuesArePacedAndKeepTheirOrder)
{
    constexpr int kLength = 8192;
    constexpr int kSpacing = Corvi::EventSpans::kControlSpacing;
    constexpr int kFirstBend = 1000;
    constexpr int kBends = 200;
    constexpr int kShift = 7;
    const auto bendOf = [](int i) { return juce::MidiMessage::pitchWheel(1, 8192 + 20 * i); };
    // A bend on every sample, and what the pacing makes of it: the value
    // that stands at each spacing's start, the last one a spacing after.
    std::vector<std::pair<juce::MidiMessage, int>> dense{{on(72), 0}}, paced{{on(72), 0}}, shifted{{on(72), kShift}};
    for (int i = 0; i < kBends; ++i)
    {
        dense.push_back({bendOf(i), kFirstBend + i});
        shifted.push_back({bendOf(i), kFirstBend + kShift + i});
    }
    for (int at = 0; at < kBends - 1 + kSpacing; at += kSpacing)
        paced.push_back({bendOf(std::min(at, kBends - 1)), kFirstBend + at});
    const auto expected = renderStream(paced, kLength, kBlock);
    EXPECT_GT(largestDifference(expected, renderStream({{on(72), 0}}, kLength, kBlock)), 0.01f)
        << "the bends are heard";
    for (const int blockLength : {1, 3, 31, 100, kBlock, 4096})
        EXPECT_LT(largestDifference(renderStream(dense, kLength, blockLength), expected), 1.0e-6f) << blockLength;
    const auto later = renderStream(shifted, kLength + kShift, 100);
    EXPECT_LT(largestDifference(std::vector<float>(later.begin() + kShift, later.end()), expected), 1.0e-6f)
        << "where the stream starts moves nothing";

    // The transposition's controller comes a sample before the note, and
    // within the spacing of the one before it: the note is transposed and
    // starts at its own sample.
    const auto transposeOnController20 = [](CorvinthalProcessor& p) { p.ccNumbers[3] = 20; };
    constexpr int kNoteAt = 2 * kFirstBend;
    const auto played = renderStream({{cc(20, 0), kNoteAt - 30}, {cc(20, 127), kNoteAt - 20}, {on(60), kNoteAt - 19}},
                                     kLength, kBlock, transposeOnController20);
    const auto first = std::find_if(played.begin(), played.end(), [](float x) { return std::abs(x) > 1.0e-6f; });
    EXPECT_NEAR(first - played.begin(), kNoteAt - 19, 1) << "the note starts at its own sample";
    constexpr int kTail = 4096;
    EXPECT_NEAR(Corvi::test::measurePitchHz(played.data() + kLength - kTail, kTail, kRate, 100.0, 2000.0),
                Corvi::test::SineRoot::pitchOfKey(60 + 11), 2.0);
}
// A bend that the pacing puts after its block takes effect in the next
// block, and a song being recorded keeps it once, at its own beat.
TEST_F(ProcessorSound, ABendCarriedIntoTheNextBlockIsRecordedOnce)
{
    constexpr int kShortBlock = 500; // the bend at 490 waits for 480 + 32, past the block
    processor->songRecorder.arm({});
    block({{on(72), 0}, {juce::MidiMessage::pitchWheel(1, 9000), 480}, {juce::MidiMessage::pitchWheel(1, 12000), 490}},
          kShortBlock);
    const float first = processor->engine.channels[16].bendPosition;
    EXPECT_GT(first, 0.0f) << "the first bend at its own sample";
    block({}, kShortBlock);
    EXPECT_GT(processor->engine.channels[16].bendPosition, first) << "the second in the next block";
    processor->songRecorder.stop();
    const auto& events = processor->songRecorder.events;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].status, 0xE0);
}
} // namespace
