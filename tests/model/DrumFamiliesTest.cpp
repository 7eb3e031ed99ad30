/*
 * Checks the lookups between drum program numbers and kit names, including the fallbacks: Kit for
 * an unlisted program and 0 for an unknown name.
 */
#include "model/DrumFamilies.h"

#include <gtest/gtest.h>

namespace Corvi
{
TEST(DrumFamilies, NamesByProgram)
{
    EXPECT_EQ(drumFamilyName(25), "TR-808");
    EXPECT_EQ(drumFamilyName(16), "Power");
    EXPECT_EQ(drumFamilyName(56), "SFX");
    EXPECT_EQ(drumFamilyName(1), "Kit");
    EXPECT_EQ(drumFamilyName(-1), "Kit");
}

TEST(DrumFamilies, KitNameGivesItsNumber)
{
    struct Case
    {
        const char* name;
        int number;
    };
    // Leading digits give the number; otherwise the whole name must match, so Rooms gives 0.
    const Case cases[] = {
        {"016", 16},       {"025-TR-808", 25}, {"Room", 8}, {"room", 8},  {"TR-808", 25}, {"Standard", 0},
        {"Orchestra", 48}, {"SFX", 56},        {"", 0},     {"MyKit", 0}, {"Rooms", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drumKitNumberForName(c.name), c.number) << c.name;
}
} // namespace Corvi
