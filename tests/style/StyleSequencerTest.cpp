/*
 * Drives a StyleSequencer block by block through small styles built in code and checks which
 * section plays, at which sample each note is heard and when the band stops. Most tests go through
 * Band, which turns offsets within a block into samples since its creation. Commands such as
 * start, triggerFill or selectVariation are only queued; the next renderBlock acts on them, at a
 * grid point, a section's end or the start of the band. The timing is chosen so that ticks equal
 * samples, and expected positions can be worked out by hand. Later tests repeat this at a real
 * sample rate, with random commands and with bands placed in mid-song.
 */
#include "style/StyleSequencer.h"

#include "tests/style/StyleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace Corvi
{
namespace
{
using namespace Corvi::test;

// 480 PPQN at 120 BPM and 960 Hz: one tick per sample, a 4/4 bar is 1920 samples.
constexpr int kPpqn = 480;
constexpr int kBar = 1920;
constexpr double kRate = 960.0;
// A bar is 30 blocks and a half-bar grid step 15, so unless a test runs a shorter block, bar lines
// and grid points fall on a block's first sample.
constexpr int kBlock = 64;

struct Heard
{
    long long at;
    int key;
    // Read after the whole block has been rendered. If the section changes within a block, a note
    // from before the change carries the new section.
    int section;
};

// Holds only a pointer to the style through its sequencer, so the StyleData must outlive the Band.
class Band
{
public:
    explicit Band(const StyleData& style)
    {
        seq.prepareToPlay(kRate);
        seq.setStyle(&style);
        out.reserve(512);
        // A block of no samples makes the sequencer take the style, which it does only while
        // rendering, and leaves the sample count at 0.
        block(0);
    }

    // Offsets count from the block's first sample, so samples may advance only after the events
    // and the stop have been read.
    void block(int n = kBlock)
    {
        out.clear();
        seq.renderBlock(n, out);
        for (const auto& e : out)
        {
            // Markers are sorted out first, since they may carry no event to look at.
            if (e.marker)
                markers.push_back(samples + e.sampleOffset);
            else if (e.event->isNoteOn())
                notes.push_back({samples + e.sampleOffset, e.event->data1, seq.getCurrentSection()});
        }
        // The offset can equal n: a stop on the sample right after the block is already reported
        // by that block.
        if (seq.stoppedAt >= 0)
            stopped = samples + seq.stoppedAt;
        samples += n;
    }

    // Runs blocks until `total` samples have passed since the start. A section
    // starts in the block that holds its first sample.
    void runTo(long long total)
    {
        // Whole blocks first, then one shorter block for the rest. From 64, runTo(961) plays 14
        // blocks up to 960 and then a single sample, just enough to hold a section change at 960.
        // A total that has already passed does nothing.
        while (samples + kBlock <= total)
            block();
        if (samples < total)
            block(static_cast<int>(total - samples));
    }

    StyleSequencer seq;
    std::vector<EmittedStyleEvent> out;
    std::vector<Heard> notes;
    std::vector<long long> markers;
    // Samples rendered so far, which is also the position of the next block's first sample.
    long long samples = 0;
    long long stopped = -1; // the sample where the band last stopped
};

// Main A and B of one bar, a one-bar fill and a two-bar fill, a break, intro A of two bars and
// ending A of one bar; each section plays a note at its start whose key names the section.
StyleFixture standardStyle()
{
    StyleFixture f(kPpqn);
    f.section(kMainA, kBar).section(kMainB, kBar).section(kMainC, kBar).section(kMainD, kBar);
    f.section(kFillAA, kBar).section(kFillBB, 2 * kBar).section(kFillCC, kBar).section(kFillDD, kBar);
    f.section(kBreak, kBar).section(kIntroA, 2 * kBar).section(kEndingA, kBar);
    // Fill BB is left out of this list because it is entered at its second bar, so a note at its
    // start would not be heard; it gets its own two notes below.
    for (int s : {kMainA, kMainB, kMainC, kMainD, kFillAA, kFillCC, kFillDD, kBreak, kIntroA, kEndingA})
        f.note(s, 0, 12, 40 + s, 100, 100);
    f.note(kFillBB, 100, 12, 70, 100, 100);  // before the fill's entry point: never heard
    f.note(kFillBB, kBar, 12, 71, 100, 100); // exactly at the entry point
    return f;
}

TEST(StyleSequencer, GridAndFillEntryFollowTheTimeSignature)
{
    struct Grid
    {
        int num, den;
        int q0, q1, q2;
    };
    // Step 1 is one beat of the time signature and step 2 half of it. Step 0 is two beats in 4/4
    // and 6/8 but the whole bar in 3/4: 3 * 1920 = 5760.
    for (const Grid g : {Grid{4, 4, 3840, 1920, 960}, Grid{3, 4, 5760, 1920, 960}, Grid{6, 8, 1920, 960, 480}})
    {
        StyleFixture f(1920, g.num, g.den);
        EXPECT_EQ(StyleSequencer::quantumTicks(f.data(), 0), g.q0) << g.num << "/" << g.den;
        EXPECT_EQ(StyleSequencer::quantumTicks(f.data(), 1), g.q1);
        EXPECT_EQ(StyleSequencer::quantumTicks(f.data(), 2), g.q2);
    }
    // Four beats of a whole note each: 4 * 4 * 1920 ticks.
    StyleFixture oddDen(1920, 4, 1);
    EXPECT_EQ(StyleSequencer::barTicks(oddDen.data()), 1920 * 16) << "a denominator of 1 counts as 1";
    StyleFixture coarse(1, 4, 4);
    EXPECT_EQ(StyleSequencer::quantumTicks(coarse.data(), 1), 1) << "a beat below two ticks counts as one";
    EXPECT_EQ(StyleSequencer::quantumTicks(coarse.data(), 0), 2);

    struct Fill
    {
        int length, fillLength, entry;
    };
    // With a bar of 7680 ticks, fillLength 0 plays the last bar: 15360 - 7680 = 7680. A fill no
    // longer than a bar plays from 0. fillLength 1 plays half of that: 15360 - 3840 = 11520, and
    // for the short fill 3000 - 1500 = 1500.
    for (const Fill c :
         {Fill{7680, 0, 0}, Fill{15360, 0, 7680}, Fill{15360, 1, 11520}, Fill{3000, 0, 0}, Fill{3000, 1, 1500}})
    {
        StyleFixture f(1920);
        f.section(kMainA, 7680).section(kFillAA, c.length);
        const StyleData& s = f.finish();
        StyleSequencer seq;
        seq.setStyle(&s);
        std::vector<EmittedStyleEvent> out;
        seq.fillLength = c.fillLength;
        seq.triggerFill();
        // The fill is queued before the start, so the band enters it at once, with no grid point
        // to wait for.
        seq.start();
        seq.renderBlock(1, out);
        EXPECT_EQ(seq.getCurrentSection(), kFillAA);
        // One sample has already been played when the position is read, hence the tolerance of one
        // tick.
        EXPECT_NEAR(seq.positionTicks.load(), c.entry, 1.0) << c.length << " / " << c.fillLength;
    }
}

TEST(StyleSequencer, EndingPlaysThenHalfABarOfSilenceThenStops)
{
    StyleFixture f = standardStyle();
    Band band(f.finish());
    band.seq.triggerEnding(0);
    band.seq.start();
    // The ending takes 1920 samples and its tail 960, so the stop is due at 2880. This leaves off
    // at 2816, one block earlier.
    band.runTo(kBar + kBar / 2 - kBlock);
    EXPECT_TRUE(band.seq.isPlaying());
    ASSERT_EQ(band.notes.size(), 1u);
    EXPECT_EQ(band.notes[0].key, 40 + kEndingA);
    EXPECT_EQ(band.notes[0].at, 0);
    band.block();
    EXPECT_FALSE(band.seq.isPlaying()) << "stops half a bar after the ending's end";
    // One landing for the whole run. A start into an intro, tested further down, leaves this count
    // at 0.
    EXPECT_EQ(band.seq.landingCount.load(), 1);
}

// A restart re-cues the section that plays, the ending's half bar of tail
// included: the ending plays again from its start, then its tail, then the
// band stops. However long the band played before, it never goes on
// playing silence.
TEST(StyleSequencer, ARestartReCuesTheSectionThatPlaysAndInTheTailTheEnding)
{
    StyleFixture f = standardStyle();
    f.section(kEndingB, 2 * kBar).section(kEndingC, kBar / 2);
    f.note(kEndingB, 0, 12, 40 + kEndingB, 100, 100).note(kEndingC, 0, 12, 40 + kEndingC, 100, 100);
    const StyleData& style = f.finish();
    // Indexed by the number of the ending; must match the section lengths of endings A, B and C.
    const int lengths[] = {kBar, 2 * kBar, kBar / 2};

    enum class After
    {
        playsOn,
        stops,
        staysStopped
    };
    struct Case
    {
        const char* what;
        std::function<void(Band&)> lead; // to the sample of the restart
        int key;                         // the note heard on that sample, or -1 for none
        After after;
        long long stopsAfter = 0; // samples from the restart to the stop
        double bpm = 120.0;
    };
    // The band plays `bars` of Main A, then the ending runs until `intoTail`
    // samples of its tail have passed.
    const auto inTail = [&lengths](int ending, int bars, int intoTail)
    {
        return [=, &lengths](Band& band)
        {
            // With no bars of Main A the ending has to be queued before the start. The runTo below
            // then gets a negative total and does nothing, and the second trigger names the same
            // ending again.
            if (bars == 0)
                band.seq.triggerEnding(ending);
            band.seq.start();
            // Stops one block short of the bar line, so that the bar line is the next grid point
            // and the ending starts exactly there: for 20 bars, triggered at 38336 and heard at
            // 38400.
            band.runTo(bars * kBar - kBlock);
            band.seq.triggerEnding(ending);
            const long long tail = bars * kBar + lengths[ending];
            band.runTo(tail + intoTail);
            ASSERT_TRUE(band.seq.isPlaying());
            ASSERT_EQ(band.notes.back().key, 40 + kEndingA + ending);
            ASSERT_EQ(band.notes.back().at, bars * kBar);
        };
    };
    const auto fillLanded = [](Band& band)
    {
        band.seq.start();
        band.block();
        band.seq.triggerFill(); // enters at the grid line, 960, and lands a bar later
        // The fill runs from 960 to 2880, so this ends one block into Main A.
        band.runTo(960 + kBar + kBlock);
        ASSERT_EQ(band.seq.getCurrentSection(), kMainA);
    };
    const auto inFill = [](Band& band)
    {
        band.seq.start();
        band.block();
        band.seq.triggerFill();
        band.runTo(960 + kBar / 2);
        ASSERT_EQ(band.seq.getCurrentSection(), kFillAA);
    };
    const auto afterEnding = [](Band& band)
    {
        band.seq.triggerEnding(0);
        band.seq.start();
        // The stop falls on 2880; one more block shows that the band stays stopped.
        band.runTo(kBar + kBar / 2 + kBlock);
        ASSERT_FALSE(band.seq.isPlaying());
    };
    const long long halfBar = kBar / 2;
    // Lengths hold for 120 BPM, where a tick is a sample. At 60 BPM each tick takes two samples,
    // so the same ending and tail last 5760 instead of 2880. Ending B's restart falls on 5760 +
    // 3840 + 959 = 10559, a sample that is on no block boundary.
    const Case cases[] = {
        {"ending A at the start, where its tail begins", inTail(0, 0, 0), 40 + kEndingA, After::stops, kBar + halfBar},
        {"ending A after 20 bars, in the tail", inTail(0, 20, kBar / 4), 40 + kEndingA, After::stops, kBar + halfBar},
        {"ending B after 3 bars, on the tail's last sample", inTail(1, 3, kBar / 2 - 1), 40 + kEndingB, After::stops,
         2 * kBar + halfBar},
        {"ending C after a bar, in the tail", inTail(2, 1, 100), 40 + kEndingC, After::stops, halfBar + halfBar},
        {"ending A after 20 bars, in the tail at half the tempo", inTail(0, 20, 300), 40 + kEndingA, After::stops,
         2 * (kBar + halfBar), 60.0},
        {"just after a fill landed", fillLanded, 40 + kMainA, After::playsOn},
        {"in a fill", inFill, 40 + kFillAA, After::playsOn},
        {"stopped after an ending", afterEnding, -1, After::staysStopped},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Band band(style);
        c.lead(band);
        // A failed ASSERT inside a lead returns only from that lambda. Without this check the test
        // would go on with a band in the wrong state.
        if (testing::Test::HasFatalFailure())
            return;
        // The next block begins on this sample, so a section that is cued again has to be heard
        // exactly here.
        const long long restart = band.samples;
        const size_t before = band.notes.size();
        // The tempo changes only now; the lead has run at the default, on which its sample
        // positions depend.
        band.seq.blockBpm = c.bpm;
        band.seq.restartRequested = true;
        // Five bars, 9600 samples, outlast the slowest case, which needs 5760 to stop.
        band.runTo(restart + 5 * kBar);
        if (c.key < 0)
            EXPECT_EQ(band.notes.size(), before) << "nothing plays";
        else if (band.notes.size() > before)
        {
            // The first note since the restart; the earlier ones belong to the lead.
            EXPECT_EQ(band.notes[before].key, c.key);
            EXPECT_EQ(band.notes[before].at, restart) << "from the section's start, on the restart's sample";
        }
        else
            ADD_FAILURE() << "nothing played after the restart";
        EXPECT_EQ(band.seq.isPlaying(), c.after == After::playsOn);
        if (c.after == After::stops)
        {
            EXPECT_EQ(band.stopped, restart + c.stopsAfter) << "half a bar after the ending";
            EXPECT_EQ(band.notes.size(), before + 1) << "the ending once more";
        }
        if (c.after == After::staysStopped)
        {
            // The restart that found the band stopped must not get in the way of a later start.
            band.seq.start();
            band.block();
            ASSERT_EQ(band.notes.size(), before + 1) << "a start after it plays from the top";
            EXPECT_EQ(band.notes.back().key, 40 + kMainA);
        }
    }
}

TEST(StyleSequencer, IntroLandsOnItsJumpAndAVariationCutsItOnTheGrid)
{
    StyleFixture f = standardStyle();
    Band band(f.finish());
    band.seq.triggerIntro(0);
    band.seq.start();
    // The intro ends at 3840; one more block holds the first sample of Main A.
    band.runTo(2 * kBar + kBlock);
    EXPECT_EQ(band.seq.getCurrentSection(), kMainA) << "intro A goes to Main A";
    EXPECT_EQ(band.notes.back().key, 40 + kMainA);
    EXPECT_EQ(band.notes.back().at, 2 * kBar);

    Band cut(f.finish());
    cut.seq.triggerIntro(0);
    cut.seq.start();
    cut.runTo(500);
    // Asked for at 500, in the middle of a bar, so the next grid point is 960. The second argument
    // is true here, and still Main B itself follows the intro.
    cut.seq.selectVariation(1, true);
    // The queued section is reported at once, 460 samples before it plays.
    EXPECT_EQ(cut.seq.getQueuedOrCurrentSection(), kMainB);
    cut.runTo(961);
    EXPECT_EQ(cut.seq.getCurrentSection(), kMainB) << "cut at the next grid point, without a fill";
    cut.block();
    EXPECT_EQ(cut.notes.back().key, 40 + kMainB);
    EXPECT_EQ(cut.notes.back().at, 960);
}

TEST(StyleSequencer, CurrentVariationClearsAndAQueuedFillGoesToItsJump)
{
    StyleFixture f = standardStyle();
    Band band(f.finish());
    band.seq.start();
    band.block();
    // Variation 0 is Main A, which is already playing. At the grid point the request is dropped
    // and the section goes on.
    band.seq.selectVariation(0, false);
    band.runTo(961);
    EXPECT_EQ(band.seq.getCurrentSection(), kMainA);
    EXPECT_EQ(band.seq.pendingVariation.load(), -1);

    band.seq.jumps[3] = kMainC; // fill AA's entry
    band.seq.selectVariation(0, false);
    band.seq.triggerFill();
    EXPECT_EQ(band.seq.getQueuedOrCurrentSection(), kMainA) << "the lamps show the pending variation";
    // The fill enters at 1920 and lasts a bar. At 3840 its own jump to Main C decides, not the
    // variation 0 that was queued beside it.
    band.runTo(2 * 960 + 1);
    EXPECT_EQ(band.seq.getCurrentSection(), kFillAA);
    band.runTo(2 * 960 + kBar + 1);
    EXPECT_EQ(band.seq.getCurrentSection(), kMainC);
    EXPECT_EQ(band.seq.getCurrentVariation(), 2);
}

TEST(StyleSequencer, JumpDestinationsUseTheirOwnEntriesAndStayInRange)
{
    StyleFixture f = standardStyle();
    const StyleData& style = f.finish();
    StyleSequencer seq;
    seq.setStyle(&style);
    // Each entry starts out invalid, so a lookup that reads the wrong entry falls back to the
    // current main instead of finding its destination.
    for (int i = 0; i < StyleSequencer::kJumpCount; ++i)
        seq.jumps[i] = 100 + i;
    seq.jumps[5] = kMainD; // fill CC
    seq.jumps[7] = kIntroA;
    // Makes Main B the current main, the fallback expected below.
    seq.variation = 1;
    EXPECT_EQ(seq.jumpDestFor(kFillCC), kMainD);
    EXPECT_EQ(seq.jumpDestFor(kBreak), kIntroA);
    EXPECT_EQ(seq.jumpDestFor(kIntroB), kMainB) << "a destination outside 0-14 means the current main";
    EXPECT_EQ(seq.jumpDestFor(kEndingA), kMainB);
    // An ending still yields a main as its jump destination; it is afterFor that tells the
    // sequencer to stop.
    EXPECT_EQ(seq.afterFor(kEndingA), StyleSequencer::kStopAfter);

    // A fill whose destination is the break continues through the break's own entry.
    Band band(style);
    // Fill from 960 to 2880, break from 2880 to 4800, then Main D. Each runTo goes one sample past
    // a change, so that the last block holds it.
    band.seq.jumps[3] = kBreak;
    band.seq.jumps[7] = kMainD;
    band.seq.start();
    band.block();
    band.seq.triggerFill();
    band.runTo(961);
    EXPECT_EQ(band.seq.getCurrentSection(), kFillAA);
    band.runTo(960 + kBar + 1);
    EXPECT_EQ(band.seq.getCurrentSection(), kBreak);
    band.runTo(960 + 2 * kBar + 1);
    EXPECT_EQ(band.seq.getCurrentSection(), kMainD);
}

TEST(StyleSequencer, HoldFreezesTheArrangementUntilReleased)
{
    StyleFixture f = standardStyle();
    Band band(f.finish());
    band.seq.selectVariation(1, false);
    band.seq.start();
    band.block();
    band.seq.triggerFill();
    // Main B plays its note at 0, then fill BB enters at 960 at tick 1920, its second bar. Those
    // two notes are the count of 2.
    band.runTo(960 + kBlock);
    ASSERT_EQ(band.seq.getCurrentSection(), kFillBB);
    EXPECT_EQ(band.notes.back().key, 71) << "the note at the entry point plays, the one before it does not";
    EXPECT_EQ(band.notes.size(), 2u);

    band.seq.hold = true;
    band.seq.selectVariation(0, false);
    // The held bar starts again at 2880, 4800 and 6720, adding three notes to the two. The queued
    // variation 0 waits through the grid points in between.
    band.runTo(960 + 3 * kBar + kBlock);
    EXPECT_EQ(band.seq.getCurrentSection(), kFillBB) << "held: the fill repeats its last bar";
    EXPECT_EQ(band.notes.size(), 5u);
    EXPECT_EQ(band.notes.back().at, 960 + 3 * kBar);

    band.seq.restartRequested = true;
    band.block();
    // The restart returns to the fill's entry point at tick 1920, not to tick 0, and one block has
    // been played since.
    EXPECT_NEAR(band.seq.positionTicks.load(), kBar + kBlock, 1.0) << "restart works regardless of HOLD";

    band.seq.hold = false;
    // The restart fell on sample 6784, so the next grid point is 960 later at 7744, and the run
    // ends one sample past it.
    band.runTo(960 + 3 * kBar + kBlock + 960 + 1);
    EXPECT_EQ(band.seq.getCurrentSection(), kMainA) << "the queued variation fires at the next grid point";
}

TEST(StyleSequencer, MissingSectionsFallBackToTheMainOrStop)
{
    StyleFixture f = standardStyle();
    Band band(f.finish());
    band.seq.triggerIntro(2); // no Intro C
    band.seq.start();
    band.block();
    EXPECT_EQ(band.seq.getCurrentSection(), kMainA);
    EXPECT_EQ(band.notes.front().key, 40 + kMainA);

    // Variation 0 is the default and this style has no Main A, so there is nothing left to fall
    // back to.
    StyleFixture onlyB(kPpqn);
    onlyB.section(kMainB, kBar);
    Band stops(onlyB.finish());
    stops.seq.start();
    stops.block();
    EXPECT_FALSE(stops.seq.isPlaying());
}

TEST(StyleSequencer, StopAndStartInOneBlockAndStyleChangeWhilePlaying)
{
    StyleFixture f = standardStyle();
    const StyleData& style = f.finish();
    Band band(style);
    band.seq.start();
    band.block();
    // Both requests reach the same block. The stop is taken there and the start waits for the
    // block after it.
    band.seq.stop();
    band.seq.start();
    band.block();
    EXPECT_FALSE(band.seq.isPlaying());
    band.block();
    EXPECT_TRUE(band.seq.isPlaying());

    // Both are changed so that the checks below can tell a reset from a value that was there
    // before.
    band.seq.jumps[0] = kMainD;
    band.seq.selectVariation(2, false);
    StyleFixture other = standardStyle();
    // The jumps and the pending variation are reset inside this call, while the running band
    // notices the new style only when it renders. The fixture must stay alive, since the sequencer
    // then plays from it.
    band.seq.setStyle(&other.finish());
    EXPECT_EQ(band.seq.jumps[0].load(), kMainA) << "the jump table returns to its defaults";
    EXPECT_EQ(band.seq.pendingVariation.load(), -1);
    EXPECT_TRUE(band.seq.isPlaying()) << "the audio thread takes the new style at its next block";
    band.block();
    EXPECT_FALSE(band.seq.isPlaying());
    EXPECT_EQ(band.seq.playingStyle(), &other.data());
    EXPECT_EQ(band.seq.getCurrentSection(), kMainA);
}
} // namespace
} // namespace Corvi

