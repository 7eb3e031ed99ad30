/*
 * Runs a real main window over a temporary library folder and checks that sets, styles and
 * comments move between window, processor and disk as the player expects. The fixture points the
 * processor at the folder, writes style files into it and opens the window. The tests then press
 * the window's own buttons and cells and read the result back from the processor, from a set
 * snapshot or from the files written. Work that finishes later, such as notices, deferred loads
 * and baking, is reached only by pumping messages before the check.
 */
#include "ui/main/bindings/SetsWorkflow.h"
#include "tests/support/Desktop.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"
#include "tests/support/WidgetProbe.h"
#include "ui/main/MainComponent.h"

#include <gtest/gtest.h>

namespace
{
// The constructor leaves the library empty and opens no window, so a test decides whether its
// styles exist before the window does. Only the processor and the folder outlive a window, which
// lets a test close and reopen it to see what survives.
struct SetsWindow : ::testing::Test
{
    SetsWindow()
    {
        root.makeProcessRoot();
        processor.folderManager.rootFolder = root.folder();
    }

    // Each name becomes one small style file, and the rescan makes the processor pick them up. The
    // file name without its extension is the key that the tests click and look up.
    void addStyles(const juce::StringArray& names)
    {
        for (const auto& name : names)
            EXPECT_TRUE(Corvi::test::writeBytes(root.file("styles/" + name + ".pst"),
                                                Corvi::test::simplePst(name.toRawUTF8(), 100.0f)));
        processor.rescanFromFolderManager();
    }

    // Assigning builds the new window before it destroys the old one, so a test that reopens calls
    // window.reset() first.
    void open() { window = std::make_unique<MainComponent>(processor); }
    Corvi::bindings::SetsWorkflow& sets() { return *window->sets; }
    StylesTab& page() { return sets().styles; }

    // Clicks the STYLES page's cell of a style, turning to its page first.
    void click(const juce::String& key)
    {
        // With 30 cells to a page, index 45 is page 45 / 30 = 1, cell 45 % 30 = 15. The page is
        // turned first because the cells are reused from page to page. A missing key ends only
        // this helper, not the calling test.
        const int index = page().keys.indexOf(key);
        ASSERT_GE(index, 0) << key;
        page().onPageButtonClicked(index / StylesTab::kCellsPerPage);
        page().cells[(size_t) (index % StylesTab::kCellsPerPage)].onClick();
    }

    // Members are destroyed in reverse order: the window goes before the processor it refers to,
    // and the folder goes last.
    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
    std::unique_ptr<MainComponent> window;
};

// A file that can't be read gives an empty block, so callers check that it exists before they keep
// its bytes for comparison.
juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

// The child tree is a shared handle, so writing to it changes the set passed in. Properties not
// listed keep their values, and a missing child is created, which lets tests build a partial set
// from an empty tree.
void set(juce::ValueTree& set, const char* child, std::initializer_list<std::pair<const char*, juce::var>> props)
{
    auto tree = set.getOrCreateChildWithName(child, nullptr);
    for (const auto& [name, value] : props)
        tree.setProperty(name, value, nullptr);
}

// An SFZ instrument of one short sine region beside its sample.
juce::File writeSfz(const juce::File& sfz)
{
    const juce::File wav = sfz.getSiblingFile("tone.wav");
    // The folder must exist before the output stream opens the wav file, and the sfz file is
    // written into it as well.
    wav.getParentDirectory().createDirectory();
    // 4410 samples at 44100 Hz last 0.1 s, which is 44 whole cycles of 440 Hz.
    juce::AudioBuffer<float> tone(1, 4410);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 440.0f * (float) i / 44100.0f));
    juce::WavAudioFormat format;
    // The writer takes over the stream. Its destruction on return completes the file, so the
    // sample is whole before the caller loads the instrument.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(new juce::FileOutputStream(wav), 44100.0, 1, 16, {}, 0));
    EXPECT_NE(writer, nullptr);
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
    EXPECT_TRUE(sfz.replaceWithText("<region> sample=tone.wav\n"));
    return sfz;
}

// Compared as set files are: every property as its text.
void expectSameSet(const juce::ValueTree& got, const juce::ValueTree& wanted, const char* road)
{
    // The order of properties and children counts too, since the whole text is compared. A number
    // and the string a file gives back for it still match.
    EXPECT_EQ(got.toXmlString(), wanted.toXmlString()) << road;
}
} // namespace

