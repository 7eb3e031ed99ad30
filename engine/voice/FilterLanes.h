#pragma once

// The state-variable filter of the voices: one section as coefficients and an
// output mix, run per sample or on four or eight lanes at once.

#include <emmintrin.h>

namespace Corvi
{
// One trapezoidal state-variable section; the output is m0 x + m1 t1 + m2 t2,
// which covers low-pass, high-pass, band-pass and notch.
struct FilterSection
{
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float m0 = 0.0f, m1 = 0.0f, m2 = 1.0f;

    // Coefficients for a corner of hz (kept below 0.45 of the rate) and a damping.
    static FilterSection at(float hz, float damping, double sampleRate);
    // The output mix of mode 0 low-pass, 1 high-pass, 2 band-pass, 3 notch.
    FilterSection withMode(int mode, float damping) const;

    // One sample through state (ic1, ic2).
    float process(float* state, float x) const
    {
        const float t3 = x - state[1];
        const float t1 = a1 * state[0] + a2 * t3;
        const float t2 = state[1] + a2 * state[0] + a3 * t3;
        state[0] = 2.0f * t1 - state[0];
        state[1] = 2.0f * t2 - state[1];
        return m0 * x + m1 * t1 + m2 * t2;
    }
};

// One filtered signal: its samples (filtered in place), section and state.
struct FilterLane
{
    float* data;
    const FilterSection* section;
    float* state;
};

// Filters `count` lanes (a multiple of four) over exactly `length` samples,
// eight at a time where it can; the states see no sample past `length`.
void filterLanes(const FilterLane* lanes, int count, int length);
} // namespace Corvi
