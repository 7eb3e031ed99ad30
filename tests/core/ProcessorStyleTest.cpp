#include "core/CorvinthalProcessor.h"
#include "tests/support/Measure.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kPpqn = 1920;
constexpr uint32_t kBar = 4 * kPpqn;

struct ProcessorStyle : ::testing::Test
{
    ProcessorStyle()
    {
        Corvi::test::RawStyleBuilder raw(kPpqn);
        raw.tempo(0, 100.0).marker(kBar, "Main A").marker(2 * kBar, "Main B").noteOff(3 * kBar - 1, 15, 0);
        Corvi::test::CasmBuilder casm;
        casm.segment("Main A");
        const auto bytes = raw.casm(casm).build();
        EXPECT_TRUE(styleFile.replaceWithData(bytes.data(), bytes.size()));
        processor.prepareToPlay(48000.0, 256);
    }
    void block()
    {
        juce::AudioBuffer<float> out(2, 256);
        juce::MidiBuffer midi;
        processor.processBlock(out, midi);
    }

    Corvi::test::TempRoot root;
    juce::File styleFile = root.file("Pop.sty");
    CorvinthalProcessor processor;
};

struct Head : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        return info;
    }
    bool playing = false;
};

TEST_F(ProcessorStyle, ALoadedStyleBringsItsTempoAndAFailedLoadChangesNothing)
{
    processor.userBpmDelta = 5.0f;
    juce::String error;
    ASSERT_TRUE(processor.loadStyle(styleFile, error)) << error;
    const Corvi::StyleData* first = processor.currentStyle.load();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(processor.styleBpm.load(), 100.0f);
    EXPECT_FLOAT_EQ(processor.manualBPM.load(), 105.0f);
    EXPECT_EQ(processor.currentStylePath, styleFile.getFullPathName());

    EXPECT_FALSE(processor.loadStyle(root.file("missing.sty"), error));
    EXPECT_FALSE(processor.loadStyleByRef("", error));
    EXPECT_EQ(error, "No style selected.");
    EXPECT_EQ(processor.currentStyle.load(), first);

    ASSERT_TRUE(processor.loadStyleByRef(styleFile.getFullPathName(), error)) << error;
    ASSERT_EQ(processor.retiredStyles.size(), 1u);
    EXPECT_EQ(processor.retiredStyles.front().get(), first) << "kept, not freed";
}

TEST_F(ProcessorStyle, TheBandFollowsTheHostTransport)
{
    juce::String error;
    ASSERT_TRUE(processor.loadStyle(styleFile, error)) << error;
    Head head;
    processor.setPlayHead(&head);
    processor.dawStartFollow = true;
    block();
    block();
    EXPECT_FALSE(processor.sequencer.isPlaying());

    head.playing = true;
    block();
    block();
    EXPECT_TRUE(processor.sequencer.isPlaying()) << "started with the host";
    head.playing = false;
    block();
    block();
    EXPECT_FALSE(processor.sequencer.isPlaying()) << "stopped when the host's run ended";

    processor.togglePlayStop();
    block();
    block();
    EXPECT_TRUE(processor.sequencer.isPlaying()) << "started by hand, the host stopped";
    head.playing = true;
    block();
    head.playing = false;
    block();
    block();
    EXPECT_FALSE(processor.sequencer.isPlaying()) << "the host's next run ends it";
    processor.setPlayHead(nullptr);
}

