#pragma once

// Measurements of rendered audio for tests: pitch, level, clicks and the dB of levels.

#include <cstddef>
#include <vector>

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

// The largest difference between neighbouring samples: how hard the signal
// steps at its sharpest.
double largestStep(const float* samples, int count);

// What lies above 8 kHz (a fourth-order Butterworth high-pass), the top
// octaves in which a click is heard.
std::vector<float> aboveEightKilohertz(const float* samples, int count, double sampleRate);

// The loudest RMS of `window` consecutive samples, windows a quarter apart.
double loudestWindow(const float* samples, int count, int window);

// The energy of `played` minus `reference` against that of `reference`, in dB.
double differenceDb(const float* played, const float* reference, size_t count);
// The index of the first sample whose magnitude reaches threshold, or -1.
int firstIndexAbove(const float* samples, int count, float threshold);
} // namespace Corvi::test
