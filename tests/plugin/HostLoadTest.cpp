// Loads the built VST3 module as a host would and renders through it.

#include "tests/plugin/SetStateBytes.h"
#include "tests/plugin/Vst3Loader.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Both values go to the loader and again to prepareToPlay, so the instance is created and prepared
// for the same rate and block length. The render buffer is this long too.
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;

std::unique_ptr<juce::AudioPluginInstance> loadBuiltModule()
{
    return Corvi::test::loadBuiltVst3(kSampleRate, kBlockSize);
}

using Corvi::test::componentOf;
using Corvi::test::componentState;
using Corvi::test::restoreComponent;
using Corvi::test::setState;

bool contains(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle)
{
    // A search, not a comparison, so the set's bytes are found even when the component's state
    // holds more around them.
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}
} // namespace

TEST(HostLoad, ModuleOffersOneInstrumentWithStereoOutput)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, VESK_BUILT_VST3);
    // Stops the test here unless there is exactly one entry, since found[0] is read below.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->name, "Vesk Solvane");
    EXPECT_TRUE(found[0]->isInstrument);
    EXPECT_EQ(found[0]->numInputChannels, 0);
    EXPECT_EQ(found[0]->numOutputChannels, 2);
}

TEST(HostLoad, RendersBlocksWithFiniteOutput)
{
    auto plugin = loadBuiltModule();
    ASSERT_NE(plugin, nullptr);

    plugin->prepareToPlay(kSampleRate, kBlockSize);
    juce::AudioBuffer<float> buffer(plugin->getTotalNumOutputChannels(), kBlockSize);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0);

    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        plugin->processBlock(buffer, midi);
        // The one note-on belongs to the first block only. Left in the reused buffer, it would
        // strike again in each of the other seven.
        midi.clear();
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i)));
    }
    plugin->releaseResources();
}

// Hosts list programs by name; the one program has the product's.
TEST(HostLoad, ItsProgramHasAName)
{
    auto plugin = loadBuiltModule();
    ASSERT_NE(plugin, nullptr);
    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ(componentOf(*plugin).queryInterface(Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**>(&units)),
              Steinberg::kResultOk);
    ASSERT_EQ(units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list{};
    // Fills in list.id, which getProgramName needs: it takes the list's id, not its index 0.
    ASSERT_EQ(units->getProgramListInfo(0, list), Steinberg::kResultOk);
    ASSERT_EQ(list.programCount, 1);
    Steinberg::Vst::String128 name{};
    ASSERT_EQ(units->getProgramName(list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ(juce::String(juce::CharPointer_UTF16(reinterpret_cast<juce::CharPointer_UTF16::CharType*>(name))),
              "Vesk Solvane");
    // Gives back the reference that queryInterface added, while the plug-in is still alive.
    units->release();
}

// The wrapper cannot pass a refusal on, so a restore of bytes that are not a
// whole state must change nothing: the next save is the save before.
TEST(HostLoad, ARestoreOfGarbageChangesNothing)
{
    auto plugin = loadBuiltModule();
    ASSERT_NE(plugin, nullptr);
    auto& component = componentOf(*plugin);
    const auto valid = setState("styles/Pop.pst");
    restoreComponent(component, valid);
    // The module's own message thread applies it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends on success or after ten seconds; the assertion below tells the two apart.
    while (! contains(componentState(component), valid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto before = componentState(component);
    ASSERT_TRUE(contains(before, valid));

    // A fixed seed gives the same noise on every run.
    std::mt19937 random(20);
    std::vector<uint8_t> noise(3 * 1024 * 1024);
    for (auto& b : noise)
        b = static_cast<uint8_t>(random());
    // A whole state naming another style, with one byte too many. If the extra byte were
    // overlooked, the style would change and the last comparison would show it.
    std::vector<uint8_t> followed = setState("styles/Other.pst");
    followed.push_back(0);
    const juce::String xml = juce::ValueTree("CorviSet").toXmlString();
    // In order: nothing, noise, the first half of a valid state (of 101 bytes, 50), the state with
    // a byte after it, and a set as XML text instead of binary.
    const std::vector<std::vector<uint8_t>> garbage = {
        {},
        noise,
        std::vector<uint8_t>(valid.begin(), valid.begin() + (long) valid.size() / 2),
        followed,
        std::vector<uint8_t>(xml.toRawUTF8(), xml.toRawUTF8() + xml.getNumBytesAsUTF8()),
    };
    for (const auto& bytes : garbage)
        restoreComponent(component, bytes);
    // A restore takes effect later, on the module's thread, so comparing at once could miss a
    // change. With no change expected there is nothing to poll for, hence a fixed wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(componentState(component), before);
}