namespace Corvi
{
namespace
{
using namespace Corvi::test;

TEST(StyleSequencer, AQueuedCommandLandsOnTheSectionEndBetweenGridPoints)
{
    StyleFixture f(kPpqn);
    f.section(kMainA, 2500).section(kMainB, kBar); // grid points at 960 and 1920, the end at 2500
    f.note(kMainB, 0, 12, 41, 100, 10);
    Band band(f.finish());
    band.seq.start();
    // Past the grid point at 1920. The next one would be 2880, but the section ends at 2500, so
    // the change has to come there.
    band.runTo(1984);
    band.seq.selectVariation(1, false);
    band.runTo(2496);
    EXPECT_EQ(band.seq.getCurrentSection(), kMainA);
    // The block from 2496 to 2560 holds the section's end at offset 4.
    band.runTo(2560);
    EXPECT_EQ(band.seq.getCurrentSection(), kMainB);
    ASSERT_EQ(band.notes.size(), 1u);
    // Main A has no notes, so the only one heard marks the first sample of Main B.
    EXPECT_EQ(band.notes[0].at, 2500);
}

// A section that begins on the first sample of a block begins in that block:
// its marker and its counters come together, at offset 0.
TEST(StyleSequencer, ASectionThatStartsWithABlockComesWithItsCounters)
{
    StyleFixture f = standardStyle();
    Band band(f.finish());
    band.seq.triggerIntro(0);
    band.seq.start();
    band.runTo(2 * kBar); // the intro's last sample ends the block
    EXPECT_EQ(band.seq.getCurrentSection(), kIntroA);
    // exchange reads the counter and clears it, so each later check sees only what has happened
    // since. Entering the intro from a start is not counted as a landing.
    EXPECT_EQ(band.seq.landingCount.exchange(0), 0);
    // The marker of the start itself.
    EXPECT_EQ(band.markers.size(), 1u);
    band.block();
    EXPECT_EQ(band.seq.getCurrentSection(), kMainA);
    EXPECT_EQ(band.seq.landingCount.exchange(0), 1);
    EXPECT_EQ(band.seq.mainEntryCount.exchange(0), 1);
    ASSERT_EQ(band.markers.size(), 2u);
    EXPECT_EQ(band.markers.back(), 2 * kBar);

    // Ends on the last sample of Main A's first pass, so the loop is not counted until the next
    // block.
    band.runTo(3 * kBar);
    EXPECT_EQ(band.seq.mainLoopCount.exchange(0), 0);
    band.block();
    EXPECT_EQ(band.seq.mainLoopCount.exchange(0), 1) << "a repeat, too";
    EXPECT_EQ(band.markers.back(), 3 * kBar);
}

// Random commands, block sizes and odd section shapes: the band never leaves the style's sections,
// never lists an event outside its block and never runs away.
TEST(StyleSequencer, SurvivesRandomCommandsOnOddStyles)
{
    // A denominator of 0, together with sections of 0 and 1 ticks, covers the cases where a length
    // or grid step could come out as zero.
    StyleFixture f(kPpqn, 3, 0);
    f.section(kMainA, 700).section(kMainB, 0).section(kFillAA, 5000).section(kIntroA, 1).section(kEndingA, 90);
    for (int s : {kMainA, kFillAA, kIntroA, kEndingA})
        f.note(s, 0, 12, 60, 100, 1);
    const StyleData& style = f.finish();
    Band band(style);
    // The fixed seed gives the same commands on each run, so a failure can be repeated.
    juce::Random random(7);
    for (int i = 0; i < 5000; ++i)
    {
        switch (random.nextInt(12))
        {
        case 0:
            band.seq.start();
            break;
        case 1:
            band.seq.stop();
            break;
        case 2:
            // Runs from -1 to 4, one below and one above the four variations. The intro and ending
            // numbers below reach past their three in the same way.
            band.seq.selectVariation(random.nextInt(6) - 1, random.nextBool());
            break;
        case 3:
            band.seq.triggerIntro(random.nextInt(5) - 1);
            break;
        case 4:
            band.seq.triggerEnding(random.nextInt(5) - 1);
            break;
        case 5:
            band.seq.triggerFill();
            break;
        case 6:
            band.seq.triggerBreak();
            break;
        case 7:
            band.seq.hold = ! band.seq.hold;
            break;
        case 8:
            // Values from -20 to 19 mix valid sections with destinations on both sides of 0-14.
            band.seq.jumps[random.nextInt(8)] = random.nextInt(40) - 20;
            break;
        case 9:
            band.seq.restartRequested = true;
            break;
        case 10:
            band.seq.transitionQuant = random.nextInt(4);
            break;
        default:
            band.seq.fillLength = random.nextInt(2);
            break;
        }
        // From 0 to 299, so blocks of no samples take part too.
        const int n = random.nextInt(300);
        band.out.clear();
        band.seq.renderBlock(n, band.out);
        ASSERT_LE(band.out.size(), 64u * 4);
        for (const auto& e : band.out)
        {
            ASSERT_GE(e.sampleOffset, 0);
            // For a block of no samples offset 0 is still allowed, hence the max.
            ASSERT_LT(e.sampleOffset, std::max(n, 1));
            // An event has to point into the style's own array; an entry without one has nothing
            // to check here.
            if (e.event != nullptr)
            {
                ASSERT_TRUE(e.event >= style.events.data() && e.event < style.events.data() + style.events.size());
            }
        }
        ASSERT_GE(band.seq.getCurrentSection(), 0);
        ASSERT_LE(band.seq.getCurrentSection(), 14);
    }
}

TEST(StyleSequencer, ABarOfNoTicksOverASectionOfManySamplesStillPlays)
{
    // One tick a beat and an eighth-note bar of one beat: a bar of zero ticks,
    // so a block's step runs to the end of a section millions of samples away.
    StyleFixture f(1, 1, 8);
    // A tick lasts 480 samples here, so the section spans 9.6 billion samples, more than a 32-bit
    // int can count.
    f.section(kMainA, 20'000'000).note(kMainA, 0, 12, 60, 100, 1);
    Band band(f.finish());
    band.seq.start();
    band.block();
    band.block();
    ASSERT_FALSE(band.notes.empty());
    EXPECT_EQ(band.notes.front().key, 60);
    EXPECT_TRUE(band.seq.isPlaying());
}
// At a real rate and tempo every style event lands on the sample of its beat,
// and a fill, the change it leads to, an ending and the stop after it fall on
// the same samples whatever the block lengths.
TEST(StyleSequencer, EventsLandOnTheSampleOfTheirBeatAtEveryBlockLength)
{
    constexpr int kRealPpqn = 1920;
    constexpr int kRealBar = 4 * kRealPpqn;
    constexpr double kRealRate = 48000.0;
    StyleFixture f(kRealPpqn);
    f.section(kMainA, kRealBar).section(kMainB, kRealBar).section(kFillAA, kRealBar).section(kEndingA, kRealBar);
    // The note after the fourth beat comes 77 ticks late, which is 962.5 samples at 120 BPM, so
    // the run also covers an event that falls between two samples.
    for (int s : {kMainA, kMainB, kFillAA, kEndingA})
        for (int beat = 0; beat < 4; ++beat)
            f.note(s, beat * kRealPpqn + (beat == 3 ? 77 : 0), 12, 40 + s + beat, 100, 100);
    const StyleData& style = f.finish();

    struct Played
    {
        std::vector<long long> notes;
        long long stoppedAt = -1;
    };
    // Plays the script in blocks whose lengths nextBlock chooses and returns the sample of each
    // note and of the stop. It gives up at beat 30 if the band does not stop.
    const auto play = [&style](double bpm, const std::function<int(int)>& nextBlock)
    {
        StyleSequencer seq;
        seq.prepareToPlay(kRealRate);
        seq.blockBpm = bpm;
        seq.setStyle(&style);
        std::vector<EmittedStyleEvent> out;
        out.reserve(64);
        Played played;
        long long done = 0;
        const double samplesPerBeat = kRealRate * 60.0 / bpm;
        const auto commandAt = [samplesPerBeat](double beat) { return static_cast<long long>(beat * samplesPerBeat); };
        for (int block = 0; played.stoppedAt < 0 && done < commandAt(30.0); ++block)
        {
            const int n = nextBlock(block);
            if (block == 0)
                seq.start();
            // True for exactly one block, the one that holds beat 5.5. The command is given at
            // that block's start, up to 4095 samples early, which is less than the half beat that
            // separates it from a whole beat. So each block length queues it between the same two
            // beats.
            if (done <= commandAt(5.5) && commandAt(5.5) < done + n)
                seq.triggerFill();
            if (done <= commandAt(9.5) && commandAt(9.5) < done + n)
                seq.triggerEnding(0);
            out.clear();
            seq.renderBlock(n, out);
            for (const auto& e : out)
                if (e.event != nullptr && e.event->isNoteOn())
                    played.notes.push_back(done + e.sampleOffset);
            if (seq.stoppedAt >= 0)
                played.stoppedAt = done + seq.stoppedAt;
            done += n;
        }
        return played;
    };
    const auto fixedBlocks = [](int n) { return std::function<int(int)>([n](int) { return n; }); };
    // Cycles through lengths from 1 to 2048 samples, most of them no divisor of a beat.
    const std::function<int(int)> uneven = [](int block)
    {
        static constexpr int kLengths[] = {1, 301, 64, 17, 1023, 5, 480, 2048, 129, 77};
        return kLengths[static_cast<size_t>(block) % std::size(kLengths)];
    };

    const Played reference = play(120.0, fixedBlocks(128));
    ASSERT_GE(reference.notes.size(), 12u) << "main A twice, the fill, main A and the ending";
    constexpr double kLateNote = 77 * 12.5; // 77 ticks after the fourth beat
    // Integer division finds the beat a note belongs to: 72963 / 24000 * 24000 is 72000, which
    // leaves 963 against the expected 962.5. Notes on a beat get no tolerance.
    for (const long long at : reference.notes)
    {
        const long long beat = at / 24000 * 24000;
        EXPECT_TRUE(at == beat || std::abs(static_cast<double>(at - beat) - kLateNote) <= 1.0) << at;
    }
    EXPECT_EQ(reference.stoppedAt % 24000, 0) << "half a bar after the ending, on a beat";
    EXPECT_GT(reference.stoppedAt, reference.notes.back());

    // At 97.3 BPM a beat is about 29599.18 samples, so rounding that differs with the block length
    // would show. Here the runs are compared only with each other, as the 24000-sample beat holds
    // at 120 BPM alone.
    for (const double bpm : {120.0, 97.3})
    {
        const Played at128 = bpm == 120.0 ? reference : play(bpm, fixedBlocks(128));
        for (const auto& [name, blocks] :
             std::vector<std::pair<const char*, std::function<int(int)>>>{{"1", fixedBlocks(1)},
                                                                          {"17", fixedBlocks(17)},
                                                                          {"1000", fixedBlocks(1000)},
                                                                          {"4096", fixedBlocks(4096)},
                                                                          {"uneven", uneven}})
        {
            const Played other = play(bpm, blocks);
            EXPECT_EQ(other.notes, at128.notes) << bpm << " BPM, blocks of " << name;
            EXPECT_EQ(other.stoppedAt, at128.stoppedAt) << bpm << " BPM, blocks of " << name;
        }
    }
}

} // namespace
} // namespace Corvi

