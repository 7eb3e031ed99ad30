#pragma once

// Measurements of rendered audio for tests: pitch, level and the dB of levels.

#include <cstddef>

namespace Corvi::test
{
// The fundamental frequency of a periodic signal, found with a normalised
// difference function and refined between lags. 0 when none lies within
// [minHz, maxHz].
double measurePitchHz(const float* samples, int count, double sampleRate, double minHz = 20.0, double maxHz = 5000.0);

double rmsLevel(const float* samples, int count);
double peakLevel(const float* samples, int count);

// 20 log10 of a linear level; -240 for silence.
double toDb(double linear);

// The index of the first sample whose magnitude reaches threshold, or -1.
int firstIndexAbove(const float* samples, int count, float threshold);
} // namespace Corvi::test
