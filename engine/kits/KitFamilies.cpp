#include "engine/kits/KitFamilies.h"

#include <array>

namespace Corvi::KitFamilies
{
namespace
{
struct FactoryKit
{
    int number;
    const char* name;
};

constexpr std::array<FactoryKit, 9> kFactoryKits{{
    {0, "Standard"},
    {8, "Room"},
    {16, "Power"},
    {24, "Electronic"},
    {25, "TR-808"},
    {32, "Jazz"},
    {40, "Brush"},
    {48, "Orchestra"},
    {56, "SFX"},
}};

struct NearestRow
{
    const char* family;
    std::initializer_list<int> programs;
};

const std::array<NearestRow, 5>& nearestRows()
{
    static const std::array<NearestRow, 5> rows{{
        {"024", {4, 27, 56, 57, 60, 64, 67, 68, 69, 70, 71, 112}},
        {"016", {16, 17, 66, 87, 88, 90}},
        {"025", {58, 59, 61}},
        {"032", {74, 78}},
        {"040", {41, 42, 75, 76}},
    }};
    return rows;
}

constexpr int kByteMask = 0xFF;
} // namespace

std::map<int, juce::String> defaultProgramMap()
{
    std::map<int, juce::String> map;
    for (const auto& kit : kFactoryKits)
        map[kit.number] = juce::String(kit.number).paddedLeft('0', 3);
    map[56] = "024";
    return map;
}

juce::String nearestFamily(int program)
{
    for (const auto& row : nearestRows())
        for (int p : row.programs)
            if (p == program)
                return row.family;
    return "000";
}

juce::String familyName(int kitNumber)
{
    for (const auto& kit : kFactoryKits)
        if (kit.number == kitNumber)
            return kit.name;
    return "Kit";
}

int kitNumberForName(const juce::String& kitName)
{
    const auto trimmed = kitName.trim();
    if (trimmed.isEmpty() || juce::CharacterFunctions::isDigit(trimmed[0]))
        return trimmed.getIntValue();
    for (const auto& kit : kFactoryKits)
        if (trimmed.equalsIgnoreCase(kit.name))
            return kit.number;
    return trimmed.getIntValue();
}

int fullKitId(int msb, int lsb, int program)
{
    return kFullKitBit | ((msb & kByteMask) << 16) | ((lsb & kByteMask) << 8) | (program & kByteMask);
}

juce::String fullKitKey(int msb, int lsb, int program)
{
    return juce::String(msb) + "/" + juce::String(lsb) + "/" + juce::String(program);
}
} // namespace Corvi::KitFamilies
