/*
 * Checks how names are read and cleaned, that a path built from a name stays inside its folder,
 * and that the root folder is reported only once it exists. The tests create the files they look
 * up under the user's home directory.
 */
#include "base/Names.h"
#include "base/VeskPaths.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace
{
juce::File home()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}
} // namespace

TEST(Names, LeadingNumbers)
{
    EXPECT_EQ(Corvi::leadingNumber("007-My_Piano.ins"), 7);
    EXPECT_EQ(Corvi::leadingNumber("25"), 25);
    EXPECT_EQ(Corvi::leadingNumber("Room"), -1);
    EXPECT_EQ(Corvi::leadingNumber("", 3), 3);
    // A number that doesn't fit gives the caller's fallback, just like text without a number.
    EXPECT_EQ(Corvi::leadingNumber("99999999999x", -2), -2) << "too large for an int";
}

TEST(Names, SafeFileNames)
{
    EXPECT_EQ(Corvi::safeFileName("My Piano"), "My_Piano");
    // Separators and other reserved characters are dropped, as are outer spaces; the inner space
    // above becomes an underscore.
    EXPECT_EQ(Corvi::safeFileName(" a/b\\c:d? "), "abcd");
}

TEST(Names, ChildInsideRefusesNamesThatLeaveTheFolder)
{
    const juce::File sets = home().getChildFile("sets");
    struct Case
    {
        const char* name;
        bool inside;
    };
    // A ".." is allowed as long as the path stays inside: "a/../b.cset" does, while "a/../../x"
    // climbs one level too far. The empty name would be the folder itself, which doesn't count as
    // inside.
    const Case cases[] = {
        {"Pop/My Set.cset", true}, {"a/../b.cset", true}, {"~evil", false},   {"../x", false},
        {"/etc/passwd", false},    {"a/../../x", false},  {"\\share", false}, {"", false},
    };
    for (const auto& c : cases)
    {
        const juce::File child = Corvi::childInside(sets, c.name);
        EXPECT_EQ(child != juce::File(), c.inside) << c.name;
        if (c.inside)
        {
            EXPECT_TRUE(Corvi::isInside(sets, child)) << c.name;
        }
    }
    EXPECT_FALSE(Corvi::isInside(sets, sets));
}

TEST(Names, FindIgnoringCaseMatchesEachComponent)
{
    const juce::File drums = home().getChildFile("drums");
    ASSERT_TRUE(drums.getChildFile("Clap").createDirectory());
    ASSERT_TRUE(drums.getChildFile("Clap/CLAP.prb").replaceWithText("x"));

    EXPECT_EQ(Corvi::findIgnoringCase(drums, "clap/clap.prb"), drums.getChildFile("Clap/CLAP.prb"));
    // A backslash separates components too, and the result carries the names as they are on disk.
    EXPECT_EQ(Corvi::findIgnoringCase(drums, "clap\\Clap.PRB"), drums.getChildFile("Clap/CLAP.prb"));
    EXPECT_EQ(Corvi::findIgnoringCase(drums, "clap/missing.prb"), juce::File());
    // The path would lead back to the real file, yet it is refused because it goes through the
    // parent.
    EXPECT_EQ(Corvi::findIgnoringCase(drums, "../drums/clap/clap.prb"), juce::File()) << "leaves the folder";
}

// Until the root exists there is no folder at all: never the executable's own,
// which may be read-only, signed or shared by every instance.
TEST(VeskPaths, NamesNoFolderUntilTheRootExists)
{
    Corvi::test::ScopedNoRoot noRoot;
    EXPECT_EQ(Corvi::VeskPaths::root(), juce::File());
    EXPECT_EQ(Corvi::VeskPaths::rootFile("solvane_master.xml"), juce::File());

    const juce::File root = home().getChildFile("Vesk Root");
    // Setting the path alone is not enough. The same calls answer differently once the folder is
    // created, so its existence is looked up anew rather than remembered.
    Corvi::VeskPaths::rootRef() = root;
    EXPECT_EQ(Corvi::VeskPaths::root(), juce::File()) << "not created yet";
    EXPECT_EQ(Corvi::VeskPaths::rootFile("sfz"), juce::File());
    ASSERT_TRUE(root.createDirectory());
    EXPECT_EQ(Corvi::VeskPaths::root(), root);
    EXPECT_EQ(Corvi::VeskPaths::rootFile("solvane_master.xml"), root.getChildFile("solvane_master.xml"));
}
