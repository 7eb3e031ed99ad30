/*
 * Checks a drum-kit program map, the family chosen for an arbitrary program, and the id and key
 * built for a full kit.
 */
#include "engine/kits/KitFamilies.h"

#include <gtest/gtest.h>

using namespace Corvi;

TEST(KitFamilies, DefaultMapHasNineProgramsAndSendsFiftySixToElectronic)
{
    const auto map = KitFamilies::defaultProgramMap();
    const std::map<int, juce::String> expected{{0, "000"},  {8, "008"},  {16, "016"}, {24, "024"}, {25, "025"},
                                               {32, "032"}, {40, "040"}, {48, "048"}, {56, "024"}};
    EXPECT_EQ(map, expected);
}

TEST(KitFamilies, NearestFamilyTable)
{
    // Closeness in number does not decide: 58 gives "025" although 56 maps to "024". -3 and 200
    // give "000".
    const std::pair<int, const char*> cases[] = {
        {4, "024"},  {57, "024"}, {69, "024"}, {112, "024"}, {17, "016"}, {90, "016"}, {58, "025"}, {61, "025"},
        {74, "032"}, {78, "032"}, {41, "040"}, {76, "040"},  {1, "000"},  {72, "000"}, {-3, "000"}, {200, "000"},
    };
    for (const auto& [program, family] : cases)
        EXPECT_EQ(KitFamilies::nearestFamily(program), family) << program;
}

TEST(KitFamilies, FullKitIdAndKey)
{
    EXPECT_EQ(KitFamilies::fullKitId(127, 0, 25), 25100313);
    // Adding 256 leaves the id unchanged; 25100313 is 16777216 + 127 * 65536 + 25.
    EXPECT_EQ(KitFamilies::fullKitId(256 + 127, 0, 256 + 25), 25100313);
    EXPECT_EQ(KitFamilies::fullKitKey(127, 0, 25), "127/0/25");
}
