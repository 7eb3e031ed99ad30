/*
 * Checks where a style's set is saved, which file a fast save writes and when replacing a file
 * needs consent. The commands run against a temporary root folder, through hooks that read and
 * write a fixture's plain members. Each snapshot carries a marker property, so reading the marker
 * back from a file tells which save wrote it. Fast save depends on what earlier calls left behind
 * (the current set file, the chosen style and the loaded style), so the order of steps in those
 * tests matters.
 */
#include "ui/sets/SetCommands.h"

#include "base/XmlLoad.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace
{
// A main window's worth of set state: the snapshot writes `marker`, the apply records what it got.
struct Fixture
{
    Corvi::test::TempRoot root;
    Corvi::PstLibrary library;
    juce::String loadedRef, loadedPath;
    juce::String marker = "one";
    juce::ValueTree applied;
    bool hasRoot = true;
    int asked = 0;
    bool replaceAnswer = true;
    // Declared last so that it is built after the members its hooks reach through `this`, and
    // destroyed before them.
    Corvi::SetCommands commands{hooks()};

    Corvi::SetCommands::Hooks hooks()
    {
        Corvi::SetCommands::Hooks h;
        h.buildSnapshot = [this]
        {
            juce::ValueTree t("CorviSet");
            t.setProperty("marker", marker, nullptr);
            return t;
        };
        h.applyPayload = [this](const juce::ValueTree& t) { applied = t; };
        // Evaluated at each call, so a test can take the root away from commands that already
        // exist by clearing hasRoot.
        h.rootFolder = [this] { return hasRoot ? root.folder() : juce::File(); };
        h.loadedStylePath = [this] { return loadedPath; };
        h.loadedStyleRef = [this] { return loadedRef; };
        h.library = [this] { return &library; };
        // Replies before it returns, so a test can check the outcome right after the save call
        // without pumping messages.
        h.confirmReplace = [this](const juce::File&, std::function<void(bool)> reply)
        {
            ++asked;
            reply(replaceAnswer);
        };
        return h;
    }

    void addLibraryStyle(const juce::String& name)
    {
        // A failing ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(Corvi::test::writeBytes(root.file("styles/" + name + ".pst"),
                                            Corvi::test::simplePst(name.toStdString(), 100.0f)));
        // The root is opened again after each write so that the library finds the new file.
        library.openRootFolder(root.folder());
    }

    void load(const juce::String& name)
    {
        loadedRef = loadedPath = name; // as the processor keeps a library style
    }

    // The file must exist and hold valid XML, because the loaded element is used directly.
    juce::String markerIn(const juce::File& f) const { return Corvi::loadXmlFile(f)->getStringAttribute("marker"); }
};
} // namespace

TEST(SetCommands, SetFileOfAStyleStaysInsideTheSetsFolder)
{
    Fixture f;
    f.addLibraryStyle("Slow_Waltz");
    const auto sets = f.root.file("sets");
    // A library name takes its folder from the library (here Ballad), while a path contributes
    // only its last folder: "/media/styles/Latin/Bossa Nova.sty" becomes "Latin/Bossa Nova.cset".
    // A path without a folder gives no file, and neither does "../../Bossa.sty", whose last folder
    // ".." would lead out of the sets folder. The "~" results are built by joining strings because
    // getChildFile would take a leading "~" for an absolute path.
    const std::pair<juce::String, juce::File> cases[] = {
        {"Slow_Waltz", sets.getChildFile("Ballad/Slow_Waltz.cset")},
        {"/media/styles/Latin/Bossa Nova.sty", sets.getChildFile("Latin/Bossa Nova.cset")},
        {"Latin/Bossa.sty", sets.getChildFile("Latin/Bossa.cset")},
        {"~/Bossa.sty", juce::File(sets.getFullPathName() + "/~/Bossa.cset")},
        {"~user/Bossa.sty", juce::File(sets.getFullPathName() + "/~user/Bossa.cset")},
        {"../../Bossa.sty", juce::File()},
        {"Lonely.sty", juce::File()},
        {"", juce::File()},
    };
    for (const auto& [ref, expected] : cases)
    {
        const auto file = f.commands.setFileForStyle(ref);
        EXPECT_EQ(file, expected) << ref;
        if (file != juce::File())
        {
            EXPECT_TRUE(file.isAChildOf(sets)) << ref;
        }
    }
    // Even a style that resolved a moment ago has no set file once the root is gone.
    f.hasRoot = false;
    EXPECT_EQ(f.commands.setFileForStyle("Slow_Waltz"), juce::File());
}

