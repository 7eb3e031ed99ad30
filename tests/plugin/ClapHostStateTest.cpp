// The CLAP module tells its host when the state that the next save would
// write has changed (its project is then modified), once per change, on the
// main thread, and never for a load.

#include "tests/plugin/ClapMarkingHost.h"
#include "tests/plugin/ModuleFiles.h"
#include "tests/plugin/SetStateBytes.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

namespace
{
using namespace Corvi::test;
constexpr double kSampleRate = clapMarks::kSampleRate;
// The factory control note of PIANO MODE, a toggle.
constexpr uint8_t kPianoModeNote = 34;
} // namespace

TEST(ClapHostState, EachChangeMarksTheProjectOnceOnTheMainThreadAndALoadDoesNot)
{
    const Corvi::test::SineRootFiles files(kSampleRate);
    ASSERT_TRUE(files.written && files.addStyle("A"));
    Corvi::test::ClapModule module;
    MarkingHost h;
    const ClapPlugin* plugin = startedPlugin(module, h);
    ASSERT_NE(plugin, nullptr);
    auto* gui = static_cast<const ClapPluginGui*>(plugin->getExtension(plugin, kClapExtGui));
    ASSERT_NE(gui, nullptr);

    // The window chooses the first style of an instance that has none.
    ASSERT_TRUE(gui->create(plugin, kClapWindowApiX11, false));
    EXPECT_EQ(h.newMarks(plugin, 1), 1) << "the first style";

    // A learned control, here a factory control note, changes the set.
    pressOnAudioThread(plugin, kPianoModeNote);
    EXPECT_EQ(h.newMarks(plugin, 1), 1) << "PIANO MODE on";

    const auto saved = Corvi::test::saveState(plugin);
    ASSERT_TRUE(saved.has_value());
    pressOnAudioThread(plugin, kPianoModeNote);
    EXPECT_EQ(h.newMarks(plugin, 1), 1) << "PIANO MODE off";

    ASSERT_TRUE(Corvi::test::loadState(plugin, *saved).first);
    EXPECT_EQ(h.newMarks(plugin, 0), 0) << "a load is no change";

    gui->destroy(plugin);
    EXPECT_EQ(h.newMarks(plugin, 0), 0) << "nor is closing the editor";
    EXPECT_EQ(h.offMainThread.load(), 0);
    stopAndDestroy(plugin);
}

// With no window open, a loaded project whose player then changes the set
// from MIDI saves that change, and keeps what the load named.
TEST(ClapHostState, WithoutAWindowASaveKeepsWhatThePlayerChanged)
{
    const Corvi::test::SineRootFiles files(kSampleRate);
    ASSERT_TRUE(files.written && files.addStyle("A"));
    Corvi::test::ClapModule module;
    MarkingHost h;
    const ClapPlugin* plugin = startedPlugin(module, h);
    ASSERT_NE(plugin, nullptr);

    const juce::ValueTree set(
        "CorviSet", {},
        {juce::ValueTree("GlobalState", {{"currentStylePath", "A"}}),
         juce::ValueTree("SfzState", {}, {juce::ValueTree("Sfz", {{"ch", 17}, {"path", "/gone.sfz"}})})});
    ASSERT_TRUE(Corvi::test::loadState(plugin, Corvi::test::treeBytes(set)).first);
    EXPECT_EQ(h.newMarks(plugin, 0), 0) << "a load is no change";

    pressOnAudioThread(plugin, kPianoModeNote);
    EXPECT_EQ(h.newMarks(plugin, 1), 1) << "PIANO MODE on, with no window";

    const auto saved = Corvi::test::saveState(plugin);
    ASSERT_TRUE(saved.has_value());
    const auto tree = juce::ValueTree::readFromData(saved->data(), saved->size());
    EXPECT_TRUE((bool) tree.getChildWithName("GlobalState")["pianoMode"]);
    EXPECT_EQ(tree.getChildWithName("GlobalState")["currentStylePath"].toString(), "A");
    EXPECT_EQ(tree.getChildWithName("SfzState").getChild(0)["path"].toString(), "/gone.sfz")
        << "the SFZ file it could not find stays named";
    stopAndDestroy(plugin);
}
