// A set shared from elsewhere may name SFZ instruments whose samples claim
// more than their files hold or change their channels partway (joined Ogg
// streams). Restoring it in the built VST3 module loads what those files
// hold, and the module still closes.

#include "tests/plugin/ModuleFiles.h"
#include "tests/plugin/SetStateBytes.h"
#include "tests/plugin/Vst3Loader.h"
#include "tests/support/CraftedSamples.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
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

std::set<int> sfzChannels(const std::vector<uint8_t>& state)
{
    std::set<int> channels;
    const auto set = juce::ValueTree::readFromData(state.data(), state.size());
    for (const auto& sfz : set.getChildWithName("SfzState"))
        channels.insert(static_cast<int>(sfz.getProperty("ch", -1)));
    return channels;
}
} // namespace

TEST(Vst3SampleFiles, ARestoreOfCraftedSamplesLoadsWhatTheyHoldAndTheModuleCloses)
{
    const Corvi::test::SineRootFiles files(kSampleRate);
    ASSERT_TRUE(files.written && files.addStyle("A"));
    const auto samples = Corvi::test::craftedSamples();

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

    // As many instruments to a set as there are channels to play them.
    constexpr size_t kPerSet = 2 * kStyleChannels;
    for (size_t firstOfSet = 0; firstOfSet < samples.size(); firstOfSet += kPerSet)
    {
        juce::ValueTree sfzState("SfzState");
        std::set<int> playable;
        for (size_t i = firstOfSet; i < std::min(samples.size(), firstOfSet + kPerSet); ++i)
        {
            const auto sample = files.root.getChildFile("sfz").getChildFile(samples[i].name);
            ASSERT_TRUE(Corvi::test::writeBytes(sample, samples[i].bytes));
            const auto instrument = sample.withFileExtension(sample.getFileExtension().substring(1) + ".sfz");
            ASSERT_TRUE(instrument.replaceWithText("<region> sample=" + sample.getFileName()));
            juce::ValueTree child("Sfz");
            child.setProperty("ch", channelFor(i - firstOfSet), nullptr);
            child.setProperty("path", instrument.getFullPathName(), nullptr);
            child.setProperty("file", instrument.getFileName(), nullptr);
            sfzState.appendChild(child, nullptr);
            if (samples[i].frames > 0)
                playable.insert(channelFor(i - firstOfSet));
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
        EXPECT_EQ(loaded, playable) << "the channels whose samples hold sound play them, set from "
                                    << samples[firstOfSet].name;
        std::printf("set from %s restored in %lld ms\n", samples[firstOfSet].name.c_str(),
                    static_cast<long long>(restored.count()));
    }

    const auto closed = Corvi::test::endsWithin(kCloseBound, "closing the module",
                                                [&]
                                                {
                                                    editor.reset();
                                                    plugin->releaseResources();
                                                    plugin.reset();
                                                });
    std::printf("closed in %lld ms\n", static_cast<long long>(closed.count()));
}
