#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace Corvi
{

// Master stage: push gain, optional 2:1 glue, a limiter under the ceiling followed by a soft tanh knee,
// then the output gain. Settings are atomics written on the message thread.
class Finisher
{
public:
    static constexpr int kStages = 12;
    static constexpr int kSwitches = 7;
    static constexpr int kCeilingStage = 9;
    static constexpr int kOutputStage = 10;
    static constexpr int kPushStage = 11;
    static constexpr int kGlueSwitch = 4;
    static constexpr std::array<float, kStages> kStageDefaults{25.0f, 0.5f,  1.5f, 120.0f, 10.0f, 112.0f,
                                                               40.0f, 60.0f, 1.5f, -0.3f,  0.0f,  0.0f};
    // The lowest and highest value each stage takes.
    struct StageRange
    {
        float low, high;
    };
    static constexpr std::array<StageRange, kStages> kStageRanges{{{20.0f, 80.0f},
                                                                   {-6.0f, 6.0f},
                                                                   {-6.0f, 6.0f},
                                                                   {60.0f, 250.0f},
                                                                   {0.0f, 100.0f},
                                                                   {0.0f, 200.0f},
                                                                   {0.0f, 100.0f},
                                                                   {0.0f, 100.0f},
                                                                   {1.0f, 3.0f},
                                                                   {-3.0f, -0.1f},
                                                                   {-12.0f, 12.0f},
                                                                   {0.0f, 12.0f}}};
    static constexpr float kDefaultAmount = 50.0f;
    static constexpr float kMaxAmount = 100.0f;

    Finisher();

    // Processor prepare, while no block runs: rate, time constants, followers, gains at their targets.
    void prepare(double rate, int maxBlockSize);

    // Audio thread, once per block: in place on channel 0 and, when present, channel 1.
    void process(juce::AudioBuffer<float>& buffer);

    std::atomic<bool> enabled{true};
    std::atomic<float> amount{kDefaultAmount}; // shown and stored; does not shape the sound
    std::array<std::atomic<float>, kStages> stageValues;
    std::array<std::atomic<bool>, kSwitches> stageOn;
    // Raised by every write of a stage value or switch from the finisher window.
    std::atomic<bool> settingsChanged{false};
    std::atomic<float> reductionDb{0.0f}; // meter: largest gain reduction of the last block

private:
    struct Targets
    {
        float push, ceiling, output;
    };
    Targets targets() const;

    double sampleRate = 44100.0;
    float glueAttack = 0.0f, glueRelease = 0.0f, limiterRelease = 0.0f, gainSmoothing = 0.0f;
    float glueEnvelope = 0.0f, limiterEnvelope = 0.0f;
    float outputGain = 1.0f, pushGain = 1.0f;
};

} // namespace Corvi
