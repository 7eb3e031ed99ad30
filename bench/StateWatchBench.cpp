// What the host-state watch costs the message thread: one look at the state
// that the next save would write, on the set a fresh window starts with and
// on a large one (every drum key of every slot edited, every scale tuning
// set), with the main window open and without it. Each look's cost is given
// beside that of one host save of the same set, measured in the same run.
//
// Run: make bench (or build/release/bench/vesk_bench_StateWatchBench)

#include "tests/support/MessagePump.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestHome.h"
#include "ui/main/MainComponent.h"
#include "ui/sounds/SoundsTab.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kLooks = 400;
constexpr int kSaves = 40;
constexpr int kSettleMs = 1500;
constexpr float kEditedGain = 0.7f;
constexpr float kTuningCents = -14.0f;
constexpr int kPitchClasses = 12;

struct Timing
{
    double meanMs = 0.0, slowestMs = 0.0;
};

template <typename Work>
Timing timeEach(int times, Work&& work)
{
    Timing t;
    for (int i = 0; i < times; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        t.meanMs += spent.count() / times;
        t.slowestMs = std::max(t.slowestMs, spent.count());
    }
    return t;
}

void editEveryKeyAndScale(CorvinthalProcessor& processor, SoundsTab& page)
{
    for (auto* bank : {&page.soloSlots, &page.styleSlots, &page.sfzSoloSlots, &page.sfzStyleSlots})
        for (auto& slot : *bank)
            for (auto& key : slot.drumKit.keys)
                key.gain = kEditedGain;
    for (int channel = Corvi::SetStateEngine::kFirstSoloChannel; channel < Corvi::SetStateEngine::kChannels; ++channel)
        for (int pitch = 0; pitch < kPitchClasses; ++pitch)
            processor.engine.channels[(size_t) channel].scaleTuneCents[(size_t) pitch] = kTuningCents;
}

struct Figures
{
    size_t bytes = 0;
    Timing save, look;
};

Figures measure(CorvinthalProcessor& processor)
{
    Figures f;
    // The looks first, so that the first one meets what changed before it as the watch does.
    f.look = timeEach(kLooks, [&] { processor.watchHostState(); });
    f.save = timeEach(kSaves,
                      [&]
                      {
                          juce::MemoryBlock saved;
                          processor.getStateInformation(saved);
                      });
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    f.bytes = state.getSize();
    return f;
}

void printRow(const char* set, const char* window, const Figures& f)
{
    std::printf("| %s | %s | %.0f KB | %.3f ms | %.3f ms | %.3f ms | %.3f |\n", set, window, f.bytes / 1024.0,
                f.save.meanMs, f.look.meanMs, f.look.slowestMs, f.look.meanMs / f.save.meanMs);
    std::fflush(stdout);
}
// A look right after the player edited one drum key, against one that finds
// nothing new.
void printEditedRow(CorvinthalProcessor& processor, SoundsTab& page)
{
    Timing edited;
    for (int i = 0; i < kSaves; ++i)
    {
        page.styleSlots[0].drumKit.keys[36].pitch = static_cast<float>(i);
        const auto one = timeEach(1, [&] { processor.watchHostState(); });
        edited.meanMs += one.meanMs / kSaves;
        edited.slowestMs = std::max(edited.slowestMs, one.slowestMs);
    }
    std::printf("| every key and tuning, one key edited before each look | open | | | %.3f ms | %.3f ms | |\n",
                edited.meanMs, edited.slowestMs);
    std::fflush(stdout);
}
} // namespace

int main()
{
    Corvi::test::ScopedTestHome home;
    juce::ScopedJuceInitialiser_GUI framework;
    Corvi::test::TempRoot root;
    root.makeProcessRoot();
    CorvinthalProcessor processor;
    processor.folderManager.rootFolder = root.folder();
    root.file("styles").createDirectory();
    const auto style = Corvi::test::simplePst("Bench", 100.0f);
    root.file("styles/Bench.pst").replaceWithData(style.data(), style.size());
    processor.rescanFromFolderManager();
    processor.mainWindowFactory = [](CorvinthalProcessor& p) -> std::unique_ptr<juce::Component>
    { return std::make_unique<MainComponent>(p); };
    processor.prepareToPlay(kRate, kBlock);

    auto window = std::make_unique<MainComponent>(processor);
    juce::String error;
    processor.loadStyleByRef("Bench", error);
    Corvi::test::pumpMessages(kSettleMs);

    std::printf("| set | main window | saved | one save | one look | slowest look | look / save |\n"
                "|---|---|---|---|---|---|---|\n");
    printRow("fresh", "open", measure(processor));
    auto* page = dynamic_cast<SoundsTab*>(&window->page(MainComponent::soundsPage));
    if (page == nullptr)
        return 1;
    editEveryKeyAndScale(processor, *page);
    Corvi::test::pumpMessages(kSettleMs);
    printRow("every key and tuning", "open", measure(processor));
    printEditedRow(processor, *page);
    window.reset();
    printRow("every key and tuning", "closed", measure(processor));
    processor.setManualBpm(77.0f);
    printRow("every key and tuning, tempo changed since", "closed", measure(processor));
    return 0;
}
