#pragma once

// Reading a sample at a fractional position: the frame itself at whole
// positions, linear next to the edges, four-point Catmull-Rom elsewhere, and
// the loop and end rules. The runs of a fixed ratio read four positions at
// a time.

#include "engine/voice/VoiceMath.h"

#include <emmintrin.h>

#include <cstdint>
#include <limits>

namespace Corvi::sampleread
{
constexpr float kExactFraction = 1.0e-6f;
constexpr int kLanes = 4;

// One zone's frames as a voice reads them.
struct Reader
{
    const float* left;
    const float* right;
    int64_t frames;
    bool loop;
    double loopStart;
    double loopEnd;
};

// One sample at the voice's position, with the edge rules; false at the end
// of a sample that does not loop.
template <bool Stereo>
inline bool readOne(const Reader& r, double& pos, double ratio, float& outL, float& outR)
{
    // The end test comes before any cast, so a runaway position cannot
    // overflow the index (and NaN counts as the end).
    if (! (pos < static_cast<double>(r.frames - 1)))
    {
        if (! r.loop)
            return false;
        pos = r.loopStart;
        const auto i = static_cast<int64_t>(pos);
        outL = r.left[i];
        if constexpr (Stereo)
            outR = r.right[i];
    }
    else if (pos < 0.0)
    {
        outL = 0.0f;
        if constexpr (Stereo)
            outR = 0.0f;
    }
    else
    {
        const auto i = static_cast<int64_t>(pos);
        const auto f = static_cast<float>(pos - static_cast<double>(i));
        const auto value = [&](const float* x)
        {
            if (f < kExactFraction)
                return x[i];
            if (i == 0 || i >= r.frames - 2)
                return voicemath::lerp(x[i], x[i + 1], f);
            return voicemath::catmullRom(x[i - 1], x[i], x[i + 1], x[i + 2], f);
        };
        outL = value(r.left);
        if constexpr (Stereo)
            outR = value(r.right);
    }
    pos += ratio;
    if (r.loop && pos >= r.loopEnd)
        pos -= r.loopEnd - r.loopStart;
    return true;
}

inline float cubicAt(const float* x, int64_t i, float f)
{
    const float v = voicemath::catmullRom(x[i - 1], x[i], x[i + 1], x[i + 2], f);
    return f < kExactFraction ? x[i] : v;
}

// Catmull-Rom of four samples at once; taps holds x[i-1..i+2] of each.
inline __m128 cubicQuad(__m128 y0, __m128 y1, __m128 y2, __m128 y3, __m128 f)
{
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 c1 = _mm_mul_ps(_mm_sub_ps(y2, y0), half);
    const __m128 c2 =
        _mm_sub_ps(_mm_add_ps(_mm_sub_ps(y0, _mm_mul_ps(_mm_set1_ps(2.5f), y1)), _mm_mul_ps(_mm_set1_ps(2.0f), y2)),
                   _mm_mul_ps(y3, half));
    const __m128 c3 =
        _mm_add_ps(_mm_mul_ps(_mm_sub_ps(y3, y0), half), _mm_mul_ps(_mm_set1_ps(1.5f), _mm_sub_ps(y1, y2)));
    const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(c3, f), c2), f), c1), f), y1);
    // At a whole frame the frame itself, exactly.
    const __m128 exact = _mm_cmplt_ps(f, _mm_set1_ps(kExactFraction));
    return _mm_or_ps(_mm_and_ps(exact, y1), _mm_andnot_ps(exact, v));
}

inline __m128 cubicAtFour(const float* x, const int32_t* i, __m128 f)
{
    __m128 y0 = _mm_loadu_ps(x + i[0] - 1);
    __m128 y1 = _mm_loadu_ps(x + i[1] - 1);
    __m128 y2 = _mm_loadu_ps(x + i[2] - 1);
    __m128 y3 = _mm_loadu_ps(x + i[3] - 1);
    _MM_TRANSPOSE4_PS(y0, y1, y2, y3);
    return cubicQuad(y0, y1, y2, y3, f);
}

// run samples that all lie inside the cubic's reach. Four at a time, the
// positions step by four ratios from two starting pairs, which only rounds
// differently from stepping one ratio at a time.
template <bool Stereo>
inline void cubicRun(const Reader& r, double& pos, double ratio, float* outL, float* outR, int run)
{
    int j = 0;
    if (r.frames < std::numeric_limits<int32_t>::max() && run >= kLanes)
    {
        __m128d p01 = _mm_set_pd(pos + ratio, pos);
        __m128d p23 = _mm_set_pd(pos + 3.0 * ratio, pos + 2.0 * ratio);
        const __m128d step = _mm_set1_pd(4.0 * ratio);
        alignas(16) int32_t index[kLanes];
        for (; j + kLanes <= run; j += kLanes)
        {
            const __m128i i01 = _mm_cvttpd_epi32(p01);
            const __m128i i23 = _mm_cvttpd_epi32(p23);
            const __m128 f = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(p01, _mm_cvtepi32_pd(i01))),
                                           _mm_cvtpd_ps(_mm_sub_pd(p23, _mm_cvtepi32_pd(i23))));
            _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_unpacklo_epi64(i01, i23));
            _mm_storeu_ps(outL + j, cubicAtFour(r.left, index, f));
            if constexpr (Stereo)
                _mm_storeu_ps(outR + j, cubicAtFour(r.right, index, f));
            p01 = _mm_add_pd(p01, step);
            p23 = _mm_add_pd(p23, step);
        }
        pos = _mm_cvtsd_f64(p01);
    }
    for (; j < run; ++j)
    {
        const auto i = static_cast<int64_t>(pos);
        const auto f = static_cast<float>(pos - static_cast<double>(i));
        outL[j] = cubicAt(r.left, i, f);
        if constexpr (Stereo)
            outR[j] = cubicAt(r.right, i, f);
        pos += ratio;
    }
}

// count samples at a fixed ratio; returns how many were read before the
// sample ended (count when it did not).
template <bool Stereo>
inline int readConstant(const Reader& r, double& pos, double ratio, float* outL, float* outR, int count)
{
    const double cubicLimit =
        std::min(static_cast<double>(r.frames - 2), r.loop ? r.loopEnd : std::numeric_limits<double>::infinity());
    int s = 0;
    while (s < count)
    {
        if (pos >= 1.0 && pos < cubicLimit)
        {
            // A run whose every position lies inside the cubic's reach and
            // before the loop end; the wrap is checked once after it.
            const double room = (cubicLimit - pos) / ratio;
            const int run = room >= count - s ? count - s : static_cast<int>(room);
            if (run >= 1)
            {
                cubicRun<Stereo>(r, pos, ratio, outL + s, outR + s, run);
                if (r.loop && pos >= r.loopEnd)
                    pos -= r.loopEnd - r.loopStart;
                s += run;
                continue;
            }
        }
        float dummy = 0.0f;
        if (! readOne<Stereo>(r, pos, ratio, outL[s], Stereo ? outR[s] : dummy))
            return s;
        ++s;
    }
    return count;
}
} // namespace Corvi::sampleread