// A window press taken in the block where a take begins, before the take's
// first event, begins the song: the song starts with the band as it stood
// before the press, then the press, as the band took them.
TEST_F(ProcessorStyle, APressTakenBeforeTheFirstEventOfItsBlockBeginsTheTake)
{
    juce::String error;
    ASSERT_TRUE(processor.loadStyle(styleFile, error)) << error;
    processor.setBandRunning(true);
    for (int i = 0; i < 8; ++i)
        block();
    ASSERT_TRUE(processor.sequencer.isPlaying());
    processor.songRecorder.arm({});
    constexpr int kMainB = 5;
    processor.performVariation(kMainB); // waits for the next span
    const double blockStart = processor.songClockBeats;
    juce::AudioBuffer<float> out(2, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 72, 0.8f), 100);
    processor.processBlock(out, midi);
    block();
    processor.songRecorder.stop();

    EXPECT_DOUBLE_EQ(processor.songRecorder.startBeat, blockStart);
    const auto& events = processor.songRecorder.events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].status, VeskSongRecorder::kCommandStatus);
    EXPECT_EQ(events[0].data1, kMainB);
    EXPECT_DOUBLE_EQ(events[0].beat, 0.0);
    EXPECT_EQ(events[1].status, 0x90);
    EXPECT_GT(events[1].beat, 0.0) << "the note on its own sample";
    const auto& marks = processor.songRecorder.setup.bandMarks;
    ASSERT_GE(marks.size(), 2u);
    EXPECT_DOUBLE_EQ(marks[0].beat, 0.0);
    EXPECT_TRUE(marks[0].band.running);
    EXPECT_EQ(marks[0].band.pendingVariation, -1) << "the band before the press";
    EXPECT_DOUBLE_EQ(marks[1].beat, 0.0);
    EXPECT_EQ(marks[1].band.pendingVariation, 1) << "the band that took it";
}

TEST_F(ProcessorStyle, WithAStyleLoadedTheHostStateIsWritten)
{
    processor.pendingTree = juce::ValueTree("CorviSet");
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    EXPECT_EQ(saved.getSize(), 0u);
    juce::String error;
    ASSERT_TRUE(processor.loadStyle(styleFile, error)) << error;
    processor.getStateInformation(saved);
    EXPECT_GT(saved.getSize(), 0u);
}

// A root of looped tones, one for each program given, and a processor that
// plays raw styles from it at 120 BPM under a held C major chord.
struct ToneBand
{
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 256;
    static constexpr int kKey = 60;
    static constexpr int kBeat = static_cast<int>(kRate / 2.0);

    explicit ToneBand(std::initializer_list<std::pair<int, double>> tones)
    {
        for (const auto& [program, hz] : tones)
        {
            const auto pack = Corvi::test::loopedSinePack("Tone", hz, 44100.0, 44100, kKey);
            EXPECT_TRUE(pack.writeTo(root.file("sounds_gm/" + juce::String(program).paddedLeft('0', 3) + "-Tone.prb")));
        }
        CorviFolderManager locator;
        locator.rootFolder = root.folder();
        EXPECT_TRUE(locator.saveLocator());
        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kBlock);
        processor->rescanFromFolderManager();
    }

    // A part whose notes are played as written, whatever the chord.
    static Corvi::test::CasmRule asWritten(int channel, const char* name)
    {
        const auto ch = static_cast<uint8_t>(channel);
        Corvi::test::CasmRule rule{.sourceChannel = ch, .destChannel = ch, .name = name};
        rule.low = rule.mid = rule.high = {1, 0, 0, 0, 127, 1};
        return rule;
    }

    // Writes the style, its Main A one bar long from the second bar, and loads it.
    void load(const juce::String& name, Corvi::test::RawStyleBuilder& raw, const Corvi::test::CasmBuilder& casm)
    {
        raw.noteOff(2 * kBar - 1, 15, 0);
        const auto bytes = raw.casm(casm).build();
        const auto file = root.file("styles/Pop/" + name + ".sty");
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        juce::String error;
        ASSERT_TRUE(processor->loadStyle(file, error)) << error;
    }

    // The left channel of `beats` beats of the band from its start.
    std::vector<float> play(int beats)
    {
        juce::AudioBuffer<float> out(2, kBlock);
        juce::MidiBuffer midi;
        for (const int key : {48, 52, 55})
            midi.addEvent(juce::MidiMessage::noteOn(1, key, 0.8f), 0);
        processor->processBlock(out, midi);
        midi.clear();
        processor->togglePlayStop();
        std::vector<float> left;
        while (left.size() < static_cast<size_t>(beats * kBeat))
        {
            out.clear();
            processor->processBlock(out, midi);
            left.insert(left.end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
        }
        processor->togglePlayStop();
        return left;
    }

    Corvi::test::TempRoot root;
    std::unique_ptr<CorvinthalProcessor> processor;
};