namespace Corvi
{
// What is queued before a start decides the section that is entered, and sectionAtStart has to
// name it in advance. standBy is the opposite case: it takes effect without a block and drops
// whatever was queued.
TEST(StyleSequencer, AStartEntersTheSectionItNamedAndStandingByStopsAtOnceWithNothingQueued)
{
    StyleFixture f = standardStyle();
    struct Case
    {
        const char* what;
        std::function<void(StyleSequencer&)> queue;
        int section;
    };
    const Case cases[] = {
        {"the variation", [](StyleSequencer& s) { s.selectVariation(1, false); }, kMainB},
        {"a fill", [](StyleSequencer& s) { s.selectVariation(2, true), s.triggerFill(); }, kFillCC},
        {"the break", [](StyleSequencer& s) { s.triggerBreak(); }, kBreak},
        {"an intro", [](StyleSequencer& s) { s.triggerIntro(0); }, kIntroA},
        {"an ending over an intro", [](StyleSequencer& s) { s.triggerIntro(0), s.triggerEnding(0); }, kEndingA},
    };
    // A new band for each case, so that nothing queued by one reaches the next.
    for (const auto& c : cases)
    {
        Band band(f.finish());
        c.queue(band.seq);
        EXPECT_EQ(band.seq.sectionAtStart(), c.section) << c.what;
        band.seq.start();
        band.block();
        EXPECT_EQ(band.seq.getCurrentSection(), c.section) << c.what;
    }

    Band band(f.finish());
    band.seq.selectVariation(1, false);
    band.seq.start();
    band.runTo(kBar + kBlock);
    band.seq.triggerFill();
    band.seq.stop();
    // Called with a fill and a stop still queued, neither of which a block has taken yet.
    band.seq.standBy(3);
    EXPECT_FALSE(band.seq.isPlaying()) << "at once, before the next block";
    EXPECT_EQ(band.seq.getCurrentVariation(), 3);
    EXPECT_EQ(band.seq.sectionAtStart(), kMainD) << "the fill and the stop are forgotten";
    band.block();
    EXPECT_FALSE(band.seq.isPlaying());
    band.seq.start();
    const auto before = band.notes.size();
    band.block();
    ASSERT_EQ(band.notes.size(), before + 1);
    EXPECT_EQ(band.notes.back().key, 40 + kMainD);
    // The first sample of the block that was just rendered.
    EXPECT_EQ(band.notes.back().at, band.samples - kBlock) << "from the section's start";

    Band fresh(f.finish());
    // The style is set again but not yet taken when standBy names variation 1. Taking it in the
    // block below must not bring the variation back to 0.
    fresh.seq.setStyle(&f.finish());
    fresh.seq.standBy(1);
    fresh.block();
    EXPECT_EQ(fresh.seq.getCurrentVariation(), 1) << "a style handed over before it does not undo it";
}
} // namespace Corvi

