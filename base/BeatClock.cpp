/*
 * Converts between sample counts and musical positions along a straight line through one anchor.
 * setRate moves that anchor to the sample of the change, and positionAt and sampleAt work from it
 * without altering state.
 */
#include "base/BeatClock.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
constexpr double kSecondsPerMinute = 60.0;
// Samples beyond this are out of any reach and kept from overflowing.
constexpr double kFarthestSamples = 4.0e18;

bool isPositive(double x)
{
    return std::isfinite(x) && x > 0.0;
}
} // namespace

double BeatClock::samplesPerUnit(double sampleRate, double bpm, double unitsPerBeat)
{
    if (! isPositive(sampleRate) || ! isPositive(bpm) || ! isPositive(unitsPerBeat))
        return 0.0;
    const double samples = sampleRate * kSecondsPerMinute / (bpm * unitsPerBeat);
    // Finite inputs can still overflow or vanish in the arithmetic, so the result is tested too.
    return isPositive(samples) ? samples : 0.0;
}

void BeatClock::setPosition(int64_t sample, double position)
{
    anchorSample = sample;
    anchorPosition = position;
}

void BeatClock::setRate(int64_t sample, double samplesPerUnit)
{
    const double rate = isPositive(samplesPerUnit) ? samplesPerUnit : 0.0;
    if (rate == unitSamples)
        return;
    // Must come before the new rate is stored, since positionAt still needs the old one.
    setPosition(sample, positionAt(sample));
    unitSamples = rate;
}

double BeatClock::positionAt(int64_t sample) const
{
    if (! isRunning())
        return anchorPosition;
    return anchorPosition + static_cast<double>(sample - anchorSample) / unitSamples;
}

int64_t BeatClock::sampleAt(double position) const
{
    if (! isRunning())
        return anchorSample;
    // Rounds up after taking off the slack: 24000.0000001 gives 24000, not 24001.
    const double samples = std::ceil((position - anchorPosition) * unitSamples - kSampleSlack);
    return anchorSample + static_cast<int64_t>(std::clamp(samples, -kFarthestSamples, kFarthestSamples));
}
} // namespace Corvi
