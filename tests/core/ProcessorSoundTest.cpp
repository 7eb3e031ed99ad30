#include "core/CorvinthalProcessor.h"
#include "core/routing/NoteChoke.h"
#include "tests/support/Measure.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/SineRoot.h"

#include <gtest/gtest.h>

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
    for (int ch = 16; ch < 24; ++ch)
        EXPECT_EQ(processor->engine.channels[static_cast<size_t>(ch)].presetNumber.load(), 0) << ch;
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
    VeskSongRecorder recorder;
    recorder.arm({});
    recorder.push(0.0, 0x90, 72, 100);
    recorder.push(1000.0, 0x80, 72, 0);
    recorder.stop();
    const juce::File song = root.file("songs/held.vsksong");
    ASSERT_TRUE(recorder.saveToFile(song));

    ASSERT_TRUE(processor->loadSongFile(song));
    processor->songPlayer.state = VeskSongPlayer::playing;
    EXPECT_GT(play({}, 8), kAudible);
    ASSERT_TRUE(processor->loadSongFile(song));
    EXPECT_LT(play({}, 60), kSilent);
}
} // namespace
