// Sample files as a player's library holds them, met by the built VST3
// module: a set shared from elsewhere may name SFZ instruments whose samples
// claim more than their files hold, change their channels partway (joined Ogg
// streams) or whose reads fail (a bad sector, a dropped network share); a kit
// pack may be written over while the module plays. The module loads what the
// files hold, never takes a failed read or another pack's bytes for sound, and
// still closes.

#include "tests/plugin/ModuleFiles.h"
#include "tests/plugin/SetStateBytes.h"
#include "tests/plugin/Vst3Loader.h"
#include "tests/support/CraftedSamples.h"
#include "tests/support/FailingReads.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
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

// The set as the module saves it once its window has chosen the first style;
// invalid when none is chosen in time.
juce::ValueTree setOnceAStyleIsChosen(Steinberg::Vst::IComponent& component)
{
    juce::ValueTree set;
    const auto styleChosen = [&set]
    { return set.getChildWithName("GlobalState").getProperty("currentStylePath").toString().isNotEmpty(); };
    const auto deadline = std::chrono::steady_clock::now() + kRestoreWait;
    while (! styleChosen() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto state = Corvi::test::componentState(component);
        set = juce::ValueTree::readFromData(state.data(), state.size());
    }
    return styleChosen() ? set : juce::ValueTree();
}

void addSfz(juce::ValueTree& sfzState, int channel, const juce::File& instrument)
{
    juce::ValueTree child("Sfz");
    child.setProperty("ch", channel, nullptr);
    child.setProperty("path", instrument.getFullPathName(), nullptr);
    child.setProperty("file", instrument.getFileName(), nullptr);
    sfzState.appendChild(child, nullptr);
}

// Restores `set` with `sfzState` in place of its own and waits, within its
// bound, until the channels that play an SFZ are `expected`; the channels
// that do.
std::set<int> restoreSfz(Steinberg::Vst::IComponent& component, juce::ValueTree set, const juce::ValueTree& sfzState,
                         const std::set<int>& expected)
{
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
                                    while (loaded != expected && std::chrono::steady_clock::now() < deadline)
                                    {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                        loaded = sfzChannels(Corvi::test::componentState(component));
                                    }
                                });
    std::printf("restored in %lld ms\n", static_cast<long long>(restored.count()));
    return loaded;
}

// The built module as a host makes it, with its window open and its first
// style chosen (a restore needs one); closed within its bound when it goes.
// `beforeWindow` runs between the module's making, which scans the root, and
// its window.
struct RunningModule
{
    explicit RunningModule(
        int block, const std::function<bool()>& beforeWindow = [] { return true; })
    {
        plugin = Corvi::test::loadBuiltVst3(kSampleRate, block);
        if (plugin == nullptr)
            return;
        plugin->prepareToPlay(kSampleRate, block);
        if (! beforeWindow())
            return;
        editor.reset(plugin->createEditorIfNeeded());
        if (editor != nullptr)
            set = setOnceAStyleIsChosen(component());
    }

    ~RunningModule()
    {
        if (plugin == nullptr)
            return;
        const auto closed = Corvi::test::endsWithin(kCloseBound, "closing the module",
                                                    [&]
                                                    {
                                                        editor.reset();
                                                        plugin->releaseResources();
                                                        plugin.reset();
                                                    });
        std::printf("closed in %lld ms\n", static_cast<long long>(closed.count()));
    }

    RunningModule(const RunningModule&) = delete;
    RunningModule& operator=(const RunningModule&) = delete;

    bool ready() const { return set.isValid(); }
    Steinberg::Vst::IComponent& component() { return Corvi::test::componentOf(*plugin); }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::ValueTree set; // as the module saves it once the style is chosen
};
} // namespace

TEST(Vst3SampleFiles, ARestoreOfCraftedSamplesLoadsWhatTheyHoldAndTheModuleCloses)
{
    const Corvi::test::SineRootFiles files(kSampleRate);
    ASSERT_TRUE(files.written && files.addStyle("A"));
    const auto samples = Corvi::test::craftedSamples();

    RunningModule running(kBlock);
    ASSERT_TRUE(running.ready());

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
            addSfz(sfzState, channelFor(i - firstOfSet), instrument);
            if (samples[i].frames > 0)
                playable.insert(channelFor(i - firstOfSet));
        }
        EXPECT_EQ(restoreSfz(running.component(), running.set, sfzState, playable), playable)
            << "the channels whose samples hold sound play them, set from " << samples[firstOfSet].name;
    }
}

