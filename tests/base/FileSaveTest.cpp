/*
 * Checks that saving replaces a file as a whole, leaves no extra file beside it, and reports
 * failure without touching what is there.
 */
#include "base/FileSave.h"

#include <gtest/gtest.h>

namespace
{
juce::File scratch(const char* name)
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(name);
}

// The first count passes over hidden entries and the second adds files whose name starts with a
// dot, so a leftover temporary file shows up under either kind of name.
int filesIn(const juce::File& folder)
{
    return folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*") +
           folder.getNumberOfChildFiles(juce::File::findFiles, ".*");
}
} // namespace

TEST(FileSave, WritesAndReplacesWholeFilesLeavingNothingBehind)
{
    const juce::File target = scratch("nested/dir/settings.xml");
    // Nothing here creates nested/dir, so the save has to make missing parents.
    ASSERT_TRUE(Corvi::saveTextFile(target, "first version, longer"));
    // The second text is shorter than the first, so any bytes left from the old content would show
    // in the comparison.
    ASSERT_TRUE(Corvi::saveTextFile(target, juce::String::fromUTF8("second \xc3\xa9")));
    EXPECT_EQ(target.loadFileAsString(), juce::String::fromUTF8("second \xc3\xa9"));
    EXPECT_EQ(filesIn(target.getParentDirectory()), 1) << "the temporary file is gone";

    const uint8_t bytes[] = {0, 1, 2, 255};
    const juce::File binary = scratch("data.bin");
    ASSERT_TRUE(Corvi::saveWholeFile(binary, bytes, sizeof(bytes)));
    EXPECT_EQ(binary.getSize(), 4);
    // Null data with size 0 is a valid save that empties the file.
    ASSERT_TRUE(Corvi::saveWholeFile(binary, nullptr, 0));
    EXPECT_EQ(binary.getSize(), 0);
}

TEST(FileSave, FailureLeavesTheTargetAsItWas)
{
    const juce::File folderTarget = scratch("a-folder");
    ASSERT_TRUE(folderTarget.createDirectory());
    EXPECT_FALSE(Corvi::saveTextFile(folderTarget, "x"));
    EXPECT_TRUE(folderTarget.isDirectory());

    const juce::File blocker = scratch("blocker");
    ASSERT_TRUE(blocker.replaceWithText("keep"));
    EXPECT_FALSE(Corvi::saveTextFile(blocker.getChildFile("child.xml"), "x")) << "parent is a file";
    EXPECT_EQ(blocker.loadFileAsString(), "keep");

    EXPECT_FALSE(Corvi::saveTextFile(juce::File(), "x"));
}

TEST(FileSave, XmlRoundTrips)
{
    juce::XmlElement xml("VeskMaster");
    xml.setAttribute("split", 54);
    const juce::File target = scratch("solvane_master.xml");
    ASSERT_TRUE(Corvi::saveXmlFile(target, xml));
    auto back = juce::parseXML(target);
    // parseXML gives null for a file it can't parse, so this must stop the test before the pointer
    // is used.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getIntAttribute("split"), 54);
}
