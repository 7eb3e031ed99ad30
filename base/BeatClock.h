#pragma once

// Musical time on samples: one anchor (a position that falls on a whole
// sample) and the length of one unit of position in samples. The unit is a
// beat or any fixed part of one, such as a style's ticks. Every sample and
// every position is computed from the anchor alone, so no rounding is carried
// from one block to the next and an hour of playing ends on the sample where
// it should. The anchor moves only where the tempo or the rate changes or the
// position is set.
//
//   BeatClock clock;
//   clock.setPosition(0, 0.0);
//   clock.setRate(0, BeatClock::samplesPerUnit(48000.0, 120.0, 1920.0));
//   clock.sampleAt(1920.0); // 24000, the first sample of the second beat
//
// Plain value: it belongs to the thread that keeps it.

#include <cstdint>

namespace Corvi
{
class BeatClock
{
public:
    // A position falls on a sample up to this part of a sample, so that one
    // whose exact sample is whole is not put a sample late by the rounding of
    // the arithmetic (far below a sample after an hour at any rate).
    static constexpr double kSampleSlack = 1.0e-6;

    // The samples one unit lasts at `bpm`, with `unitsPerBeat` units a beat;
    // 0 when any of them is not a positive finite number.
    static double samplesPerUnit(double sampleRate, double bpm, double unitsPerBeat = 1.0);

    // The clock stands at `position` at the start of `sample`.
    void setPosition(int64_t sample, double position);
    // From `sample` on, one unit lasts `samplesPerUnit`; the position at
    // `sample` stays exactly what it was. A rate of 0 or less stands the clock
    // still there.
    void setRate(int64_t sample, double samplesPerUnit);

    // The position at the start of `sample`.
    double positionAt(int64_t sample) const;
    // The first sample that starts at or after `position`; the anchor's
    // sample while the clock stands still.
    int64_t sampleAt(double position) const;

    double rate() const { return unitSamples; }
    bool isRunning() const { return unitSamples > 0.0; }

private:
    int64_t anchorSample = 0;
    double anchorPosition = 0.0;
    double unitSamples = 0.0;
};
} // namespace Corvi
