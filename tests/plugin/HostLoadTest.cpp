// Loads the built VST3 module as a host would and renders through it.

#include "tests/plugin/ModuleFixture.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;

std::unique_ptr<juce::AudioPluginInstance> loadBuiltModule()
{
    return Corvi::test::loadBuiltVst3(kSampleRate, kBlockSize);
}
} // namespace

TEST(HostLoad, ModuleOffersOneInstrumentWithStereoOutput)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, VESK_BUILT_VST3);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->name, "Vesk Solvane");
    EXPECT_TRUE(found[0]->isInstrument);
    EXPECT_EQ(found[0]->numInputChannels, 0);
    EXPECT_EQ(found[0]->numOutputChannels, 2);
}

TEST(HostLoad, RendersBlocksWithFiniteOutput)
{
    auto plugin = loadBuiltModule();
    ASSERT_NE(plugin, nullptr);

    plugin->prepareToPlay(kSampleRate, kBlockSize);
    juce::AudioBuffer<float> buffer(plugin->getTotalNumOutputChannels(), kBlockSize);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0);

    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        plugin->processBlock(buffer, midi);
        midi.clear();
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i)));
    }
    plugin->releaseResources();
}
