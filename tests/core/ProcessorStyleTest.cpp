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

// A style whose setup bar gives its pitched parts a level but no voice: each
// part's first bar opens with the bank and program it plays. Chord 1 plays
// beat one, lead 1 beat three, each on an instrument of its own pitch.
TEST(ProcessorStyleVoices, PartsVoicedInsideTheirSectionsPlayTheirProgramChangeSounds)
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    constexpr int kKey = 60;
    struct Voiced
    {
        int channel, program;
        double hz;
        uint32_t beat;
        const char* name;
    };
    const Voiced parts[] = {{11, 24, 330.0, 0, "Chord1"}, {14, 40, 495.0, 2, "Lead1"}};

    Corvi::test::TempRoot root;
    for (const auto& part : parts)
    {
        const auto pack = Corvi::test::loopedSinePack("Tone", part.hz, 44100.0, 44100, kKey);
        ASSERT_TRUE(
            pack.writeTo(root.file("sounds_gm/" + juce::String(part.program).paddedLeft('0', 3) + "-Tone.prb")));
    }
    Corvi::test::RawStyleBuilder raw(kPpqn);
    raw.tempo(0, 120.0).marker(0, "SFF2").marker(kBar, "Main A");
    Corvi::test::CasmBuilder casm;
    casm.segment("Main A");
    for (const auto& part : parts)
    {
        raw.controller(0, part.channel, 7, 100);
        raw.controller(kBar, part.channel, 0, 0).controller(kBar, part.channel, 32, 0);
        raw.program(kBar, part.channel, part.program);
        raw.note(kBar + part.beat * kPpqn, part.channel, kKey, 100, kPpqn - 10);
        const auto channel = static_cast<uint8_t>(part.channel);
        Corvi::test::CasmRule rule{.sourceChannel = channel, .destChannel = channel, .name = part.name};
        rule.low = rule.mid = rule.high = {1, 0, 0, 0, 127, 1}; // played as written, whatever the chord
        casm.ctb2(rule);
    }
    raw.noteOff(2 * kBar - 1, 15, 0);
    const auto bytes = raw.casm(casm).build();
    const auto styleFile = root.file("styles/Pop/Inside.sty");
    ASSERT_TRUE(styleFile.getParentDirectory().createDirectory());
    ASSERT_TRUE(styleFile.replaceWithData(bytes.data(), bytes.size()));
    CorviFolderManager locator;
    locator.rootFolder = root.folder();
    ASSERT_TRUE(locator.saveLocator());

    CorvinthalProcessor processor;
    processor.prepareToPlay(kRate, kBlock);
    processor.rescanFromFolderManager();
    juce::String error;
    ASSERT_TRUE(processor.loadStyle(styleFile, error)) << error;
    juce::AudioBuffer<float> out(2, kBlock);
    juce::MidiBuffer midi;
    for (const int key : {48, 52, 55})
        midi.addEvent(juce::MidiMessage::noteOn(1, key, 0.8f), 0);
    processor.processBlock(out, midi);
    midi.clear();
    processor.togglePlayStop();
    std::vector<float> left;
    constexpr int kBeat = static_cast<int>(kRate / 2.0);
    while (left.size() < static_cast<size_t>(4 * kBeat))
    {
        out.clear();
        processor.processBlock(out, midi);
        left.insert(left.end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
    }
    for (const auto& part : parts)
    {
        const float* window = left.data() + part.beat * kBeat + kBeat / 8;
        const int length = kBeat / 2;
        EXPECT_GT(Corvi::test::rmsLevel(window, length), 0.01) << part.name << " sounds";
        EXPECT_NEAR(Corvi::test::measurePitchHz(window, length, kRate, 100.0, 1000.0), part.hz, 3.0) << part.name;
    }
}
} // namespace
