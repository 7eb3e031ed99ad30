#include "core/CorvinthalProcessor.h"
#include "core/remote/RemoteMap.h"
#include "core/settings/CorviFolderManager.h"
#include "tests/support/Measure.h"
#include "tests/support/PrbBuilder.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

#include <cmath>

// What the player switches at once, heard through the processor: a gain
// moved by a controller, an instrument changed under a held note, a set
// restored while the band plays, a voice stolen. None of them may step
// harder than the music does on its own, nor splash more into the octaves
// above 8 kHz than the note itself has there.
namespace
{
using namespace Corvi;
using namespace Corvi::test;

constexpr double kRate = 44100.0;
constexpr int kBlock = 256;
constexpr double kToneHz = 441.0; // whole cycles in the one-second loop
constexpr int kToneRoot = 69;
constexpr int kMs = 44; // samples
constexpr int kSettle = 30 * kMs;
constexpr double kStepAllowance = 1.2;
constexpr double kBurstAllowanceDb = 1.0; // what a millisecond window can tell apart
constexpr double kSilentDb = -120.0;

// A looped tone whose harmonics reach 16 kHz, falling 12 dB an octave: a
// top octave some 50 dB under the note, in which a cut stands out.
PrbBuilder tonePack(const std::string& name, int firstHarmonic)
{
    const int frames = static_cast<int>(kRate);
    std::vector<double> wave(static_cast<size_t>(frames), 0.0);
    for (int k = firstHarmonic; k * kToneHz < 16000.0; ++k)
        for (int i = 0; i < frames; ++i)
            wave[static_cast<size_t>(i)] +=
                std::sin(2.0 * juce::MathConstants<double>::pi * k * kToneHz * i / kRate) / (k * k);
    double peak = 0.0;
    for (const double v : wave)
        peak = std::max(peak, std::abs(v));
    std::vector<int16_t> pcm;
    for (const double v : wave)
        pcm.push_back(static_cast<int16_t>(std::lround(v / peak * 0.5 * 32767.0)));
    PrbBuilder builder;
    builder.addPreset(name).addRegion(pcm).keys(0, 127, kToneRoot).looped(0, frames);
    return builder;
}

struct Clicks
{
    double step = 0.0;
    double burst = 0.0; // RMS of the loudest millisecond above 8 kHz
};

struct NoClicks : ::testing::Test
{
    NoClicks()
    {
        EXPECT_TRUE(tonePack("Tone", 1).writeTo(root.file("sounds_gm/0000-Tone.prb")));
        EXPECT_TRUE(tonePack("Other", 2).writeTo(root.file("sounds_gm/0001-Other.prb")));
        CorviFolderManager locator;
        locator.rootFolder = root.folder();
        EXPECT_TRUE(locator.saveLocator());
        RemoteMap::get().reset();
        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kBlock);
    }

    // One block with `events` at its start.
    void block(std::initializer_list<juce::MidiMessage> events = {})
    {
        juce::MidiBuffer midi;
        for (const auto& e : events)
            midi.addEvent(e, 0);
        juce::AudioBuffer<float> out(2, kBlock);
        processor->processBlock(out, midi);
        left.insert(left.end(), out.getReadPointer(0), out.getReadPointer(0) + kBlock);
    }
    void blocks(int count)
    {
        for (int i = 0; i < count; ++i)
            block();
    }
    // The change that the next block carries out.
    void mark() { marks.push_back(static_cast<int>(left.size())); }

    // The sharpest step and the loudest burst of [from, to).
    Clicks measure(int from, int to) const
    {
        from = std::max(from, 1);
        to = std::min(to, static_cast<int>(left.size()));
        if (to - from < 2 * kMs)
            return {};
        return {largestStep(left.data() + from - 1, to - from + 1), loudestWindow(high.data() + from, to - from, kMs)};
    }

