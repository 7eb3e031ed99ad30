// The CLAP module tells its host when the state that the next save would
// write has changed (its project is then modified), once per change, on the
// main thread, and never for a load.

#include "plugin/clap/ClapAbi.h"
#include "plugin/clap/ClapHostSide.h"
#include "tests/plugin/ModuleFiles.h"
#include "tests/plugin/SetStateBytes.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr uint32_t kBlock = 256;
constexpr int kTickMs = 5;
// Long enough for the module's window to choose its first style (a second
// after it opens) and to tell of it.
constexpr int kWaitMs = 6000;
// Long enough for the module's watch to look several times.
constexpr int kSettleMs = 1000;
// The factory control note of PIANO MODE, a toggle.
constexpr uint8_t kPianoModeNote = 34;

// A host that offers the state extension's mark and serves the module's
// timers from its main thread.
struct MarkingHost
{
    MarkingHost()
    {
        host.hostData = this;
        host.getExtension = [](const ClapHost* h, const char* id) -> const void*
        {
            auto& self = *static_cast<MarkingHost*>(h->hostData);
            if (std::strcmp(id, kClapExtState) == 0)
                return &self.state;
            if (std::strcmp(id, kClapExtTimerSupport) == 0)
                return &self.timers;
            return nullptr;
        };
    }

    // Runs the host's main loop (the module's timers fire) until `expected`
    // marks more have come or the time is up, then as long again as the
    // module needs to send one more; answers how many came.
    int newMarks(const ClapPlugin* plugin, int expected)
    {
        auto* timer = static_cast<const ClapPluginTimerSupport*>(plugin->getExtension(plugin, kClapExtTimerSupport));
        EXPECT_NE(timer, nullptr);
        if (timer == nullptr)
            return -1;
        const auto serve = [&](int milliseconds, bool untilExpected)
        {
            const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
            while (juce::Time::getMillisecondCounter() < end && ! (untilExpected && marks.load() - seen >= expected))
            {
                for (uint32_t id : timerIds)
                    timer->onTimer(plugin, id);
                std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
            }
        };
        serve(kWaitMs, true);
        serve(kSettleMs, false);
        return marks.load() - std::exchange(seen, marks.load());
    }

    ClapHost host = Corvi::clap::basicHost("marking host");
    ClapHostState state{[](const ClapHost* h)
                        {
                            auto& self = *static_cast<MarkingHost*>(h->hostData);
                            ++self.marks;
                            if (std::this_thread::get_id() != self.mainThread)
                                ++self.offMainThread;
                        }};
    ClapHostTimerSupport timers{[](const ClapHost* h, uint32_t, uint32_t* id)
                                {
                                    auto& self = *static_cast<MarkingHost*>(h->hostData);
                                    *id = static_cast<uint32_t>(self.timerIds.size());
                                    self.timerIds.push_back(*id);
                                    return true;
                                },
                                [](const ClapHost*, uint32_t) { return true; }};
    std::vector<uint32_t> timerIds;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> marks{0};
    std::atomic<int> offMainThread{0};
    int seen = 0;
};

// One block with a press of `note`, processed on a thread of its own as a
// host's audio thread would.
void pressOnAudioThread(const ClapPlugin* plugin, uint8_t note)
{
    std::thread audio(
        [plugin, note]
        {
            Corvi::clap::StereoBlock io(kBlock);
            io.events.add(0, 0x90, note, 100);
            io.events.add(kBlock / 2, 0x80, note, 0);
            EXPECT_EQ(plugin->process(plugin, &io.process), kClapProcessContinue);
        });
    audio.join();
}

// The module's plug-in in `h`, activated and processing; null when it fails.
const ClapPlugin* startedPlugin(Corvi::test::ClapModule& module, MarkingHost& h)
{
    const ClapPlugin* plugin = module.makePlugin(h.host);
    if (plugin == nullptr || ! plugin->activate(plugin, kSampleRate, 1, kBlock) || ! plugin->startProcessing(plugin))
        return nullptr;
    return plugin;
}

void stopAndDestroy(const ClapPlugin* plugin)
{
    plugin->stopProcessing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
}
} // namespace

TEST(ClapHostState, EachChangeMarksTheProjectOnceOnTheMainThreadAndALoadDoesNot)
{
    const Corvi::test::SineRootFiles files(kSampleRate);
    ASSERT_TRUE(files.written && files.addStyle("A"));
    Corvi::test::ClapModule module;
    MarkingHost h;
    const ClapPlugin* plugin = startedPlugin(module, h);
    ASSERT_NE(plugin, nullptr);
    auto* gui = static_cast<const ClapPluginGui*>(plugin->getExtension(plugin, kClapExtGui));
    ASSERT_NE(gui, nullptr);

    // The window chooses the first style of an instance that has none.
    ASSERT_TRUE(gui->create(plugin, kClapWindowApiX11, false));
    EXPECT_EQ(h.newMarks(plugin, 1), 1) << "the first style";

    // A learned control, here a factory control note, changes the set.
    pressOnAudioThread(plugin, kPianoModeNote);
    EXPECT_EQ(h.newMarks(plugin, 1), 1) << "PIANO MODE on";

    const auto saved = Corvi::test::saveState(plugin);
    ASSERT_TRUE(saved.has_value());
    pressOnAudioThread(plugin, kPianoModeNote);
    EXPECT_EQ(h.newMarks(plugin, 1), 1) << "PIANO MODE off";

    ASSERT_TRUE(Corvi::test::loadState(plugin, *saved).first);
    EXPECT_EQ(h.newMarks(plugin, 0), 0) << "a load is no change";

    gui->destroy(plugin);
    EXPECT_EQ(h.newMarks(plugin, 0), 0) << "nor is closing the editor";
    EXPECT_EQ(h.offMainThread.load(), 0);
    stopAndDestroy(plugin);
}

// With no window open, a loaded project whose player then changes the set
// from MIDI saves that change, and keeps what the load named.
TEST(ClapHostState, WithoutAWindowASaveKeepsWhatThePlayerChanged)
{
    const Corvi::test::SineRootFiles files(kSampleRate);
    ASSERT_TRUE(files.written && files.addStyle("A"));
    Corvi::test::ClapModule module;
    MarkingHost h;
    const ClapPlugin* plugin = startedPlugin(module, h);
    ASSERT_NE(plugin, nullptr);

    const juce::ValueTree set(
        "CorviSet", {},
        {juce::ValueTree("GlobalState", {{"currentStylePath", "A"}}),
         juce::ValueTree("SfzState", {}, {juce::ValueTree("Sfz", {{"ch", 17}, {"path", "/gone.sfz"}})})});
    ASSERT_TRUE(Corvi::test::loadState(plugin, Corvi::test::treeBytes(set)).first);
    EXPECT_EQ(h.newMarks(plugin, 0), 0) << "a load is no change";

    pressOnAudioThread(plugin, kPianoModeNote);
    EXPECT_EQ(h.newMarks(plugin, 1), 1) << "PIANO MODE on, with no window";

    const auto saved = Corvi::test::saveState(plugin);
    ASSERT_TRUE(saved.has_value());
    const auto tree = juce::ValueTree::readFromData(saved->data(), saved->size());
    EXPECT_TRUE((bool) tree.getChildWithName("GlobalState")["pianoMode"]);
    EXPECT_EQ(tree.getChildWithName("GlobalState")["currentStylePath"].toString(), "A");
    EXPECT_EQ(tree.getChildWithName("SfzState").getChild(0)["path"].toString(), "/gone.sfz")
        << "the SFZ file it could not find stays named";
    stopAndDestroy(plugin);
}
