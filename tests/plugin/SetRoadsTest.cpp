// Whatever the window does, a save keeps the set the instance holds and a
// reload plays as the instance that saved: sequences of a restored set (its
// style and SFZ file there or gone, the root with styles or without), the
// editor never opened, opened, opened and closed or opened twice, and a change
// from MIDI before, while or after it opens, each run through the built VST3
// and CLAP, then saved and reloaded into a fresh instance.

#include "tests/plugin/ClapMarkingHost.h"
#include "tests/plugin/ModuleFiles.h"
#include "tests/plugin/SetStateBytes.h"
#include "tests/plugin/Vst3State.h"
#include "tests/support/HostEar.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace Corvi::test;

constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 256;
// Factory control notes: PIANO MODE (a learned control that changes the set) and PLAY / STOP.
constexpr uint8_t kPianoModeNote = 34;
constexpr uint8_t kPlayStopNote = 31;
// Longer than the one-second pick of a window with no set to show, and than two looks of the watch.
constexpr int kSettleMs = 1600;
// A change made this long before the editor opens: one look of the watch, not two.
constexpr int kBeforeOpenMs = 300;
// Half a second of the band and both hands.
constexpr int kRenderBlocks = 96;
constexpr double kSameSoundDb = -60.0;
constexpr int kSfzChannel = 16;
constexpr double kBoost = 37.5;
constexpr double kVolumeFollow = 12.5;

struct Event
{
    int frame;
    uint8_t status, data1, data2;
};

// One instance of a built module as a host drives it.
class Hosted
{
public:
    virtual ~Hosted() = default;
    virtual bool ready() const = 0;
    virtual void restore(const std::vector<uint8_t>& bytes) = 0;
    // What the module wrote for its state (for the VST3, the component's bytes).
    virtual std::vector<uint8_t> save() = 0;
    virtual void openEditor() = 0;
    virtual void closeEditor() = 0;
    // `blocks` blocks on an audio thread of its own, `events` in the first;
    // each block's left channel, then its right.
    virtual std::vector<float> play(const std::vector<Event>& events, int blocks) = 0;
    // Lets the time pass as the host does; the changes it heard meanwhile.
    virtual int idle(int ms) = 0;
};

class Vst3Hosted : public Hosted
{
public:
    Vst3Hosted()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, VESK_BUILT_VST3);
        juce::String error;
        if (found.size() == 1)
            plugin = format.createInstanceFromDescription(*found[0], kSampleRate, kBlock, error);
        if (plugin == nullptr)
            return;
        plugin->prepareToPlay(kSampleRate, kBlock);
        plugin->addListener(&ear);
    }

    ~Vst3Hosted() override
    {
        if (plugin == nullptr)
            return;
        editor.reset();
        plugin->removeListener(&ear);
        plugin->releaseResources();
    }

    bool ready() const override { return plugin != nullptr; }
    void restore(const std::vector<uint8_t>& bytes) override
    {
        const auto state = hostStateOfBytes(bytes);
        plugin->setStateInformation(state.getData(), (int) state.getSize());
    }
    std::vector<uint8_t> save() override
    {
        juce::MemoryBlock saved;
        plugin->getStateInformation(saved);
        return componentBytesOf(saved);
    }
    void openEditor() override { editor.reset(plugin->createEditorIfNeeded()); }
    void closeEditor() override { editor.reset(); }
    std::vector<float> play(const std::vector<Event>& events, int blocks) override
    {
        std::vector<float> out;
        std::thread audio(
            [&]
            {
                juce::AudioBuffer<float> buffer(2, kBlock);
                for (int b = 0; b < blocks; ++b)
                {
                    buffer.clear();
                    juce::MidiBuffer midi;
                    if (b == 0)
                        for (const auto& e : events)
                            midi.addEvent(juce::MidiMessage(e.status, e.data1, e.data2), e.frame);
                    plugin->processBlock(buffer, midi);
                    for (int channel = 0; channel < 2; ++channel)
                        out.insert(out.end(), buffer.getReadPointer(channel), buffer.getReadPointer(channel) + kBlock);
                }
            });
        audio.join();
        return out;
    }
    int idle(int ms) override { return ear.newMarks(0, 0, ms); }

