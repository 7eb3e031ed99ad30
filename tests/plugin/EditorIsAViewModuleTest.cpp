// Through the built VST3 and CLAP modules: what the band plays does not
// depend on whether the editor is open, was open or never opened, and a
// project reloaded without an editor plays what the instance that saved it
// played. The style's voices ask for other octaves than the slots' own, and
// one of its melodic parts plays a drum kit.

#include "plugin/clap/ClapAbi.h"
#include "plugin/clap/ClapHostSide.h"
#include "tests/plugin/ModuleFiles.h"
#include "tests/support/StyleVoicePlay.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <thread>

namespace
{
using Corvi::test::StyleVoicePlay;

constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 256;
constexpr double kSameRender = -60.0;
constexpr double kAudible = -40.0;
// Long enough for an open window to mirror what plays and to make its
// first-second choice; the longest a restore or that choice may take.
constexpr int kSettleMs = 1600;
// Long enough for a closed window's last set to be taken over.
constexpr int kCloseMs = 400;
constexpr int kWaitMs = 10000;
constexpr int kTickMs = 5;

// The root of the module tests with a tone for each of the style's voices,
// the standard kit, and the style as the library's only one.
struct VoicesRoot
{
    VoicesRoot()
    {
        for (const int program : StyleVoicePlay::kTones)
        {
            const auto pack = Corvi::test::loopedSinePack("Tone", StyleVoicePlay::toneHz(program), kSampleRate,
                                                          (int) kSampleRate, 45);
            written = written && pack.writeTo(files.root.getChildFile(
                                     "sounds_gm/" + juce::String(program).paddedLeft('0', 4) + "-Tone.prb"));
        }
        const auto kit = files.root.getChildFile("sounds_gm/drums/kick/000_Standard.prb");
        written = written && kit.getParentDirectory().createDirectory() &&
                  Corvi::test::drumKitPack({{36, 2}, {38, 4}, {42, 8}, {49, 15}}).writeTo(kit) &&
                  Corvi::test::writeBytes(files.root.getChildFile("styles/Voices.pst"), StyleVoicePlay::style());
    }

    const Corvi::test::SineRootFiles files{kSampleRate};
    bool written = files.written;
};

bool waitFor(const std::function<bool()>& done, const std::function<void(int)>& idle)
{
    for (int waited = 0; waited < kWaitMs; waited += kTickMs)
    {
        if (done())
            return true;
        idle(kTickMs);
    }
    return done();
}

// The band's performance rendered by `process`, which plays one block of
// events into the two channels; both channels one after the other. It runs
// on a thread of its own, as a host's audio thread.
template <typename Process>
std::vector<float> renderPerformance(Process&& process)
{
    std::vector<float> left, right;
    std::thread audio(
        [&]
        {
            const auto events = StyleVoicePlay::performance(kSampleRate, kBlock);
            for (int b = 0; b < StyleVoicePlay::performanceBlocks(kSampleRate, kBlock); ++b)
            {
                std::vector<StyleVoicePlay::Event> now;
                for (const auto& e : events)
                    if (e.block == b)
                        now.push_back(e);
                process(now, left, right);
            }
        });
    audio.join();
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// The style a saved set names.
juce::String styleOf(const juce::ValueTree& set)
{
    return set.getChildWithName("GlobalState")["currentStylePath"].toString();
}

// One module instance, as a host makes one for each project it opens.
class Instance
{
public:
    virtual ~Instance() = default;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void restore(const std::vector<uint8_t>& state) = 0;
    virtual std::vector<uint8_t> save() = 0;
    virtual juce::ValueTree setOf(const std::vector<uint8_t>& state) const = 0;
    virtual std::vector<float> render() = 0;
    virtual void idle(int ms) = 0;

    // Waits until the instance holds the style, then until the window (if
    // one is open) has shown what plays.
    bool settled()
    {
        const bool holds = waitFor([this] { return styleOf(setOf(save())) == "Voices"; }, [this](int ms) { idle(ms); });
        idle(kSettleMs);
        return holds;
    }
};

// --- VST3, in the framework's host ---

class Vst3Instance : public Instance
{
public:
    Vst3Instance()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, VESK_BUILT_VST3);
        if (found.size() != 1)
            return;
        juce::String error;
        plugin = format.createInstanceFromDescription(*found[0], kSampleRate, kBlock, error);
        if (plugin != nullptr)
            plugin->prepareToPlay(kSampleRate, kBlock);
    }

