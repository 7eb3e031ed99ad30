/*
 * Shapes the final mix sample by sample, with two envelope followers controlling the level and a
 * curve rounding off the peaks. Decibel settings are turned into linear targets once per block,
 * and the push and output gains glide towards them. Both channels always receive the same glue and
 * limiter gain. Followers and gliding gains persist between blocks, so prepare must set them and
 * the rate-dependent factors before the first one.
 */
#include "engine/effects/Finisher.h"

#include "engine/effects/DspMath.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{

namespace
{
constexpr double kFallbackRate = 44100.0;
constexpr float kGlueAttackMs = 15.0f, kGlueReleaseMs = 80.0f;
constexpr float kLimiterReleaseMs = 40.0f, kGainGlideMs = 30.0f;
constexpr float kSilentDb = -100.0f;
constexpr float kGlueThreshold = 0.18f;
constexpr float kGlueExponent = -0.5f; // 2:1 above the threshold
constexpr float kKneeStart = 0.8f;
constexpr float kMeterFloor = 0.0001f;

float gainOrSilence(float db)
{
    return db <= kSilentDb ? 0.0f : std::pow(10.0f, db / 20.0f);
}

// Leaves magnitudes up to start alone and bends larger ones towards start + width without
// exceeding it. With start 0.8 and width 0.2, an input of 1.0 becomes about 0.952. The sign is
// preserved.
float knee(float x, float start, float width)
{
    const float magnitude = std::abs(x);
    if (magnitude <= start)
        return x;
    return std::copysign(start + width * std::tanh((magnitude - start) / width), x);
}
} // namespace

Finisher::Finisher()
{
    for (size_t i = 0; i < kStages; ++i)
        stageValues[i].store(kStageDefaults[i]);
    for (auto& on : stageOn)
        on.store(true);
}

Finisher::Targets Finisher::targets() const
{
    return {gainOrSilence(stageValues[kPushStage].load()), gainOrSilence(stageValues[kCeilingStage].load()),
            gainOrSilence(stageValues[kOutputStage].load())};
}

void Finisher::prepare(double rate, int)
{
    sampleRate = rate > 0.0 ? rate : kFallbackRate;
    glueAttack = voicemath::onePoleFactor(kGlueAttackMs, sampleRate);
    glueRelease = voicemath::onePoleFactor(kGlueReleaseMs, sampleRate);
    limiterRelease = voicemath::onePoleFactor(kLimiterReleaseMs, sampleRate);
    gainSmoothing = voicemath::onePoleFactor(kGainGlideMs, sampleRate);
    glueEnvelope = limiterEnvelope = 0.0f;
    const Targets t = targets();
    // Starting at the targets avoids an audible glide from old gains when playback begins.
    outputGain = t.output;
    pushGain = t.push;
    reductionDb.exchange(0.0f);
}

void Finisher::process(juce::AudioBuffer<float>& buffer)
{
    if (! enabled.load())
    {
        // The meter is reset here because a bypassed block would otherwise leave the last
        // reduction showing.
        reductionDb.exchange(0.0f);
        return;
    }
    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() < 1 || numSamples < 1)
        return;

    const Targets t = targets();
    // Start and width add up to the ceiling, so the knee's output cannot pass it before the output
    // gain is applied.
    const float kneeStart = kKneeStart * t.ceiling, kneeWidth = t.ceiling - kneeStart;
    const bool glueOn = stageOn[kGlueSwitch].load();
    float* left = buffer.getWritePointer(0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer(1) : nullptr;
    float reduction = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        outputGain += gainSmoothing * (t.output - outputGain);
        pushGain += gainSmoothing * (t.push - pushGain);
        float l = left[i] * pushGain;
        // For mono, the copy keeps the level detection below identical for both layouts.
        float r = right != nullptr ? right[i] * pushGain : l;

        const float m = std::max(std::abs(l), std::abs(r));
        glueEnvelope += (m > glueEnvelope ? glueAttack : glueRelease) * (m - glueEnvelope);
        // At an envelope of 0.72, four times the threshold, the gain is 4^-0.5 = 0.5: 12 dB over
        // becomes about 6 dB over.
        const float g =
            glueOn && glueEnvelope > kGlueThreshold ? std::pow(glueEnvelope / kGlueThreshold, kGlueExponent) : 1.0f;
        l *= g;
        r *= g;

        const float m2 = std::max(std::abs(l), std::abs(r));
        // The envelope jumps to a new peak at once and only its fall is smoothed, so the gain
        // already fits the sample that caused the peak. With ceiling 0.9 and peak 1.8, h is 0.5.
        limiterEnvelope = m2 > limiterEnvelope ? m2 : limiterEnvelope + limiterRelease * (m2 - limiterEnvelope);
        const float h = limiterEnvelope > t.ceiling ? t.ceiling / limiterEnvelope : 1.0f;
        l *= h;
        r *= h;

        left[i] = knee(l, kneeStart, kneeWidth) * outputGain;
        if (right != nullptr)
            right[i] = knee(r, kneeStart, kneeWidth) * outputGain;
        // Counts glue and limiter together; push, knee and output gain do not enter the meter.
        reduction = std::max(reduction, 1.0f - g * h);
    }
    // A reduction of 0.5 reads as about 6 dB. The floor keeps the logarithm finite and caps the
    // reading at 80 dB.
    reductionDb.exchange(-20.0f * std::log10(std::min(std::max(1.0f - reduction, kMeterFloor), 1.0f)));
}

} // namespace Corvi
