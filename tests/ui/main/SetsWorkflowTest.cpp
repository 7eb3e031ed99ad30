#include "ui/main/bindings/SetsWorkflow.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

namespace
{
struct SetsWindow : ::testing::Test
{
    SetsWindow()
    {
        root.makeProcessRoot();
        processor.folderManager.rootFolder = root.folder();
    }

    void addStyles(const juce::StringArray& names)
    {
        for (const auto& name : names)
            EXPECT_TRUE(Corvi::test::writeBytes(root.file("styles/" + name + ".pst"),
                                                Corvi::test::simplePst(name.toRawUTF8(), 100.0f)));
        processor.rescanFromFolderManager();
    }

    void open() { window = std::make_unique<MainComponent>(processor); }
    Corvi::bindings::SetsWorkflow& sets() { return *window->sets; }
    StylesTab& page() { return sets().styles; }

    // Clicks the STYLES page's cell of a style, turning to its page first.
    void click(const juce::String& key)
    {
        const int index = page().keys.indexOf(key);
        ASSERT_GE(index, 0) << key;
        page().onPageButtonClicked(index / StylesTab::kCellsPerPage);
        page().cells[(size_t) (index % StylesTab::kCellsPerPage)].onClick();
    }

    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> window;
};

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

void set(juce::ValueTree& set, const char* child, std::initializer_list<std::pair<const char*, juce::var>> props)
{
    auto tree = set.getOrCreateChildWithName(child, nullptr);
    for (const auto& [name, value] : props)
        tree.setProperty(name, value, nullptr);
}

// Compared as set files are: every property as its text.
void expectSameSet(const juce::ValueTree& got, const juce::ValueTree& wanted, const char* road)
{
    EXPECT_EQ(got.toXmlString(), wanted.toXmlString()) << road;
}
} // namespace

TEST_F(SetsWindow, ASetWithEveryAreaChangedSurvivesEveryRoad)
{
    addStyles({"A", "B"});
    open();
    click("A");
    const auto start = window->buildSetSnapshot();
    auto changed = start.createCopy();
    set(changed, "GlobalState",
        {{"currentStylePath", "B"},
         {"comments", "Bridge twice, then out"},
         {"globalTranspose", 3},
         {"userBpmDelta", 31.0},
         {"manualBPM", 131.0},
         {"harmonyOn", true},
         {"transitionQuant", 2},
         {"fillLength", 1},
         {"soloEnableMask", 5},
         {"mute3", true}});
    set(changed, "MixerState", {{"styleGain2", 0.5}, {"soloGain4", 0.25}, {"finAmount", 30.0}});
    set(changed, "CrashState", {{"crashOnTransition", true}, {"crashVelocity", 90}});
    set(changed, "KitUnity", {{"k8", 6.0}});
    set(changed, "IgnorePc", {{"s2", true}});
    changed.getChildWithName("SectionFx").getChildWithName("Left").setProperty("reverbSize", 0.75, nullptr);
    set(changed, "StyleLevels", {{"boost", 55.0}, {"styleVolFollow", 40.0}});
    set(changed, "JumpsState", {{"d3", 5}});
    set(changed, "UiState", {{"singleMulti", 1}, {"zestorMode", true}, {"styleName", "B"}});

    window->applySetPayload(changed);
    expectSameSet(window->buildSetSnapshot(), changed, "snapshot and apply");
    EXPECT_EQ(processor.currentStylePath, "B");
    EXPECT_EQ(window->jumpsTab.getConfig().dest[3], 5);
    EXPECT_EQ(processor.sequencer.jumps[3].load(), 5);

    const juce::File file = root.file("sets/mine/Evening.cset");
    ASSERT_TRUE(sets().commands.writeSetToFile(file));
    window->applySetPayload(start);
    expectSameSet(window->buildSetSnapshot(), start, "back to the start");
    sets().commands.applySetFromFile(file);
    expectSameSet(window->buildSetSnapshot(), changed, "a set file");
    EXPECT_EQ(window->currentSetDisplayName(), "Evening");

    window.reset();
    open();
    expectSameSet(window->buildSetSnapshot(), changed, "closing and reopening the editor");

    juce::MemoryBlock state;
    processor.getStateInformation(state);
    window.reset();
    CorvinthalProcessor restored;
    restored.folderManager.rootFolder = root.folder();
    restored.rescanFromFolderManager();
    restored.mainWindowFactory = [](CorvinthalProcessor& p) { return std::make_unique<MainComponent>(p); };
    restored.setStateInformation(state.getData(), (int) state.getSize());
    Corvi::test::pumpMessages(50);
    EXPECT_EQ(restored.currentStylePath, "B");
    MainComponent reopened(restored);
    expectSameSet(reopened.buildSetSnapshot(), changed, "a host restore into a new instance");
}

