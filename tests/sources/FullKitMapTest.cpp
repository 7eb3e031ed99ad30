/*
 * Checks that a name of three numbers joined by dashes marks a full drum kit, and that a folder
 * scan turns such names into entries found by those numbers. The first test works on names alone;
 * the others write packs, scan them and query the map. Entries are compared by address, which
 * shows that an alias leads to the very entry of its target.
 */
#include "sources/FullKitMap.h"
#include "tests/support/PrbBuilder.h"

#include <gtest/gtest.h>

using Corvi::FullKitMap;

namespace
{
juce::File drumsFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("drums");
}

void touchPack(const juce::File& file)
{
    ASSERT_TRUE(Corvi::test::drumKitPack({{36, 2}}).writeTo(file));
}
} // namespace

TEST(FullKitMap, RecognisesOnlyThreeDigitGroups)
{
    struct Case
    {
        const char* name;
        bool full;
        int msb, lsb, program;
    };
    // Leading zeros and text after an underscore do not matter. An empty group, a letter, or two
    // or four groups are refused.
    const Case cases[] = {
        {"126-0-8", true, 126, 0, 8},       {"126-0-8_Power_Kit", true, 126, 0, 8},
        {"0126-000-08_X", true, 126, 0, 8}, {"126--8_X", false, 0, 0, 0},
        {"126-0_X", false, 0, 0, 0},        {"126-0-8-1_X", false, 0, 0, 0},
        {"12a-0-8_X", false, 0, 0, 0},      {"-0-8", false, 0, 0, 0},
        {"000_Standard", false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // No name can yield -7, so a refused name that still wrote msb would be noticed.
        int msb = -7, lsb = -7, program = -7;
        EXPECT_EQ(FullKitMap::isFullKitName(c.name, &msb, &lsb, &program), c.full) << c.name;
        if (c.full)
            EXPECT_EQ(FullKitMap::key(msb, lsb, program), FullKitMap::key(c.msb, c.lsb, c.program)) << c.name;
        else
            EXPECT_EQ(msb, -7) << c.name;
    }
    // The outputs may be null when only the answer is wanted.
    EXPECT_TRUE(FullKitMap::isFullKitName("1-2-3", nullptr, nullptr, nullptr));
    EXPECT_EQ(FullKitMap::key(126, 0, 8), "126/0/8");
}

TEST(FullKitMap, ScansFilesBeforeFoldersAndResolvesAliases)
{
    const auto drums = drumsFolder();
    touchPack(drums.getChildFile("126-0-8.prb"));
    touchPack(drums.getChildFile("126-0-40_Brush_Kit.PRB"));
    touchPack(drums.getChildFile("126-0-43_A.prb"));
    touchPack(drums.getChildFile("126-0-43_B").getChildFile("inner.prb"));
    touchPack(drums.getChildFile("127-0-1_Folder").getChildFile("b.prb"));
    touchPack(drums.getChildFile("127-0-1_Folder").getChildFile("A.prb"));
    touchPack(drums.getChildFile("kick").getChildFile("000_Standard.prb"));
    touchPack(drums.getChildFile("kick").getChildFile("126-0-9.prb")); // not directly in the folder
    drums.getChildFile("126-0-50_Empty").createDirectory();

    FullKitMap map;
    map.scan(drums);
    const auto all = map.all();
    // Five entries: 126/0/8, 126/0/40, 126/0/43, 127/0/1 and the empty folder 126/0/50, which is
    // listed although it has no pack to offer.
    ASSERT_EQ(all.size(), 5u);

    const auto* plain = map.find(126, 0, 8);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->label.isEmpty());
    EXPECT_EQ(FullKitMap::prettyLabel(*plain), "126/8");

    const auto* brush = map.find(126, 0, 40);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->label, "Brush_Kit");
    EXPECT_EQ(FullKitMap::prettyLabel(*brush), "Brush Kit");

    const auto* shared = map.find(126, 0, 43);
    ASSERT_NE(shared, nullptr);
    // A file and a folder both claim 126/0/43, and the file wins.
    EXPECT_TRUE(shared->isFile);
    EXPECT_EQ(shared->label, "A");

    // For a folder the first pack by name is used: A.prb, although b.prb was written earlier.
    EXPECT_EQ(map.blobFor(127, 0, 1), drums.getChildFile("127-0-1_Folder/A.prb").getFullPathName());
    EXPECT_TRUE(map.blobFor(126, 0, 50).isEmpty());
    EXPECT_EQ(map.find(126, 0, 9), nullptr);

    // Aliases: one step, never chained, never for a kit that exists.
    EXPECT_EQ(map.resolve(126, 8, 45), shared);
    EXPECT_EQ(map.resolve(126, 8, 42), brush);
    EXPECT_EQ(map.resolve(126, 0, 8), plain);
    EXPECT_EQ(map.resolve(126, 0, 0), nullptr);
    EXPECT_EQ(map.resolve(1, 2, 3), nullptr);
    EXPECT_TRUE(map.blobFor(1, 2, 3).isEmpty());

    // Entries are ordered by msb and then by program.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_TRUE(all[i - 1].msb < all[i].msb ||
                    (all[i - 1].msb == all[i].msb && all[i - 1].program <= all[i].program));

    // A scan replaces the former content, so a missing folder leaves the map empty. Pointers from
    // earlier lookups are not used after this.
    map.scan(drums.getChildFile("missing"));
    EXPECT_TRUE(map.all().empty());
}

TEST(FullKitMap, LeadingZerosShareOneKeyAndNeitherFallsBackWithoutAKit)
{
    const auto drums = drumsFolder();
    touchPack(drums.getChildFile("0126-000-08_X.prb"));
    touchPack(drums.getChildFile("126-0-8_Y.prb"));
    FullKitMap map;
    map.scan(drums);
    EXPECT_EQ(map.all().size(), 1u);
    // The alias leads to 126/0/43, which is absent here; the lookup gives null instead of settling
    // for 126/0/8.
    EXPECT_EQ(map.resolve(126, 8, 45), nullptr);
}
