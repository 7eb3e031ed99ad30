#include "base/StyleLevels.h"
#include "core/remote/RemoteMap.h"
#include "tests/support/HostEar.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/Bindings.h"
#include "ui/main/bindings/SetsWorkflow.h"
#include "ui/sounds/SoundsTab.h"

#include <gtest/gtest.h>

#include <thread>

// The host hears, once and on the message thread, of every change that its
// next save would store, and never of what a restore sets: a DAW marks its
// project modified from this and asks before closing it.

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;
// Long enough for the processor's watch to have looked a few times.
constexpr int kSettleMs = 1000;
constexpr int kWaitMs = 5000;

struct HostDirty : ::testing::Test
{
    HostDirty()
    {
        root.makeProcessRoot();
        processor.folderManager.rootFolder = root.folder();
        for (const char* name : {"A", "B"})
            EXPECT_TRUE(Corvi::test::writeBytes(root.file(juce::String("styles/") + name + ".pst"),
                                                Corvi::test::simplePst(name, 100.0f)));
        processor.rescanFromFolderManager();
        processor.mainWindowFactory = [](CorvinthalProcessor& p) { return std::make_unique<MainComponent>(p); };
        processor.prepareToPlay(kRate, kBlock);
        processor.addListener(&ear);
    }

    ~HostDirty() override { processor.removeListener(&ear); }

    void open()
    {
        window = std::make_unique<MainComponent>(processor);
        window->setSize(1600, 853);
    }

    void loadStyle(const juce::String& key)
    {
        auto& styles = window->sets->styles;
        const int index = styles.keys.indexOf(key);
        ASSERT_GE(index, 0) << key;
        styles.onPageButtonClicked(index / StylesTab::kCellsPerPage);
        styles.cells[(size_t) (index % StylesTab::kCellsPerPage)].onClick();
    }

    int newMarks(int expected) { return ear.newMarks(expected, kWaitMs, kSettleMs); }

    void playOnAnotherThread(const juce::MidiMessage& message)
    {
        std::thread audio(
            [&]
            {
                juce::MidiBuffer midi;
                midi.addEvent(message, 0);
                juce::AudioBuffer<float> out(2, kBlock);
                processor.processBlock(out, midi);
            });
        audio.join();
    }

    Corvi::test::TempRoot root;
    CorvinthalProcessor processor;
    Corvi::test::HostEar ear{[](int ms) { Corvi::test::pumpMessages(ms); }};
    std::unique_ptr<MainComponent> window;
};

TEST_F(HostDirty, EachChangeASaveWouldStoreReachesTheHostOnceOnTheMessageThread)
{
    open();
    EXPECT_EQ(newMarks(0), 0) << "opening the editor changes nothing";

    loadStyle("A");
    EXPECT_EQ(newMarks(1), 1) << "a style choice";

    window->tempoKnob.onValueChange(131.0);
    EXPECT_EQ(newMarks(1), 1) << "a change in the editor";

    const juce::File set = root.file("sets/Evening.cset");
    ASSERT_TRUE(window->sets->commands.writeSetToFile(set));
    window->transposeKnob.onValueChange(4.0);
    EXPECT_EQ(newMarks(1), 1);
    window->sets->commands.applySetFromFile(set);
    EXPECT_EQ(newMarks(1), 1) << "a set load";

    // A controller learned to TRANSPOSE moves it from the audio thread.
    Corvi::RemoteMap::get().assign(Corvi::RemoteId::transpose, Corvi::RemoteMap::controller, 20, 2);
    playOnAnotherThread(juce::MidiMessage::controllerEvent(1, 20, 127));
    ASSERT_EQ(processor.globalTranspose.load(), 11);
    EXPECT_EQ(newMarks(1), 1) << "a learned control";

    // A host also takes the state for undo steps and copies: a save is no
    // sign that the project was saved, so the change is still told.
    window->tempoKnob.onValueChange(90.0);
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    EXPECT_EQ(newMarks(1), 1) << "a change taken by a save before the watch looked";

    // Closing the editor keeps what it showed: nothing new for the host.
    window.reset();
    EXPECT_EQ(newMarks(0), 0);
    EXPECT_EQ(ear.threads(), std::set<std::thread::id>{std::this_thread::get_id()}) << "the message thread";
}

