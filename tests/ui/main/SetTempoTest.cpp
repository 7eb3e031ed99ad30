#include "core/remote/RemoteMap.h"
#include "tests/support/SineRoot.h"
#include "tests/support/StyleFileBuilder.h"
#include "tests/support/WidgetProbe.h"
#include "ui/main/MainComponent.h"
#include "ui/main/bindings/SetsWorkflow.h"

#include <gtest/gtest.h>

#include <vector>

// A tempo keeps its fraction wherever it comes from: a set, a tap, a learned
// control. The TEMPO knob shows it in whole BPM and changes it only when the
// player turns the knob.
namespace
{
using Corvi::test::SineRoot;

constexpr double kRate = 48000.0;
constexpr int kBlock = 480;
constexpr int kPpqn = 1920;
constexpr float kStyleBpm = 112.0f;
constexpr float kSetBpm = 97.3f;
constexpr float kOnsetLevel = 0.02f;
constexpr int kQuietBeforeOnset = static_cast<int>(kRate / 10.0); // 100 ms
constexpr int kBeatsMeasured = 12;
constexpr int kTempoController = 20;
constexpr int kTapMs = 260; // about 231 BPM

// One bar of a short sine note on every beat, on the chord 1 part.
Corvi::test::Bytes beatStyle()
{
    Corvi::test::PstBuilder b;
    b.name = "Beat";
    b.bpm = kStyleBpm;
    Corvi::test::PstTrack chord;
    chord.channel = 11;
    chord.voice = {0, 0, 0, 100, 64, 0, 0};
    for (int beat = 0; beat < 4; ++beat)
        chord.notes.push_back({beat * kPpqn, kPpqn / 8, static_cast<uint8_t>(SineRoot::kToneRoot), 100, 64});
    b.sections.push_back({"Main A", 0, 4 * kPpqn, {chord}});
    Corvi::test::PstCasmRecord rule;
    rule.voiceName = "Chord1";
    rule.sourceChannel = 11;
    rule.destChannel = 11;
    b.casm = {rule};
    return b.build();
}

struct SetTempo : ::testing::Test
{
    SetTempo()
    {
        EXPECT_TRUE(Corvi::test::writeBytes(sine.root.file("styles/Beat.pst"), beatStyle()));
        processor = std::make_unique<CorvinthalProcessor>();
        processor->prepareToPlay(kRate, kBlock);
        window = std::make_unique<MainComponent>(*processor);
        window->setSize(1600, 853);
        auto& styles = window->sets->styles;
        const int index = styles.keys.indexOf("Beat");
        EXPECT_GE(index, 0);
        styles.onPageButtonClicked(index / StylesTab::kCellsPerPage);
        styles.cells[(size_t) (index % StylesTab::kCellsPerPage)].onClick();
        EXPECT_FLOAT_EQ(processor->styleBpm.load(), kStyleBpm);
    }

    juce::ValueTree saved() const
    {
        juce::MemoryBlock bytes;
        processor->getStateInformation(bytes);
        return juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
    }

    void restore(const juce::ValueTree& set)
    {
        juce::MemoryOutputStream out;
        set.writeToStream(out);
        processor->setStateInformation(out.getData(), static_cast<int>(out.getDataSize()));
    }

    // Plays the band under a held C major chord, the window ticking at its
    // own pace, and returns the tempo its notes keep.
    double playedBpm()
    {
        juce::MidiBuffer midi;
        for (const int key : {48, 52, 55})
            midi.addEvent(juce::MidiMessage::noteOn(1, key, 0.8f), 0);
        processor->togglePlayStop();
        std::vector<int> onsets;
        int quiet = kQuietBeforeOnset;
        const int blocksPerTick = static_cast<int>(kRate / kBlock / 30.0);
        for (int b = 0; onsets.size() <= static_cast<size_t>(kBeatsMeasured); ++b)
        {
            if (b > static_cast<int>(kRate) * 30 / kBlock)
                break;
            juce::AudioBuffer<float> out(2, kBlock);
            processor->processBlock(out, midi);
            midi.clear();
            if (b % blocksPerTick == 0)
                window->timerCallback();
            for (int i = 0; i < kBlock; ++i)
            {
                const bool loud = std::abs(out.getSample(0, i)) >= kOnsetLevel;
                if (loud && quiet >= kQuietBeforeOnset)
                    onsets.push_back(b * kBlock + i);
                quiet = loud ? 0 : quiet + 1;
            }
        }
        processor->togglePlayStop();
        for (int b = 0; b < static_cast<int>(kRate) / kBlock; ++b) // the band stops, its notes ring out
        {
            juce::AudioBuffer<float> out(2, kBlock);
            processor->processBlock(out, midi);
        }
        if (onsets.size() <= static_cast<size_t>(kBeatsMeasured))
            return 0.0;
        // From the second onset on: the first beat may start from silence.
        const double perBeat = static_cast<double>(onsets.back() - onsets[1]) / (kBeatsMeasured - 1);
        return 60.0 * kRate / perBeat;
    }