// The same changed set goes through apply, a set file, a reopened editor and the plug-in state,
// and must come back equal each time.
TEST_F(SetsWindow, ASetWithEveryAreaChangedSurvivesEveryRoad)
{
    addStyles({"A", "B"});
    open();
    click("A");
    // The snapshot supplies every area with its present values. Edits go to a deep copy, so start
    // stays usable for the way back.
    const auto start = window->buildSetSnapshot();
    auto changed = start.createCopy();
    set(changed, "GlobalState",
        {{"activeSoloSlot", 3},
         {"currentStylePath", "B"},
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
    set(changed, "SoundsState", {{"selectedSlot", 3}});
    changed.getChildWithName("SoundsState").getChildWithName("SoloSlots").getChild(2).setProperty("pan", 0.25, nullptr);
    changed.getChildWithName("SectionFx").getChildWithName("Left").setProperty("reverbSize", 0.75, nullptr);
    set(changed, "StyleLevels", {{"boost", 55.0}, {"styleVolFollow", 40.0}});
    set(changed, "JumpsState", {{"d3", 5}});
    set(changed, "UiState", {{"singleMulti", 1}, {"zestorMode", true}, {"styleName", "B"}});

    const juce::File sfz = writeSfz(root.file("sfz/tone.sfz"));
    juce::ValueTree entry("Sfz");
    entry.setProperty("ch", 17, nullptr);
    entry.setProperty("path", sfz.getFullPathName(), nullptr);
    entry.setProperty("file", sfz.getFileName(), nullptr);
    // The path must name a file that exists by now, as applying the set loads the instrument.
    changed.getChildWithName("SfzState").appendChild(entry, nullptr);

    window->applySetPayload(changed);
    // The SOUNDS page adds the parameters of the slot that now plays the SFZ instrument.
    const auto applied = window->buildSetSnapshot();
    auto withoutSfzParams = applied.createCopy();
    ASSERT_TRUE(withoutSfzParams.getChildWithName("SfzParams").isValid());
    withoutSfzParams.removeChild(withoutSfzParams.getChildWithName("SfzParams"), nullptr);
    expectSameSet(withoutSfzParams, changed, "snapshot and apply");
    // From here on the parameters added by the load belong to the expected set, so the later roads
    // must carry them as well.
    changed = applied;
    EXPECT_EQ(processor.currentStylePath, "B");
    EXPECT_EQ(window->jumpsTab.getConfig().dest[3], 5);
    EXPECT_EQ(processor.sequencer.jumps[3].load(), 5);

    const juce::File file = root.file("sets/mine/Evening.cset");
    ASSERT_TRUE(sets().commands.writeSetToFile(file));
    // Going back to the start first proves that the values seen next come from the file and
    // weren't simply left in place.
    window->applySetPayload(start);
    expectSameSet(window->buildSetSnapshot(), start, "back to the start");
    sets().commands.applySetFromFile(file);
    expectSameSet(window->buildSetSnapshot(), changed, "a set file");
    EXPECT_EQ(window->currentSetDisplayName(), "Evening");

    // With the window gone, only what the processor holds can fill the new one.
    window.reset();
    open();
    expectSameSet(window->buildSetSnapshot(), changed, "closing and reopening the editor");

    juce::MemoryBlock state;
    processor.getStateInformation(state);
    window.reset();
    CorvinthalProcessor restored;
    // The library is scanned and the window factory set before the state arrives, so that style B
    // can be found during the restore. Pumping then lets posted work run before the checks.
    restored.folderManager.rootFolder = root.folder();
    restored.rescanFromFolderManager();
    restored.mainWindowFactory = [](CorvinthalProcessor& p) { return std::make_unique<MainComponent>(p); };
    restored.setStateInformation(state.getData(), (int) state.getSize());
    Corvi::test::pumpMessages(50);
    EXPECT_EQ(restored.currentStylePath, "B");
    MainComponent reopened(restored);
    expectSameSet(reopened.buildSetSnapshot(), changed, "a host restore into a new instance");
}

// After B is chosen, a save must go to B's own file and not to the set file that was current for
// A.
TEST_F(SetsWindow, FastSaveAfterAStyleWithoutASetLeavesTheOldStylesSetAlone)
{
    addStyles({"A", "B"});
    open();
    click("A");
    window->fastSaveButton.onClick();
    const juce::File setA = sets().commands.setFileForStyle("A");
    ASSERT_TRUE(setA.existsAsFile());
    const auto savedA = bytesOf(setA);

    // The first click found no set for A. The fast save has created one since, so this click loads
    // it and makes it the current set file.
    click("A"); // now with its own set
    EXPECT_EQ(sets().commands.currentSetFile, setA);
    click("B"); // no set of its own
    EXPECT_EQ(processor.currentStylePath, "B");
    window->fastSaveButton.onClick();
    EXPECT_EQ(bytesOf(setA), savedA) << "A's set keeps its bytes";
    EXPECT_TRUE(sets().commands.setFileForStyle("B").existsAsFile());
}

// 31 styles are one more than the 30 cells of a page, the smallest count that needs a second page.
TEST_F(SetsWindow, ThirtyOneStylesGiveTheStylesPageTwoPages)
{
    juce::StringArray names;
    for (int i = 0; i < 31; ++i)
        names.add("S" + juce::String(i).paddedLeft('0', 2));
    addStyles(names);
    open();
    // The buttons get their positions from the layout, so the size is set before their edges are
    // compared.
    window->setSize(1600, 853);
    window->selectTab(MainComponent::stylesPage);
    EXPECT_EQ(page().pageCount(), 2);
    EXPECT_TRUE(page().pageButtons[1].isVisible());
    EXPECT_FALSE(page().pageButtons[2].isVisible());
    EXPECT_LT(page().pageButtons[0].getRight(), page().pageButtons[1].getX()) << "side by side";
    click("S04");
    page().showNotice("SET LINKS A STYLE THAT NO LONGER RESOLVES");
    window->timerCallback();
    Corvi::test::savePng(Corvi::test::snapshot(*window), "main_window_styles");
}

// The first half has a default set file, the second has none and must fall back to the first
// listed style.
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
    // The file has to be gone before the second window is built, or that window would apply it.
    ASSERT_TRUE(file.deleteFile());
    MainComponent later(fresh);
    EXPECT_EQ(fresh.currentStyle.load(), nullptr);
    // 1300 ms leaves a margin over the one second wait; just after construction no style is
    // loaded.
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
    // A directory of the same name makes the write fail. The callback from saveSetDone() then puts
    // the outcome on the button, which has its usual text back within 1900 ms.
    sets().commands.saveChosenFile(blocked, sets().saveSetDone());
    EXPECT_EQ(window->saveSetButton.getButtonText(), "SAVE\nFAILED");
    Corvi::test::pumpMessages(1900);
    EXPECT_EQ(window->saveSetButton.getButtonText(), "SAVE\nSET");

    window->fastSaveButton.onClick(); // no style chosen or loaded
    EXPECT_EQ(window->fastSaveButton.getButtonText(), "NO\nSTYLE");
}

TEST_F(SetsWindow, ASearchResultLoadsTheStyleItNamesWhereverItLies)
{
    juce::StringArray names;
    // Five more styles than the 540 cells can show: 545 keys, of which the last five have no cell.
    for (int i = 0; i < StylesTab::kMaxStyles + 5; ++i)
        names.add("S" + juce::String(i).paddedLeft('0', 3));
    addStyles(names);
    open();
    ASSERT_EQ(page().keys.size(), StylesTab::kMaxStyles + 5);
    EXPECT_EQ(page().notice, "LIBRARY EXCEEDS 540 STYLES - RAISE kMaxPages");

    EXPECT_TRUE(sets().chooseFromSearch(page().keys[45]));
    EXPECT_EQ(page().currentPage, 1);
    EXPECT_TRUE(page().cells[15].selected);
    EXPECT_EQ(processor.currentStylePath, page().keys[45]);

    // Index 542 would be cell 2 of a nineteenth page. If the page were held to the last one, that
    // cell would be style 512, so the key itself must decide what is loaded.
    const juce::String beyond = page().keys[StylesTab::kMaxStyles + 2];
    EXPECT_TRUE(sets().chooseFromSearch(beyond));
    EXPECT_EQ(processor.currentStylePath, beyond) << "not a style of the last page";
    EXPECT_EQ(page().selectedKey, beyond);

    EXPECT_FALSE(sets().chooseFromSearch("Gone"));
    EXPECT_EQ(processor.currentStylePath, beyond);
}

// Follows one search window from opening through a search and a load to its deletion, then opens a
// new one.
TEST_F(SetsWindow, TheSearchWindowIsOneWindowAndGoesAfterItsCloseCallback)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    addStyles({"Bossa Nova", "Slow Rock", "Bossa Light"});
    open();
    page().searchButton.onClick();
    auto* first = sets().styleSearchWindow.get();
    ASSERT_NE(first, nullptr);
    page().searchButton.onClick();
    EXPECT_EQ(sets().styleSearchWindow.get(), first) << "raised, not built again";

    auto& content = *first->content;
    // The text is set without a notification, so the search runs only through the direct call
    // below.
    content.queryEditor.setText("bossa", juce::dontSendNotification);
    content.runSearch();
    ASSERT_EQ(content.resultTitles.size(), 2);
    content.resultsList.rows[1]->onClick();
    Corvi::test::pumpMessages(30);
    EXPECT_EQ(processor.currentStylePath, content.resultKeys[1]);
    EXPECT_EQ(content.statusLabel.getText(), "Loaded: " + content.resultTitles[1]);

    // A SafePointer turns null when its component is deleted. It shows that the owner lets go at
    // once while the window itself lives until messages are pumped.
    juce::Component::SafePointer<juce::Component> closing(first);
    first->closeButtonPressed();
    EXPECT_EQ(sets().styleSearchWindow, nullptr);
    EXPECT_NE(closing, nullptr) << "still there while its callback runs";
    Corvi::test::pumpMessages(30);
    EXPECT_EQ(closing, nullptr);

    page().searchButton.onClick();
    auto& again = *sets().styleSearchWindow->content;
    EXPECT_TRUE(again.queryEditor.isEmpty());
    EXPECT_TRUE(again.resultTitles.isEmpty());
    EXPECT_EQ(again.historyList.rows.size(), 1u) << "the history stays";
}