// The style's sections put other kits and voices on its parts while it
// plays; the SOUNDS page shows them, but the set keeps what the player chose.
TEST_F(HostDirty, AStyleThatChangesItsKitsAndVoicesWhilePlayingIsNoChange)
{
    open();
    loadStyle("A");
    newMarks(1);
    auto* page = Corvi::bindings::soundsTab(*window);
    ASSERT_NE(page, nullptr);
    juce::MemoryBlock before;
    processor.getStateInformation(before);
    const auto kitBefore = page->styleSlots[0].drumKit.lastLoadedKit;

    // What a section's program changes leave on the channels, as the audio thread writes them.
    auto& engine = processor.engine;
    const int room = 8, guitar = 24;
    engine.channels[0].drumKit = true;
    engine.channelDrumProgram[0] = engine.channelDrumProgram[0].load() == room ? room + 8 : room;
    engine.channels[3].presetNumber = guitar;
    EXPECT_EQ(newMarks(0), 0) << "playing is no change";
    EXPECT_NE(page->styleSlots[0].drumKit.lastLoadedKit, kitBefore) << "the page shows the style's kit";
    EXPECT_EQ(page->patch[SoundsTab::patchBank(false)][3], guitar) << "and its voice";
    juce::MemoryBlock after;
    processor.getStateInformation(after);
    EXPECT_TRUE(after == before) << "the next save is the one before";

    // What the player or a set gives the slot is kept.
    page->setSlotPatch(false, 3, guitar);
    EXPECT_EQ(newMarks(1), 1);
}

// What the player changes while no editor is open is heard, saved, and
// still there when an editor opens again.
TEST_F(HostDirty, AChangeWithTheEditorClosedIsHeardSavedAndKeptByTheNextEditor)
{
    open();
    loadStyle("A");
    window->transposeKnob.onValueChange(-3.0);
    juce::MemoryBlock project;
    processor.getStateInformation(project);
    window.reset();
    newMarks(1);
    processor.setStateInformation(project.getData(), (int) project.getSize());
    EXPECT_EQ(newMarks(0), 0);

    Corvi::RemoteMap::get().assign(Corvi::RemoteId::transpose, Corvi::RemoteMap::controller, 20, 2);
    playOnAnotherThread(juce::MidiMessage::controllerEvent(1, 20, 127));
    EXPECT_EQ(newMarks(1), 1) << "a learned control with no editor open";
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    const auto tree = juce::ValueTree::readFromData(saved.getData(), saved.getSize());
    EXPECT_EQ((int) tree.getChildWithName("GlobalState")["globalTranspose"], 11);

    open();
    EXPECT_EQ(processor.globalTranspose.load(), 11) << "the editor takes up the set as it now is";
    EXPECT_EQ(newMarks(0), 0);
}

// A change the watch has not told yet when an editor opens or closes, or
// one that comes while a new editor settles, is the player's: it is heard.
TEST_F(HostDirty, AChangeNotYetToldWhenTheEditorOpensOrClosesIsHeard)
{
    open();
    loadStyle("A");
    newMarks(1);
    window.reset();
    newMarks(0);
    // The factory control note of PIANO MODE, a toggle.
    const auto pressPianoMode = [this]
    {
        playOnAnotherThread(juce::MidiMessage::noteOn(1, 34, (juce::uint8) 100));
        playOnAnotherThread(juce::MidiMessage::noteOff(1, 34));
    };

    pressPianoMode();
    open();
    EXPECT_EQ(newMarks(1), 1) << "a change just before the editor opens, before the watch looked";
    pressPianoMode();
    window.reset();
    EXPECT_EQ(newMarks(1), 1) << "one just before it closes";
    open();
    pressPianoMode();
    EXPECT_EQ(newMarks(1), 1) << "one as it opens";
    EXPECT_TRUE(processor.pianoMode.load());
    window.reset();
    EXPECT_EQ(newMarks(0), 0) << "and nothing more";
}

