#pragma once

// Host states for the module tests, written with the framework as the
// module's own save writes them: a tree in its binary encoding.

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

namespace Corvi::test
{
inline std::vector<uint8_t> treeBytes(const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    const auto* data = static_cast<const uint8_t*>(out.getData());
    return {data, data + out.getDataSize()};
}

// A set that names a style, which is what makes a set worth saving.
inline std::vector<uint8_t> setState(const juce::String& stylePath)
{
    juce::ValueTree set("CorviSet");
    juce::ValueTree global("GlobalState");
    global.setProperty("currentStylePath", stylePath, nullptr);
    set.appendChild(global, nullptr);
    return treeBytes(set);
}
} // namespace Corvi::test
