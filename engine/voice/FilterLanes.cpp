/*
 * Filters several buffers in place with SSE, four lanes to a register, each lane with its own
 * coefficients and two state values. FilterSection::at derives the coefficients from frequency and
 * damping, and withMode adds the mix that selects the response. filterLanes then hands the lanes
 * out in groups; each group loads its state, runs through the block and stores the state again, so
 * the next block carries on where this one stopped.
 */
#include "engine/voice/FilterLanes.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
constexpr int kLanes = 4;
// The tangent in FilterSection::at grows without bound towards half the sample rate, so the
// frequency is capped below it: at 48 kHz, 21600 Hz.
constexpr float kNyquistGuard = 0.45f;
constexpr double kPi = 3.14159265358979323846;

inline __m128 gatherCoefficient(const FilterLane* lanes, float FilterSection::*field)
{
    return _mm_setr_ps(lanes[0].section->*field, lanes[1].section->*field, lanes[2].section->*field,
                       lanes[3].section->*field);
}

// Holds coefficients and state in registers for one block. The coefficients are read once, in the
// constructor, so a change to a section takes effect with the next group built; state changes
// reach the lanes only through store().
struct LaneGroup
{
    __m128 a1, a2, a3, m0, m1, m2, ic1, ic2;

    explicit LaneGroup(const FilterLane* lanes)
    {
        using S = FilterSection;
        a1 = gatherCoefficient(lanes, &S::a1);
        a2 = gatherCoefficient(lanes, &S::a2);
        a3 = gatherCoefficient(lanes, &S::a3);
        m0 = gatherCoefficient(lanes, &S::m0);
        m1 = gatherCoefficient(lanes, &S::m1);
        m2 = gatherCoefficient(lanes, &S::m2);
        ic1 = _mm_setr_ps(lanes[0].state[0], lanes[1].state[0], lanes[2].state[0], lanes[3].state[0]);
        ic2 = _mm_setr_ps(lanes[0].state[1], lanes[1].state[1], lanes[2].state[1], lanes[3].state[1]);
    }

    // t1 is the band-pass and t2 the low-pass output. Both must be computed from the old ic1 and
    // ic2 before these are updated, and the samples must arrive in time order.
    __m128 step(__m128 x)
    {
        const __m128 t3 = _mm_sub_ps(x, ic2);
        const __m128 t1 = _mm_add_ps(_mm_mul_ps(a1, ic1), _mm_mul_ps(a2, t3));
        const __m128 t2 = _mm_add_ps(_mm_add_ps(ic2, _mm_mul_ps(a2, ic1)), _mm_mul_ps(a3, t3));
        ic1 = _mm_sub_ps(_mm_add_ps(t1, t1), ic1);
        ic2 = _mm_sub_ps(_mm_add_ps(t2, t2), ic2);
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, x), _mm_mul_ps(m1, t1)), _mm_mul_ps(m2, t2));
    }

    // One sample of four lanes, for the samples after the last whole group
    // of four.
    void stepColumn(const FilterLane* lanes, int s)
    {
        // _mm_store_ps needs a 16-byte aligned address.
        alignas(16) float y[kLanes];
        _mm_store_ps(y, step(_mm_setr_ps(lanes[0].data[s], lanes[1].data[s], lanes[2].data[s], lanes[3].data[s])));
        for (int l = 0; l < kLanes; ++l)
            lanes[l].data[s] = y[l];
    }

    void store(const FilterLane* lanes) const
    {
        alignas(16) float a[kLanes];
        alignas(16) float b[kLanes];
        _mm_store_ps(a, ic1);
        _mm_store_ps(b, ic2);
        for (int l = 0; l < kLanes; ++l)
        {
            lanes[l].state[0] = a[l];
            lanes[l].state[1] = b[l];
        }
    }
};