TEST_F(SetsWindow, CommentsAreEditedInAWindowAndKeptOnlyOnSave)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    open();
    processor.comments = "Verse twice";
    window->commentsButton.onClick();
    auto* comments = sets().commentsWindow.get();
    ASSERT_NE(comments, nullptr);
    comments->content().editor.setText("Verse three times", juce::dontSendNotification);
    comments->closeButtonPressed();
    EXPECT_EQ(processor.comments, "Verse twice") << "closing without SAVE keeps the text";
    Corvi::test::pumpMessages(30);

    window->commentsButton.onClick();
    // The pointer is fetched again because the closed window is gone and this is a new one.
    comments = sets().commentsWindow.get();
    EXPECT_EQ(comments->content().editor.getText(), "Verse twice");
    window->commentsButton.onClick();
    EXPECT_EQ(sets().commentsWindow.get(), comments) << "brought to the front only";

    juce::ValueTree loaded("CorviSet");
    set(loaded, "GlobalState", {{"comments", "From the file"}});
    // The processor now holds the text from the file while the open editor still shows the older
    // one. Pressing SAVE writes the editor's text over it.
    window->applySetPayload(loaded);
    EXPECT_EQ(comments->content().editor.getText(), "Verse twice") << "not refreshed while open";
    comments->content().saveButton.onClick();
    EXPECT_EQ(processor.comments, "Verse twice");
    EXPECT_EQ(window->buildSetSnapshot().getChildWithName("GlobalState")["comments"].toString(), "Verse twice");
}

