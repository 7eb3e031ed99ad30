/*
 * Holds two process-wide levels and converts them to and from a property tree. Parsing a tree only
 * returns values; the shared atomics change when those are passed to store. Both routes end in the
 * same clamp.
 */
#include "base/StyleLevels.h"

namespace Corvi
{
namespace
{
const juce::Identifier kTreeType("StyleLevels");
const juce::Identifier kBoost("boost");
const juce::Identifier kStyleVolFollow("styleVolFollow");
const juce::Identifier kSectionBoostDb("sectionBoostDb");
const juce::Identifier kIgnoreCc7("ignoreCc7");

// Percent of boost per dB of the older setting: 24 dB is 100 %.
constexpr float kBoostPercentPerDb = 4.1666665f;

float clampLevel(float value)
{
    // NaN compares false with both limits and would pass through jlimit; infinities also become 0
    // here, not 100.
    if (! std::isfinite(value))
        return StyleLevels::kMinLevel;
    return juce::jlimit(StyleLevels::kMinLevel, StyleLevels::kMaxLevel, value);
}

// A property's value as a float, or fallback when missing or not a finite number.
float finiteProperty(const juce::ValueTree& tree, const juce::Identifier& name, float fallback)
{
    if (! tree.hasProperty(name))
        return fallback;
    const double value = tree.getProperty(name);
    return std::isfinite(value) ? static_cast<float>(value) : fallback;
}
} // namespace

StyleLevels& StyleLevels::get()
{
    static StyleLevels instance;
    return instance;
}

void StyleLevels::store(const Values& v)
{
    // Two separate atomic writes: a concurrent reader may see the new boost with the old follow
    // level.
    boost.store(clampLevel(v.boost));
    styleVolFollow.store(clampLevel(v.styleVolFollow));
}

juce::ValueTree StyleLevels::toTree() const
{
    juce::ValueTree tree(kTreeType);
    tree.setProperty(kBoost, static_cast<double>(boost.load()), nullptr);
    tree.setProperty(kStyleVolFollow, static_cast<double>(styleVolFollow.load()), nullptr);
    return tree;
}

StyleLevels::Values StyleLevels::valuesFromTree(const juce::ValueTree& tree, const Values& defaults)
{
    if (! tree.isValid() || ! tree.hasType(kTreeType))
        return defaults;

    Values result = defaults;
    // The newer key wins even when its value is not finite, which gives the default. Otherwise 12
    // dB becomes about 50, and 30 dB becomes 125, clamped to 100 below.
    if (tree.hasProperty(kBoost))
        result.boost = finiteProperty(tree, kBoost, defaults.boost);
    else if (tree.hasProperty(kSectionBoostDb))
        result.boost = finiteProperty(tree, kSectionBoostDb, 0.0f) * kBoostPercentPerDb;

    result.styleVolFollow = finiteProperty(tree, kStyleVolFollow, defaults.styleVolFollow);
    // The older flag counts only without the newer key, so a saved follow level is never
    // overridden.
    if (! tree.hasProperty(kStyleVolFollow) && static_cast<bool>(tree.getProperty(kIgnoreCc7, false)))
        result.styleVolFollow = 0.0f;

    result.boost = clampLevel(result.boost);
    result.styleVolFollow = clampLevel(result.styleVolFollow);
    return result;
}
} // namespace Corvi
