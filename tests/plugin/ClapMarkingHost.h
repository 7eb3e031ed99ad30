#pragma once

// The CLAP host of the module tests that hear what the module tells its host:
// it offers the state extension's mark and serves the module's timers from
// its main thread, and it plays blocks on a thread of its own as a host's
// audio thread would.

#include "plugin/clap/ClapAbi.h"
#include "plugin/clap/ClapHostSide.h"
#include "tests/plugin/ModuleFiles.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace Corvi::test
{
namespace clapMarks
{
constexpr double kSampleRate = 48000.0;
constexpr uint32_t kBlock = 256;
constexpr int kTickMs = 5;
// Long enough for the module's window to choose its first style (a second
// after it opens) and to tell of it.
constexpr int kWaitMs = 6000;
// Long enough for the module's watch to look several times.
constexpr int kSettleMs = 1000;
} // namespace clapMarks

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
    // marks more have come or the time is up, then `settleMs` more, as long
    // as the module needs to send one more; answers how many came.
    int newMarks(const ClapPlugin* plugin, int expected, int settleMs = clapMarks::kSettleMs)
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
                std::this_thread::sleep_for(std::chrono::milliseconds(clapMarks::kTickMs));
            }
        };
        serve(clapMarks::kWaitMs, true);
        serve(settleMs, false);
        return marks.load() - std::exchange(seen, marks.load());
    }

    ClapHost host = clap::basicHost("marking host");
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
inline void pressOnAudioThread(const ClapPlugin* plugin, uint8_t note)
{
    std::thread audio(
        [plugin, note]
        {
            clap::StereoBlock io(clapMarks::kBlock);
            io.events.add(0, 0x90, note, 100);
            io.events.add(clapMarks::kBlock / 2, 0x80, note, 0);
            EXPECT_EQ(plugin->process(plugin, &io.process), kClapProcessContinue);
        });
    audio.join();
}

// The module's plug-in in `h`, activated and processing; null when it fails.
inline const ClapPlugin* startedPlugin(ClapModule& module, MarkingHost& h)
{
    const ClapPlugin* plugin = module.makePlugin(h.host);
    if (plugin == nullptr || ! plugin->activate(plugin, clapMarks::kSampleRate, 1, clapMarks::kBlock) ||
        ! plugin->startProcessing(plugin))
        return nullptr;
    return plugin;
}

inline void stopAndDestroy(const ClapPlugin* plugin)
{
    plugin->stopProcessing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
}
} // namespace Corvi::test
