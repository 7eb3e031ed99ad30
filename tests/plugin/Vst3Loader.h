#pragma once

// The built VST3 module loaded as a host loads it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Corvi::test
{
// The module's one plug-in, or null when it cannot be loaded.
inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3(double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, VESK_BUILT_VST3);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
}
} // namespace Corvi::test