namespace Corvi
{
namespace
{
// Where a band stood at a block's end, and the turns of its calls, stamped
// with the samples since its start.
struct Stood
{
    // For a block's end this is the first sample after the block; for a turn it is the sample of
    // the turn itself.
    long long at;
    StyleSequencer::Standing standing;
};
} // namespace

// A band put where another stood, or where it last turned and the beats
// since, plays on as that one did: the same notes on the same samples, the
// same sections, through fills, a change of variation, HOLD and an ending.
TEST(StyleSequencer, ABandPutWhereAnotherStoodPlaysOnAsItDid)
{
    StyleFixture f = standardStyle();
    const StyleData& style = f.finish();
    constexpr double kSamplesPerBeat = kRate * 60.0 / 120.0;
    constexpr long long kEnd = 12 * kBar;
    // Sample positions and commands, in rising order, which run() relies on. The ending asked for
    // at 16060 has time to play and stop before kEnd at 23040.
    const std::vector<std::pair<long long, std::function<void(StyleSequencer&)>>> script{
        {0, [](StyleSequencer& s) { s.start(); }},
        {2 * kBar + 500, [](StyleSequencer& s) { s.selectVariation(1, true); }},
        {5 * kBar + 100, [](StyleSequencer& s) { s.triggerFill(); }},
        {5 * kBar + 900, [](StyleSequencer& s) { s.hold = true; }},
        {8 * kBar + 300, [](StyleSequencer& s) { s.hold = false; }},
        {8 * kBar + 700, [](StyleSequencer& s) { s.triggerEnding(0); }},
    };
    // Runs `band` from the sample `from` of the script to kEnd.
    const auto run = [&](Band& band, long long from, std::vector<Stood>* stood, std::vector<Stood>* turns)
    {
        // Commands from before the starting sample are skipped, because the standing that was
        // placed already contains their effect.
        size_t next = 0;
        while (next < script.size() && script[next].first < from)
            ++next;
        for (long long at = from; at < kEnd; at += kBlock)
        {
            // Each command goes out once, at the start of the block that holds its sample: the one
            // at 4340 comes before the block from 4288 to 4352. All bands use the same block
            // boundaries and so get it at the same moment.
            for (; next < script.size() && script[next].first < at + kBlock; ++next)
                script[next].second(band.seq);
            band.block();
            if (turns != nullptr)
                for (const auto& turn : band.seq.turns())
                    turns->push_back({at + turn.offset, turn.standing});
            if (stood != nullptr)
                stood->push_back({at + kBlock, band.seq.standing()});
        }
    };
    Band first(style);
    // Queued ahead of the script's start, so the run opens with the intro's two bars.
    first.seq.triggerIntro(0);
    std::vector<Stood> stood, turns;
    run(first, 0, &stood, &turns);
    ASSERT_GT(turns.size(), 10u);
    EXPECT_FALSE(first.seq.isPlaying()) << "the ending stopped it";

    // A placed band counts its samples from 0, so shift moves its notes onto the first band's
    // timeline. A note exactly on from is left out for both bands.
    const auto heardAfter = [](const Band& band, long long from, long long shift)
    {
        std::vector<std::pair<long long, int>> heard;
        for (const auto& note : band.notes)
            if (note.at + shift > from)
                heard.emplace_back(note.at + shift, note.key);
        return heard;
    };
    // Every fifth block end is enough to reach the intro, the fills, the held stretch, the tail
    // and the stopped band.
    for (size_t i = 3; i < stood.size(); i += 5)
    {
        SCOPED_TRACE(stood[i].at);
        Band put(style);
        // No beats have passed since this standing, so the band goes on from exactly there.
        put.seq.place(stood[i].standing, 0.0);
        run(put, stood[i].at, nullptr, nullptr);
        EXPECT_EQ(heardAfter(put, stood[i].at, stood[i].at), heardAfter(first, stood[i].at, 0));
        EXPECT_EQ(put.seq.isPlaying(), first.seq.isPlaying());

        // From the last turn at or before it, as a seek finds the band.
        const auto last =
            std::find_if(turns.rbegin(), turns.rend(), [&](const Stood& t) { return t.at <= stood[i].at; });
        // Even the earliest position needs a turn before it, so the start has to be recorded as
        // one.
        ASSERT_NE(last, turns.rend());
        Band later(style);
        // The distance is given in beats: 256 samples after a turn are 256 / 480, about 0.53
        // beats.
        later.seq.place(last->standing, static_cast<double>(stood[i].at - last->at) / kSamplesPerBeat);
        const auto want = stood[i].standing;
        // Read without rendering a block, so place() alone has to work out the section, the
        // position and the tail.
        const auto got = later.seq.standing();
        EXPECT_EQ(got.running, want.running);
        EXPECT_EQ(got.section, want.section);
        EXPECT_NEAR(got.position, want.position, 1.0e-6);
        EXPECT_NEAR(got.tail, want.tail, 1.0e-6);
    }
}
} // namespace Corvi
