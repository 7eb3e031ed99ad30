/*
 * Maps drum programs to three-digit family codes and packs bank and program numbers into full-kit
 * ids and text keys. Programs outside the default map go through a lookup table to a family
 * number, which familyCode then formats.
 */
#include "engine/kits/KitFamilies.h"

#include "model/DrumFamilies.h"

#include <array>
#include <vector>

namespace Corvi::KitFamilies
{
namespace
{
struct NearestRow
{
    int family;
    std::vector<int> programs;
};

// Built once, on the first call. No program stands in two rows, so the order of the rows does not
// affect the result.
const std::array<NearestRow, 5>& nearestRows()
{
    static const std::array<NearestRow, 5> rows{{
        {24, {4, 27, 56, 57, 60, 64, 67, 68, 69, 70, 71, 112}},
        {16, {16, 17, 66, 87, 88, 90}},
        {25, {58, 59, 61}},
        {32, {74, 78}},
        {40, {41, 42, 75, 76}},
    }};
    return rows;
}

constexpr int kByteMask = 0xFF;
// The effects kit has no family of its own: it plays the electronic one.
constexpr int kSfxProgram = 56;
constexpr int kElectronicFamily = 24;
} // namespace

std::map<int, juce::String> defaultProgramMap()
{
    std::map<int, juce::String> map;
    for (const auto& family : kDrumFamilies)
        map[family.number] = familyCode(family.number);
    map[kSfxProgram] = familyCode(kElectronicFamily);
    return map;
}

int nearestFamilyNumber(int program)
{
    for (const auto& row : nearestRows())
        for (int p : row.programs)
            if (p == program)
                return row.family;
    // A program in no row, such as 100 or -1, falls back to family 0, code "000".
    return 0;
}

juce::String nearestFamily(int program)
{
    return familyCode(nearestFamilyNumber(program));
}

juce::String familyCode(int familyNumber)
{
    return juce::String(familyNumber).paddedLeft('0', 3);
}

int fullKitId(int msb, int lsb, int program)
{
    // The masks stop an oversized number from spilling into its neighbour's byte or bit 24: 127,
    // 0, 25 gives 16777216 + 8323072 + 0 + 25 = 25100313.
    return kFullKitBit | ((msb & kByteMask) << 16) | ((lsb & kByteMask) << 8) | (program & kByteMask);
}

juce::String fullKitKey(int msb, int lsb, int program)
{
    return juce::String(msb) + "/" + juce::String(lsb) + "/" + juce::String(program);
}
} // namespace Corvi::KitFamilies
