// Drives the built CLAP module through its exported entry, as a CLAP host
// does, and checks that it renders what the VST3 module renders.

#include "plugin/clap/ClapAbi.h"
#include "plugin/clap/ClapHostSide.h"
#include "plugin/clap/ClapNotes.h"
#include "tests/plugin/ModuleFiles.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr uint32_t kBlock = 256;
constexpr int kBlocks = 40;
constexpr int kChannels = 2;
using Corvi::test::ClapModule;
using Corvi::test::SineRootFiles;

// A performance: (block, frame, MIDI bytes).
struct ScheduledMidi
{
    int block;
    uint32_t frame;
    uint8_t bytes[3];
};

const ScheduledMidi kPerformance[] = {
    {0, 10, {0x90, 60, 100}}, {2, 0, {0x90, 64, 90}},  {4, 100, {0x80, 60, 0}},
    {6, 5, {0xb0, 64, 127}},  {8, 200, {0x80, 64, 0}}, {10, 0, {0xb0, 64, 0}},
};

std::vector<float> renderWithClap(const ClapPlugin& plugin)
{
    std::vector<float> out;
    Corvi::clap::StereoBlock io(kBlock);
    for (int block = 0; block < kBlocks; ++block)
    {
        io.midi.events.clear();
        for (const auto& m : kPerformance)
            if (m.block == block)
                io.midi.add(m.frame, m.bytes[0], m.bytes[1], m.bytes[2]);
        io.process.steadyTime = block * (int64_t) kBlock;
        EXPECT_EQ(plugin.process(&plugin, &io.process), kClapProcessContinue);
        for (uint32_t i = 0; i < kBlock; ++i)
        {
            out.push_back(io.left[i]);
            out.push_back(io.right[i]);
        }
    }
    return out;
}

std::vector<float> renderWithVst3()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, VESK_BUILT_VST3);
    if (found.isEmpty())
        return {};
    juce::String error;
    auto plugin = format.createInstanceFromDescription(*found[0], kSampleRate, (int) kBlock, error);
    if (plugin == nullptr)
        return {};
    plugin->prepareToPlay(kSampleRate, (int) kBlock);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(kChannels, (int) kBlock);
    juce::MidiBuffer midi;
    for (int block = 0; block < kBlocks; ++block)
    {
        midi.clear();
        for (const auto& m : kPerformance)
            if (m.block == block)
                midi.addEvent(m.bytes, juce::MidiMessage::getMessageLengthFromFirstByte(m.bytes[0]), (int) m.frame);
        buffer.clear();
        plugin->processBlock(buffer, midi);
        for (int i = 0; i < (int) kBlock; ++i)
        {
            out.push_back(buffer.getSample(0, i));
            out.push_back(buffer.getSample(1, i));
        }
    }
    plugin->releaseResources();
    return out;
}

struct ByteStream
{
    std::vector<uint8_t> bytes;
    size_t readAt = 0;
    // Moves at most this many bytes per call, as hosts may.
    static constexpr uint64_t kPiece = 7;
};
} // namespace

TEST(ClapModule, OffersOneInstrumentThroughItsEntry)
{
    ClapModule module;
    ASSERT_NE(module.entry, nullptr) << ::dlerror();
    EXPECT_EQ(module.entry->clapVersion.major, 1u);
    ASSERT_NE(module.factory, nullptr);
    ASSERT_EQ(module.factory->getPluginCount(module.factory), 1u);
    const ClapPluginDescriptor* desc = module.factory->getPluginDescriptor(module.factory, 0);
    ASSERT_NE(desc, nullptr);
    EXPECT_STREQ(desc->name, "Vesk Solvane");
    std::vector<std::string> features;
    for (auto* f = desc->features; *f != nullptr; ++f)
        features.emplace_back(*f);
    EXPECT_EQ(features, (std::vector<std::string>{"instrument", "midi"}));
    EXPECT_EQ(module.factory->createPlugin(module.factory, nullptr, desc->id), nullptr);
    const ClapHost host = Corvi::clap::basicHost("test host");
    EXPECT_EQ(module.factory->createPlugin(module.factory, &host, "other.id"), nullptr);
}

