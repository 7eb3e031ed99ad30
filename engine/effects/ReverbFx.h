#pragma once

#include "engine/effects/DelayLine.h"

#include <array>

namespace Corvi
{

// Twenty taps per side of early reflections, low-passed and high-passed as one tap sum.
class EarlyReflectionsFx
{
public:
    static constexpr int kTaps = 20;

    // Rack prepare: sizes the lines for the rate, builds the tap tables and clears.
    void prepare(double rate);
    // Audio thread: one sample in, one sample out; silence until prepared.
    void tick(float inLeft, float inRight, float& outLeft, float& outRight);

    // Audio thread, once per block while the stage is heard: clears it first when it was marked,
    // then sets the size (0..1) and the tone of the tap sum from the reverb's damping.
    void beginBlock(float erSize, float damp);
    // Marks the stage to start from silence when it is next used.
    void markForClear() { needsClear = true; }
    // Zeroes the lines and states and marks the stage (part of the reverb's reset).
    void reset();

private:
    void clearState();

    DelayLine lineLeft, lineRight;
    double sampleRate = 44100.0;
    std::array<float, kTaps> gainsLeft{}, gainsRight{};
    std::array<float, kTaps> delaysLeft{}, delaysRight{};
    float size = -1.0f;
    float targetSize = 1.0f;
    float sizeSmoothing = 0.0f;
    float toneCoef = 0.0f;
    float lowCutCoef = 0.0f;
    float toneLeft = 0.0f, toneRight = 0.0f, lowLeft = 0.0f, lowRight = 0.0f;
    bool needsClear = true;
};

// Stereo reverb of a send rack: click-free pre-delay, input band limit, four-step eight-channel diffuser,
// eight-line modulated feedback delay network with per-line damping, and optional early reflections.
class ReverbFx
{
public:
    static constexpr int kLines = 8;
    static constexpr int kDiffuserSteps = 4;

    // Rack prepare: sizes every line for the rate, builds the fixed tables, then resets.
    void prepare(double rate, bool withEarlyReflections);
    // Rack prepare or reset: silences every line and state.
    void reset();
    // Audio thread: 0 standard pre-delay (25..200 ms), 1 extended (0..200 ms); applied by the next process.
    void setRequestedMode(int requested) { requestedMode = requested; }

    // Audio thread: in place on both channels; settings normalised 0..1 (dry 0..2, negative tail follows size,
    // negative hpNorm gives a 150 Hz low cut).
    void process(float* left, float* right, int numSamples, float size, float damp, float wet, float preDelay,
                 float dry, float tail, float hpNorm, float lpNorm, float erMix, float erSize);

private:
    struct NetworkBlock;
    void handleModeChange();
    void updatePreDelay(float preDelayNorm);
    void processFdn(float* left, float* right, int numSamples, float size, float damp, float wet, float dry, float tail,
                    float hpNorm, float lpNorm, float erMix, float erSize);
    NetworkBlock networkSettings(float size, float damp, float tail, float hpNorm, float lpNorm);
    float readPreDelay(const DelayLine& line, float input) const;
    void diffuse(float (&channels)[kLines]);

    double sampleRate = 44100.0;
    int mode = 0;
    std::array<float, kLines> dampCoefs{};
    int requestedMode = 0;
    bool initialised = false;
    float modeFade = 1.0f;
    int modeFadeDirection = 0;
    float modeFadeStep = 0.0f;
    DelayLine preDelayLeft, preDelayRight;
    float preDelay = 0.0f;
    float previousPreDelay = 0.0f;
    float preDelayFade = 1.0f;
    float preDelayFadeStep = 0.0f;
    std::array<std::array<DelayLine, kLines>, kDiffuserSteps> diffuserLines;
    std::array<std::array<float, kLines>, kDiffuserSteps> diffuserDelays{};
    std::array<std::array<float, kLines>, kDiffuserSteps> diffuserSigns{};
    std::array<DelayLine, kLines> fdnLines;
    std::array<float, kLines> targetLengths{};
    std::array<float, kLines> currentLengths{};
    std::array<float, kLines> lineGains{};
    std::array<float, kLines> dampStates{};
    std::array<float, kLines> lowCutStates{};
    EarlyReflectionsFx earlyReflections;
    float inputHighPassState[2]{};
    float inputLowPassState[2]{};
    std::array<float, kLines> lfoPhases{}, lfoRates{};
};

} // namespace Corvi
