/*
 * Converts between slider positions and record values, with read and load as inverse curves for
 * each taper shape. read limits the position first, through unitOf, while load limits its result
 * in every shape but linear.
 */
#include "ui/widgets/SliderSpec.h"

#include <algorithm>

namespace Corvi
{
namespace
{
constexpr float kFullScale = 100.0f;
constexpr float kRatioSpan = 0.95f;
constexpr float kRatioFloor = 0.0001f;
constexpr float kSendBase = 81.0f;
constexpr float kSendScale = 80.0f;
constexpr float kHalfScale = 50.0f;
} // namespace

float unitOf(float position)
{
    return std::clamp(position, 0.0f, kFullScale) / kFullScale;
}

float Taper::read(float position) const
{
    const float u = unitOf(position);
    switch (shape)
    {
    case Shape::linear:
        return lo + u * (hi - lo);
    case Shape::squared:
        return lo + u * u * (hi - lo);
    case Shape::peakRatio:
        // Position 50 gives 1 / 0.525, about 1.9, and position 100 gives 1 / 0.05 = 20.
        return std::clamp(1.0f / std::max(1.0f - kRatioSpan * u, kRatioFloor), lo, hi);
    case Shape::sendCurve:
        return (std::pow(kSendBase, u) - 1.0f) / kSendScale;
    case Shape::kitEqGain:
    {
        const float p = u * kFullScale;
        // With lo -60 and hi 20, position 25 gives -30 dB and 75 gives 10 dB; the halves meet at 0
        // dB.
        return p <= kHalfScale ? p / kHalfScale * -lo + lo : (p - kHalfScale) / kHalfScale * hi;
    }
    }
    return lo;
}

float Taper::load(float value) const
{
    switch (shape)
    {
    case Shape::linear:
        // hi must differ from lo. A value outside lo..hi gives a position outside 0..100.
        return (value - lo) / (hi - lo) * kFullScale;
    case Shape::squared:
    {
        if (value < lo)
            return 0.0f;
        const float t = std::clamp((std::min(value, hi) - lo) / (hi - lo), 0.0f, 1.0f);
        return kFullScale * std::sqrt(t);
    }
    case Shape::peakRatio:
        if (value < lo)
            return 0.0f;
        return kFullScale * std::clamp((1.0f - 1.0f / std::min(value, hi)) / kRatioSpan, 0.0f, 1.0f);
    case Shape::sendCurve:
        // Undoes 81^u: value 0.1 gives log 9 / log 81 = 0.5, so position 50.
        return kFullScale * std::log(1.0f + kSendScale * std::clamp(value, 0.0f, 1.0f)) / std::log(kSendBase);
    case Shape::kitEqGain:
        if (value <= 0.0f)
            return std::clamp(kHalfScale + value * kHalfScale / -lo, 0.0f, kHalfScale);
        return std::clamp(kHalfScale + value * kHalfScale / hi, kHalfScale, kFullScale);
    }
    return 0.0f;
}
} // namespace Corvi
