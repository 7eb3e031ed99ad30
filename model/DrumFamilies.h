#pragma once

#include <juce_core/juce_core.h>

namespace Corvi
{
// The factory drum kit families: kit program number and display name.
struct DrumFamily
{
    int number;
    const char* name;
};

inline constexpr DrumFamily kDrumFamilies[] = {
    {0, "Standard"}, {8, "Room"},   {16, "Power"},     {24, "Electronic"}, {25, "TR-808"},
    {32, "Jazz"},    {40, "Brush"}, {48, "Orchestra"}, {56, "SFX"},
};

// The family name of a kit program number; "Kit" for every other number.
juce::String drumFamilyName(int program);

// The kit number a kit name stands for: its leading digits ("016" is 16),
// else the number of the factory family of that name ("Room" is 8, ignoring
// case), else 0.
int drumKitNumberForName(const juce::String& kitName);
} // namespace Corvi