private:
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    HostEar ear{[](int ms) { juce::Thread::sleep(ms); }};
};

class ClapHosted : public Hosted
{
public:
    explicit ClapHosted(ClapModule& module) : plugin(startedPlugin(module, host))
    {
        if (plugin != nullptr)
            gui = static_cast<const ClapPluginGui*>(plugin->getExtension(plugin, kClapExtGui));
    }

    ~ClapHosted() override
    {
        if (plugin == nullptr)
            return;
        closeEditor();
        stopAndDestroy(plugin);
    }

    bool ready() const override { return plugin != nullptr && gui != nullptr; }
    void restore(const std::vector<uint8_t>& bytes) override { EXPECT_TRUE(loadState(plugin, bytes).first); }
    std::vector<uint8_t> save() override { return saveState(plugin).value_or(std::vector<uint8_t>()); }
    void openEditor() override { editorOpen = gui->create(plugin, kClapWindowApiX11, false); }
    void closeEditor() override
    {
        if (std::exchange(editorOpen, false))
            gui->destroy(plugin);
    }
    std::vector<float> play(const std::vector<Event>& events, int blocks) override
    {
        std::vector<float> out;
        std::thread audio(
            [&]
            {
                for (int b = 0; b < blocks; ++b)
                {
                    Corvi::clap::StereoBlock io(kBlock);
                    if (b == 0)
                        for (const auto& e : events)
                            io.events.add((uint32_t) e.frame, e.status, e.data1, e.data2);
                    EXPECT_EQ(plugin->process(plugin, &io.process), kClapProcessContinue);
                    out.insert(out.end(), io.left.begin(), io.left.end());
                    out.insert(out.end(), io.right.begin(), io.right.end());
                }
            });
        audio.join();
        return out;
    }
    int idle(int ms) override { return host.newMarks(plugin, 0, ms); }

private:
    MarkingHost host;
    const ClapPlugin* plugin = nullptr;
    const ClapPluginGui* gui = nullptr;
    bool editorOpen = false;
};

// An SFZ instrument of one sine region beside its sample.
void writeSfz(const juce::File& sfz)
{
    const juce::File wav = sfz.getSiblingFile("tone.wav");
    wav.getParentDirectory().createDirectory();
    juce::AudioBuffer<float> tone(1, (int) kSampleRate);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 523.0f * (float) i / 48000.0f));
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(new juce::FileOutputStream(wav), kSampleRate, 1, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
    ASSERT_TRUE(sfz.replaceWithText("<region> sample=tone.wav\n"));
}

enum class Step
{
    open,
    close,
    // PIANO MODE pressed, a learned control that changes the set.
    press,
    // The change made just before the editor opens: one look of the watch.
    beforeOpen,
    settle,
    // The set restored here rather than into the instance before the steps.
    restore,
};

struct Road
{
    const char* name;
    bool rootHasStyles;
    // The style the restored set names; none: nothing is restored (a fresh instance).
    const char* style;
    bool sfzThere;
    std::vector<Step> steps;
    // What the host hears.
    int changes;
};

// A set that names its style, an SFZ file on the first solo slot and style levels.
juce::ValueTree restoredSet(const Road& road, const juce::File& root)
{
    const juce::File sfz = road.sfzThere ? root.getChildFile("sfz/tone.sfz") : juce::File("/gone/gone.sfz");
    return juce::ValueTree("CorviSet", {},
                           {juce::ValueTree("GlobalState", {{"currentStylePath", road.style}}),
                            juce::ValueTree("SfzState", {},
                                            {juce::ValueTree("Sfz", {{"ch", kSfzChannel},
                                                                     {"path", sfz.getFullPathName()},
                                                                     {"file", sfz.getFileName()}})}),
                            juce::ValueTree("StyleLevels", {{"boost", kBoost}, {"styleVolFollow", kVolumeFollow}})});
}