// A sample whose reads fail partway is left out of an SFZ that a restored set
// names, as a file that no reader opens is: a channel whose SFZ has nothing
// else does not take it, one with another sample plays that one.
TEST(Vst3SampleFiles, ARestoreLeavesOutSamplesWhoseReadsFail)
{
    constexpr int kFrames = 20000;
    const Corvi::test::SineRootFiles files(kSampleRate);
    ASSERT_TRUE(files.written && files.addStyle("A"));
    const auto folder = files.root.getChildFile("sfz");
    const auto failing = folder.getChildFile("failing.wav");
    ASSERT_TRUE(Corvi::test::writeBytes(failing, Corvi::test::wavWithMetadata(kFrames)));
    ASSERT_TRUE(Corvi::test::writeBytes(folder.getChildFile("whole.wav"), Corvi::test::wavWithMetadata(kFrames)));
    const std::pair<int, const char*> instruments[] = {
        {kSoloBase, "<region> sample=failing.wav"},
        {kSoloBase + 1, "<region> hikey=59 sample=failing.wav\n<region> lokey=60 sample=whole.wav"},
        {kSoloBase + 2, "<region> sample=whole.wav"},
    };
    juce::ValueTree sfzState("SfzState");
    for (const auto& [channel, text] : instruments)
    {
        const auto instrument = folder.getChildFile("on" + juce::String(channel) + ".sfz");
        ASSERT_TRUE(instrument.replaceWithText(text));
        addSfz(sfzState, channel, instrument);
    }

    RunningModule running(kBlock);
    ASSERT_TRUE(running.ready());

    const Corvi::test::FailingReads disk(failing, uint64_t(failing.getSize() / 2));
    ASSERT_TRUE(disk.armed());
    const std::set<int> playing{kSoloBase + 1, kSoloBase + 2};
    EXPECT_EQ(restoreSfz(running.component(), running.set, sfzState, playing), playing);
    EXPECT_GT(disk.failures(), 0) << "the module read through the failing disk";
}

namespace
{
constexpr int kKickKey = 36, kSnareKey = 38;
constexpr int kKickRole = 2, kSnareRole = 4;
constexpr int kSamplesPerBeat = 24000; // 120 BPM at 48 kHz
constexpr int kStartAt = 4800;
// The snare of the style falls on the third beat; its layer lasts half a second.
constexpr int kSnareAt = kStartAt + 2 * kSamplesPerBeat;
constexpr int kSnareFrames = 22050;

// A style of drums alone: the kick on the first beat of the bar, the snare on
// the third, from drum kit 0.
Corvi::test::Bytes drumsAlone()
{
    Corvi::test::PstBuilder b;
    b.name = "Drums";
    b.bpm = 120.0f;
    Corvi::test::PstTrack drums;
    drums.channel = 9;
    drums.drum = true;
    drums.voice = {127, 0, 0, 100, 64, 0, 0};
    drums.notes.push_back({0, 120, uint8_t(kKickKey), 110, 64});
    drums.notes.push_back({2 * 1920, 120, uint8_t(kSnareKey), 110, 64});
    b.sections.push_back({"Main A", 0, 7680, {drums}});
    return b.build();
}

// The peak of the left channel over [from, from + length).
double peakDb(const std::vector<float>& left, int from, int length)
{
    float peak = 0.0f;
    for (int i = from; i < from + length && i < static_cast<int>(left.size()); ++i)
        peak = std::max(peak, std::abs(left[size_t(i)]));
    return 20.0 * std::log10(std::max(peak, 1.0e-12f));
}
} // namespace