    ~Vst3Instance() override
    {
        editor.reset();
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    bool made() const { return plugin != nullptr; }

    void open() override
    {
        editor.reset(plugin->createEditorIfNeeded());
        idle(kSettleMs);
    }

    void close() override
    {
        editor.reset();
        idle(kCloseMs);
    }

    void restore(const std::vector<uint8_t>& state) override
    {
        plugin->setStateInformation(state.data(), (int) state.size());
        EXPECT_TRUE(settled());
    }

    std::vector<uint8_t> save() override
    {
        juce::MemoryBlock state;
        plugin->getStateInformation(state);
        const auto* bytes = static_cast<const uint8_t*>(state.getData());
        return {bytes, bytes + state.getSize()};
    }

    // The framework's host keeps the module's bytes in base 64 inside XML.
    juce::ValueTree setOf(const std::vector<uint8_t>& state) const override
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary(state.data(), (int) state.size());
        if (xml == nullptr || xml->getChildByName("IComponent") == nullptr)
            return {};
        juce::MemoryBlock component;
        component.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText());
        return juce::ValueTree::readFromData(component.getData(), component.getSize());
    }

    std::vector<float> render() override
    {
        return renderPerformance(
            [this](const std::vector<StyleVoicePlay::Event>& events, std::vector<float>& left,
                   std::vector<float>& right)
            {
                juce::AudioBuffer<float> buffer(2, kBlock);
                buffer.clear();
                juce::MidiBuffer midi;
                for (const auto& e : events)
                    midi.addEvent(juce::MidiMessage(e.status, e.key, e.velocity), 0);
                plugin->processBlock(buffer, midi);
                left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
                right.insert(right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + kBlock);
            });
    }

    // The module runs its own message thread.
    void idle(int ms) override { juce::Thread::sleep(ms); }

private:
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// --- CLAP, in a host of its own that serves the module's timers ---

class ClapInstance : public Instance
{
public:
    ClapInstance()
    {
        host.hostData = this;
        host.getExtension = [](const ClapHost* h, const char* id) -> const void*
        {
            auto& self = *static_cast<ClapInstance*>(h->hostData);
            return std::strcmp(id, kClapExtTimerSupport) == 0 ? &self.timers : nullptr;
        };
        plugin = module.makePlugin(host);
        if (plugin == nullptr || ! plugin->activate(plugin, kSampleRate, 1, kBlock) ||
            ! plugin->startProcessing(plugin))
            return;
        gui = static_cast<const ClapPluginGui*>(plugin->getExtension(plugin, kClapExtGui));
        timer = static_cast<const ClapPluginTimerSupport*>(plugin->getExtension(plugin, kClapExtTimerSupport));
        started = gui != nullptr && timer != nullptr;
    }

    ~ClapInstance() override
    {
        if (plugin == nullptr)
            return;
        if (shown)
            gui->destroy(plugin);
        plugin->stopProcessing(plugin);
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }

    bool made() const { return started; }

    void open() override
    {
        shown = gui->create(plugin, kClapWindowApiX11, false);
        EXPECT_TRUE(shown);
        idle(kSettleMs);
    }

    void close() override
    {
        gui->destroy(plugin);
        shown = false;
        idle(kCloseMs);
    }

    void restore(const std::vector<uint8_t>& state) override
    {
        EXPECT_TRUE(Corvi::test::loadState(plugin, state).first);
        EXPECT_TRUE(settled());
    }

    std::vector<uint8_t> save() override { return Corvi::test::saveState(plugin).value_or(std::vector<uint8_t>()); }

    juce::ValueTree setOf(const std::vector<uint8_t>& state) const override
    {
        return juce::ValueTree::readFromData(state.data(), state.size());
    }