// Four samples of four lanes: rows in, filtered rows out.
inline void filterQuad(LaneGroup& g, const FilterLane* lanes, int s)
{
    __m128 r0 = _mm_loadu_ps(lanes[0].data + s);
    __m128 r1 = _mm_loadu_ps(lanes[1].data + s);
    __m128 r2 = _mm_loadu_ps(lanes[2].data + s);
    __m128 r3 = _mm_loadu_ps(lanes[3].data + s);
    // Each register holds four successive samples of one lane, but step() wants one sample of each
    // lane. After the transpose r0 holds sample s of all four; the second transpose restores the
    // rows.
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    r0 = g.step(r0);
    r1 = g.step(r1);
    r2 = g.step(r2);
    r3 = g.step(r3);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(lanes[0].data + s, r0);
    _mm_storeu_ps(lanes[1].data + s, r1);
    _mm_storeu_ps(lanes[2].data + s, r2);
    _mm_storeu_ps(lanes[3].data + s, r3);
}

// Eight lanes as two independent groups, so that one hides the other's
// latency.
void filterEightLanes(const FilterLane* lanes, int length)
{
    LaneGroup first(lanes);
    LaneGroup second(lanes + kLanes);
    // The part that fills whole groups of four samples: a length of 130 gives 128, and the last 2
    // go through stepColumn.
    const int whole = length - length % kLanes;
    int s = 0;
    for (; s < whole; s += kLanes)
    {
        filterQuad(first, lanes, s);
        filterQuad(second, lanes + kLanes, s);
    }
    for (; s < length; ++s)
    {
        first.stepColumn(lanes, s);
        second.stepColumn(lanes + kLanes, s);
    }
    // Without this the next block would start from stale state and the signal would jump at the
    // boundary.
    first.store(lanes);
    second.store(lanes + kLanes);
}

void filterFourLanes(const FilterLane* lanes, int length)
{
    LaneGroup group(lanes);
    const int whole = length - length % kLanes;
    int s = 0;
    for (; s < whole; s += kLanes)
        filterQuad(group, lanes, s);
    for (; s < length; ++s)
        group.stepColumn(lanes, s);
    group.store(lanes);
}
} // namespace

// Fills in a1 to a3 only; the response is chosen by withMode.
FilterSection FilterSection::at(float hz, float damping, double sampleRate)
{
    const double fs = sampleRate;
    const float g = static_cast<float>(std::tan(kPi * std::min<double>(hz, kNyquistGuard * fs) / fs));
    FilterSection s;
    s.a1 = 1.0f / (1.0f + g * (g + damping));
    s.a2 = g * s.a1;
    s.a3 = g * s.a2;
    return s;
}

// Works on a copy, so one result of at() can serve several modes. The damping must be the one
// given to at(), because high-pass and notch subtract the damped band-pass from the input. Numbers
// other than 1 to 3 select the low-pass.
FilterSection FilterSection::withMode(int mode, float damping) const
{
    FilterSection s = *this;
    switch (mode)
    {
    case 1: // high-pass
        s.m0 = 1.0f, s.m1 = -damping, s.m2 = -1.0f;
        break;
    case 2: // band-pass
        s.m0 = 0.0f, s.m1 = 1.0f, s.m2 = 0.0f;
        break;
    case 3: // notch
        s.m0 = 1.0f, s.m1 = -damping, s.m2 = 0.0f;
        break;
    default: // low-pass
        s.m0 = 0.0f, s.m1 = 0.0f, s.m2 = 1.0f;
        break;
    }
    return s;
}

// Expects a multiple of four lanes: 20 lanes run as 8, 8 and 4. The remainder is handled as one
// full group, so four valid lanes must stand there.
void filterLanes(const FilterLane* lanes, int count, int length)
{
    int l = 0;
    for (; l + 2 * kLanes <= count; l += 2 * kLanes)
        filterEightLanes(lanes + l, length);
    if (l < count)
        filterFourLanes(lanes + l, length);
}
} // namespace Corvi
