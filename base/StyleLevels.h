#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace Corvi
{
// The style section boost and how far the style's own channel volume changes
// are followed: process-wide, shared by every plug-in instance, saved in sets
// as the "StyleLevels" child. Any thread reads and writes the two atomics.
class StyleLevels
{
public:
    struct Values
    {
        float boost = kDefaultBoost;                   // 0..100, percent of a 24 dB range
        float styleVolFollow = kDefaultStyleVolFollow; // 0..100, 0 ignores volume changes
    };

    static constexpr float kDefaultBoost = 80.0f;
    static constexpr float kDefaultStyleVolFollow = 100.0f;
    static constexpr float kMinLevel = 0.0f;
    static constexpr float kMaxLevel = 100.0f;

    static StyleLevels& get();

    std::atomic<float> boost{kDefaultBoost};
    std::atomic<float> styleVolFollow{kDefaultStyleVolFollow};

    Values values() const { return {boost.load(), styleVolFollow.load()}; }
    // Stores both values, each clamped to 0..100.
    void store(const Values& v);

    // A "StyleLevels" tree with "boost" then "styleVolFollow".
    juce::ValueTree toTree() const;

    // The values a "StyleLevels" tree holds, starting from defaults; older sets
    // give "sectionBoostDb" (24 dB is 100) and "ignoreCc7". Clamped to 0..100.
    static Values valuesFromTree(const juce::ValueTree& tree, const Values& defaults);
};
} // namespace Corvi
