/*
 * Maps between kit numbers and names by scanning kDrumFamilies; a leading number in a name wins
 * over the table.
 */
#include "model/DrumFamilies.h"

#include "base/Names.h"

namespace Corvi
{
namespace
{
constexpr int kUnknownKitNumber = 0;
}

juce::String drumFamilyName(int program)
{
    for (const auto& family : kDrumFamilies)
        if (family.number == program)
            return family.name;
    return "Kit";
}

int drumKitNumberForName(const juce::String& kitName)
{
    const int leading = leadingNumber(kitName);
    if (leading >= 0)
        return leading;
    const auto trimmed = kitName.trim();
    for (const auto& family : kDrumFamilies)
        if (trimmed.equalsIgnoreCase(family.name))
            return family.number;
    // The same value as "Standard", so callers cannot tell an unknown name from that kit.
    return kUnknownKitNumber;
}
} // namespace Corvi