TEST_F(SetsWindow, FastSaveAfterAStyleWithoutASetLeavesTheOldStylesSetAlone)
{
    addStyles({"A", "B"});
    open();
    click("A");
    window->fastSaveButton.onClick();
    const juce::File setA = sets().commands.setFileForStyle("A");
    ASSERT_TRUE(setA.existsAsFile());
    const auto savedA = bytesOf(setA);

    click("A"); // now with its own set
    EXPECT_EQ(sets().commands.currentSetFile, setA);
    click("B"); // no set of its own
    EXPECT_EQ(processor.currentStylePath, "B");
    window->fastSaveButton.onClick();
    EXPECT_EQ(bytesOf(setA), savedA) << "A's set keeps its bytes";
    EXPECT_TRUE(sets().commands.setFileForStyle("B").existsAsFile());
}

TEST_F(SetsWindow, ThirtyOneStylesGiveTheStylesPageTwoPages)
{
    juce::StringArray names;
    for (int i = 0; i < 31; ++i)
        names.add("S" + juce::String(i).paddedLeft('0', 2));
    addStyles(names);
    open();
    window->setSize(1600, 853);
    window->selectTab(MainComponent::stylesPage);
    EXPECT_EQ(page().pageCount(), 2);
    EXPECT_TRUE(page().pageButtons[1].isVisible());
    EXPECT_FALSE(page().pageButtons[2].isVisible());
    EXPECT_LT(page().pageButtons[0].getRight(), page().pageButtons[1].getX()) << "side by side";
}

TEST_F(SetsWindow, TheFirstWindowAppliesTheDefaultSetElseChoosesTheFirstStyleASecondLater)
{
    addStyles({"A", "B"});
    juce::ValueTree defaults("CorviSet");
    set(defaults, "StyleLevels", {{"boost", 33.0}});
    const juce::File file = root.file("sets/default.cset");
    ASSERT_TRUE(file.replaceWithText(defaults.toXmlString()));
    open();
    EXPECT_EQ(sets().commands.currentSetFile, file);
    EXPECT_EQ(window->currentSetDisplayName(), "default");
    window.reset();

    CorvinthalProcessor fresh;
    fresh.folderManager.rootFolder = root.folder();
    fresh.rescanFromFolderManager();
    ASSERT_TRUE(file.deleteFile());
    MainComponent later(fresh);
    EXPECT_EQ(fresh.currentStyle.load(), nullptr);
    Corvi::test::pumpMessages(1300);
    EXPECT_NE(fresh.currentStyle.load(), nullptr);
    EXPECT_EQ(later.sets->styles.selectedKey, later.sets->styles.keys[0]);
}

TEST_F(SetsWindow, FailedSavesAreShownOnTheirButtons)
{
    open();
    // A folder stands where the file should be written.
    const juce::File blocked = root.file("sets/blocked.cset");
    ASSERT_TRUE(blocked.createDirectory());
    sets().commands.saveChosenFile(blocked, sets().saveSetDone());
    EXPECT_EQ(window->saveSetButton.getButtonText(), "SAVE\nFAILED");
    Corvi::test::pumpMessages(1900);
    EXPECT_EQ(window->saveSetButton.getButtonText(), "SAVE\nSET");

    window->fastSaveButton.onClick(); // no style chosen or loaded
    EXPECT_EQ(window->fastSaveButton.getButtonText(), "NO\nSTYLE");
}
