// Every press a take holds is recorded on the sample where the band took it:
// pads and buttons of the main window, two of them in one block, a click that
// comes while a block is being rendered, and learned notes and controllers
// alike. The song, saved, loaded in the song window and played, performs
// each on that sample and sounds as the take did, whatever the block lengths
// of either.

#include "core/remote/RemoteMap.h"
#include "tests/support/BlockLengths.h"
#include "tests/support/Desktop.h"
#include "tests/support/Measure.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PerformanceRoot.h"
#include "tests/support/WidgetProbe.h"
#include "ui/main/MainComponent.h"
#include "ui/sets/SongWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr double kBpm = 110.0;
constexpr int kLongestBlock = 4096;
constexpr double kMatchDb = -100.0;
constexpr double kTakeBeats = 34.0; // the ending and its tail included
constexpr int kTakeOffset = 333;    // where the take's beat 0 lies after the arming, in samples
constexpr int kBandRun = VeskSongRecorder::kBandRunCommand, kRestart = VeskSongRecorder::kRestartCommand;

using Blocks = Corvi::test::BlockLengths;
using Corvi::test::fixedBlocks;
using Corvi::test::unevenBlock;

int64_t samplesAt(double beats)
{
    return std::llround(beats * kRate * 60.0 / kBpm);
}

// The host's position, asked once inside every block. In a block that holds
// presses the host's audio thread waits there until the message thread has
// clicked: the clicks come while the block is rendered.
class PressingHost : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (pressing)
        {
            atPresses.release();
            pressed.acquire();
        }
        return PositionInfo{};
    }

    bool pressing = false; // the audio thread's
    mutable std::binary_semaphore atPresses{0}, pressed{0};
};

struct BandState
{
    bool running;
    int section;
    bool operator==(const BandState&) const = default;
};

struct Rendered
{
    std::vector<float> left;
    std::map<int64_t, BandState> band; // after each block, by the processor's sample
};

struct Recorded
{
    int command;
    int64_t sample; // the processor's sample
    bool operator==(const Recorded&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Recorded& r)
{
    return out << "command " << r.command << " at " << r.sample;
}

struct Rig
{
    Rig()
    {
        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kLongestBlock);
        juce::String error;
        EXPECT_TRUE(processor->loadStyle(root.style, error)) << error;
        processor->setManualBpm(static_cast<float>(kBpm));
        processor->setPlayHead(&host);
        main = std::make_unique<MainComponent>(*processor);
        main->setSize(1600, 853);
        render(samplesAt(1.0), fixedBlocks(512));
        main->timerCallback();
    }

    ~Rig()
    {
        main.reset();
        Corvi::test::pumpMessages(50);
    }

    void click(juce::Button& button)
    {
        button.triggerClick();
        Corvi::test::pumpMessages(5);
    }

    // `length` samples in blocks of `blocks`, with `midi` at its samples. The
    // blocks that hold a sample of `pressAt` wait inside for the message
    // thread's clicks; their first samples are kept in `pressBlocks`.
    Rendered render(int64_t length, const Blocks& blocks,
                    const std::vector<std::pair<int64_t, juce::MidiMessage>>& midi = {},
                    const std::vector<int64_t>& pressAt = {}, std::vector<int64_t>* pressBlocks = nullptr)
    {
        Rendered out;
        out.left.reserve(static_cast<size_t>(length));
        juce::AudioBuffer<float> buffer(2, kLongestBlock);
        juce::MidiBuffer events;
        size_t nextMidi = 0, nextPress = 0;
        for (int block = 0; static_cast<int64_t>(out.left.size()) < length; ++block)
        {
            const int64_t left = length - static_cast<int64_t>(out.left.size());
            const int n = static_cast<int>(std::min<int64_t>(std::clamp(blocks(block), 1, kLongestBlock), left));
            events.clear();
            for (; nextMidi < midi.size() && midi[nextMidi].first < clock + n; ++nextMidi)
                events.addEvent(midi[nextMidi].second, static_cast<int>(midi[nextMidi].first - clock));
            host.pressing = nextPress < pressAt.size() && pressAt[nextPress] < clock + n;
            if (host.pressing)
            {
                pressBlocks->push_back(clock);
                ++nextPress;
            }
            juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), 2, n);
            view.clear();
            processor->processBlock(view, events);
            host.pressing = false;
            out.left.insert(out.left.end(), view.getReadPointer(0), view.getReadPointer(0) + n);
            clock += n;
            out.band[clock] = {processor->sequencer.isPlaying(), processor->sequencer.getCurrentSection()};
        }
        return out;
    }

    Corvi::test::PerformanceRoot root{kRate, true};
    PressingHost host;
    std::unique_ptr<CorvinthalProcessor> processor;
    std::unique_ptr<MainComponent> main;
    int64_t clock = 0;
};