// A project whose style this root lacks: the editor keeps it as it came and
// names the style it is missing, rather than choosing one of its own.
TEST_F(HostDirty, ARestoredSetWhoseStyleIsMissingStaysAsItCameWhenTheEditorOpens)
{
    const juce::ValueTree set(
        "CorviSet", {},
        {juce::ValueTree("GlobalState", {{"currentStylePath", "Gone"}}),
         juce::ValueTree("SfzState", {}, {juce::ValueTree("Sfz", {{"ch", 16}, {"path", "/gone.sfz"}})}),
         juce::ValueTree("StyleLevels", {{"boost", 37.5}, {"styleVolFollow", 12.5}})});
    juce::MemoryOutputStream bytes;
    set.writeToStream(bytes);
    processor.setStateInformation(bytes.getData(), (int) bytes.getDataSize());
    const auto saved = [this]
    {
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        return juce::ValueTree::readFromData(state.getData(), state.getSize());
    };
    const auto expectNamed = [&](const char* when)
    {
        const auto tree = saved();
        EXPECT_EQ(tree.getChildWithName("GlobalState")["currentStylePath"].toString(), "Gone") << when;
        EXPECT_EQ(tree.getChildWithName("SfzState").getChild(0)["path"].toString(), "/gone.sfz") << when;
        EXPECT_EQ((double) tree.getChildWithName("StyleLevels")["boost"], 37.5) << when;
    };

    open();
    // Longer than the page's pick of a first style for a window with no set to show.
    EXPECT_EQ(ear.newMarks(0, 0, 2 * StylesTab::kAutoSelectMs), 0) << "opening the editor changes nothing";
    EXPECT_EQ(processor.currentStyle.load(), nullptr) << "no style of the editor's choosing";
    EXPECT_FLOAT_EQ(Corvi::StyleLevels::get().boost.load(), 37.5f) << "the set's style levels stay";
    EXPECT_EQ(window->sets->styles.missingStyle, "Gone") << "the STYLES page names the missing style";
    expectNamed("with the editor open");
    window.reset();
    expectNamed("after it closed");

    open();
    loadStyle("B");
    EXPECT_EQ(newMarks(1), 1) << "the player's choice";
    EXPECT_TRUE(window->sets->styles.missingStyle.isEmpty());
    EXPECT_EQ(saved().getChildWithName("GlobalState")["currentStylePath"].toString(), "B");
}

TEST_F(HostDirty, ARestoreIsNoChangeWithTheEditorOpenOrClosed)
{
    open();
    loadStyle("A");
    window->transposeKnob.onValueChange(-5.0);
    juce::MemoryBlock first;
    processor.getStateInformation(first);
    loadStyle("B");
    window->tempoKnob.onValueChange(77.0);
    juce::MemoryBlock second;
    processor.getStateInformation(second);
    newMarks(2);

    processor.setStateInformation(first.getData(), (int) first.getSize());
    ASSERT_EQ(processor.currentStylePath, "A");
    EXPECT_EQ(newMarks(0), 0) << "a restore into the open editor";

    window.reset();
    processor.setStateInformation(second.getData(), (int) second.getSize());
    ASSERT_EQ(processor.currentStylePath, "B");
    EXPECT_EQ(newMarks(0), 0) << "a restore without an editor";

    // A restore that the host sends from another thread is posted.
    std::thread host([&] { processor.setStateInformation(first.getData(), (int) first.getSize()); });
    host.join();
    EXPECT_EQ(newMarks(0), 0) << "a posted restore";
    ASSERT_EQ(processor.currentStylePath, "A");

    open();
    EXPECT_EQ(newMarks(0), 0) << "the editor opened on the restored state";
    window->transposeKnob.onValueChange(2.0);
    EXPECT_EQ(newMarks(1), 1) << "and a change after it is heard";
}
} // namespace
