// A whole band: the chord zone, the sequencer and the player together, the way
// the block callback drives them, on a style of eight parts built here.

#include "style/ChordZoneTracker.h"
#include "style/NoteTransposer.h"
#include "style/StylePlayer.h"
#include "style/StyleSequencer.h"

#include "tests/style/RecordingEngine.h"
#include "tests/style/StyleFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace Corvi
{
namespace
{
using namespace Corvi::test;

// One tick per sample: 480 PPQN at 120 BPM and 960 Hz, so a 4/4 bar is 1920 samples.
constexpr int kBar = 1920;
constexpr int kBlock = 64;
constexpr int kNoteLength = kBar - 100;

struct Part
{
    int sourceChannel;
    std::vector<int> keys;
    bool drum;
};

// Drums, percussion, bass, chord 1, chord 2, pad, lead 1, lead 2 on channels 9, 8, 10-15.
const Part kParts[] = {
    {9, {36, 42}, true},   {8, {56}, true},           {10, {36}, false}, {11, {60, 64, 67}, false},
    {12, {67, 72}, false}, {13, {60, 64, 67}, false}, {14, {76}, false}, {15, {72}, false},
};

// What each element sounds under C, Am, F and G7 (source chord C Maj7, melody table).
const std::map<int, std::vector<std::multiset<int>>> kExpected = {
    {0, {{36, 42}, {36, 42}, {36, 42}, {36, 42}}},
    {1, {{56}, {56}, {56}, {56}}},
    {2, {{36}, {33}, {41}, {31}}},
    {3, {{60, 64, 67}, {57, 60, 64}, {65, 69, 72}, {55, 59, 62}}},
    {4, {{67, 72}, {64, 69}, {72, 77}, {62, 67}}},
    {5, {{60, 64, 67}, {57, 60, 64}, {65, 69, 72}, {55, 59, 62}}},
    {6, {{76}, {72}, {81}, {71}}},
    {7, {{72}, {69}, {77}, {67}}},
};

// Chord-zone keys for C, Am, F, G7.
const std::vector<int> kChordKeys[] = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50, 53}};

StyleFixture eightPartStyle()
{
    StyleFixture f(480);
    const std::pair<int, int> sections[] = {{kIntroA, 1}, {kMainA, 2}, {kMainB, 2},
                                            {kFillBB, 1}, {kBreak, 1}, {kEndingA, 1}};
    for (auto [id, bars] : sections)
    {
        f.section(id, bars * kBar);
        for (const Part& p : kParts)
        {
            const bool pad = p.sourceChannel == 13;
            for (int bar = 0; bar < (pad ? 1 : bars); ++bar)
                for (int key : p.keys)
                    f.note(id, bar * kBar, p.sourceChannel, key, 100, pad ? bars * kBar - 100 : kNoteLength);
            const uint8_t bassTable = static_cast<uint8_t>(1 | NoteTransposer::kBassFlag);
            f.rule(id, p.drum ? StyleFixture::fixed(p.sourceChannel, p.sourceChannel)
                              : StyleFixture::transposing(p.sourceChannel, p.sourceChannel,
                                                          p.sourceChannel == 10 ? bassTable : 1));
        }
    }
    return f;
}

class BandHarness
{
public:
    explicit BandHarness(const StyleData& style)
    {
        sequencer.prepareToPlay(960.0);
        sequencer.setStyle(&style);
        player.applyVoiceSetup(style);
        out.reserve(512);
        block();
    }

    void hold(int chordIndex)
    {
        for (int k : held)
            tracker.noteOff(k);
        held = kChordKeys[chordIndex];
        for (int k : held)
            tracker.noteOn(k);
    }

    void block()
    {
        tracker.beginBlock();
        out.clear();
        sequencer.renderBlock(kBlock, out);
        player.dispatchBlock(out, tracker.currentChord(), static_cast<int>(sequencer.positionTicks.load()), 240, true);
        samples += kBlock;
    }

    ChordZoneTracker tracker;
    StyleSequencer sequencer;
    RecordingEngine engine;
    StylePlayer player{engine};
    std::vector<EmittedStyleEvent> out;
    std::vector<int> held;
    long long samples = 0;
};

TEST(Band, FollowsTheChordsThroughEverySectionAndLeavesNothingSounding)
{
    StyleFixture f = eightPartStyle();
    BandHarness band(f.finish());

    // Bars: intro A, Main A x2, fill BB, Main B x2, break, Main A x2 (the break's jump), ending A.
    const int kSectionOfBar[] = {kIntroA, kMainA, kMainA, kFillBB, kMainB, kMainB, kBreak, kMainA, kMainA, kEndingA};
    band.sequencer.triggerIntro(0);
    band.hold(0);
    band.sequencer.start();
    for (int bar = 0; bar < 10; ++bar)
    {
        const int chord = bar % 4;
        band.hold(chord);
        for (int b = 0; b < kBar / kBlock; ++b)
        {
            band.block();
            if (b == kBar / kBlock / 2)
            {
                EXPECT_EQ(band.sequencer.getCurrentSection(), kSectionOfBar[bar]) << "bar " << bar;
                for (const auto& [element, sets] : kExpected)
                    EXPECT_EQ(band.engine.sounding[static_cast<size_t>(element)], sets[static_cast<size_t>(chord)])
                        << "bar " << bar << " element " << element << " chord " << chord;
            }
            if (bar == 2 && b == 20)
                band.sequencer.selectVariation(1, true);
            if (bar == 5 && b == 20)
                band.sequencer.triggerBreak();
            if (bar == 8 && b == 20)
                band.sequencer.triggerEnding(0);
        }
    }
    EXPECT_TRUE(band.engine.silent()) << "every note ended with its section";

    for (int b = 0; b < kBar / 2 / kBlock - 1; ++b)
        band.block();
    EXPECT_TRUE(band.sequencer.isPlaying());
    band.block();
    EXPECT_FALSE(band.sequencer.isPlaying()) << "the ending stops half a bar after its end";
    EXPECT_EQ(band.samples, 10 * kBar + kBar / 2 + kBlock);
}
} // namespace
} // namespace Corvi