struct Presses
{
    double beat;
    std::vector<juce::Button*> buttons; // clicked in this order, in one block
    std::vector<int> commands;          // what a song records of them
};

struct Case
{
    const char* name;
    Blocks recorded, played;
};
} // namespace

TEST(SongPresses, EachPressIsRecordedAndPlayedBackOnTheSampleWhereTheBandTookIt)
{
    ASSERT_TRUE(Corvi::test::ensureDesktop());
    const Case cases[] = {
        {"recorded in blocks of 1, played in 1024", fixedBlocks(1), fixedBlocks(1024)},
        {"17, played in 512", fixedBlocks(17), fixedBlocks(512)},
        {"512, played in 1", fixedBlocks(512), fixedBlocks(1)},
        {"1024, played in 17", fixedBlocks(1024), fixedBlocks(17)},
        {"uneven, played in 1", unevenBlock, fixedBlocks(1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        auto& m = *rig.main;
        auto& tab = m.mainTab;
        auto pad = [&tab](int p) { return &tab.variationPads[static_cast<size_t>(p)]; };
        const std::vector<Presses> presses = {
            {0.0, {&tab.playButton, pad(5)}, {kBandRun, 5}}, // START with MAIN B, in one block
            {5.3, {pad(0), pad(4)}, {0, 4}},                 // INTRO A, which wins, then MAIN A
            {17.3, {pad(8)}, {8}},                           // the fill into Main A
            {20.6, {&tab.restartButton}, {kRestart}},        // inside the fill
            {25.5, {pad(13)}, {13}},                         // ENDING A
        };
        constexpr double kLearnedFill = 11.1; // the factory note of the fill into Main B
        constexpr int kLearnedFillNote = 24, kLearnedFillCommand = 9;
        constexpr double kLearnedMain = 15.3; // a controller learned to MAIN A, inside the fill
        constexpr int kLearnedMainController = 80, kLearnedMainCommand = 4;
        Corvi::RemoteMap::get().assign(Corvi::RemoteId::var1, Corvi::RemoteMap::controller, kLearnedMainController,
                                       Corvi::RemoteMap::toggle);

        rig.click(m.recordButton);
        const int64_t origin = rig.clock + kTakeOffset;
        std::vector<std::pair<int64_t, juce::MidiMessage>> midi;
        const int chords[4][3] = {{48, 52, 55}, {53, 57, 48}, {55, 59, 50}, {57, 48, 52}};
        for (int bar = 0; bar < 8; ++bar)
            for (int k = 0; k < 3; ++k)
            {
                const int64_t at = origin + samplesAt(0.4 + 4.0 * bar) + k;
                if (bar > 0)
                    midi.push_back({at - 100, juce::MidiMessage::noteOff(1, chords[(bar + 3) % 4][k])});
                midi.push_back({at, juce::MidiMessage::noteOn(1, chords[bar % 4][k], juce::uint8(80))});
            }
        midi.push_back(
            {origin + samplesAt(kLearnedFill), juce::MidiMessage::noteOn(1, kLearnedFillNote, juce::uint8(127))});
        midi.push_back({origin + samplesAt(kLearnedFill + 0.02), juce::MidiMessage::noteOff(1, kLearnedFillNote)});
        for (const auto& [beat, value] : {std::pair{kLearnedMain, 127}, std::pair{kLearnedMain + 0.02, 0}})
            midi.push_back(
                {origin + samplesAt(beat), juce::MidiMessage::controllerEvent(1, kLearnedMainController, value)});
        std::stable_sort(midi.begin(), midi.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int64_t> pressAt;
        for (const auto& p : presses)
            pressAt.push_back(origin + samplesAt(p.beat));

        // The host's audio thread renders the take; the message thread clicks.
        std::vector<int64_t> pressBlocks;
        Rendered live;
        const int64_t takeFrom = rig.clock;
        std::thread audio(
            [&]
            { live = rig.render(origin - takeFrom + samplesAt(kTakeBeats), c.recorded, midi, pressAt, &pressBlocks); });
        for (const auto& p : presses)
        {
            rig.host.atPresses.acquire();
            for (auto* button : p.buttons)
                rig.click(*button);
            rig.host.pressed.release();
        }
        audio.join();
        EXPECT_FALSE(rig.processor->sequencer.isPlaying()) << "the ending stopped the band";

        m.recordButton.triggerClick();
        ASSERT_TRUE(Corvi::test::answerFileDialog("Take", "Save"));
        const auto& recorder = rig.processor->songRecorder;
        const auto sampleOf = [&recorder](double beat)
        { return std::llround((recorder.startBeat + beat) * kRate * 60.0 / kBpm); };
        std::vector<Recorded> expected, commands;
        for (size_t i = 0; i < presses.size(); ++i)
            for (const int command : presses[i].commands)
                expected.push_back({command, pressBlocks[i]});
        expected.insert(expected.begin() + 4, {kLearnedFillCommand, origin + samplesAt(kLearnedFill)});
        expected.insert(expected.begin() + 5, {kLearnedMainCommand, origin + samplesAt(kLearnedMain)});
        for (const auto& event : recorder.events)
            if (event.status == VeskSongRecorder::kCommandStatus)
                commands.push_back({event.data1, sampleOf(event.beat)});
        EXPECT_EQ(commands, expected) << "every press, on the first sample of the block it came in";

        const int64_t first = sampleOf(0.0);
        EXPECT_EQ(first, pressBlocks[0]) << "the take begins with START";
        rig.render(samplesAt(4.0), fixedBlocks(512));
        rig.click(m.songButton);
        auto* window = m.songControls.songContent;
        ASSERT_NE(window, nullptr);
        rig.click(window->loadButton);
        ASSERT_TRUE(Corvi::test::answerFileDialog("Take.vsksong", "Open"));
        rig.click(window->playButton);
        const int64_t heard = takeFrom + static_cast<int64_t>(live.left.size()) - first;
        const int64_t playFrom = rig.clock;
        const auto played = rig.render(heard, c.played);
        const auto* take = live.left.data() + (first - takeFrom);
        EXPECT_LT(Corvi::test::differenceDb(played.left.data(), take, static_cast<size_t>(heard)), kMatchDb);
        int compared = 0;
        int64_t differs = -1;
        for (const auto& [at, state] : live.band)
        {
            const auto again = played.band.find(at - first + playFrom);
            if (at <= first || again == played.band.end())
                continue;
            ++compared;
            if (again->second != state)
            {
                differs = at - first;
                break;
            }
        }
        EXPECT_EQ(differs, -1) << "the band's running and section differ from the take from this sample on";
        EXPECT_GT(compared, 20);
        m.songControls.closeSongWindow();
        Corvi::test::pumpMessages(20);
    }
}
