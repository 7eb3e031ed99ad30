// A note that the host places at sample p sounds from output sample p
// through the built VST3 module, whatever the host's block length.

#include "tests/plugin/ModuleFiles.h"
#include "tests/plugin/Vst3Loader.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kMelodyKey = 72;

// Renders `length` samples in blocks of `block` with one note-on at `at`;
// the left channel.
std::vector<float> renderNote(int block, int at, int length)
{
    auto plugin = Corvi::test::loadBuiltVst3(kSampleRate, block);
    if (plugin == nullptr)
        return {};
    plugin->prepareToPlay(kSampleRate, block);
    std::vector<float> left;
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (int done = 0; done < length; done += block)
    {
        midi.clear();
        if (at >= done && at < done + block)
            midi.addEvent(juce::MidiMessage::noteOn(1, kMelodyKey, 0.8f), at - done);
        buffer.clear();
        plugin->processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
    }
    plugin->releaseResources();
    return left;
}

int firstSounding(const std::vector<float>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > 1.0e-6f)
            return static_cast<int>(i);
    return -1;
}
} // namespace

TEST(ModuleTiming, ANoteSoundsFromItsOwnSampleAtEveryBlockLength)
{
    const Corvi::test::SineRootFiles sounds(kSampleRate);
    ASSERT_TRUE(sounds.written);
    for (const int block : {32, 128, 1000, 4096})
        for (const int at : {4999, 5333, 9000})
            EXPECT_NEAR(firstSounding(renderNote(block, at, at + 4096)), at, 1)
                << "blocks of " << block << ", the note at " << at;
}
