#include "style/StyleSequencer.h"

#include "tests/style/StyleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// An hour of the band against the exact time line: every event and every
// section start lands on the first sample at or after its tick, at every
// rate, tempo, transition quantum and block length, across a tempo change.
namespace Corvi
{
namespace
{
using namespace Corvi::test;

constexpr int kPpqn = 1920;
constexpr int kBar = 4 * kPpqn;
constexpr double kHourSeconds = 3600.0;
constexpr double kLaterTempoFactor = 1.1;
// A change is asked for this far after a grid point, further than the
// longest block reaches, so it lands on the next one.
constexpr int kAskAfterGridTicks = 480;
constexpr long double kSlack = 1.0e-5L;

// Where the sequencer's ticks should fall: from sample 0 at the first tempo,
// and from the block where it changed at the second.
struct TimeLine
{
    double rate;
    double bpm;
    long long changeSample = -1;

    long double samplesPerTick(double tempo) const { return rate * 60.0L / (tempo * kPpqn); }
    long double sampleOf(long double tick) const
    {
        const long double first = samplesPerTick(bpm);
        if (changeSample < 0 || tick * first < changeSample)
            return tick * first;
        const long double changeTick = changeSample / first;
        return changeSample + (tick - changeTick) * samplesPerTick(bpm * kLaterTempoFactor);
    }
};

struct Entry
{
    long double tick;
    const StyleEvent* event; // null for a section's start or repeat
};

struct Command
{
    long long tick;
    int variation;
};

// Main A and Main B of one bar, with events on the bar line, a tick after it,
// between the beats and a tick before the next bar line.
StyleFixture twoMains()
{
    StyleFixture f(kPpqn);
    f.section(kMainA, kBar).section(kMainB, kBar);
    for (int s : {kMainA, kMainB})
        for (const int tick : {0, 1, kPpqn + 77, 2 * kPpqn - 1, 3 * kPpqn + 960, kBar - 1})
            f.event(s, tick, 0x90, 12, 40 + tick % 50, 100 + s);
    return f;
}

// The expected time line: the band toggles between the mains, each change
// asked for a little after a grid point of quantum `q` and landing on the
// next one; the mains repeat in between.
void plan(const StyleData& style, long long q, long long lastTick, std::vector<Entry>& expected,
          std::vector<Command>& commands)
{
    long long start = 0;
    int section = kMainA;
    for (int k = 0; start < lastTick; ++k)
    {
        const long long quanta = 5 + k % 3;
        const long long landing = start + (quanta + 1) * q;
        commands.push_back({start + quanta * q + kAskAfterGridTicks, 1 - section});
        const auto& sec = style.sections[static_cast<size_t>(section)];
        for (long long repeat = start; repeat < landing; repeat += kBar)
        {
            expected.push_back({static_cast<long double>(repeat), nullptr});
            for (const auto index : sec.eventIndices)
            {
                const StyleEvent& e = style.events[index];
                const long long at = repeat + static_cast<long long>(e.tick) - sec.startTick;
                if (at < landing)
                    expected.push_back({static_cast<long double>(at), &e});
            }
        }
        start = landing;
        section = 1 - section;
    }
}

struct Deviation
{
    long double earliest = 0.0L;
    long double latest = 0.0L;
    size_t mismatched = 0;
    size_t compared = 0;
};

Deviation playAnHour(const StyleData& style, double rate, double bpm, int quant, const std::function<int(int)>& blocks)
{
    const long long q = StyleSequencer::quantumTicks(style, quant);
    const long long total = static_cast<long long>(kHourSeconds * rate);
    TimeLine line{rate, bpm};
    std::vector<Entry> expected;
    std::vector<Command> commands;
    plan(style, q, static_cast<long long>(total / line.samplesPerTick(bpm * kLaterTempoFactor)) + kBar, expected,
         commands);

    StyleSequencer seq;
    seq.prepareToPlay(rate);
    seq.blockBpm = bpm;
    seq.transitionQuant = quant;
    seq.setStyle(&style);
    seq.start();
    std::vector<EmittedStyleEvent> out;
    out.reserve(256);
    std::vector<std::pair<long long, const StyleEvent*>> heard;
    heard.reserve(expected.size());
    size_t nextCommand = 0;
    for (long long done = 0, block = 0; done < total; ++block)
    {
        const int n = static_cast<int>(std::min<long long>(blocks(static_cast<int>(block)), total - done));
        if (line.changeSample < 0 && done >= total / 2)
        {
            seq.blockBpm = bpm * kLaterTempoFactor;
            line.changeSample = done;
        }
        if (nextCommand < commands.size() && line.sampleOf(commands[nextCommand].tick) < done + n)
            seq.selectVariation(commands[nextCommand++].variation, false);
        out.clear();
        seq.renderBlock(n, out);
        for (const auto& e : out)
            heard.emplace_back(done + e.sampleOffset, e.event);
        done += n;
    }

    Deviation d;
    for (size_t i = 0; i < expected.size() && line.sampleOf(expected[i].tick) < total - 1; ++i, ++d.compared)
    {
        if (i >= heard.size() || heard[i].second != expected[i].event)
        {
            ++d.mismatched;
            continue;
        }
        const long double off = heard[i].first - line.sampleOf(expected[i].tick);
        d.earliest = std::min(d.earliest, off);
        d.latest = std::max(d.latest, off);
    }
    return d;
}

int uneven(int block)
{
    static constexpr int kLengths[] = {1, 301, 64, 17, 1023, 5, 480, 2048, 129, 77};
    return kLengths[static_cast<size_t>(block) % std::size(kLengths)];
}

TEST(StyleClock, EveryEventOfAnHourFallsWithinASampleOfItsTick)
{
    StyleFixture f = twoMains();
    const StyleData& style = f.finish();
    constexpr int kFixed[] = {128, 480, 512, 1001, 1024, 4096};
    int run = 0;
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const double bpm : {97.3, 123.0, 133.0, 120.0})
            for (const int quant : {0, 1, 2})
            {
                const int fixed = kFixed[static_cast<size_t>(run++) % std::size(kFixed)];
                const std::pair<juce::String, std::function<int(int)>> blockings[] = {
                    {juce::String(fixed), [fixed](int) { return fixed; }}, {"uneven", uneven}};
                for (const auto& [name, blocks] : blockings)
                {
                    const Deviation d = playAnHour(style, rate, bpm, quant, blocks);
                    const auto where = ::testing::Message()
                                       << rate << " Hz, " << bpm << " BPM, quantum " << quant << ", blocks " << name;
                    EXPECT_GT(d.compared, 5000u) << where;
                    EXPECT_EQ(d.mismatched, 0u) << where;
                    EXPECT_GT(d.earliest, -kSlack) << where;
                    EXPECT_LT(d.latest, 1.0L) << where;
                }
            }
}
} // namespace
} // namespace Corvi
