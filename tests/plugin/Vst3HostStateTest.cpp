// The VST3 module marks its host's project modified (the framework's
// non-parameter state change, which reaches the host as setDirty) once per
// change of the state that the next save would write, never from the audio
// thread, and not for a restore.

#include "tests/plugin/ModuleFiles.h"
#include "tests/support/HostEar.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <thread>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 256;
// The module's window chooses its first style a second after it opens.
constexpr int kWaitMs = 6000;
constexpr int kSettleMs = 1000;
// The factory control note of PIANO MODE, a toggle.
constexpr int kPianoModeNote = 34;

} // namespace

TEST(Vst3HostState, EachChangeMarksTheProjectOnceAndARestoreDoesNot)
{
    const Corvi::test::SineRootFiles files(kSampleRate);
    ASSERT_TRUE(files.written && files.addStyle("A"));
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, VESK_BUILT_VST3);
    ASSERT_EQ(found.size(), 1);
    juce::String error;
    auto plugin = format.createInstanceFromDescription(*found[0], kSampleRate, kBlock, error);
    ASSERT_NE(plugin, nullptr) << error;
    plugin->prepareToPlay(kSampleRate, kBlock);
    Corvi::test::HostEar ear{[](int ms) { juce::Thread::sleep(ms); }};
    plugin->addListener(&ear);

    std::thread::id audioThread;
    const auto pressOnAudioThread = [&]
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
    };

    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ear.newMarks(1, kWaitMs, kSettleMs), 1) << "the first style";

    pressOnAudioThread();
    EXPECT_EQ(ear.newMarks(1, kWaitMs, kSettleMs), 1) << "PIANO MODE on, a learned control";

    juce::MemoryBlock saved;
    plugin->getStateInformation(saved);
    pressOnAudioThread();
    EXPECT_EQ(ear.newMarks(1, kWaitMs, kSettleMs), 1) << "PIANO MODE off";

    plugin->setStateInformation(saved.getData(), (int) saved.getSize());
    EXPECT_EQ(ear.newMarks(0, kWaitMs, kSettleMs), 0) << "a restore is no change";

    editor.reset();
    EXPECT_EQ(ear.newMarks(0, kWaitMs, kSettleMs), 0) << "nor is closing the editor";
    plugin->removeListener(&ear);
    plugin->releaseResources();

    const auto threads = ear.threads();
    EXPECT_EQ(threads.size(), 1u) << "one thread, the module's message thread";
    EXPECT_EQ(threads.count(audioThread), 0u);
}
