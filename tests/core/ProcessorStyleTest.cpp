#include "core/CorvinthalProcessor.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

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
} // namespace