TEST(ClapModule, PortsStateAndAudioMatchTheVst3)
{
    const SineRootFiles sounds;
    ASSERT_TRUE(sounds.written);
    ClapModule module;
    ASSERT_NE(module.factory, nullptr);
    const ClapHost host = Corvi::clap::basicHost("test host");
    const ClapPluginDescriptor* desc = module.factory->getPluginDescriptor(module.factory, 0);
    const ClapPlugin* plugin = module.factory->createPlugin(module.factory, &host, desc->id);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));

    auto* ports = static_cast<const ClapPluginAudioPorts*>(plugin->getExtension(plugin, kClapExtAudioPorts));
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(ports->count(plugin, true), 0u);
    ASSERT_EQ(ports->count(plugin, false), 1u);
    ClapAudioPortInfo info{};
    ASSERT_TRUE(ports->get(plugin, 0, false, &info));
    EXPECT_EQ(info.channelCount, 2u);
    EXPECT_STREQ(info.portType, kClapPortStereo);
    EXPECT_STREQ(info.name, "Output");

    auto* notes = static_cast<const ClapPluginNotePorts*>(plugin->getExtension(plugin, kClapExtNotePorts));
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->count(plugin, true), 1u);
    EXPECT_EQ(notes->count(plugin, false), 0u);

    ASSERT_TRUE(plugin->activate(plugin, kSampleRate, 1, kBlock));
    ASSERT_TRUE(plugin->startProcessing(plugin));
    const std::vector<float> clapAudio = renderWithClap(*plugin);
    plugin->stopProcessing(plugin);

    auto* state = static_cast<const ClapPluginState*>(plugin->getExtension(plugin, kClapExtState));
    ASSERT_NE(state, nullptr);
    ByteStream saved;
    ClapOutputStream out{&saved,
                         [](const ClapOutputStream* s, const void* data, uint64_t size) -> int64_t
                         {
                             auto& stream = *static_cast<ByteStream*>(s->ctx);
                             const uint64_t n = std::min(size, ByteStream::kPiece);
                             const auto* bytes = static_cast<const uint8_t*>(data);
                             stream.bytes.insert(stream.bytes.end(), bytes, bytes + n);
                             return (int64_t) n;
                         }};
    EXPECT_TRUE(state->save(plugin, &out));
    ClapInputStream in{&saved,
                       [](const ClapInputStream* s, void* data, uint64_t size) -> int64_t
                       {
                           auto& stream = *static_cast<ByteStream*>(s->ctx);
                           const uint64_t n = std::min({size, ByteStream::kPiece, stream.bytes.size() - stream.readAt});
                           if (n > 0)
                               std::memcpy(data, stream.bytes.data() + stream.readAt, n);
                           stream.readAt += n;
                           return (int64_t) n;
                       }};
    EXPECT_TRUE(state->load(plugin, &in));
    EXPECT_EQ(saved.readAt, saved.bytes.size());
    ClapInputStream broken{nullptr, [](const ClapInputStream*, void*, uint64_t) -> int64_t { return -1; }};
    EXPECT_FALSE(state->load(plugin, &broken));

    plugin->deactivate(plugin);
    plugin->destroy(plugin);

    float peak = 0.0f;
    for (float s : clapAudio)
    {
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.01f) << "the performance must be heard";
    const std::vector<float> vst3Audio = renderWithVst3();
    ASSERT_EQ(vst3Audio.size(), clapAudio.size());
    double worst = 0.0;
    for (size_t i = 0; i < clapAudio.size(); ++i)
        worst = std::max(worst, (double) std::fabs(clapAudio[i] - vst3Audio[i]));
    EXPECT_LT(worst, 1.0e-6);
}

// A host's quietest note-on still sounds: MIDI would read velocity 0 as a
// note-off. Out-of-range and non-finite velocities are held to the range.
TEST(ClapNotes, VelocitiesBecomeMidiVelocitiesAndANoteOnNeverZero)
{
    struct Case
    {
        double velocity;
        int noteOn, noteOff;
    };
    const Case cases[] = {
        {0.0, 1, 0}, {0.002, 1, 0}, {0.5, 64, 64}, {1.0, 127, 127}, {2.0, 127, 127}, {-1.0, 1, 0}, {NAN, 1, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Corvi::clap::noteOnVelocity(c.velocity), c.noteOn) << c.velocity;
        EXPECT_EQ(Corvi::clap::midiVelocity(c.velocity), c.noteOff) << c.velocity;
    }
}