// A chord in the left hand and a note in the right, the band started when
// there is a style to play (a start without one has the window choose one).
std::vector<float> render(Hosted& instance, bool band)
{
    std::vector<Event> events{{2, 0x90, 48, 100}, {2, 0x90, 52, 100}, {2, 0x90, 55, 100}, {3, 0x90, 72, 100}};
    if (band)
        events.insert(events.begin(), {{0, 0x90, kPlayStopNote, 100}, {1, 0x80, kPlayStopNote, 0}});
    return instance.play(events, kRenderBlocks);
}

double rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += (double) s * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / (double) samples.size());
}

// The level of the difference of two renders below the first, in dB.
double differenceDb(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return HUGE_VAL;
    std::vector<float> difference(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        difference[i] = a[i] - b[i];
    const double level = rms(a), rest = rms(difference);
    if (rest == 0.0)
        return -HUGE_VAL;
    return level == 0.0 ? HUGE_VAL : 20.0 * std::log10(rest / level);
}

juce::ValueTree setOf(const std::vector<uint8_t>& bytes)
{
    const auto tree = juce::ValueTree::readFromData(bytes.data(), bytes.size());
    return tree.hasType("CorviSet") ? tree : juce::ValueTree();
}

// Runs the road's steps on `instance`; the changes its host heard.
int runSteps(Hosted& instance, const Road& road, const juce::ValueTree& set)
{
    int heard = 0;
    for (const Step step : road.steps)
    {
        switch (step)
        {
        case Step::open:
            instance.openEditor();
            break;
        case Step::close:
            instance.closeEditor();
            break;
        case Step::press:
            instance.play({{0, 0x90, kPianoModeNote, 100}, {kBlock / 2, 0x80, kPianoModeNote, 0}}, 1);
            break;
        case Step::beforeOpen:
            instance.play({{0, 0x90, kPianoModeNote, 100}, {kBlock / 2, 0x80, kPianoModeNote, 0}}, 1);
            heard += instance.idle(kBeforeOpenMs);
            break;
        case Step::settle:
            heard += instance.idle(kSettleMs);
            break;
        case Step::restore:
            instance.restore(treeBytes(set));
            break;
        }
    }
    return heard + instance.idle(kSettleMs);
}

int presses(const Road& road)
{
    return (int) std::count_if(road.steps.begin(), road.steps.end(),
                               [](Step s) { return s == Step::press || s == Step::beforeOpen; });
}

// What the save names of what the restored set named.
void expectNamed(const juce::ValueTree& saved, const juce::ValueTree& set)
{
    const auto global = saved.getChildWithName("GlobalState");
    EXPECT_EQ(global["currentStylePath"].toString(), set.getChildWithName("GlobalState")["currentStylePath"].toString())
        << "the set's style";
    const auto sfz = saved.getChildWithName("SfzState").getChildWithProperty("ch", kSfzChannel);
    EXPECT_EQ(sfz["path"].toString(), set.getChildWithName("SfzState").getChild(0)["path"].toString())
        << "the set's SFZ file";
    const auto levels = saved.getChildWithName("StyleLevels");
    EXPECT_EQ((double) levels["boost"], kBoost) << "the set's style levels";
    EXPECT_EQ((double) levels["styleVolFollow"], kVolumeFollow) << "the set's style levels";
}

const std::vector<Road>& roads()
{
    using enum Step;
    static const std::vector<Road> table{
        {"style and SFZ there, editor never opened", true, "A", true, {}, 0},
        {"style and SFZ there, editor opened", true, "A", true, {open, settle}, 0},
        {"SFZ gone, editor opened", true, "A", false, {open, settle}, 0},
        {"SFZ gone, editor opened and closed", true, "A", false, {open, settle, close}, 0},
        {"style gone in a root with styles, editor opened", true, "Gone", false, {open, settle}, 0},
        {"style gone in a root with styles, editor opened and closed", true, "Gone", false, {open, settle, close}, 0},
        {"style gone in a root with styles, editor opened twice",
         true,
         "Gone",
         true,
         {open, settle, close, settle, open, settle},
         0},
        {"style gone in a root without styles, editor opened", false, "Gone", false, {open, settle}, 0},
        {"style gone in a root with styles, restored into the open editor, which then closes",
         true,
         "Gone",
         false,
         {open, restore, settle, close},
         0},
        {"style gone in a root without styles, editor opened and closed",
         false,
         "Gone",
         true,
         {open, settle, close},
         0},
        {"a change from MIDI just before the editor opens", true, "A", true, {beforeOpen, open, settle}, 1},
        {"a change from MIDI as the editor opens", true, "A", true, {open, press, settle}, 1},
        {"a change from MIDI with the editor open", true, "A", true, {open, settle, press, settle}, 1},
        {"a change from MIDI just before the editor closes", true, "A", true, {open, settle, press, close}, 1},
        {"a change from MIDI, style gone in a root without styles, editor open",
         false,
         "Gone",
         false,
         {open, settle, press, settle},
         1},
        {"a fresh instance, editor opened: the window picks a style", true, nullptr, false, {open, settle}, 1},
        {"a fresh instance in a root without styles, editor opened and closed",
         false,
         nullptr,
         false,
         {open, settle, close},
         0},
        {"a fresh instance in a root without styles, a change from MIDI with the editor open",
         false,
         nullptr,
         false,
         {open, settle, press, settle},
         1},
    };
    return table;
}

void runRoad(const Road& road, const std::function<std::unique_ptr<Hosted>()>& make)
{
    SCOPED_TRACE(road.name);
    const SineRootFiles files(kSampleRate);
    ASSERT_TRUE(files.written);
    const juce::File styles = files.root.getChildFile("styles");
    ASSERT_TRUE(styles.deleteRecursively() && styles.createDirectory());
    ASSERT_TRUE(! road.rootHasStyles || files.addStyle("A"));
    writeSfz(files.root.getChildFile("sfz/tone.sfz"));

    const auto saver = make();
    ASSERT_TRUE(saver->ready());
    const juce::ValueTree set = road.style != nullptr ? restoredSet(road, files.root) : juce::ValueTree();
    if (set.isValid() && std::find(road.steps.begin(), road.steps.end(), Step::restore) == road.steps.end())
    {
        saver->restore(treeBytes(set));
        EXPECT_EQ(saver->idle(kSettleMs), 0) << "a restore is no change";
    }
    EXPECT_EQ(runSteps(*saver, road, set), road.changes) << "changes the host heard";

    const auto bytes = saver->save();
    const auto saved = setOf(bytes);
    const bool holdsSet = set.isValid() || road.changes > 0;
    EXPECT_EQ(saved.isValid(), holdsSet) << "a save is never empty while the instance holds a set";
    if (set.isValid() && saved.isValid())
        expectNamed(saved, set);
    if (saved.isValid())
    {
        EXPECT_EQ((bool) saved.getChildWithName("GlobalState")["pianoMode"], presses(road) % 2 == 1);
    }

    const auto reloaded = make();
    ASSERT_TRUE(reloaded->ready());
    if (saved.isValid())
        reloaded->restore(bytes);
    EXPECT_EQ(reloaded->idle(kSettleMs), 0) << "a reload is no change";
    const bool band =
        saved.getChildWithName("GlobalState")["currentStylePath"].toString() != "Gone" && road.rootHasStyles;
    const auto played = render(*saver, band);
    const auto replayed = render(*reloaded, band);
    EXPECT_LE(differenceDb(played, replayed), kSameSoundDb)
        << "the reload plays as the instance that saved (level " << rms(played) << ")";
}
} // namespace

TEST(SetRoads, ThroughTheVst3ASaveKeepsTheSetAndReloadsToTheSameSound)
{
    for (const auto& road : roads())
        runRoad(road, [] { return std::make_unique<Vst3Hosted>(); });
}

TEST(SetRoads, ThroughTheClapASaveKeepsTheSetAndReloadsToTheSameSound)
{
    ClapModule module;
    for (const auto& road : roads())
        runRoad(road, [&module] { return std::make_unique<ClapHosted>(module); });
}
