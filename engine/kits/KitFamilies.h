#pragma once

// Drum program numbers, kit families and kit numbers.
//
// A drum program 0..127 maps to a three-digit kit family code ("000", "008",
// ...), which is a component kit name in the drum kit registry and, read as a
// number, the number of the drum preset that may stand in for the family. A
// kit program number is a drum program, the number of an applied kit's name,
// or a full-kit id (bit 24 set, bank MSB, bank LSB and program below it).
// The factory family names are in model/DrumFamilies.h.

#include <juce_core/juce_core.h>

#include <map>

namespace Corvi::KitFamilies
{
/** Bit 24 tells a full-kit id from a drum program. */
inline constexpr int kFullKitBit = 1 << 24;

/** The default drum program map: programs 0, 8, 16, 24, 25, 32, 40, 48 name
    their own family, program 56 plays family "024". */
std::map<int, juce::String> defaultProgramMap();

/** The family of a program that the program map lacks (negative ones included),
    as its code and as its number. */
juce::String nearestFamily(int program);
int nearestFamilyNumber(int program);

/** The three-digit code of a family number ("008"). */
juce::String familyCode(int familyNumber);

/** 16777216 + 65536 x msb + 256 x lsb + program, each number modulo 256. */
int fullKitId(int msb, int lsb, int program);

/** The full-kit key: the three numbers in decimal joined by "/", e.g. "127/0/25". */
juce::String fullKitKey(int msb, int lsb, int program);
} // namespace Corvi::KitFamilies
