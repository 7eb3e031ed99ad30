// Drives the built CLAP module through its exported entry, as a CLAP host
// does: it renders what the VST3 module renders, ends the notes that a
// release or a choke names, and loads only a whole state.

#include "plugin/clap/ClapAbi.h"
#include "plugin/clap/ClapHostSide.h"
#include "plugin/clap/ClapNotes.h"
#include "tests/plugin/ModuleFiles.h"
#include "tests/plugin/SetStateBytes.h"
#include "tests/plugin/Vst3Loader.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <vector>

using Corvi::test::loadState;
using Corvi::test::saveState;
using Corvi::test::setState;
using Corvi::test::stateOf;
using Corvi::test::treeBytes;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr uint32_t kBlock = 256;
// 40 blocks of 256 frames are 10240 frames, about 0.21 s at 48 kHz.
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

// Key 60 sounds from block 0 to 4. Key 64 starts in block 2 and gets its note-off in block 8, but
// the pedal (controller 64) is down from block 6, so it is let go only in block 10. The 30 blocks
// after that carry the release. Every frame must stay below kBlock.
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
        // The event list is reused, so without this the events of earlier blocks would play again.
        io.events.clear();
        for (const auto& m : kPerformance)
            if (m.block == block)
                io.events.add(m.frame, m.bytes[0], m.bytes[1], m.bytes[2]);
        // The frames played before this block, 768 for block 3; the cast makes the product 64 bits
        // wide.
        io.process.steadyTime = block * (int64_t) kBlock;
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(plugin.process(&plugin, &io.process), kClapProcessContinue);
        for (uint32_t i = 0; i < kBlock; ++i)
        {
            // Left and right alternate, so frame f lies at 2f and 2f + 1 and the whole render has
            // 20480 values. renderWithVst3 must keep the same order, as the two are compared index
            // by index.
            out.push_back(io.left[i]);
            out.push_back(io.right[i]);
        }
    }
    return out;
}

