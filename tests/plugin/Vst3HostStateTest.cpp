// The VST3 module marks its host's project modified (the framework's
// non-parameter state change, which reaches the host as setDirty) once per
// change of the state that the next save would write, never from the audio
// thread, and not for a restore.

#include "tests/plugin/ModuleFiles.h"
#include "tests/plugin/Vst3State.h"
#include "tests/support/HostEar.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <thread>

namespace
{
using Corvi::test::hostStateOf;
using Corvi::test::pluginTreeOf;
constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 256;
// The module's window chooses its first style a second after it opens.
constexpr int kWaitMs = 6000;
constexpr int kSettleMs = 1000;
// The factory control note of PIANO MODE, a toggle.
constexpr int kPianoModeNote = 34;

// The built module in the framework's host, prepared to play, with an ear
// on its change notices.
struct Vst3HostState : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(files.written && files.addStyle("A"));
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, VESK_BUILT_VST3);
        ASSERT_EQ(found.size(), 1);
        juce::String error;
        plugin = format.createInstanceFromDescription(*found[0], kSampleRate, kBlock, error);
        ASSERT_NE(plugin, nullptr) << error;
        plugin->prepareToPlay(kSampleRate, kBlock);
        plugin->addListener(&ear);
    }

    void TearDown() override
    {
        if (plugin == nullptr)
            return;
        plugin->removeListener(&ear);
        plugin->releaseResources();
    }

    int newMarks(int expected) { return ear.newMarks(expected, kWaitMs, kSettleMs); }

    // One block with a press of PIANO MODE, on a thread of its own as a host's audio thread.
    void pressPianoModeOnAudioThread()
    {
        std::thread audio(
            [&]
            {
                audioThread = std::this_thread::get_id();
                juce::AudioBuffer<float> buffer(2, kBlock);
                juce::MidiBuffer midi;
                midi.addEvent(juce::MidiMessage::noteOn(1, kPianoModeNote, (juce::uint8) 100), 0);
                midi.addEvent(juce::MidiMessage::noteOff(1, kPianoModeNote), kBlock / 2);
                plugin->processBlock(buffer, midi);
            });
        audio.join();
    }

    const Corvi::test::SineRootFiles files{kSampleRate};
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Corvi::test::HostEar ear{[](int ms) { juce::Thread::sleep(ms); }};
    std::thread::id audioThread;
};
} // namespace

TEST_F(Vst3HostState, EachChangeMarksTheProjectOnceAndARestoreDoesNot)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(newMarks(1), 1) << "the first style";

    pressPianoModeOnAudioThread();
    EXPECT_EQ(newMarks(1), 1) << "PIANO MODE on, a learned control";

    juce::MemoryBlock saved;
    plugin->getStateInformation(saved);
    pressPianoModeOnAudioThread();
    EXPECT_EQ(newMarks(1), 1) << "PIANO MODE off";

    plugin->setStateInformation(saved.getData(), (int) saved.getSize());
    EXPECT_EQ(newMarks(0), 0) << "a restore is no change";

    editor.reset();
    EXPECT_EQ(newMarks(0), 0) << "nor is closing the editor";

    const auto threads = ear.threads();
    EXPECT_EQ(threads.size(), 1u) << "one thread, the module's message thread";
    EXPECT_EQ(threads.count(audioThread), 0u);
}

// With no editor open, a restored project whose player then changes the set
// from MIDI saves that change, and keeps what the restore named.
TEST_F(Vst3HostState, WithoutAnEditorASaveKeepsWhatThePlayerChanged)
{
    const juce::ValueTree set(
        "CorviSet", {},
        {juce::ValueTree("GlobalState", {{"currentStylePath", "A"}}),
         juce::ValueTree("SfzState", {}, {juce::ValueTree("Sfz", {{"ch", 17}, {"path", "/gone.sfz"}})})});
    const auto state = hostStateOf(set);
    plugin->setStateInformation(state.getData(), (int) state.getSize());
    EXPECT_EQ(newMarks(0), 0) << "a restore is no change";

    pressPianoModeOnAudioThread();
    EXPECT_EQ(newMarks(1), 1) << "PIANO MODE on, with no editor";

    juce::MemoryBlock saved;
    plugin->getStateInformation(saved);
    const auto tree = pluginTreeOf(saved);
    ASSERT_TRUE(tree.hasType("CorviSet"));
    EXPECT_TRUE((bool) tree.getChildWithName("GlobalState")["pianoMode"]);
    EXPECT_EQ(tree.getChildWithName("GlobalState")["currentStylePath"].toString(), "A");
    EXPECT_EQ(tree.getChildWithName("SfzState").getChild(0)["path"].toString(), "/gone.sfz")
        << "the SFZ file it could not find stays named";
}
