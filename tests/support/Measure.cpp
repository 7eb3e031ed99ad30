/*
 * Measures sample buffers: pitch, level, difference from a reference, largest jump and the content
 * above a corner frequency. The functions keep no state between calls and leave their input
 * unchanged. Levels come back linear, for toDb to convert, except from differenceDb, which gives
 * decibels itself.
 */
#include "tests/support/Measure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Corvi::test
{
namespace
{
constexpr double kDipThreshold = 0.1;
constexpr double kSilenceDb = -240.0;
} // namespace

// Compares the signal with itself shifted by each lag and takes the first lag where the two nearly
// agree as the period. At 44100 Hz with limits of 50 and 1000 Hz, the lags run from 44 to 882.
double measurePitchHz(const float* samples, int count, double sampleRate, double minHz, double maxHz)
{
    const int minLag = std::max(2, static_cast<int>(std::floor(sampleRate / maxHz)));
    const int maxLag = static_cast<int>(std::ceil(sampleRate / minHz));
    // The extra 1 leaves room for lag maxLag + 1, which the interpolation may read; the last index
    // touched is count - 1.
    const int window = count - maxLag - 1;
    if (window <= 0 || minLag >= maxLag)
        return 0.0;

    std::vector<double> normalised(static_cast<size_t>(maxLag + 2), 1.0);
    std::vector<double> raw(static_cast<size_t>(maxLag + 2), 0.0);
    double running = 0.0;
    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        double diff = 0.0;
        for (int i = 0; i < window; ++i)
        {
            const double d = samples[i] - samples[i + lag];
            diff += d * d;
        }
        raw[static_cast<size_t>(lag)] = diff;
        running += diff;
        // Dividing by the mean difference so far keeps short lags, where a smooth signal resembles
        // itself, from passing as a period.
        normalised[static_cast<size_t>(lag)] = running > 0.0 ? diff * lag / running : 1.0;
    }

    int best = -1;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        if (normalised[static_cast<size_t>(lag)] < kDipThreshold)
        {
            // Follows the first dip to its bottom; a later one may be deeper but sit at a multiple
            // of the period.
            while (lag + 1 <= maxLag && normalised[static_cast<size_t>(lag + 1)] < normalised[static_cast<size_t>(lag)])
                ++lag;
            best = lag;
            break;
        }
    }
    // Without a clear dip the smallest value wins; on silence all are 1 and minLag is taken.
    if (best < 0)
    {
        const auto first = normalised.begin() + minLag;
        best = static_cast<int>(std::min_element(first, normalised.begin() + maxLag + 1) - normalised.begin());
    }

    const double a = raw[static_cast<size_t>(best - 1)];
    const double b = raw[static_cast<size_t>(best)];
    const double c = raw[static_cast<size_t>(best + 1)];
    const double denominator = a - 2.0 * b + c;
    // A parabola through three points places the minimum between samples: 4, 1 and 2 give 0.25, so
    // lag 100 becomes 100.25.
    const double shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return sampleRate / (best + std::clamp(shift, -0.5, 0.5));
}

double rmsLevel(const float* samples, int count)
{
    if (count <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / count);
}

double peakLevel(const float* samples, int count)
{
    double peak = 0.0;
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, static_cast<double>(std::fabs(samples[i])));
    return peak;
}

double toDb(double linear)
{
    return linear > 0.0 ? 20.0 * std::log10(linear) : kSilenceDb;
}

double differenceDb(const float* played, const float* reference, size_t count)
{
    constexpr double kFloor = 1.0e-30;
    double difference = 0.0;
    double signal = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double d = static_cast<double>(played[i]) - reference[i];
        difference += d * d;
        signal += static_cast<double>(reference[i]) * reference[i];
    }
    // Both sums are energies, hence 10 and not 20. The floor keeps the result finite: equal
    // buffers with a signal sum of 1 give -300 dB, two silent ones 0 dB.
    return 10.0 * std::log10(std::max(difference, kFloor) / std::max(signal, kFloor));
}

double largestStep(const float* samples, int count)
{
    double step = 0.0;
    for (int i = 1; i < count; ++i)
        step = std::max(step, static_cast<double>(std::fabs(samples[i] - samples[i - 1])));
    return step;
}

// Runs two high-pass sections in series over a copy of the samples; b0 also serves as the
// coefficient of x2, since the two are equal in a high-pass.
std::vector<float> aboveEightKilohertz(const float* samples, int count, double sampleRate)
{
    constexpr double kCornerHz = 8000.0;
    // The two sections of a fourth-order Butterworth.
    constexpr double kQualities[] = {0.54119610, 1.30656296};
    std::vector<float> out(samples, samples + std::max(count, 0));
    const double w = 2.0 * 3.14159265358979323846 * kCornerHz / sampleRate;
    for (const double q : kQualities)
    {
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double b0 = (1.0 + std::cos(w)) / 2.0 / a0;
        const double b1 = -(1.0 + std::cos(w)) / a0;
        const double a1 = -2.0 * std::cos(w) / a0;
        const double a2 = (1.0 - alpha) / a0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (auto& v : out)
        {
            const double x = v;
            const double y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            v = static_cast<float>(y);
        }
    }
    return out;
}

// Successive windows overlap by about three quarters; fewer samples than one window give 0.
double loudestWindow(const float* samples, int count, int window)
{
    double loudest = 0.0;
    const int hop = std::max(window / 4, 1);
    for (int start = 0; start + window <= count; start += hop)
        loudest = std::max(loudest, rmsLevel(samples + start, window));
    return loudest;
}

// A sample of either sign that just equals the threshold counts; -1 when none reaches it.
int firstIndexAbove(const float* samples, int count, float threshold)
{
    for (int i = 0; i < count; ++i)
        if (std::fabs(samples[i]) >= threshold)
            return i;
    return -1;
}
} // namespace Corvi::test
