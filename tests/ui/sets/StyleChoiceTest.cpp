/*
 * Checks what happens to the processor, the styles page and the set files when a style is chosen
 * by its key. The fixture joins a set tree, the set commands and the style choice to one processor
 * and one page through lambda hooks, so a test makes a choice and then reads the outcome off these
 * objects. Styles are real files under a temporary root: addStyles has to run before a rescan or a
 * choice can find them.
 */
#include "ui/sets/StyleChoice.h"

#include "base/StyleLevels.h"
#include "base/XmlLoad.h"
#include "engine/macros/GlobalMacros.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace
{
struct StyleChoiceFixture : ::testing::Test
{
    StyleChoiceFixture()
    {
        root.makeProcessRoot();
        processor.folderManager.rootFolder = root.folder();
    }

    void addStyles(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            EXPECT_TRUE(Corvi::test::writeBytes(root.file(juce::String("styles/") + name + ".pst"),
                                                Corvi::test::simplePst(name, 100.0f)));
        // Opening the root again after each batch makes the new files known, so addStyles may be
        // called repeatedly, as the 31-style test does with one name at a time.
        processor.styleLibrary.openRootFolder(root.folder());
    }

    Corvi::SetCommands::Hooks commandHooks()
    {
        Corvi::SetCommands::Hooks h;
        h.buildSnapshot = [this] { return tree.buildSnapshot(); };
        h.applyPayload = [this](const juce::ValueTree& t) { tree.applyPayload(t); };
        h.rootFolder = [this] { return processor.folderManager.rootFolder; };
        // The path counts only while a style is loaded: with a null currentStyle the hook answers
        // with an empty string, whatever currentStylePath holds.
        h.loadedStylePath = [this]
        { return processor.currentStyle.load() != nullptr ? processor.currentStylePath : juce::String(); };
        h.loadedStyleRef = [this] { return processor.currentStyleRef; };
        h.library = [this] { return &processor.styleLibrary; };
        return h;
    }

    Corvi::StyleChoice::Hooks choiceHooks()
    {
        Corvi::StyleChoice::Hooks h;
        h.showLoadError = [this](const juce::String& e) { loadErrors.add(e); };
        return h;
    }

    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
    StylesTab styles;
    // Members are built in this order and destroyed in reverse. tree is given the processor and
    // the page, the hooks of commands reach tree, and choice is given all four, so none of them
    // may move above what it uses.
    Corvi::SetTree tree{processor, styles, {}};
    Corvi::SetCommands commands{commandHooks()};
    Corvi::StyleChoice choice{processor, styles, tree, commands, choiceHooks()};
    juce::StringArray loadErrors;
};
} // namespace

TEST_F(StyleChoiceFixture, ThirtyOneLibraryStylesGiveTwoPages)
{
    choice.rescanStyleBrowser();
    EXPECT_EQ(styles.notice, "NO STYLES - CHECK THE SYSTEM FOLDER");
    // Padding keeps alphabetical and numeric order the same, as plain S10 would sort before S2.
    // With 30 cells a page, S30 is the 31st style and stands first on the second page.
    for (int i = 0; i < 31; ++i)
        addStyles({juce::String("S" + juce::String(i).paddedLeft('0', 2)).toRawUTF8()});
    choice.rescanStyleBrowser();
    ASSERT_EQ(styles.titles.size(), 31);
    EXPECT_EQ(styles.pageCount(), 2);
    EXPECT_TRUE(styles.pageButtons[1].isVisible());
    EXPECT_FALSE(styles.pageButtons[2].isVisible());
    styles.onPageButtonClicked(1);
    EXPECT_EQ(styles.cells[0].getButtonText(), "S30");
}

TEST_F(StyleChoiceFixture, AStyleWithoutASetLoadsWithNeutralSettings)
{
    addStyles({"Plain"});
    // Levels, macros and a fader start away from neutral, so the checks for 80, off and 1.0 show
    // that the choice reset them.
    Corvi::StyleLevels::get().store({5.0f, 6.0f});
    Corvi::GlobalMacros::get().engaged.store(true);
    processor.engine.setChannelFaderGain(2, 0.3f);
    choice.chooseStyle("Plain");
    ASSERT_NE(processor.currentStyle.load(), nullptr);
    EXPECT_EQ(processor.currentStyleRef, "Plain");
    EXPECT_EQ(styles.selectedKey, "Plain");
    EXPECT_FLOAT_EQ(Corvi::StyleLevels::get().boost.load(), 80.0f);
    EXPECT_FALSE(Corvi::GlobalMacros::get().engaged.load());
    EXPECT_FLOAT_EQ(processor.engine.channelFaderGain[2].load(), 1.0f);

    choice.chooseStyle("Missing");
    ASSERT_EQ(loadErrors.size(), 1);
    EXPECT_FALSE(loadErrors[0].isEmpty());
}

TEST_F(StyleChoiceFixture, ChoosingAThenBLeavesAsSetUnchanged)
{
    addStyles({"A", "B"});
    const auto setA = commands.setFileForStyle("A");
    ASSERT_TRUE(setA.getParentDirectory().createDirectory());
    // Kept as a string so that the file can be compared as text after B is saved; even a rewrite
    // with the same content in another layout would show.
    const juce::String original = "<CorviSet><JumpsState d0=\"3\"/><UiState zestorMode=\"1\"/></CorviSet>";
    ASSERT_TRUE(setA.replaceWithText(original));

    choice.chooseStyle("A");
    EXPECT_EQ(processor.currentStyleRef, "A");
    EXPECT_TRUE(Corvi::GlobalMacros::get().engaged.load()) << "A's own set was applied";
    EXPECT_EQ(commands.currentSetFile, setA);

    choice.chooseStyle("B");
    EXPECT_EQ(processor.currentStyleRef, "B");
    // The save must follow the style now loaded. Were the current set file still A's after
    // choosing B, this call would overwrite A, and the next comparison would fail.
    ASSERT_EQ(commands.fastSave(), Corvi::SetCommands::FastSave::saved);
    EXPECT_EQ(setA.loadFileAsString(), original);
    const auto setB = commands.setFileForStyle("B");
    ASSERT_TRUE(setB.existsAsFile());
    const auto written = Corvi::loadXmlFile(setB);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->getChildByName("GlobalState")->getStringAttribute("currentStylePath"), "B");
}
