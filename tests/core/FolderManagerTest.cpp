/*
 * Checks how the root folder is chosen, changed and remembered between runs. A manager reads the
 * locator file when it is built, so a second manager constructed later in a test plays the part of
 * the next run. Choosing a folder sets the root, writes the locator and then calls the change
 * hook. The tests use the real locator path under the home folder and several expect no locator at
 * the start, so none may be left over from another test.
 */
#include "core/settings/CorviFolderManager.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
// ASSERT macros return only from the function they stand in, which must return void. A failure
// here is recorded, but the calling test goes on.
void writeLocator(const juce::String& xml)
{
    const auto locator = CorviFolderManager::getLocatorFile();
    ASSERT_TRUE(locator.getParentDirectory().createDirectory());
    ASSERT_TRUE(locator.replaceWithText(xml));
}

juce::File makeFolder(const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(name);
    folder.createDirectory();
    return folder;
}
} // namespace

TEST(FolderManager, FirstStartUsesTheDefaultRootWithoutMakingIt)
{
    Corvi::test::ScopedNoRoot noRoot;
    CorviFolderManager manager;
    // The root is only named, not created, and no locator is written just because a manager was
    // built.
    EXPECT_EQ(manager.rootFolder, Corvi::test::homeDefaultRoot());
    EXPECT_FALSE(Corvi::test::homeDefaultRoot().exists());
    EXPECT_TRUE(manager.locatorSaved);
    EXPECT_FALSE(CorviFolderManager::getLocatorFile().exists());
    EXPECT_TRUE(CorviFolderManager::getLocatorFile().getFullPathName().endsWith("Pemro Team/Vesk Solvane/locator.xml"));
}

TEST(FolderManager, ReadsTheLocatorWhateverItsVersion)
{
    const auto chosen = makeFolder("chosen");
    const juce::String path = chosen.getFullPathName();
    const juce::String cases[] = {
        "<CorvinthalLocator version=\"1\" rootFolder=\"" + path + "\"/>",
        "<CorvinthalLocator version=\"2\" rootFolder=\"" + path + "\"/>",
        "<CorvinthalLocator rootFolder=\"" + path + "\"/>",
    };
    // The temporary manager in the check reads the locator just written, so each case overwrites
    // the one before it.
    for (const auto& xml : cases)
    {
        writeLocator(xml);
        EXPECT_EQ(CorviFolderManager().rootFolder, chosen) << xml;
    }
}

TEST(FolderManager, UnusableLocatorsFallBackToTheDefault)
{
    // An empty path, no path, a foreign tag, text that does not parse and a relative path: each
    // must end at the default root, not at an error or a partly read value.
    const juce::String cases[] = {
        "<CorvinthalLocator version=\"1\" rootFolder=\"\"/>",
        "<CorvinthalLocator version=\"1\"/>",
        "<OtherLocator rootFolder=\"/tmp\"/>",
        "not xml at all",
        "<CorvinthalLocator rootFolder=\"relative/folder\"/>",
    };
    for (const auto& xml : cases)
    {
        writeLocator(xml);
        EXPECT_EQ(CorviFolderManager().rootFolder, Corvi::test::homeDefaultRoot()) << xml;
    }
}

TEST(FolderManager, ALocatorNamingAMissingFolderKeepsThatPath)
{
    // The folder is never created. An absolute path is kept although nothing is there, unlike the
    // relative one above, which falls back to the default.
    const auto gone = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("gone");
    writeLocator("<CorvinthalLocator version=\"1\" rootFolder=\"" + gone.getFullPathName() + "\"/>");
    EXPECT_EQ(CorviFolderManager().rootFolder, gone);
}

TEST(FolderManager, ChoosingAFolderMakesSubfoldersWritesTheLocatorAndNotifies)
{
    const auto chosen = makeFolder("chosen");
    ASSERT_TRUE(chosen.getChildFile("styles").createDirectory());
    // A file already present in a subfolder shows that making the subfolders does not replace what
    // the user has.
    ASSERT_TRUE(chosen.getChildFile("styles/Pop.pst").replaceWithText("kept"));

    CorviFolderManager manager;
    int notified = 0;
    manager.onChanged = [&]
    {
        ++notified;
        EXPECT_EQ(manager.rootFolder, chosen) << "the new root is in place before the hook runs";
    };
    EXPECT_TRUE(manager.setRootFolder(chosen));
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(manager.locatorSaved);
    for (const char* sub : {"favorites", "sets", "sounds_gm", "styles"})
        EXPECT_TRUE(chosen.getChildFile(sub).isDirectory()) << sub;
    EXPECT_EQ(chosen.getChildFile("styles/Pop.pst").loadFileAsString(), "kept");

    const juce::String text = CorviFolderManager::getLocatorFile().loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml")) << text;
    EXPECT_TRUE(text.contains("version=\"1\"")) << text;
    EXPECT_EQ(CorviFolderManager().rootFolder, chosen) << "the next run starts there";
}

TEST(FolderManager, RefusesWhatIsNotAnExistingDirectory)
{
    const auto file = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("plain.txt");
    ASSERT_TRUE(file.replaceWithText("x"));
    CorviFolderManager manager;
    bool notified = false;
    manager.onChanged = [&] { notified = true; };
    // An existing plain file, a path with nothing behind it and an empty File are refused alike:
    // no hook, no new root, no locator.
    for (const auto& candidate : {file, file.getSiblingFile("missing"), juce::File()})
        EXPECT_FALSE(manager.setRootFolder(candidate)) << candidate.getFullPathName();
    EXPECT_FALSE(notified);
    EXPECT_EQ(manager.rootFolder, Corvi::test::homeDefaultRoot());
    EXPECT_FALSE(CorviFolderManager::getLocatorFile().exists());
}

TEST(FolderManager, AnUnwritableLocatorStillChangesTheRootForThisRun)
{
    // A plain file where the vendor folder should be: the locator cannot be made.
    const auto vendor = CorviFolderManager::getLocatorFile().getParentDirectory().getParentDirectory();
    ASSERT_TRUE(vendor.getParentDirectory().createDirectory());
    // With a file in the vendor folder's place, its subfolder cannot be created. The choice still
    // succeeds and notifies, and only locatorSaved tells that it will not last.
    ASSERT_TRUE(vendor.replaceWithText("in the way"));

    const auto chosen = makeFolder("chosen");
    CorviFolderManager manager;
    bool notified = false;
    manager.onChanged = [&] { notified = true; };
    EXPECT_TRUE(manager.setRootFolder(chosen));
    EXPECT_FALSE(manager.locatorSaved);
    EXPECT_TRUE(notified);
    EXPECT_EQ(manager.rootFolder, chosen);
    EXPECT_EQ(CorviFolderManager().rootFolder, Corvi::test::homeDefaultRoot()) << "the next run falls back";
}

TEST(FolderManager, DestructionWritesNothing)
{
    {
        CorviFolderManager manager;
        // The root is assigned directly, past setRootFolder, so a destructor that saved its state
        // would leave a locator behind.
        manager.rootFolder = makeFolder("elsewhere");
    }
    EXPECT_FALSE(CorviFolderManager::getLocatorFile().exists());
}