// Tries the editor without a folder, with an empty library and with three styles, then stops a
// second run.
TEST_F(SetsWindow, TheSetEditorBakesTheLibrarysSets)
{
    open();
    ASSERT_NE(sets().setEditor, nullptr);
    auto& editor = *sets().setEditor;
    EXPECT_EQ(window->settingsTab->setEditor(), &editor);
    processor.folderManager.rootFolder = juce::File();
    editor.bakeMissingButton.onClick();
    EXPECT_EQ(editor.status.getText(), "no library folder");
    processor.folderManager.rootFolder = root.folder();
    editor.bakeMissingButton.onClick();
    EXPECT_EQ(editor.status.getText(), "no styles in the library");

    addStyles({"A", "B", "C"});
    editor.bakeMissingButton.onClick();
    EXPECT_TRUE(editor.stopButton.isVisible());
    // Waits about one second at most and leaves early once the baker is done; a run still going
    // would fail the status check that follows.
    for (int i = 0; i < 100 && sets().baker->isRunning(); ++i)
        Corvi::test::pumpMessages(10);
    EXPECT_EQ(editor.status.getText(), "3 written");
    window->setSize(1600, 853);
    window->selectTab(MainComponent::settingsPage);
    window->settingsTab->selectPage(SettingsTab::setEditorPage);
    // A component counts as showing only inside a window on the desktop, so without one the
    // visible flag alone is checked.
    EXPECT_TRUE(editor.isShowing() || ! window->isOnDesktop());
    EXPECT_TRUE(editor.isVisible());
    Corvi::test::savePng(Corvi::test::snapshot(*window), "main_window_set_editor");
    EXPECT_FALSE(editor.stopButton.isVisible());
    for (const char* key : {"A", "B", "C"})
        EXPECT_TRUE(sets().commands.setFileForStyle(key).existsAsFile()) << key;

    editor.onBake(true);
    // No messages are pumped between start and stop, so the stop arrives while the run is still
    // under way.
    editor.stopButton.onClick();
    EXPECT_TRUE(editor.status.getText().endsWith(" (stopped)"));
}

// The style is loaded at once, but the sequencer starts in the audio callback, so one block has to
// be processed before it counts as playing.
TEST_F(SetsWindow, PlayWithoutAStyleLoadsTheFirstListedStyleAndStarts)
{
    addStyles({"B", "A"});
    open();
    page().onPageButtonClicked(0);
    window->recoverNoStyleAndPlay();
    EXPECT_EQ(processor.currentStylePath, page().keys[0]);
    processor.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> out(2, 64);
    juce::MidiBuffer midi;
    processor.processBlock(out, midi);
    EXPECT_TRUE(processor.sequencer.isPlaying()) << "the next block starts the band";
    EXPECT_EQ(window->currentTab, MainComponent::mainPage);
}