    // Every mark against the music between them: the span from a mark to
    // kSettle after it is the change, the rest is the music's own.
    void expectNoClicks(const char* what)
    {
        ASSERT_FALSE(marks.empty());
        high = aboveEightKilohertz(left.data(), static_cast<int>(left.size()), kRate);
        Clicks own;
        Clicks change;
        int from = kSettle;
        for (const int m : marks)
        {
            const Clicks before = measure(from, m - 2 * kMs);
            own = {std::max(own.step, before.step), std::max(own.burst, before.burst)};
            const Clicks at = measure(m - kMs, m + kSettle);
            change = {std::max(change.step, at.step), std::max(change.burst, at.burst)};
            from = m + kSettle;
        }
        const Clicks after = measure(from, static_cast<int>(left.size()));
        own = {std::max(own.step, after.step), std::max(own.burst, after.burst)};
        ASSERT_GT(own.step, 0.01) << what << ": the music sounds";
        EXPECT_LE(change.step, kStepAllowance * own.step)
            << what << ": the change steps " << change.step / own.step << " times as hard as the music";
        EXPECT_LE(toDb(change.burst), toDb(own.burst) + kBurstAllowanceDb)
            << what << ": above 8 kHz the change is " << toDb(change.burst) - toDb(own.burst) << " dB over the music";
    }

    TempRoot root;
    std::unique_ptr<CorvinthalProcessor> processor;
    std::vector<float> left;
    std::vector<float> high;
    std::vector<int> marks;
};

juce::MidiMessage on(int note)
{
    return juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100));
}

TEST_F(NoClicks, AMasterVolumeMovedInBigStepsGlides)
{
    RemoteMap::get().assign(RemoteId::masterVol, RemoteMap::controller, 7, RemoteMap::knob);
    block({on(kToneRoot)});
    blocks(20);
    for (const int value : {127, 15, 127, 30, 110, 5})
    {
        mark();
        block({juce::MidiMessage::controllerEvent(1, 7, value)});
        blocks(20);
    }
    expectNoClicks("master volume");
}

TEST_F(NoClicks, AnInstrumentChangedUnderAHeldNoteFadesOut)
{
    block({on(kToneRoot)});
    blocks(30);
    processor->engine.selectChannelPreset(16, 1);
    mark();
    blocks(20);
    expectNoClicks("program change");
}

TEST_F(NoClicks, AStolenVoiceFadesOut)
{
    // 48 strikes of one key fill every voice; three more steal the oldest.
    for (int strike = 0; strike < 51; ++strike)
    {
        if (strike >= 48)
            mark();
        block({on(kToneRoot)});
        blocks(7);
    }
    blocks(10);
    expectNoClicks("voice stealing");
}

// A style whose pad holds one note a bar on instrument 0.
void writeHeldPadStyle(const juce::File& file)
{
    constexpr int kPpqn = 1920;
    constexpr uint32_t kBar = 4 * kPpqn;
    RawStyleBuilder raw(kPpqn);
    raw.tempo(0, 120.0).marker(0, "SFF2").program(0, 13, 0).marker(kBar, "Main A");
    for (uint32_t bar = 1; bar <= 4; ++bar)
        raw.note(bar * kBar, 13, 64, 100, kBar - 10);
    raw.noteOff(5 * kBar - 1, 15, 0);
    CasmBuilder casm;
    casm.segment("Main A");
    const auto bytes = raw.casm(casm).build();
    ASSERT_TRUE(writeBytes(file, bytes));
}

TEST_F(NoClicks, ASetRestoredWhileTheBandPlaysFadesItsHeldNotes)
{
    const juce::File style = root.file("styles/Pad.sty");
    writeHeldPadStyle(style);
    juce::String error;
    ASSERT_TRUE(processor->loadStyle(style, error)) << error;
    processor->togglePlayStop();
    block({on(48), on(52), on(55)});
    blocks(300); // past the first bar line
    juce::ValueTree set("GlobalState");
    set.setProperty("currentStylePath", style.getFullPathName(), nullptr);
    processor->applyGlobalState(set);
    mark();
    blocks(40);
    expectNoClicks("set restore");
}

TEST_F(NoClicks, AllSoundOffIsSilentWithinFiveMilliseconds)
{
    block({on(kToneRoot), on(kToneRoot + 7)});
    blocks(20);
    const auto at = left.size();
    block({juce::MidiMessage::controllerEvent(1, 120, 0)});
    blocks(2);
    EXPECT_GT(peakLevel(left.data() + at - kBlock, kBlock), 0.1) << "it sounded";
    const int fiveMs = static_cast<int>(kRate * 0.005) + 1;
    EXPECT_LT(toDb(peakLevel(left.data() + at + fiveMs, static_cast<int>(left.size() - at) - fiveMs)), kSilentDb);
}
} // namespace
