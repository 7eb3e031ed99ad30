/*
 * Supplies the non-template helpers that the header's field templates call while they move values
 * between a tree and an owner's atomics.
 */
#include "core/state/TreeFields.h"

#include "base/Numbers.h"
#include "core/settings/SettingsFile.h"

#include <algorithm>
#include <cmath>

namespace Corvi::state
{
juce::Identifier indexedId(const juce::String& stem, int index)
{
    return juce::Identifier(stem + juce::String(index));
}

double passRule(double value, Rule rule, double low, double high)
{
    switch (rule)
    {
    case Rule::Clamp:
        return std::clamp(value, low, high);
    case Rule::Binary:
        return value > 0.0 ? 1.0 : 0.0;
    case Rule::NotBelow:
        // The strict comparison sends a NaN to low as well, since a NaN is not greater than
        // anything.
        return value > low ? value : low;
    case Rule::Store:
        break;
    }
    return value;
}

namespace detail
{
bool readFlag(const juce::ValueTree& tree, const juce::Identifier& id, bool current)
{
    return settings::readBool(tree, id, current);
}

int32_t toInteger(double value)
{
    return saturatingInt(value);
}
} // namespace detail
} // namespace Corvi::state
