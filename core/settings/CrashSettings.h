#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>

namespace Corvi
{
// The crash cymbal settings: fields of the processor, read by the audio
// thread when a crash is triggered. The same seven values travel in a set
// (tree type "CrashState") and in the crash settings file "solvane_crash.xml"
// (tree type "VeskCrash"), read and written by the same rules.
struct CrashSettings
{
    std::atomic<bool> crashOnTransition{false};
    // Bit 0 note 49, bit 1 note 55, bit 2 note 52, bit 3 note 57.
    std::atomic<uint8_t> crashNoteMask{kDefaultNoteMask};
    std::atomic<bool> autoCrashEnabled{false};
    // 0..100 with unity at 75.
    std::atomic<float> crashGainPct2{kUnityGainPct};
    std::atomic<float> crashBaseUnityDb{0.0f};
    std::atomic<int> autoCrashEveryN{kDefaultEveryN};
    std::atomic<int> crashVelocity{kDefaultVelocity};

    // Message thread. Reads every value of a tree of the given type, keeping
    // a field's current value where the tree has none. False, with nothing
    // changed, for an invalid tree or one of another type.
    bool apply(const juce::ValueTree& tree, const juce::Identifier& type);
    // Message thread. The seven values as a tree of the given type.
    juce::ValueTree toTree(const juce::Identifier& type) const;

    // Message thread. The settings file of the root folder; loading returns
    // whether a "VeskCrash" file was read.
    bool loadFile();
    bool saveFile() const;

    // The crash gain on the 0..100 scale, not yet clamped: "crashGainPct2",
    // else the older 0..200 "crashGainPct" converted, else current.
    static float readCrashGainPct(const juce::ValueTree& tree, float current);

    static constexpr uint8_t kDefaultNoteMask = 8;
    static constexpr float kUnityGainPct = 75.0f;
    static constexpr float kMaxGainPct = 100.0f;
    static constexpr float kBaseUnityRangeDb = 40.0f;
    static constexpr int kDefaultEveryN = 4;
    static constexpr int kDefaultVelocity = 110;

    static const juce::Identifier kSetType;
    static const juce::Identifier kFileType;
};
} // namespace Corvi