// A kit pack that changes under the running module (copying a library over
// the loaded one writes each pack over in place) plays as missing until the
// next scan: silence, never the other pack's bytes read through the tables of
// the one that was scanned, which sound as loud noise. A pack left alone, or
// replaced by a file moved in under its name, keeps its own sound; one cut
// short is silent too. Measured from the audio the band plays, at several
// block lengths.
TEST(Vst3SampleFiles, AKitPackWrittenOverWhileTheModuleRunsIsSilentNotAnotherPacksBytes)
{
    // What another library's pack holds: full-scale square waves, longer.
    Corvi::test::PrbBuilder other(3);
    for (int p = 0; p < 3; ++p)
    {
        std::vector<int16_t> square(30000);
        for (size_t i = 0; i < square.size(); ++i)
            square[i] = (i / 50) % 2 == 0 ? 32767 : -32767;
        other.addPreset("Other " + std::to_string(p)).addRegion(square).key(kSnareKey).role(kSnareRole);
    }
    struct Road
    {
        const char* what;
        std::function<bool(const juce::File&)> change;
        bool snareSounds;
    };
    const std::vector<Road> roads = {
        {"left alone", [](const juce::File&) { return true; }, true},
        {"replaced under its name", [&](const juce::File& f) { return Corvi::test::writeBytes(f, other.build()); },
         true},
        {"written over in place", [&](const juce::File& f) { return Corvi::test::writeInPlace(f, other.build()); },
         false},
        {"cut short",
         [](const juce::File& f)
         {
             std::filesystem::resize_file(f.getFullPathName().toStdString(), Corvi::test::PrbBuilder::kHeaderBytes);
             return true;
         },
         false},
    };
    for (const int block : {256, 1000})
        for (const auto& road : roads)
        {
            SCOPED_TRACE(juce::String(road.what) + ", blocks of " + juce::String(block));
            Corvi::test::SineRootFiles files(kSampleRate);
            ASSERT_TRUE(files.written);
            // The only style, so that the window chooses it.
            const auto styles = files.root.getChildFile("styles");
            ASSERT_TRUE(styles.deleteRecursively() && styles.createDirectory());
            ASSERT_TRUE(Corvi::test::writeBytes(styles.getChildFile("Drums.pst"), drumsAlone()));
            const auto drums = files.root.getChildFile("sounds_gm/drums");
            ASSERT_TRUE(
                Corvi::test::drumKitPack({{kKickKey, kKickRole}}).writeTo(drums.getChildFile("kick/000_Standard.prb")));
            const auto snare = drums.getChildFile("snare/000_Standard.prb");
            ASSERT_TRUE(Corvi::test::drumKitPack({{kSnareKey, kSnareRole}}, 3, kSnareFrames).writeTo(snare));

            // The module scans the packs when it is made; they change after.
            RunningModule running(block, [&] { return road.change(snare); });
            ASSERT_TRUE(running.ready());

            // A chord in the left hand, then the start of the band.
            std::vector<float> left;
            juce::AudioBuffer<float> buffer(2, block);
            juce::MidiBuffer midi;
            const int length = kSnareAt + kSamplesPerBeat;
            for (int done = 0; done < length; done += block)
            {
                midi.clear();
                const auto at = [&](int sample, const juce::MidiMessage& m)
                {
                    if (sample >= done && sample < done + block)
                        midi.addEvent(m, sample - done);
                };
                at(100, juce::MidiMessage::noteOn(1, 48, 0.8f));
                at(kStartAt, juce::MidiMessage::noteOn(1, 31, 0.8f));
                at(kStartAt + 1, juce::MidiMessage::noteOff(1, 31));
                buffer.clear();
                running.plugin->processBlock(buffer, midi);
                left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
            }
            const double kick = peakDb(left, kStartAt, kSamplesPerBeat / 4);
            const double snareHit = peakDb(left, kSnareAt, kSamplesPerBeat / 4);
            std::printf("%s, blocks of %d: kick %.1f dB, snare %.1f dB\n", road.what, block, kick, snareHit);
            EXPECT_GT(kick, -30.0) << "the band plays";
            if (road.snareSounds)
                EXPECT_GT(snareHit, -30.0);
            else
                EXPECT_LT(snareHit, -90.0) << "the changed pack is missing: silence";
        }
}
