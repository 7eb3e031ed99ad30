// A set shared from elsewhere may name SFZ instruments whose samples claim
// more than their files hold. Restoring it in the built VST3 module loads
// what those files hold, and the module still closes.

#include "tests/plugin/ModuleFiles.h"
#include "tests/plugin/SetStateBytes.h"
#include "tests/plugin/Vst3Loader.h"
#include "tests/support/CraftedSamples.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <set>
#include <thread>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 256;
// The engine channels that can play an SFZ instrument: style 0-7, solo 16-23.
constexpr int kSoloBase = 16, kStyleChannels = 8;
// Far above the seconds a restore with a window takes on a busy machine.
constexpr std::chrono::seconds kRestoreWait{60}, kRestoreBound{120}, kCloseBound{60};

int channelFor(size_t index)
{
    const int i = static_cast<int>(index);
    return i < kStyleChannels ? i : kSoloBase + i - kStyleChannels;
}

// The channels whose SFZ instrument plays, as the SOUNDS page saves their
// settings (the set's own list names also what could not be loaded).
std::set<int> sfzChannels(const std::vector<uint8_t>& state)
{
    std::set<int> channels;
    const auto set = juce::ValueTree::readFromData(state.data(), state.size());
    for (const auto& slot : set.getChildWithName("SfzParams"))
        channels.insert(static_cast<int>(slot.getProperty("index", -1)) + ((bool) slot["solo"] ? kSoloBase : 0));
    return channels;
}
} // namespace

TEST(Vst3SampleFiles, ARestoreOfSamplesThatClaimTooMuchLoadsWhatTheyHoldAndTheModuleCloses)
{
    const Corvi::test::SineRootFiles files(kSampleRate);
    ASSERT_TRUE(files.written && files.addStyle("A"));
    const auto samples = Corvi::test::craftedSamples();
    ASSERT_LE(samples.size(), size_t(2 * kStyleChannels));

    auto plugin = Corvi::test::loadBuiltVst3(kSampleRate, kBlock);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(kSampleRate, kBlock);
    auto& component = Corvi::test::componentOf(*plugin);
    // The set as the module saves it once its window has chosen the first style.
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    juce::ValueTree set;
    const auto styleChosen = [&set]
    { return set.getChildWithName("GlobalState").getProperty("currentStylePath").toString().isNotEmpty(); };
    const auto firstStyleDeadline = std::chrono::steady_clock::now() + kRestoreWait;
    while (! styleChosen() && std::chrono::steady_clock::now() < firstStyleDeadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto state = Corvi::test::componentState(component);
        set = juce::ValueTree::readFromData(state.data(), state.size());
    }
    ASSERT_TRUE(styleChosen());

    juce::ValueTree sfzState("SfzState");
    std::set<int> playable;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto sample = files.root.getChildFile("sfz").getChildFile(samples[i].name);
        ASSERT_TRUE(Corvi::test::writeBytes(sample, samples[i].bytes));
        const auto instrument = sample.withFileExtension(sample.getFileExtension().substring(1) + ".sfz");
        ASSERT_TRUE(instrument.replaceWithText("<region> sample=" + sample.getFileName()));
        juce::ValueTree child("Sfz");
        child.setProperty("ch", channelFor(i), nullptr);
        child.setProperty("path", instrument.getFullPathName(), nullptr);
        child.setProperty("file", instrument.getFileName(), nullptr);
        sfzState.appendChild(child, nullptr);
        if (samples[i].frames > 0)
            playable.insert(channelFor(i));
    }
    set.removeChild(set.getChildWithName("SfzState"), nullptr);
    set.appendChild(sfzState, nullptr);
    const auto bytes = Corvi::test::treeBytes(set);

    std::set<int> loaded;
    const auto restored =
        Corvi::test::endsWithin(kRestoreBound, "restoring the set",
                                [&]
                                {
                                    Corvi::test::restoreComponent(component, bytes);
                                    const auto deadline = std::chrono::steady_clock::now() + kRestoreWait;
                                    while (loaded != playable && std::chrono::steady_clock::now() < deadline)
                                    {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                        loaded = sfzChannels(Corvi::test::componentState(component));
                                    }
                                });
    EXPECT_EQ(loaded, playable) << "the channels whose samples hold sound play them";

    const auto closed = Corvi::test::endsWithin(kCloseBound, "closing the module",
                                                [&]
                                                {
                                                    editor.reset();
                                                    plugin->releaseResources();
                                                    plugin.reset();
                                                });
    std::printf("restored in %lld ms, closed in %lld ms\n", static_cast<long long>(restored.count()),
                static_cast<long long>(closed.count()));
}
