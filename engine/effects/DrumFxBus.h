#pragma once

#include "engine/effects/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace Corvi
{

// Bus of a drum kit: ten-band graphic equaliser, tanh saturator and compressor, in that order.
// The settings are written (already clamped) by the kit effects application on any thread.
class DrumFxBus
{
public:
    static constexpr int kBands = 10;
    static constexpr std::array<float, kBands> kEqFreqs{31.0f,   62.0f,   125.0f,  250.0f,  500.0f,
                                                        1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f};

    // Channel prepare: rate, cleared states, transparent bands (recomputed by the next process).
    void prepare(double sampleRate, int maxBlockSize);

    // Audio thread: in place on the first numSamples samples of the first one or two channels.
    void process(juce::AudioBuffer<float>& buffer, int numSamples);

    std::atomic<bool> eqEnabled{true}, satEnabled{true}, compEnabled{true};
    std::array<std::atomic<float>, kBands> eq{};
    std::atomic<float> satDrive{0.0f};
    std::atomic<float> satMix{1.0f};
    std::atomic<float> compThreshDb{0.0f};
    std::atomic<float> compRatio{1.0f};
    std::atomic<float> compAttackMs{5.0f};
    std::atomic<float> compReleaseMs{50.0f};
    std::atomic<float> compMakeupDb{0.0f};

private:
    bool updateBands();
    void saturate(float* const* channels, int numChannels, int numSamples) const;
    void compress(float* left, float* right, int numSamples);

    std::array<Biquad, kBands> eqLeft{}, eqRight{};
    std::array<float, kBands> lastGains{};
    float compEnvelope = 0.0f;
    double sampleRate = 44100.0;
};

} // namespace Corvi