std::vector<float> renderWithVst3()
{
    auto plugin = Corvi::test::loadBuiltVst3(kSampleRate, (int) kBlock);
    // Without a plug-in the render is empty, which the caller catches when it compares the two
    // sizes.
    if (plugin == nullptr)
        return {};
    plugin->prepareToPlay(kSampleRate, (int) kBlock);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(kChannels, (int) kBlock);
    juce::MidiBuffer midi;
    for (int block = 0; block < kBlocks; ++block)
    {
        // Drops the last block's events, and any MIDI that processBlock may have left in the
        // buffer.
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

// One instance of the module, active and processing.
struct ActiveClap
{
    // When activation or the start of processing fails, the instance is destroyed and `plugin`
    // stays null. render() uses it unchecked, so a test has to look at it first.
    explicit ActiveClap(const ClapModule& module)
    {
        plugin = module.makePlugin(host);
        if (plugin != nullptr &&
            (! plugin->activate(plugin, kSampleRate, 1, kBlock) || ! plugin->startProcessing(plugin)))
        {
            plugin->destroy(plugin);
            plugin = nullptr;
        }
    }
    ~ActiveClap()
    {
        if (plugin == nullptr)
            return;
        // The start in reverse: CLAP wants processing stopped before deactivation, and
        // deactivation before destruction.
        plugin->stopProcessing(plugin);
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }

    // Renders `blocks` blocks, `first` adding the events of the first one;
    // the loudest side of each frame.
    std::vector<float> render(int blocks, const std::function<void(Corvi::clap::EventList&)>& first = {})
    {
        std::vector<float> out;
        for (int block = 0; block < blocks; ++block)
        {
            io.events.clear();
            if (block == 0 && first)
                first(io.events);
            // The time runs on from one render() call to the next, so several calls make one
            // unbroken performance, and notes begun in one are still held in the next.
            io.process.steadyTime = steadyTime;
            steadyTime += kBlock;
            EXPECT_EQ(plugin->process(plugin, &io.process), kClapProcessContinue);
            for (uint32_t i = 0; i < kBlock; ++i)
                out.push_back(std::max(std::fabs(io.left[i]), std::fabs(io.right[i])));
        }
        return out;
    }

    // A member, so that it outlives the plug-in made with it, which the destructor destroys before
    // any member goes.
    const ClapHost host = Corvi::clap::basicHost("test host");
    const ClapPlugin* plugin = nullptr;
    Corvi::clap::StereoBlock io{kBlock};
    int64_t steadyTime = 0;
};

// The highest value from index `from` to the end, or 0 when nothing lies there. It takes no
// absolute values, since render() already gives magnitudes. An empty render would pass as silence,
// so callers rule that out first.
float peakFrom(const std::vector<float>& frames, size_t from)
{
    float peak = 0.0f;
    for (size_t i = from; i < frames.size(); ++i)
        peak = std::max(peak, frames[i]);
    return peak;
}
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
    // CLAP ends the feature list with a null pointer and gives no count.
    for (auto* f = desc->features; *f != nullptr; ++f)
        features.emplace_back(*f);
    // Comparing the vectors also fixes the order of the features and rules out extra ones.
    EXPECT_EQ(features, (std::vector<std::string>{"instrument", "midi"}));
    // The factory has to refuse a null host even for its own id, and below an unknown id even for
    // a good host.
    EXPECT_EQ(module.factory->createPlugin(module.factory, nullptr, desc->id), nullptr);
    const ClapHost host = Corvi::clap::basicHost("test host");
    EXPECT_EQ(module.factory->createPlugin(module.factory, &host, "other.id"), nullptr);
}

TEST(ClapModule, PortsStateAndAudioMatchTheVst3)
{
    // Written before the module loads and, being declared first, removed only after it is gone.
    const SineRootFiles sounds;
    ASSERT_TRUE(sounds.written);
    ClapModule module;
    ASSERT_NE(module.factory, nullptr);
    const ClapHost host = Corvi::clap::basicHost("test host");
    const ClapPluginDescriptor* desc = module.factory->getPluginDescriptor(module.factory, 0);
    // Created and initialised by hand, not through ActiveClap, so that the ports are asked for
    // while the plug-in is still inactive.
    const ClapPlugin* plugin = module.factory->createPlugin(module.factory, &host, desc->id);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));

    auto* ports = static_cast<const ClapPluginAudioPorts*>(plugin->getExtension(plugin, kClapExtAudioPorts));
    ASSERT_NE(ports, nullptr);
    // The second argument asks for inputs when true and for outputs when false: an instrument has
    // no audio input and one output.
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
    // Rendered before any state is loaded, because the VST3 instance it is compared with is also a
    // fresh one.
    const std::vector<float> clapAudio = renderWithClap(*plugin);
    plugin->stopProcessing(plugin);

    ASSERT_NE(stateOf(plugin), nullptr);
    ASSERT_TRUE(loadState(plugin, setState("styles/Pop.pst")).first) << "a set to save";
    const auto saved = saveState(plugin);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(loadState(plugin, *saved), std::make_pair(true, true));
    // A stream whose read answers -1 reports an error, and the load has to fail with it rather
    // than take it for the end of the data.
    ClapInputStream broken{nullptr, [](const ClapInputStream*, void*, uint64_t) -> int64_t { return -1; }};
    EXPECT_FALSE(stateOf(plugin)->load(plugin, &broken));

    plugin->deactivate(plugin);
    plugin->destroy(plugin);

    float peak = 0.0f;
    for (float s : clapAudio)
    {
        // Checked sample by sample, since std::max(peak, NaN) returns peak and a NaN would slip
        // through both the peak and the difference below.
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::fabs(s));
    }
    // Two silent renders would match perfectly, so the comparison means something only if there is
    // sound.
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
    // 0.5 of 127 is 63.5 and is expected as 64. 0.002 gives 0.25, which is 0 for a note-off but is
    // raised to 1 for a note-on. 2.0 is held to 127, while -1.0 and NaN count as the lowest
    // velocity.
    const Case cases[] = {
        {0.0, 1, 0}, {0.002, 1, 0}, {0.5, 64, 64}, {1.0, 127, 127}, {2.0, 127, 127}, {-1.0, 1, 0}, {NAN, 1, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Corvi::clap::noteOnVelocity(c.velocity), c.noteOn) << c.velocity;
        EXPECT_EQ(Corvi::clap::midiVelocity(c.velocity), c.noteOff) << c.velocity;
    }
}