TEST(SetCommands, WriteAndReadKeepTheTreeAndTheCurrentFile)
{
    Fixture f;
    const auto file = f.root.file("elsewhere/deep/My_Set.cset");
    ASSERT_TRUE(f.commands.writeSetToFile(file));
    EXPECT_EQ(f.commands.currentSetFile, file);
    // The display name drops the extension and turns the underscore into a space.
    EXPECT_EQ(f.commands.currentSetDisplayName(), "My Set");
    EXPECT_EQ(f.markerIn(file), "one");

    const auto other = f.root.file("other.cset");
    ASSERT_TRUE(other.replaceWithText("<Something a=\"1\"><GlobalState comments=\"x\"/></Something>"));
    f.commands.applySetFromFile(other);
    EXPECT_EQ(f.applied.getChildWithName("GlobalState")["comments"].toString(), "x") << "any root is a set";
    EXPECT_EQ(f.commands.currentSetFile, other);

    const auto broken = f.root.file("broken.cset");
    ASSERT_TRUE(broken.replaceWithText("not xml at all"));
    // Emptied first, so that a still invalid tree afterwards proves neither failed load reached
    // the apply hook.
    f.applied = {};
    f.commands.applySetFromFile(broken);
    f.commands.applySetFromFile(f.root.file("missing.cset"));
    EXPECT_FALSE(f.applied.isValid());
    EXPECT_EQ(f.commands.currentSetFile, other);

    // A plain file where a folder is needed makes the write fail whatever the platform's
    // permissions are. Neither this failure nor the empty file may move currentSetFile away from
    // the last good set.
    const auto blocker = f.root.file("blocker");
    ASSERT_TRUE(blocker.replaceWithText("a file, not a folder"));
    EXPECT_FALSE(f.commands.writeSetToFile(blocker.getChildFile("x.cset")));
    EXPECT_FALSE(f.commands.writeSetToFile(juce::File()));
    EXPECT_EQ(f.commands.currentSetFile, other);
}

// Walks through the refusals by changing one condition at a time: nothing loaded, then a style
// without a folder to file it under, then no root at all.
TEST(SetCommands, FastSaveExplainsWhyItHasNoTarget)
{
    Fixture f;
    EXPECT_EQ(f.commands.fastSave(), Corvi::SetCommands::FastSave::noStyle);
    f.loadedRef = f.loadedPath = "Lonely.sty";
    EXPECT_EQ(f.commands.fastSave(), Corvi::SetCommands::FastSave::noTarget);
    f.hasRoot = false;
    // "Lonely.sty" still has no target here, so this also fixes the precedence: the missing root
    // is reported first.
    EXPECT_EQ(f.commands.fastSave(), Corvi::SetCommands::FastSave::noRoot);
    using R = Corvi::SetCommands::FastSave;
    EXPECT_EQ(Corvi::SetCommands::fastSaveCaption(R::noStyle), "NO\nSTYLE");
    EXPECT_EQ(Corvi::SetCommands::fastSaveCaption(R::failed), "SAVE\nFAILED");
    EXPECT_EQ(Corvi::SetCommands::fastSaveCaptionMs(R::failed), 1800);
    EXPECT_EQ(Corvi::SetCommands::fastSaveCaptionMs(R::noRoot), 1400);
    // No save succeeded, so there is no current set file and the name comes from the loaded style.
    EXPECT_EQ(f.commands.currentSetDisplayName(), "Lonely");
}

// Follows the target through three states: the style's own set while no other file is current,
// then an explicitly loaded file even after the style changes, then the new style's own set once
// that file is gone.
TEST(SetCommands, FastSaveWritesTheLoadedStylesSetThenWhatWasLoadedOrSaved)
{
    Fixture f;
    f.addLibraryStyle("Pop_1");
    f.load("Pop_1");
    const auto own = f.commands.setFileForStyle("Pop_1");
    ASSERT_TRUE(own.isAChildOf(f.root.file("sets/Ballad")));
    // The folder must be absent beforehand, or the check after the save would not show that fast
    // save creates it.
    ASSERT_FALSE(own.getParentDirectory().exists());
    ASSERT_EQ(f.commands.fastSave(), Corvi::SetCommands::FastSave::saved);
    EXPECT_TRUE(own.existsAsFile()) << "the genre folder is created";

    const auto elsewhere = f.root.file("mine.cset");
    ASSERT_TRUE(elsewhere.replaceWithText("<CorviSet marker=\"old\"/>"));
    f.commands.applySetFromFile(elsewhere);
    f.marker = "two";
    f.addLibraryStyle("Rock_2");
    f.load("Rock_2");
    ASSERT_EQ(f.commands.fastSave(), Corvi::SetCommands::FastSave::saved);
    EXPECT_EQ(f.markerIn(elsewhere), "two") << "a file the player loaded stays the target";

    ASSERT_TRUE(elsewhere.deleteFile());
    ASSERT_EQ(f.commands.fastSave(), Corvi::SetCommands::FastSave::saved);
    EXPECT_TRUE(f.commands.setFileForStyle("Rock_2").existsAsFile()) << "a deleted target falls back";
}

