#pragma once

// Test signals and response measurements for the effects.

#include "tests/support/Measure.h"

#include <cmath>
#include <vector>

namespace Corvi::test
{

constexpr double kRate = 48000.0;

inline std::vector<float> sine(double hz, int count, float amplitude = 0.5f, double rate = kRate)
{
    std::vector<float> s(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        s[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * i / rate));
    return s;
}

inline std::vector<float> impulse(int count, float height = 1.0f)
{
    std::vector<float> s(static_cast<size_t>(count), 0.0f);
    s[0] = height;
    return s;
}

// Level in dB of the last half of `out` against the last half of `in`.
inline double gainDb(const std::vector<float>& in, const std::vector<float>& out)
{
    const int half = static_cast<int>(in.size()) / 2;
    return toDb(rmsLevel(out.data() + half, half)) - toDb(rmsLevel(in.data() + half, half));
}

inline int indexOfPeak(const std::vector<float>& s, int from = 0, int to = -1)
{
    const int end = to < 0 ? static_cast<int>(s.size()) : to;
    int best = from;
    for (int i = from; i < end; ++i)
        if (std::abs(s[static_cast<size_t>(i)]) > std::abs(s[static_cast<size_t>(best)]))
            best = i;
    return best;
}

} // namespace Corvi::test
