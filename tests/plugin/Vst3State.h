#pragma once

// A hosted VST3's saved state as the framework's host keeps it: the
// component's bytes in base 64 inside XML. The framework's wrapper appends
// data of its own after the set tree.

#include "tests/plugin/SetStateBytes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <vector>

namespace Corvi::test
{
// The component's bytes inside a host state; empty when it holds none.
inline std::vector<uint8_t> componentBytesOf(const juce::MemoryBlock& saved)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary(saved.getData(), (int) saved.getSize());
    if (xml == nullptr || xml->getChildByName("IComponent") == nullptr)
        return {};
    juce::MemoryBlock component;
    component.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText());
    const auto* data = static_cast<const uint8_t*>(component.getData());
    return {data, data + component.getSize()};
}

// The set tree inside a host state.
inline juce::ValueTree pluginTreeOf(const juce::MemoryBlock& saved)
{
    const auto bytes = componentBytesOf(saved);
    return juce::ValueTree::readFromData(bytes.data(), bytes.size());
}

// A host state that hands the component `bytes`.
inline juce::MemoryBlock hostStateOfBytes(const std::vector<uint8_t>& bytes)
{
    juce::XmlElement xml("VST3PluginState");
    xml.createNewChildElement("IComponent")
        ->addTextElement(juce::MemoryBlock(bytes.data(), bytes.size()).toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(xml, state);
    return state;
}

// A host state that hands the component `tree`.
inline juce::MemoryBlock hostStateOf(const juce::ValueTree& tree)
{
    return hostStateOfBytes(treeBytes(tree));
}
} // namespace Corvi::test
