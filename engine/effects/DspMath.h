#pragma once

#include <cmath>
#include <cstdint>

#include "engine/voice/VoiceMath.h"

namespace Corvi
{

// Small numeric helpers of the effects; the interpolation and smoothing factors are the voice math's
// (voicemath::catmullRom, voicemath::onePoleFactor), shared with the sample playback.

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kPi = 3.1415926535897932384626433832795;

// Coefficient of a follower with time constant `seconds`: y <- y + (1 - c) * (x - y).
inline float followerCoefficient(float seconds, float sampleRate)
{
    return std::exp(-1.0f / std::fmax(seconds * sampleRate, 1.0f));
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

// The factor that a bus's base unity in dB puts on the bus, at most 16 (about +24 dB).
constexpr float kMaxBaseUnityFactor = 16.0f;
inline float baseUnityFactor(float db)
{
    return std::fmin(dbToGain(db), kMaxBaseUnityFactor);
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