    SineRoot sine{kRate};
    std::unique_ptr<CorvinthalProcessor> processor;
    std::unique_ptr<MainComponent> window;
};
} // namespace

// A set saved at 97.3 BPM, and an older one that gives only the tempo, come
// back into the open editor at 97.3: heard so, and saved so again (the older
// one in its own form, which the player did not change).
TEST_F(SetTempo, ASetsTempoKeepsItsFractionWhenRestoredWithTheEditorOpen)
{
    const juce::ValueTree start = saved();
    ASSERT_TRUE(start.isValid());
    ASSERT_NEAR(playedBpm(), kStyleBpm, 0.05) << "the measure itself";
    for (const bool withDelta : {true, false})
    {
        auto set = start.createCopy();
        auto global = set.getChildWithName("GlobalState");
        global.setProperty("manualBPM", 97.3, nullptr);
        if (withDelta)
            global.setProperty("userBpmDelta", 97.3 - kStyleBpm, nullptr);
        else
            global.removeProperty("userBpmDelta", nullptr);
        restore(set);
        EXPECT_FLOAT_EQ(processor->manualBPM.load(), kSetBpm) << withDelta;
        EXPECT_DOUBLE_EQ(window->tempoKnob.value, 97.0) << "whole BPM on the knob";

        EXPECT_NEAR(playedBpm(), kSetBpm, 0.05) << withDelta;
        const auto again = saved().getChildWithName("GlobalState");
        EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(again["manualBPM"])), kSetBpm) << withDelta;
        if (withDelta)
        {
            EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>(again["userBpmDelta"])), kSetBpm - kStyleBpm);
        }
        else
        {
            EXPECT_FALSE(again.hasProperty("userBpmDelta")) << "the older set saved as it came, which gives its tempo";
        }
    }
}

// A tapped tempo and a learned tempo control keep their fraction through a
// set applied at once and the window's ticks; a press on the knob without a
// move changes nothing, and a turn sets whole BPM.
TEST_F(SetTempo, OnlyTurningTheKnobMakesTheTempoWhole)
{
    auto& p = *processor;
    Corvi::RemoteMap::get().assign(Corvi::RemoteId::tempo, Corvi::RemoteMap::controller, kTempoController, 2);
    const struct
    {
        const char* what;
        std::function<void()> set;
    } sources[] = {
        {"tapped",
         [&p]
         {
             for (int tap = 0; tap < 4; ++tap)
             {
                 juce::Thread::sleep(tap == 0 ? 0 : kTapMs);
                 p.tapTempo();
             }
         }},
        {"learned",
         [&p]
         {
             juce::MidiBuffer midi;
             midi.addEvent(juce::MidiMessage::controllerEvent(1, kTempoController, 64), 0);
             juce::AudioBuffer<float> out(2, kBlock);
             p.processBlock(out, midi);
         }},
    };
    for (const auto& source : sources)
    {
        source.set();
        const float bpm = p.manualBPM.load();
        ASSERT_NE(bpm, std::round(bpm)) << source.what << " tempos have a fraction";
        // The knob still shows the tempo before: the set brings it in line.
        window->applySetPayload(window->buildSetSnapshot());
        window->timerCallback();
        EXPECT_EQ(p.manualBPM.load(), bpm) << source.what;
        EXPECT_FLOAT_EQ(p.userBpmDelta.load(), bpm - kStyleBpm) << source.what;
        EXPECT_DOUBLE_EQ(window->tempoKnob.value, std::round(bpm)) << source.what << " shows whole BPM";

        Corvi::test::dragVertically(window->tempoKnob, 30, 20, 20);
        EXPECT_EQ(p.manualBPM.load(), bpm) << source.what << ": a press without a move";
    }
    EXPECT_FLOAT_EQ(p.manualBPM.load(), 30.0f + 270.0f * 64.0f / 127.0f) << "the learned tempo, 166.06";
    Corvi::test::dragVertically(window->tempoKnob, 30, 20, 17);
    EXPECT_FLOAT_EQ(p.manualBPM.load(), 167.0f) << "one step up from the 166 shown";
    EXPECT_FLOAT_EQ(p.userBpmDelta.load(), 167.0f - kStyleBpm);
}