namespace
{
constexpr float kSilence = 1.0e-4f; // -80 dB
// 480 frames at 48 kHz.
constexpr size_t kFramesIn10Ms = static_cast<size_t>(kSampleRate / 100.0);
constexpr uint32_t kChokeFrame = 100;
constexpr int kReleaseBlocks = 150; // 0.8 s: past the release and the effects' tails

using Corvi::clap::EventList;

// Three held notes: two given as note events (channels 0 and 1, ids 11 and
// 12), one as MIDI (channel 2).
void holdThreeNotes(EventList& events)
{
    events.addNote(kClapEventNoteOn, 0, 60, 0, 11);
    events.addNote(kClapEventNoteOn, 0, 64, 1, 12);
    // Status 0x92 is a note-on on channel 2, counted from 0. MIDI carries no note id, so this note
    // can be named only by its key and channel.
    events.add(0, 0x92, 67, 100);
}

// A fresh instance holds the three notes, heard, then gets `ending`; what it
// plays from then on.
std::vector<float> afterThreeNotes(const ClapModule& module, const std::function<void(EventList&)>& ending)
{
    ActiveClap clap(module);
    if (clap.plugin == nullptr)
        return {};
    // Ten blocks, about 53 ms. The check that they are heard keeps a later silence from passing
    // merely because nothing ever played.
    EXPECT_GT(peakFrom(clap.render(10, holdThreeNotes), 0), 0.01f);
    // Sends no new note-ons: the three notes are still held from the render before, and index 0 of
    // the result is the start of the block that gets `ending`.
    return clap.render(kReleaseBlocks, ending);
}
} // namespace

// A release may leave its key, channel, note id and port open (-1): it ends
// every held note that it names, whichever way the note was started.
TEST(ClapNotes, WildcardReleasesEndEveryNoteTheyName)
{
    struct Case
    {
        const char* name;
        std::function<void(EventList&)> release;
        // Whether the end of the render must be silent; if not, the release named none of the
        // notes and they have to ring on.
        bool silent;
    };
    const Case cases[] = {
        {"any key, channel, id and port", [](EventList& e) { e.addNote(kClapEventNoteOff, 0, -1, -1, -1, -1); }, true},
        {"each channel",
         [](EventList& e)
         {
             for (int16_t ch = 0; ch < 3; ++ch)
                 e.addNote(kClapEventNoteOff, 0, -1, ch);
         },
         true},
        {"by note id, and by key on any channel",
         [](EventList& e)
         {
             // Ids 11 and 12 reach the two note events; the MIDI note has no id of its own and is
             // reached by key 67.
             e.addNote(kClapEventNoteOff, 0, -1, -1, 11);
             e.addNote(kClapEventNoteOff, 0, -1, -1, 12);
             e.addNote(kClapEventNoteOff, 0, 67, -1);
         },
         true},
        {"an id that no note has", [](EventList& e) { e.addNote(kClapEventNoteOff, 0, -1, -1, 99); }, false},
        {"ids that no note has, on keys that are held",
         [](EventList& e)
         {
             // Key and channel fit each held note, but the id does not. A given id has to match,
             // so nothing ends, not even the note that came as MIDI.
             e.addNote(kClapEventNoteOff, 0, 60, 0, 99);
             e.addNote(kClapEventNoteOff, 0, 64, 1, 98);
             e.addNote(kClapEventNoteOff, 0, 67, 2, 97);
         },
         false},
    };
    const SineRootFiles sounds;
    ASSERT_TRUE(sounds.written);
    const ClapModule module;
    for (const auto& c : cases)
    {
        const auto after = afterThreeNotes(module, c.release);
        ASSERT_FALSE(after.empty()) << c.name;
        // The last 2560 of 38400 frames, from about 0.75 s after the release on.
        const float tail = peakFrom(after, after.size() - kBlock * 10);
        if (c.silent)
            EXPECT_LT(tail, kSilence) << c.name;
        else
            EXPECT_GT(tail, 0.01f) << c.name;
    }
}

