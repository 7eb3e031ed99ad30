#pragma once

#include <cmath>
#include <cstdint>

namespace Corvi
{

// Small numeric helpers shared by the effects and the sample playback.

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kPi = 3.1415926535897932384626433832795;

// Four-point Catmull-Rom cubic between y1 (t = 0) and y2 (t = 1); y0 and y3 are the outer neighbours.
inline float catmullRom(float y0, float y1, float y2, float y3, float t)
{
    const float c1 = (y2 - y0) * 0.5f;
    const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const float c3 = (y3 - y0) * 0.5f + 1.5f * (y1 - y2);
    return ((c3 * t + c2) * t + c1) * t + y1;
}

// Coefficient of a follower with time constant `seconds`: y <- y + (1 - c) * (x - y).
inline float followerCoefficient(float seconds, float sampleRate)
{
    return std::exp(-1.0f / std::fmax(seconds * sampleRate, 1.0f));
}

// One-pole smoothing factor 1 - exp(-1 / (T * fs)), applied as y <- y + factor * (x - y).
inline float onePoleFactor(double seconds, double sampleRate)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / std::fmax(seconds * sampleRate, 1.0)));
}

// One-pole low-pass pole for a corner frequency: exp(-2 pi f / fs).
inline float onePolePole(double hz, double sampleRate)
{
    return static_cast<float>(std::exp(-kTwoPi * hz / sampleRate));
}

inline float dbToGain(float db)
{
    return std::pow(10.0f, db * 0.05f);
}

// Fixed pseudo-random value in [0, 1) of a 32-bit seed (an integer hash, so every run sees the same value).
inline float hashRandom(uint32_t seed)
{
    uint32_t x = seed;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFFu) / 16777216.0f;
}

inline int nextPowerOfTwo(int minimum)
{
    int n = 1;
    while (n < minimum)
        n <<= 1;
    return n;
}

} // namespace Corvi