// A style whose setup bar gives its pitched parts a level but no voice: each
// part's first bar opens with the bank and program it plays. Chord 1 plays
// beat one, lead 1 beat three, each on an instrument of its own pitch.
TEST(ProcessorStyleVoices, PartsVoicedInsideTheirSectionsPlayTheirProgramChangeSounds)
{
    struct Voiced
    {
        int channel, program;
        double hz;
        uint32_t beat;
        const char* name;
    };
    const Voiced parts[] = {{11, 24, 330.0, 0, "Chord1"}, {14, 40, 495.0, 2, "Lead1"}};
    ToneBand band{{24, 330.0}, {40, 495.0}};
    Corvi::test::RawStyleBuilder raw(kPpqn);
    raw.tempo(0, 120.0).marker(0, "SFF2").marker(kBar, "Main A");
    Corvi::test::CasmBuilder casm;
    casm.segment("Main A");
    for (const auto& part : parts)
    {
        raw.controller(0, part.channel, 7, 100);
        raw.controller(kBar, part.channel, 0, 0).controller(kBar, part.channel, 32, 0);
        raw.program(kBar, part.channel, part.program);
        raw.note(kBar + part.beat * kPpqn, part.channel, ToneBand::kKey, 100, kPpqn - 10);
        casm.ctb2(ToneBand::asWritten(part.channel, part.name));
    }
    band.load("Inside", raw, casm);
    const auto left = band.play(4);
    for (const auto& part : parts)
    {
        const float* window = left.data() + part.beat * ToneBand::kBeat + ToneBand::kBeat / 8;
        const int length = ToneBand::kBeat / 2;
        EXPECT_GT(Corvi::test::rmsLevel(window, length), 0.01) << part.name << " sounds";
        EXPECT_NEAR(Corvi::test::measurePitchHz(window, length, ToneBand::kRate, 100.0, 1000.0), part.hz, 3.0)
            << part.name;
    }
}

// Chord 1 of the style before was a drum kit, or a pitched sound of its own;
// in the new style it has only a level and a name, plays beat one of each bar
// and switches to its sound on beat four. From the first bar on it plays that
// sound, as a pitched part: its note ends, and beat three is quiet.
TEST(ProcessorStyleVoices, APartVoicedInsideItsSectionsReplacesWhatThePartBeforePlayed)
{
    constexpr int kChord1 = 11, kOwnProgram = 24, kOtherProgram = 40;
    constexpr double kOwnHz = 330.0;
    const struct
    {
        const char* before;
        int bankMsb, program;
    } befores[] = {{"a drum kit", 127, 0}, {"another sound", 0, kOtherProgram}};
    for (const auto& before : befores)
    {
        ToneBand band{{kOwnProgram, kOwnHz}, {kOtherProgram, 495.0}};
        Corvi::test::CasmBuilder casm;
        casm.segment("Main A").ctb2(ToneBand::asWritten(kChord1, "Chord1"));
        Corvi::test::RawStyleBuilder first(kPpqn);
        first.tempo(0, 120.0).marker(0, "SFF2").controller(0, kChord1, 0, before.bankMsb);
        first.program(0, kChord1, before.program).marker(kBar, "Main A");
        first.note(kBar, kChord1, ToneBand::kKey, 100, kPpqn / 2);
        band.load("Before", first, casm);

        Corvi::test::RawStyleBuilder raw(kPpqn);
        raw.tempo(0, 120.0).marker(0, "SFF2").controller(0, kChord1, 7, 100).marker(kBar, "Main A");
        raw.note(kBar, kChord1, ToneBand::kKey, 100, kPpqn - 10);
        const uint32_t beatFour = kBar + 3 * kPpqn;
        raw.controller(beatFour, kChord1, 0, 0).controller(beatFour, kChord1, 32, 0);
        raw.program(beatFour, kChord1, kOwnProgram);
        band.load("Inside", raw, casm);

        const auto left = band.play(8);
        for (int bar = 0; bar < 2; ++bar)
        {
            const float* beatOne = left.data() + 4 * bar * ToneBand::kBeat + ToneBand::kBeat / 8;
            const int length = ToneBand::kBeat / 2;
            EXPECT_NEAR(Corvi::test::measurePitchHz(beatOne, length, ToneBand::kRate, 100.0, 1000.0), kOwnHz, 3.0)
                << "after " << before.before << ", bar " << bar + 1;
            const float* beatThree = beatOne + 2 * ToneBand::kBeat;
            EXPECT_LT(Corvi::test::toDb(Corvi::test::rmsLevel(beatThree, length)), -60.0)
                << "after " << before.before << ", bar " << bar + 1 << ": the note ended";
        }
    }
}
} // namespace
