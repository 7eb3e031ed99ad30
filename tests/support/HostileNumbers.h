#pragma once

// Damaged copies of saved trees for tests and fuzz seeds: every number one
// hostile value, every switch on.

#include <juce_data_structures/juce_data_structures.h>

#include <array>

namespace Corvi::test
{
// The texts a damaged file may hold where a number belongs.
inline constexpr std::array<const char*, 5> kHostileNumbers{"nan", "inf", "-inf", "1e38", "-1e38"};

// A deep copy of tree in which every property that holds a number (or a text
// that is one) holds `value` instead and every boolean is true, in every child.
juce::ValueTree poisoned(const juce::ValueTree& tree, const juce::String& value);
} // namespace Corvi::test
