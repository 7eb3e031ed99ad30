#pragma once

// A gain that moves to a new value along a straight line of fixed length, so
// that a gain changed between blocks never steps. The length is a number of
// samples, not a share of the block: the sound does not depend on how the
// host cuts its blocks. A target that moves during a ramp starts a new ramp
// from the value reached.
//
// Audio thread, except prepare (host prepare, no block running).

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Corvi
{
class GainRamp
{
public:
    static constexpr double kRampMs = 5.0;

    // The ramp length at this sample rate. Nothing has sounded yet, so the
    // first target is taken at once.
    void prepare(double sampleRate)
    {
        rampSamples = std::max(1, static_cast<int>(sampleRate * kRampMs / 1000.0 + 0.5));
        fresh = true;
    }

    // The gain heads for `gain`; a new value starts a new ramp from the present one.
    void setTarget(float gain)
    {
        if (fresh)
        {
            fresh = false;
            current = target = gain;
            remaining = 0;
            return;
        }
        if (gain == target)
            return;
        target = gain;
        remaining = rampSamples;
        step = (target - current) / static_cast<float>(rampSamples);
    }

    // The gain is constant over the next samples: value() is all there is to apply.
    bool isSteady() const { return remaining == 0; }
    float value() const { return current; }

    // Multiplies n samples of each of `count` channels by the gain, advancing it.
    void apply(float* const* channels, int count, int n)
    {
        int s = 0;
        for (; s < n && remaining > 0; ++s)
        {
            current = --remaining == 0 ? target : current + step;
            for (int c = 0; c < count; ++c)
                channels[c][s] *= current;
        }
        if (s == n)
            return;
        for (int c = 0; c < count; ++c)
            for (int i = s; i < n; ++i)
                channels[c][i] *= current;
    }

    // The same over every channel of `buffer`. A steady gain within
    // unityTolerance of 1 leaves the buffer as it is.
    void apply(juce::AudioBuffer<float>& buffer, int n, float unityTolerance)
    {
        if (isSteady() && std::abs(current - 1.0f) <= unityTolerance)
            return;
        if (isSteady())
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.applyGain(c, 0, n, current);
            return;
        }
        apply(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
    }

    // Advances the gain by n samples that nothing is multiplied with.
    void advance(int n)
    {
        const int moved = std::min(n, remaining);
        remaining -= moved;
        current = remaining == 0 ? target : current + step * static_cast<float>(moved);
    }

private:
    float current = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    int remaining = 0;
    int rampSamples = 1;
    bool fresh = true;
};
} // namespace Corvi