// A choke stops its notes at once: within 10 ms of its frame there is
// silence, where a release would still ring.
TEST(ClapNotes, AChokeIsSilentWithinTenMilliseconds)
{
    struct Case
    {
        const char* name;
        std::function<void(EventList&)> choke;
    };
    const Case cases[] = {
        {"any key, channel, id and port",
         [](EventList& e) { e.addNote(kClapEventNoteChoke, kChokeFrame, -1, -1, -1, -1); }},
        {"each note by key and channel",
         [](EventList& e)
         {
             e.addNote(kClapEventNoteChoke, kChokeFrame, 60, 0);
             // This one gives key, channel and id together, and all three fit the note; the MIDI
             // note below is choked by key and channel.
             e.addNote(kClapEventNoteChoke, kChokeFrame, 64, 1, 12);
             e.addNote(kClapEventNoteChoke, kChokeFrame, 67, 2);
         }},
    };
    const SineRootFiles sounds;
    ASSERT_TRUE(sounds.written);
    const ClapModule module;
    for (const auto& c : cases)
    {
        const auto after = afterThreeNotes(module, c.choke);
        ASSERT_FALSE(after.empty()) << c.name;
        // From frame 580 (100 + 480) to the end of the render, so the notes must not come back
        // later either.
        EXPECT_LT(peakFrom(after, kChokeFrame + kFramesIn10Ms), kSilence) << c.name;
    }
}

namespace
{
constexpr size_t kFramesIn100Ms = static_cast<size_t>(kSampleRate / 10.0);

// What still sounds after the notes were let go: a note given as a note event
// (channel 0, id 11) rings in its release tail, one given as MIDI on channel
// 2 is held by the pedal.
void releaseIntoTailAndPedal(EventList& events)
{
    events.addNote(kClapEventNoteOff, 0, 60, 0, 11);
    events.add(0, 0x82, 67, 0);
}

// The pedal goes down on channel 2 only and ahead of that channel's note. Key 60 on channel 0 is
// therefore free to go into its release.
void holdTwoNotesUnderThePedal(EventList& events)
{
    events.addNote(kClapEventNoteOn, 0, 60, 0, 11);
    events.add(0, 0xB2, 64, 127);
    events.add(0, 0x92, 67, 100);
}
} // namespace

// A choke silences what still sounds of the notes it names, also after their
// release: release tails and notes the pedal holds.
TEST(ClapNotes, AWildcardChokeReachesReleaseTailsAndPedalHeldNotes)
{
    struct Case
    {
        const char* name;
        std::function<void(EventList&)> choke;
        bool silent;
    };
    const Case cases[] = {
        {"any key, channel, id and port",
         [](EventList& e) { e.addNote(kClapEventNoteChoke, kChokeFrame, -1, -1, -1, -1); }, true},
        {"any key on each channel",
         [](EventList& e)
         {
             // Channels 0 and 2 are the only ones that played here.
             e.addNote(kClapEventNoteChoke, kChokeFrame, -1, 0);
             e.addNote(kClapEventNoteChoke, kChokeFrame, -1, 2);
         },
         true},
        {"the tail by its id, the pedal's note by its channel",
         [](EventList& e)
         {
             // The note has already been released, so its id must still find it while its tail
             // sounds.
             e.addNote(kClapEventNoteChoke, kChokeFrame, -1, -1, 11);
             e.addNote(kClapEventNoteChoke, kChokeFrame, -1, 2);
         },
         true},
        {"only the pedal's channel: the tail rings on",
         [](EventList& e) { e.addNote(kClapEventNoteChoke, kChokeFrame, -1, 2); }, false},
        {"a channel that played nothing", [](EventList& e) { e.addNote(kClapEventNoteChoke, kChokeFrame, -1, 5); },
         false},
    };
    const SineRootFiles sounds;
    ASSERT_TRUE(sounds.written);
    const ClapModule module;
    for (const auto& c : cases)
    {
        ActiveClap clap(module);
        ASSERT_NE(clap.plugin, nullptr);
        EXPECT_GT(peakFrom(clap.render(10, holdTwoNotesUnderThePedal), 0), 0.01f) << c.name;
        // A block of its own, so that the releases are processed before the choke comes: it
        // follows 356 frames later, about 7 ms.
        clap.render(1, releaseIntoTailAndPedal);
        // 9600 / 256 rounds down to 37 blocks, or 9472 frames, which covers the window's end at
        // frame 4900.
        const auto after = clap.render(2 * kFramesIn100Ms / kBlock, c.choke);
        // Frames 580 to 4899, from 10 to 100 ms after the choke. The window closes there because a
        // tail left ringing fades by itself, and the cases that expect sound must hear it before
        // that.
        const std::vector<float> window(after.begin() + kChokeFrame + kFramesIn10Ms,
                                        after.begin() + kChokeFrame + kFramesIn100Ms);
        if (c.silent)
            EXPECT_LT(peakFrom(window, 0), kSilence) << c.name;
        else
            EXPECT_GT(peakFrom(window, 0), 0.01f) << c.name;
    }
}

