#pragma once

// The built VST3 module loaded as a host loads it, and its component reached
// below the framework's hosting, where a host's state bytes pass unwrapped.

#include <juce_audio_processors/juce_audio_processors.h>

// The module's own interfaces, below the framework's hosting.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cstdint>
#include <memory>
#include <vector>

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

inline Steinberg::Vst::IComponent& componentOf(juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions(visitor);
    return *visitor.component;
}

// The bytes the component saves, as a host stores them.
inline std::vector<uint8_t> componentState(Steinberg::Vst::IComponent& component)
{
    Steinberg::MemoryStream stream;
    if (component.getState(&stream) != Steinberg::kResultOk)
        return {};
    const auto* data = reinterpret_cast<const uint8_t*>(stream.getData());
    return {data, data + stream.getSize()};
}

inline void restoreComponent(Steinberg::Vst::IComponent& component, const std::vector<uint8_t>& bytes)
{
    Steinberg::MemoryStream stream;
    Steinberg::int32 written = 0;
    stream.write(const_cast<uint8_t*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()), &written);
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    component.setState(&stream);
}
} // namespace Corvi::test
