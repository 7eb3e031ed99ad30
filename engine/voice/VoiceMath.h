#pragma once

// Small numeric building blocks shared by the note logic and the voice render.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Corvi
{
// xorshift32: cheap, deterministic and good enough for musical variation.
struct Xorshift32
{
    uint32_t state;

    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // -1..1
    float bipolar() { return static_cast<float>(static_cast<int32_t>(next()) * (1.0 / 2147483648.0)); }
    // 0..1
    float unit() { return static_cast<float>((next() >> 8) * (1.0 / 16777216.0)); }
};

namespace voicemath
{
constexpr int kMaxVelocity = 127;
constexpr float kCurveFlat = 0.001f;
constexpr double kPi = 3.14159265358979323846;

// Positive curves raise soft velocities, negative ones lower them.
inline int velocityCurve(int velocity, float curve)
{
    if (velocity < 1 || std::abs(curve) < kCurveFlat)
        return velocity;
    const double x = std::min(1.0, velocity / static_cast<double>(kMaxVelocity));
    const double exponent = std::pow(2.5, -std::clamp(static_cast<double>(curve), -1.0, 1.0));
    const int shaped = std::min(kMaxVelocity, static_cast<int>(std::lround(kMaxVelocity * std::pow(x, exponent))));
    return shaped == 0 ? 1 : shaped;
}

// The exponential segment shape of envelopes and scoops: 0..1 over t = 0..1,
// falling fast first for positive k, linear for k near 0.
inline double curveShape(double t, double k)
{
    t = std::clamp(t, 0.0, 1.0);
    if (std::abs(k) < kCurveFlat)
        return t;
    return (1.0 - std::exp(-k * t)) / (1.0 - std::exp(-k));
}

// Normalised 0..1 to 20 Hz .. 20 kHz on an exponential scale.
inline float normToHz(float norm)
{
    return 20.0f * std::pow(1000.0f, norm);
}

// One pole factor for a segment of ms milliseconds; 1 when too short to matter.
inline float onePoleFactor(float ms, double sampleRate)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (sampleRate * ms / 1000.0)));
}

// Four-point Catmull-Rom between y1 and y2 at fraction f.
inline float catmullRom(float y0, float y1, float y2, float y3, float f)
{
    const float c1 = (y2 - y0) * 0.5f;
    const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - y3 * 0.5f;
    const float c3 = (y3 - y0) * 0.5f + 1.5f * (y1 - y2);
    return ((c3 * f + c2) * f + c1) * f + y1;
}

inline float lerp(float y1, float y2, float f)
{
    return y1 + (y2 - y1) * f;
}

// Playback rate for a pitch in semitones from the zone's root.
inline double pitchRatio(double semitones, double zoneRate, double channelRate)
{
    double ratio = std::exp2(semitones / 12.0);
    if (zoneRate > 0.0 && channelRate > 0.0)
        ratio *= zoneRate / channelRate;
    return ratio;
}
} // namespace voicemath
} // namespace Corvi
