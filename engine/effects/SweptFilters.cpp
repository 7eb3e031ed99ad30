/*
 * Runs two swept effects sample by sample, in place. The wah follows the level of the mono sum and
 * adds an LFO to steer one band-pass filter per channel. The phaser lets a sine LFO move a chain
 * of all-pass sections per channel and feeds each chain's output back into its input. Both blend
 * dry and wet on an equal-power sine and cosine law. Filter memories and LFO phases carry over
 * between calls, so consecutive blocks join without a jump.
 */
#include "engine/effects/SweptFilters.h"

#include "engine/effects/DspMath.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{

namespace
{
constexpr float kWahLowestHz = 80.0f;
constexpr float kWahHighestFraction = 0.45f;
constexpr float kWahEnvelopeSpanHz = 10400.0f;
constexpr float kWahLfoSpanHz = 2600.0f;
constexpr float kWahAttackSeconds = 0.005f;
constexpr float kWahReleaseSeconds = 0.12f;

constexpr double kPhaserSlowestHz = 0.05;
constexpr double kPhaserRateSpanHz = 3.95;
constexpr float kPhaserLowestHz = 200.0f;
constexpr float kMaxFeedback = 0.9f;

// Topology-preserving state-variable filter step; returns the band-pass output.
inline float svfBand(float x, float g, float k, float h, float& low, float& band)
{
    // Solves the feedback loop in closed form, which holds only while h equals 1 / (1 + g * (k +
    // g)) for the same g and k.
    const float hp = (x - (k + g) * band - low) * h;
    const float bp = g * hp + band;
    const float lp = g * bp + low;
    // The states change after bp and lp are formed, because both outputs need the previous values.
    band = g * hp + bp;
    low = g * bp + lp;
    return bp;
}
} // namespace

void AutoWahFx::reset()
{
    lowLeft = bandLeft = lowRight = bandRight = 0.0f;
    envelope = 0.0f;
    lfoPhase = 0.0;
}

void AutoWahFx::process(float* left, float* right, int numSamples, float sensitivity, float rate, float lfoDepth,
                        float baseHz, float q, float mix, double sampleRate)
{
    const float halfPi = static_cast<float>(kPi * 0.5);
    const float wet = std::sin(mix * halfPi), dry = std::cos(mix * halfPi);
    // k is the damping: q of 0 gives 1.4 and q of 1 gives 0.1. The lower bound keeps the resonance
    // finite for a larger q.
    const float k = std::clamp(1.4f - 1.3f * q, 0.1f, 1.4f);
    const float fs = static_cast<float>(sampleRate);
    const float attack = std::exp(-1.0f / (kWahAttackSeconds * fs));
    const float release = std::exp(-1.0f / (kWahReleaseSeconds * fs));
    const double phaseStep = rate / sampleRate;

    for (int i = 0; i < numSamples; ++i)
    {
        const float in = std::abs((left[i] + right[i]) * 0.5f);
        // Rising levels use the 5 ms coefficient and falling ones the 120 ms one, so the filter
        // opens quickly and closes slowly.
        const float c = in > envelope ? attack : release;
        envelope = in + c * (envelope - in);

        const float lfo = (std::sin(static_cast<float>(kTwoPi * lfoPhase)) + 1.0f) * 0.5f;
        lfoPhase += phaseStep;
        if (lfoPhase >= 1.0)
            lfoPhase -= 1.0;

        // With baseHz 500, envelope 0.5, sensitivity 0.5 and no LFO depth this gives 500 + 0.25 *
        // 10400 = 3100 Hz.
        const float fc = baseHz + envelope * sensitivity * kWahEnvelopeSpanHz + lfo * lfoDepth * kWahLfoSpanHz;
        // The upper limit stays below half the sample rate, where the tangent below would diverge;
        // at 44100 Hz it is 19845 Hz.
        const float tuned = fc < kWahLowestHz ? kWahLowestHz : std::min(fc, kWahHighestFraction * fs);
        const float g = std::tan(static_cast<float>(kPi) * tuned / fs);
        const float h = 1.0f / (1.0f + g * (k + g));

        const float bl = svfBand(left[i], g, k, h, lowLeft, bandLeft);
        const float br = svfBand(right[i], g, k, h, lowRight, bandRight);
        // The band-pass peaks at 1 / k, so multiplying by k holds the peak at unity for every q.
        left[i] = left[i] * dry + bl * k * wet;
        right[i] = right[i] * dry + br * k * wet;
    }
}

void PhaserFx::prepare(double rate)
{
    sampleRate = rate;
    lfoPhase = 0.0f;
    for (auto& s : sections)
        s = Section{};
    feedbackLeft = feedbackRight = 0.0f;
}

float PhaserFx::runSide(int firstSection, float in)
{
    float y = in;
    for (int s = firstSection; s < firstSection + kSectionsPerSide; ++s)
        y = sections[s].run(y);
    return y;
}

void PhaserFx::process(float* left, float* right, int numSamples, float rate, float depth, float feedback, float mix,
                       double hostRate)
{
    sampleRate = hostRate;
    // Maps rate 0..1 to 0.05..4 Hz and expresses it in radians per sample.
    lfoIncrement =
        static_cast<float>((kPhaserSlowestHz + kPhaserRateSpanHz * std::clamp(rate, 0.0f, 1.0f)) * kTwoPi / sampleRate);
    const float halfPi = static_cast<float>(kPi * 0.5);
    const float m = std::clamp(mix, 0.0f, 1.0f);
    const float wet = std::sin(m * halfPi), dry = std::cos(m * halfPi);
    const float fb = std::clamp(feedback, 0.0f, kMaxFeedback);
    const float d = std::clamp(depth, 0.0f, 1.0f);
    const float fs = static_cast<float>(sampleRate);
    const float twoPi = static_cast<float>(kTwoPi);

    for (int i = 0; i < numSamples; ++i)
    {
        const float s = std::sin(lfoPhase);
        lfoPhase += lfoIncrement;
        if (lfoPhase > twoPi)
            lfoPhase -= twoPi;

        // The sweep is exponential: at full depth it runs from 200 to 2000 Hz, and at zero depth
        // it rests at 200 Hz.
        const float f = kPhaserLowestHz * std::pow(10.0f, d * (0.5f + 0.5f * s));
        const float t = std::tan(static_cast<float>(kPi) * f / fs);
        // With b0 = a1 = a and b1 = 1 a section has unity gain at all frequencies and turns the
        // phase by 90 degrees at f.
        const float a = (t - 1.0f) / (t + 1.0f);
        for (auto& section : sections)
        {
            section.b0 = a;
            section.b1 = 1.0f;
            section.b2 = 0.0f;
            section.a1 = a;
            section.a2 = 0.0f;
        }

        // The feedback is the chain's previous output, one sample late. Its cap of 0.9 keeps the
        // loop gain below one.
        const float yl = runSide(0, left[i] + fb * feedbackLeft);
        const float yr = runSide(kSectionsPerSide, right[i] + fb * feedbackRight);
        feedbackLeft = yl;
        feedbackRight = yr;
        left[i] = left[i] * dry + yl * wet;
        right[i] = right[i] * dry + yr * wet;
    }
}

} // namespace Corvi