// A fresh instance saves a state of its own, which loads back into a fresh
// instance as the project reopens; the bytes of that state alone are it.
TEST(ClapState, AFreshInstanceSavesAStateThatLoadsBackFresh)
{
    const ClapModule module;
    ActiveClap saved(module);
    ActiveClap reopened(module);
    ASSERT_NE(saved.plugin, nullptr);
    ASSERT_NE(reopened.plugin, nullptr);
    const auto fresh = saveState(saved.plugin);
    ASSERT_TRUE(fresh.has_value());
    ASSERT_FALSE(fresh->empty()) << "a host takes an empty state for a failed one";

    EXPECT_EQ(loadState(reopened.plugin, *fresh), std::make_pair(true, true));
    EXPECT_EQ(saveState(reopened.plugin), fresh) << "still fresh";
    EXPECT_EQ(loadState(saved.plugin, *fresh), std::make_pair(true, true)) << "into the instance that saved it";

    std::vector<uint8_t> longer = *fresh;
    longer.push_back(0);
    const std::pair<const char*, std::vector<uint8_t>> refused[] = {
        {"empty", {}},
        {"truncated", std::vector<uint8_t>(fresh->begin(), fresh->end() - 1)},
        {"followed by a byte", longer},
    };
    for (const auto& [name, bytes] : refused)
    {
        EXPECT_FALSE(loadState(reopened.plugin, bytes).first) << name;
        // A refused load must change nothing, so the instance still saves the same fresh bytes.
        EXPECT_EQ(saveState(reopened.plugin), fresh) << name;
    }

    // An instance that holds a set cannot be made fresh: it refuses and keeps its set.
    const auto set = setState("styles/Pop.pst");
    ASSERT_TRUE(loadState(reopened.plugin, set).first);
    EXPECT_FALSE(loadState(reopened.plugin, *fresh).first);
    EXPECT_EQ(saveState(reopened.plugin), set);
}

// Only a whole state is loaded. Anything else answers false and leaves the
// instance as it was: its next save is the save before.
TEST(ClapState, ALoadTakesOnlyAWholeState)
{
    const ClapModule module;
    ActiveClap clap(module);
    ASSERT_NE(clap.plugin, nullptr);
    const auto valid = setState("styles/Pop.pst");
    EXPECT_EQ(loadState(clap.plugin, valid), std::make_pair(true, true));
    const auto before = saveState(clap.plugin);
    ASSERT_TRUE(before.has_value());
    // The save gives back the very bytes that were loaded, so comparing saves below shows any
    // change.
    EXPECT_EQ(*before, valid);

    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(20);
    std::vector<uint8_t> noise(3 * 1024 * 1024);
    for (auto& b : noise)
        b = static_cast<uint8_t>(random());
    const std::vector<uint8_t> half(valid.begin(), valid.begin() + (long) valid.size() / 2);
    // Made from another style than the one loaded: if the load took the whole state at the front
    // and ignored the extra byte, the next save would differ from `before`.
    std::vector<uint8_t> followed = setState("styles/Other.pst");
    followed.push_back(0);
    const juce::String xml = juce::ValueTree("CorviSet").toXmlString();
    const std::vector<uint8_t> asXml(xml.toRawUTF8(), xml.toRawUTF8() + xml.getNumBytesAsUTF8());
    // "XML" has the right root name in the wrong encoding. "another tree" is the reverse: its root
    // is GlobalState, which in a set is only a child.
    const std::pair<const char*, std::vector<uint8_t>> refused[] = {
        {"empty", {}},          {"random", noise},
        {"half a state", half}, {"a state and more", followed},
        {"XML", asXml},         {"another tree", treeBytes(juce::ValueTree("GlobalState"))},
    };
    for (const auto& [name, bytes] : refused)
    {
        EXPECT_FALSE(loadState(clap.plugin, bytes).first) << name;
        EXPECT_EQ(saveState(clap.plugin), before) << name;
    }
    EXPECT_TRUE(loadState(clap.plugin, setState("styles/Other.pst")).first) << "a good state still loads";
}