    std::vector<float> render() override
    {
        return renderPerformance(
            [this](const std::vector<StyleVoicePlay::Event>& events, std::vector<float>& left,
                   std::vector<float>& right)
            {
                Corvi::clap::StereoBlock io(kBlock);
                for (const auto& e : events)
                    io.events.add(0, (uint8_t) e.status, (uint8_t) e.key, (uint8_t) e.velocity);
                EXPECT_EQ(plugin->process(plugin, &io.process), kClapProcessContinue);
                left.insert(left.end(), io.left.begin(), io.left.end());
                right.insert(right.end(), io.right.begin(), io.right.end());
            });
    }

    // The host's main loop: the module's timers fire.
    void idle(int ms) override
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
        do
        {
            for (uint32_t id : timerIds)
                timer->onTimer(plugin, id);
            std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
        } while (juce::Time::getMillisecondCounter() < end);
    }

private:
    Corvi::test::ClapModule module;
    ClapHost host = Corvi::clap::basicHost("view host");
    ClapHostTimerSupport timers{[](const ClapHost* h, uint32_t, uint32_t* id)
                                {
                                    auto& self = *static_cast<ClapInstance*>(h->hostData);
                                    *id = static_cast<uint32_t>(self.timerIds.size());
                                    self.timerIds.push_back(*id);
                                    return true;
                                },
                                [](const ClapHost*, uint32_t) { return true; }};
    std::vector<uint32_t> timerIds;
    const ClapPlugin* plugin = nullptr;
    const ClapPluginGui* gui = nullptr;
    const ClapPluginTimerSupport* timer = nullptr;
    bool started = false, shown = false;
};

// One road from a saved project to what plays.
struct Road
{
    const char* name;
    void (*take)(Instance&, const std::vector<uint8_t>&);
};

const Road kRoads[] = {
    {"reloaded, the editor never opened", [](Instance& i, const std::vector<uint8_t>& s) { i.restore(s); }},
    {"reloaded, the editor opened",
     [](Instance& i, const std::vector<uint8_t>& s)
     {
         i.restore(s);
         i.open();
     }},
    {"reloaded, the editor opened and closed",
     [](Instance& i, const std::vector<uint8_t>& s)
     {
         i.restore(s);
         i.open();
         i.close();
     }},
    {"reloaded, the editor opened, closed and opened again",
     [](Instance& i, const std::vector<uint8_t>& s)
     {
         i.restore(s);
         i.open();
         i.close();
         i.open();
     }},
    {"opened before the reload",
     [](Instance& i, const std::vector<uint8_t>& s)
     {
         i.open();
         i.restore(s);
     }},
};

// The instance that saved chose the style with its editor open (the window
// takes the library's first style); every road from its save, and from that
// save saved again by an instance that never showed it, plays what it played.
template <typename Module>
void everyRoadPlaysWhatTheSaverPlayed()
{
    const VoicesRoot root;
    ASSERT_TRUE(root.written);
    Module saver;
    ASSERT_TRUE(saver.made());
    saver.open();
    ASSERT_TRUE(saver.settled());
    const auto saved = saver.save();
    const auto played = saver.render();
    ASSERT_GT(StyleVoicePlay::levelDb(played), kAudible) << "the band plays";

    Module relay;
    ASSERT_TRUE(relay.made());
    relay.restore(saved);
    const auto savedTwice = relay.save();
    ASSERT_EQ(styleOf(relay.setOf(savedTwice)), "Voices");

    for (const auto& [name, state] : {std::pair{"saved once", &saved}, std::pair{"saved twice", &savedTwice}})
        for (const auto& road : kRoads)
        {
            SCOPED_TRACE(std::string(name) + ", " + road.name);
            Module heard;
            ASSERT_TRUE(heard.made());
            road.take(heard, *state);
            EXPECT_LT(StyleVoicePlay::differenceDb(played, heard.render()), kSameRender);
        }
}
} // namespace

TEST(Vst3EditorIsAView, EveryRoadFromASavePlaysWhatTheInstanceThatSavedPlayed)
{
    everyRoadPlaysWhatTheSaverPlayed<Vst3Instance>();
}

TEST(ClapEditorIsAView, EveryRoadFromASavePlaysWhatTheInstanceThatSavedPlayed)
{
    everyRoadPlaysWhatTheSaverPlayed<ClapInstance>();
}
