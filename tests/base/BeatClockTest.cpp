/*
 * Checks that BeatClock turns beats into samples and back across changes of tempo, with expected
 * values worked out in long double.
 */
#include "base/BeatClock.h"

#include <gtest/gtest.h>

#include <cmath>

using Corvi::BeatClock;

TEST(BeatClock, ABeatFallsOnTheFirstSampleAtOrAfterItAcrossTempoChanges)
{
    BeatClock clock;
    clock.setPosition(1000, 0.0);
    clock.setRate(1000, BeatClock::samplesPerUnit(48000.0, 120.0));
    EXPECT_EQ(clock.sampleAt(1.0), 1000 + 24000) << "a whole sample is not put one late";
    // A tenth of a sample past 24000 rounds up to the next whole sample.
    EXPECT_EQ(clock.sampleAt(1.0 + 0.1 / 24000.0), 1000 + 24001);
    EXPECT_DOUBLE_EQ(clock.positionAt(1000 + 36000), 1.5);

    // At 97.3 BPM from sample 37000 on: the beat there is kept unrounded.
    clock.setRate(37000, BeatClock::samplesPerUnit(48000.0, 97.3));
    const long double spb = 48000.0L * 60.0L / 97.3L;
    for (const double beat : {1.5, 2.0, 1000.25, 7000.0})
    {
        // Sample 37000 is 36000 samples after the start, at 24000 a beat, so it is beat 1.5 and
        // the new tempo counts from there.
        const long double exact = 37000.0L + (beat - 1.5L) * spb;
        const long double off = clock.sampleAt(beat) - exact;
        EXPECT_TRUE(off > -1.0e-6L && off < 1.0L) << beat << ": " << static_cast<double>(off);
        EXPECT_NEAR(clock.positionAt(clock.sampleAt(beat)), beat, 1.0 / static_cast<double>(spb)) << beat;
    }

    // A tempo of 0 stands the clock still; the next one runs on from there.
    const double before = clock.positionAt(50000);
    clock.setRate(50000, BeatClock::samplesPerUnit(48000.0, 0.0));
    EXPECT_FALSE(clock.isRunning());
    EXPECT_DOUBLE_EQ(clock.positionAt(90000), before);
    clock.setRate(90000, BeatClock::samplesPerUnit(48000.0, 120.0));
    // At 120 BPM 12000 samples are half a beat; the 40000 samples at tempo 0 add nothing.
    EXPECT_DOUBLE_EQ(clock.positionAt(90000 + 12000), before + 0.5);
    EXPECT_EQ(BeatClock::samplesPerUnit(48000.0, std::nan(""), 1920.0), 0.0);
}