// Unlike a file the player loads, a set adopted on behalf of a style is a target only while that
// style is the loaded one. Otherwise saving under B would overwrite A's set.
TEST(SetCommands, AnotherStyleDropsTheOldStylesOwnSetAsTarget)
{
    Fixture f;
    f.addLibraryStyle("A");
    f.addLibraryStyle("B");
    const auto setA = f.commands.setFileForStyle("A");
    ASSERT_TRUE(setA.getParentDirectory().createDirectory());
    ASSERT_TRUE(setA.replaceWithText("<CorviSet marker=\"A's own\"/>"));

    // Choose A, whose set is applied, then B, which has none.
    f.commands.chosenStyleRef = "A";
    // Passing the style's name ties the set to A; applySetFromFile in the test above makes no such
    // tie.
    f.commands.adoptStyleSet(setA, "A");
    f.load("A");
    f.commands.noteLoadedStyle(f.loadedRef, f.loadedPath);
    f.commands.chosenStyleRef = "B";
    f.load("B");
    f.marker = "B's state";

    ASSERT_EQ(f.commands.fastSave(), Corvi::SetCommands::FastSave::saved);
    // A's file keeps the text written by hand above, which shows that the save under B went
    // elsewhere.
    EXPECT_EQ(f.markerIn(setA), "A's own");
    EXPECT_EQ(f.markerIn(f.commands.setFileForStyle("B")), "B's state");

    // A style loaded by another road (a song, a host restore) drops a stale choice.
    f.commands.currentSetFile = juce::File();
    // With no current set file the target must come from a style, so a choice of A that outlived
    // the load of another style could send B's state into A's set.
    f.commands.chosenStyleRef = "A";
    f.load("B");
    f.commands.noteLoadedStyle("other", "other");
    f.load("B");
    ASSERT_EQ(f.commands.fastSave(), Corvi::SetCommands::FastSave::saved);
    EXPECT_TRUE(f.commands.chosenStyleRef.isEmpty());
    EXPECT_EQ(f.markerIn(setA), "A's own");
}

// The name the player typed may differ from the file that gets written: "taken" becomes
// "taken.cset". The question therefore has to be about the final name, and is asked only if that
// file exists.
TEST(SetCommands, SaveAsksBeforeTheAddedExtensionReplacesAFile)
{
    Fixture f;
    std::vector<bool> results;
    const auto done = [&](bool ok) { results.push_back(ok); };

    f.commands.saveChosenFile(f.root.file("fresh"), done);
    EXPECT_TRUE(f.root.file("fresh.cset").existsAsFile());
    EXPECT_EQ(f.asked, 0);

    f.commands.saveChosenFile(f.root.file("notes.txt"), done);
    EXPECT_TRUE(f.root.file("notes.txt").existsAsFile()) << "another extension is kept";

    const auto existing = f.root.file("taken.cset");
    ASSERT_TRUE(existing.replaceWithText("<CorviSet marker=\"keep\"/>"));
    f.replaceAnswer = false;
    f.commands.saveChosenFile(f.root.file("taken"), done);
    EXPECT_EQ(f.asked, 1);
    EXPECT_EQ(f.markerIn(existing), "keep");
    f.replaceAnswer = true;
    f.commands.saveChosenFile(f.root.file("taken"), done);
    EXPECT_EQ(f.markerIn(existing), "one");
    f.commands.saveChosenFile(juce::File(), done);
    // The three results come from "fresh", "notes.txt" and the accepted "taken". The refused
    // replacement and the empty file never call back, so a caller can't count on one reply per
    // save.
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
}
