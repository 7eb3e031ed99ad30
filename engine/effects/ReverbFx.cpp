/*
 * Adds a reverb to a stereo signal in place, sample by sample. The input runs through a pre-delay,
 * two input filters and four diffusion steps into a network of delay lines, whose outputs are
 * damped, mixed with each other and written back together with the new input. Early reflections
 * take the undelayed input on a path of their own and join at the output. Each block settles the
 * mode first, then the pre-delay, then the network settings, because a mode change clears the
 * state that the later steps set up again.
 */
#include "engine/effects/ReverbFx.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{

namespace
{
constexpr double kFallbackRate = 44100.0;
// Spare samples beyond the longest delay, so that an interpolated read near the end of a line
// still finds its neighbours.
constexpr int kLineGuard = 12;

// Early reflections: tap times in ms and signs, left then right.
constexpr std::array<float, EarlyReflectionsFx::kTaps> kTapMsL{3.7f,  5.2f,  7.1f,  8.6f,  10.4f, 11.9f, 13.3f,
                                                               14.9f, 16.2f, 17.5f, 18.9f, 20.1f, 21.4f, 22.5f,
                                                               23.6f, 24.6f, 25.6f, 26.5f, 27.4f, 28.2f};
constexpr std::array<float, EarlyReflectionsFx::kTaps> kSignL{1,  1, -1, 1,  -1, -1, 1, 1,  -1, 1,
                                                              -1, 1, -1, -1, 1,  -1, 1, -1, -1, 1};
constexpr std::array<float, EarlyReflectionsFx::kTaps> kTapMsR{4.4f,  6.3f,  8.2f,  9.9f,  11.5f, 12.9f, 14.4f,
                                                               15.8f, 17.1f, 18.4f, 19.6f, 20.8f, 21.9f, 23.0f,
                                                               24.0f, 25.0f, 25.9f, 26.8f, 27.6f, 28.4f};
constexpr std::array<float, EarlyReflectionsFx::kTaps> kSignR{1, -1, 1,  1, -1, 1,  -1, -1, 1, -1,
                                                              1, 1,  -1, 1, -1, -1, 1,  -1, 1, -1};
constexpr double kErSpanSeconds = 0.045;
constexpr float kErTapDecayMs = 14.0f;
constexpr float kErSizeGlideMs = 60.0f;
constexpr double kErLowCutHz = 120.0;
constexpr float kErMinSize = 0.35f, kErSizeSpan = 1.15f;
constexpr float kDenormalFloor = 1.0e-25f;

constexpr double kPreDelayMaxSeconds = 0.2;
constexpr double kStandardPreDelayMinMs = 25.0, kStandardPreDelaySpanMs = 175.0;
constexpr double kPreDelayMoveSeconds = 0.0005;
constexpr double kPreDelayFadeSeconds = 0.045;
constexpr double kModeFadeSeconds = 0.02;

constexpr std::array<double, ReverbFx::kDiffuserSteps> kDiffuserSpanMs{6.0, 12.0, 24.0, 48.0};
constexpr double kNetworkLineSeconds = 0.11;
constexpr float kMinRt = 0.05f, kShortestRt = 0.45f, kRtSpan = 17.777779f;
constexpr float kMaxLineGain = 0.995f;
constexpr float kNetworkLevel = 0.65f;
constexpr float kFeedbackBias = 1.0e-20f;
constexpr float kLengthGlideMs = 1500.0f;
constexpr double kLineLowCutHz = 110.0;
constexpr float kModRateScale = 0.55f;
constexpr float kErMinMix = 0.0005f;
constexpr float kOpenHighCutHz = 19000.0f;

float clampUnit(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

float poleFor(float hz, double rate)
{
    // The pole of a one-pole low-pass: the closer to 1, the lower the cutoff. At 48 kHz, 1000 Hz
    // gives exp(-0.131), about 0.877.
    return static_cast<float>(std::exp(-kTwoPi * std::clamp(static_cast<double>(hz), 20.0, 20000.0) / rate));
}

} // namespace

// ---- early reflections ----

void EarlyReflectionsFx::prepare(double rate)
{
    sampleRate = rate > 0.0 ? rate : kFallbackRate;
    // The latest tap is 28.4 ms and the size scales it by at most 1.5, which makes 42.6 ms and
    // fits the 45 ms line.
    const int length = static_cast<int>(kErSpanSeconds * sampleRate) + kLineGuard;
    lineLeft.allocate(length);
    lineRight.allocate(length);
    const auto build = [this](const auto& ms, const auto& signs, auto& gains, auto& delays)
    {
        float energy = 0.0f;
        for (int i = 0; i < kTaps; ++i)
        {
            const auto u = static_cast<size_t>(i);
            delays[u] = static_cast<float>(ms[u] * 0.001 * sampleRate);
            gains[u] = signs[u] * std::exp(-ms[u] / kErTapDecayMs);
            energy += gains[u] * gains[u];
        }
        // Scales the taps of one side so that their squares add up to 1. Left and right have
        // different tap times, and without this they would differ in level.
        const float norm = energy > 0.0f ? 1.0f / std::sqrt(energy) : 0.0f;
        for (auto& g : gains)
            g *= norm;
    };
    build(kTapMsL, kSignL, gainsLeft, delaysLeft);
    build(kTapMsR, kSignR, gainsRight, delaysRight);
    sizeSmoothing = voicemath::onePoleFactor(kErSizeGlideMs, sampleRate);
    lowCutCoef = onePolePole(kErLowCutHz, sampleRate);
    reset();
}

void EarlyReflectionsFx::clearState()
{
    lineLeft.clear();
    lineRight.clear();
    toneLeft = toneRight = lowLeft = lowRight = 0.0f;
}

void EarlyReflectionsFx::reset()
{
    clearState();
    needsClear = true;
    targetSize = 1.0f;
    toneCoef = 0.0f;
}

void EarlyReflectionsFx::beginBlock(float erSize, float damp)
{
    // After a reset the lines are emptied once more and the size is set to -1, which marks that no
    // size is in use yet. The first block then takes its target size at once, and only later
    // changes glide.
    if (needsClear)
    {
        clearState();
        size = -1.0f;
        needsClear = false;
    }
    targetSize = kErMinSize + kErSizeSpan * clampUnit(erSize);
    if (size < 0.0f)
        size = targetSize;
    const float brightness = (1.0f - damp) * (1.0f - damp);
    // The cutoff falls with the square of the remaining brightness: 18000 Hz at a damp of 0, 6750
    // Hz at 0.5 and 3000 Hz at 1.
    toneCoef =
        static_cast<float>(std::exp(-kTwoPi * std::clamp(15000.0 * brightness + 3000.0, 200.0, 20000.0) / sampleRate));
}

void EarlyReflectionsFx::tick(float inLeft, float inRight, float& outLeft, float& outRight)
{
    if (lineLeft.empty())
    {
        outLeft = outRight = 0.0f;
        return;
    }
    lineLeft.write(inLeft);
    lineRight.write(inRight);
    // The size glides per sample because it scales all tap times together; a jump would move every
    // read position at once and click.
    size += (targetSize - size) * sizeSmoothing;
    float sumLeft = 0.0f, sumRight = 0.0f;
    for (size_t i = 0; i < kTaps; ++i)
    {
        sumLeft += gainsLeft[i] * lineLeft.readLinear(delaysLeft[i] * size);
        sumRight += gainsRight[i] * lineRight.readLinear(delaysRight[i] * size);
    }
    const auto flush = [](float& s)
    {
        if (std::abs(s) < kDenormalFloor)
            s = 0.0f;
    };
    toneLeft = (1.0f - toneCoef) * sumLeft + toneCoef * toneLeft;
    toneRight = (1.0f - toneCoef) * sumRight + toneCoef * toneRight;
    // This second low-pass follows only the lows of the toned signal. Subtracting it at the output
    // leaves a high-pass, which keeps bass out of the reflections.
    lowLeft = (1.0f - lowCutCoef) * toneLeft + lowCutCoef * lowLeft;
    lowRight = (1.0f - lowCutCoef) * toneRight + lowCutCoef * lowRight;
    flush(toneLeft);
    flush(toneRight);
    flush(lowLeft);
    flush(lowRight);
    outLeft = toneLeft - lowLeft;
    outRight = toneRight - lowRight;
}

// ---- reverb ----

struct ReverbFx::NetworkBlock
{
    // Values that hold for a whole block, worked out once by networkSettings() so that the sample
    // loop needs no exponentials for them.
    float highPassPole = 0.0f, lowPassPole = 0.0f;
    bool lowPassOn = false;
    float lengthSmoothing = 0.0f, modDepth = 0.0f, lowCutPole = 0.0f;
};

void ReverbFx::prepare(double rate, bool withEarlyReflections)
{
    sampleRate = rate > 0.0 ? rate : kFallbackRate;
    const int preLength = static_cast<int>(kPreDelayMaxSeconds * sampleRate) + kLineGuard;
    preDelayLeft.allocate(preLength);
    preDelayRight.allocate(preLength);
    for (size_t i = 0; i < kDiffuserSteps; ++i)
    {
        const double span = kDiffuserSpanMs[i] * 0.001 * sampleRate;
        for (size_t j = 0; j < kLines; ++j)
        {
            const auto si = static_cast<uint32_t>(i), sj = static_cast<uint32_t>(j);
            diffuserLines[i][j].allocate(static_cast<int>(span) + kLineGuard);
            const double a = 0.25 + 0.5 * hashRandom(131u * sj + 977u * si + 17u);
            diffuserDelays[i][j] = static_cast<float>(std::max((static_cast<double>(j) + a) / kLines * span, 1.0));
            diffuserSigns[i][j] = hashRandom(613u * sj + 7919u * si + 3u) < 0.5f ? -1.0f : 1.0f;
        }
    }
    for (size_t k = 0; k < kLines; ++k)
    {
        const auto sk = static_cast<uint32_t>(k);
        fdnLines[k].allocate(static_cast<int>(kNetworkLineSeconds * sampleRate) + kLineGuard);
        lfoRates[k] = static_cast<float>(
            (0.09 + 0.043 * static_cast<double>(k) + 0.011 * static_cast<double>((k * k) % 5)) * kTwoPi / sampleRate);
        lfoPhases[k] = static_cast<float>(kTwoPi * hashRandom(sk * 0x9E3779B1u));
    }
    if (withEarlyReflections)
        earlyReflections.prepare(sampleRate);
    modeFadeStep = static_cast<float>(1.0 / std::max(kModeFadeSeconds * sampleRate, 1.0));
    reset();
}

void ReverbFx::reset()
{
    preDelayLeft.clear();
    preDelayRight.clear();
    for (auto& step : diffuserLines)
        for (auto& line : step)
            line.clear();
    for (auto& line : fdnLines)
        line.clear();
    currentLengths.fill(0.0f);
    dampStates.fill(0.0f);
    lowCutStates.fill(0.0f);
    inputHighPassState[0] = inputHighPassState[1] = 0.0f;
    inputLowPassState[0] = inputLowPassState[1] = 0.0f;
    previousPreDelay = 0.0f;
    preDelayFade = 1.0f;
    // Makes the next networkSettings() take the line lengths and the pre-delay at once instead of
    // gliding from the zeros set here. The modulation phases are left alone and run on.
    initialised = false;
    modeFade = 1.0f;
    modeFadeDirection = 0;
    earlyReflections.reset();
}

// Before the first block a new mode is taken at once. Later it takes three stages: the sample loop
// fades the network out, the next block to find the fade at zero switches and clears the lines,
// and the loop fades back in. A request that arrives during a fade-in waits until that fade is
// over.
void ReverbFx::handleModeChange()
{
    if (mode != requestedMode)
    {
        if (! initialised)
        {
            mode = requestedMode;
            modeFade = 1.0f;
            modeFadeDirection = 0;
        }
        else if (modeFadeDirection == 0)
        {
            modeFadeDirection = -1;
        }
    }
    if (modeFadeDirection == -1 && modeFade <= 0.0f)
    {
        mode = requestedMode;
        reset();
        // These two have to follow reset(), which sets the fade to fully open and idle.
        modeFade = 0.0f;
        modeFadeDirection = 1;
    }
}

void ReverbFx::updatePreDelay(float preDelayNorm)
{
    // Mode 1 spans 0 to 200 ms, any other mode 25 to 200 ms. A value of 0.5 therefore means 100 ms
    // in mode 1 and 112.5 ms otherwise.
    const double target =
        mode == 1 ? preDelayNorm * (kPreDelayMaxSeconds * sampleRate)
                  : (kStandardPreDelayMinMs + kStandardPreDelaySpanMs * preDelayNorm) * (0.001 * sampleRate);
    // Moves of up to half a millisecond, 24 samples at 48 kHz, are ignored, so tiny changes do not
    // keep restarting the crossfade.
    if (std::abs(target - preDelay) <= kPreDelayMoveSeconds * sampleRate)
        return;
    // A finished fade has already made both delays equal in the sample loop. During a fade the
    // former target becomes the new starting point.
    if (preDelayFade < 1.0f)
        previousPreDelay = preDelay;
    preDelay = static_cast<float>(target);
    preDelayFade = 0.0f;
    preDelayFadeStep = static_cast<float>(1.0 / std::max(kPreDelayFadeSeconds * sampleRate, 1.0));
}

void ReverbFx::process(float* left, float* right, int numSamples, float size, float damp, float wet, float preDelayNorm,
                       float dry, float tail, float hpNorm, float lpNorm, float erMix, float erSize)
{
    if (numSamples < 1)
        return;
    // Has to come before updatePreDelay(), whose range depends on the mode.
    handleModeChange();
    size = clampUnit(size);
    damp = clampUnit(damp);
    wet = clampUnit(wet);
    dry = std::clamp(dry, 0.0f, 2.0f);
    updatePreDelay(clampUnit(preDelayNorm));
    processFdn(left, right, numSamples, size, damp, wet, dry, tail, hpNorm, lpNorm, erMix, erSize);
}

ReverbFx::NetworkBlock ReverbFx::networkSettings(float size, float damp, float tail, float hpNorm, float lpNorm)
{
    // A negative tail means that the decay follows the room size. The decay time then grows
    // exponentially from 0.45 s at 0 through about 1.9 s at 0.5 to 8 s at 1.
    const float decay = clampUnit(tail < 0.0f ? size : tail);
    const float rt = std::max(kShortestRt * std::pow(kRtSpan, decay), kMinRt);
    const float rate = static_cast<float>(sampleRate);
    const float dMin = 13.0f + 32.0f * size, dMax = 33.0f + 72.0f * size;
    const float mean = std::max((dMin + dMax) * 0.5f * 0.001f * rate, 1.0f);
    const float longest = static_cast<float>(kNetworkLineSeconds) * rate - 8.0f;
    const float brightness = (1.0f - damp) * (1.0f - damp);
    for (size_t k = 0; k < kLines; ++k)
    {
        const float spread = 0.92f + 0.16f * hashRandom(7u + 40503u * static_cast<uint32_t>(k));
        float length = std::pow(dMax / dMin, static_cast<float>(k) / 7.0f) * dMin * 0.001f * rate * spread;
        // At full size the last line can exceed the allocated 110 ms: 105 ms with a spread of 1.08
        // is 113.4 ms. The limit keeps 8 samples free for the modulation and the interpolation.
        length = length < 4.0f ? 4.0f : std::min(length, longest);
        targetLengths[k] = length;
        const float cutoff =
            std::clamp(std::clamp(length / mean, 0.35f, 3.0f) * (15800.0f * brightness + 2200.0f), 500.0f, 20000.0f);
        dampCoefs[k] = onePolePole(cutoff, sampleRate);
        // The loss per pass that brings a line down by 60 dB in rt seconds. A line of 50 ms with
        // an rt of 2 s gets 10^-0.075, about 0.841, and 40 such passes make 0.001. The cap below 1
        // keeps the loop losing energy for short lines and long decays.
        lineGains[k] = std::min(std::pow(10.0f, -3.0f * (length / rate) / rt), kMaxLineGain);
    }
    if (! initialised)
    {
        currentLengths = targetLengths;
        previousPreDelay = preDelay;
        preDelayFade = 1.0f;
        initialised = true;
    }

    NetworkBlock b;
    // A negative value selects a fixed 150 Hz. Otherwise the range is logarithmic from 20 Hz to 20
    // kHz, with 0.5 at about 632 Hz.
    const float lowCutHz = hpNorm < 0.0f ? 150.0f : 20.0f * std::pow(1000.0f, std::min(hpNorm, 1.0f));
    const float highCutHz = 20.0f * std::pow(1000.0f, clampUnit(lpNorm));
    b.highPassPole = poleFor(lowCutHz, sampleRate);
    b.lowPassPole = poleFor(highCutHz, sampleRate);
    b.lowPassOn = std::clamp(highCutHz, 20.0f, 20000.0f) < kOpenHighCutHz;
    b.lengthSmoothing = voicemath::onePoleFactor(kLengthGlideMs, sampleRate);
    b.modDepth = 0.3f + 0.55f * size;
    b.lowCutPole = onePolePole(kLineLowCutHz, sampleRate);
    return b;
}

float ReverbFx::readPreDelay(const DelayLine& line, float input) const
{
    const auto tap = [&](float distance) { return distance <= 0.5f ? input : line.readCubic(distance); };
    const float current = tap(preDelay);
    if (preDelayFade >= 1.0f)
        return current;
    // A changed pre-delay blends two fixed taps instead of sliding one, since a sliding tap would
    // bend the pitch.
    return tap(previousPreDelay) * (1.0f - preDelayFade) + current * preDelayFade;
}

// Each step delays the channels by different times, flips some signs and mixes every channel into
// all others, so the echoes multiply from step to step. With eight lines, an impulse on one
// channel leaves the first mix as about 0.354 or -0.354 on each. The butterflies need a power of
// two as the number of lines.
void ReverbFx::diffuse(float (&ch)[kLines])
{
    static const float kNorm = 1.0f / std::sqrt(static_cast<float>(kLines));
    for (size_t step = 0; step < kDiffuserSteps; ++step)
    {
        for (size_t j = 0; j < kLines; ++j)
        {
            DelayLine& line = diffuserLines[step][j];
            line.write(ch[j]);
            ch[j] = line.readCubic(diffuserDelays[step][j]) * diffuserSigns[step][j];
        }
        // Sylvester-ordered Hadamard matrix as in-place butterflies, scaled to keep the energy.
        for (int span = 1; span < kLines; span <<= 1)
            for (int base = 0; base < kLines; base += 2 * span)
                for (int i = base; i < base + span; ++i)
                {
                    const float a = ch[i], b = ch[i + span];
                    ch[i] = a + b;
                    ch[i + span] = a - b;
                }
        for (float& x : ch)
            x *= kNorm;
    }
}

void ReverbFx::processFdn(float* left, float* right, int numSamples, float size, float damp, float wet, float dry,
                          float tail, float hpNorm, float lpNorm, float erMix, float erSize)
{
    const NetworkBlock b = networkSettings(size, damp, tail, hpNorm, lpNorm);
    const float er = clampUnit(erMix);
    const bool erOn = er > kErMinMix;
    const float halfPi = static_cast<float>(kPi * 0.5);
    // Sine and cosine keep the summed power even across the mix: at 0.5 both levels are about
    // 0.707, and at 1 only the reflections remain of the wet sound.
    const float erLevel = erOn ? std::sin(er * halfPi) : 0.0f;
    const float networkLevel = erOn ? std::cos(er * halfPi) : 1.0f;
    if (erOn)
        earlyReflections.beginBlock(erSize, damp);
    else
        earlyReflections.markForClear();

    const float twoPi = static_cast<float>(kTwoPi);
    for (int n = 0; n < numSamples; ++n)
    {
        // Copied first, because the outputs overwrite the same samples while the dry path and the
        // reflections still need the input.
        const float inL = left[n], inR = right[n];
        preDelayLeft.write(inL);
        preDelayRight.write(inR);
        if (preDelayFade < 1.0f)
        {
            preDelayFade = std::min(preDelayFade + preDelayFadeStep, 1.0f);
            if (preDelayFade >= 1.0f)
                previousPreDelay = preDelay;
        }
        float in[2] = {readPreDelay(preDelayLeft, inL), readPreDelay(preDelayRight, inR)};
        for (int c = 0; c < 2; ++c)
        {
            float& hp = inputHighPassState[c];
            hp = hp * b.highPassPole + (1.0f - b.highPassPole) * in[c];
            // The state holds the low-passed input, so the subtraction leaves the high-pass.
            in[c] -= hp;
            if (b.lowPassOn)
            {
                float& lp = inputLowPassState[c];
                lp = lp * b.lowPassPole + (1.0f - b.lowPassPole) * in[c];
                in[c] = lp;
            }
        }

        float diff[kLines];
        // Even lines start from the left input and odd ones from the right; the outputs are
        // gathered by the same rule.
        for (int j = 0; j < kLines; ++j)
            diff[j] = in[j % 2];
        diffuse(diff);

        float y[kLines];
        for (size_t k = 0; k < kLines; ++k)
        {
            // The lengths glide over a long time so that a new size stretches the tail gradually.
            // The sine adds less than one sample of movement, which blurs the resonances of the
            // fixed lengths.
            currentLengths[k] += (targetLengths[k] - currentLengths[k]) * b.lengthSmoothing;
            const float offset = std::sin(lfoPhases[k]) * b.modDepth;
            lfoPhases[k] += kModRateScale * lfoRates[k];
            if (lfoPhases[k] > twoPi)
                lfoPhases[k] -= twoPi;
            y[k] = fdnLines[k].readCubic(std::max(currentLengths[k] + offset, 2.0f));
        }
        const float netL = y[0] + y[2] + y[4] + y[6];
        const float netR = y[1] + y[3] + y[5] + y[7];

        if (modeFadeDirection != 0)
        {
            modeFade += static_cast<float>(modeFadeDirection) * modeFadeStep;
            if (modeFade >= 1.0f)
            {
                modeFade = 1.0f;
                modeFadeDirection = 0;
            }
            else if (modeFade <= 0.0f)
            {
                // The direction stays at -1, so the network is silent for the rest of the block
                // and the next handleModeChange() sees that it can switch.
                modeFade = 0.0f;
            }
        }

        float v[kLines];
        float sum = 0.0f;
        for (size_t k = 0; k < kLines; ++k)
        {
            // The damping low-pass and the low cut sit inside the loop, so they act again on each
            // pass: highs fade faster than the middle, and lows or a constant offset cannot build
            // up.
            dampStates[k] = (1.0f - dampCoefs[k]) * y[k] + dampCoefs[k] * dampStates[k];
            lowCutStates[k] = (1.0f - b.lowCutPole) * dampStates[k] + b.lowCutPole * lowCutStates[k];
            v[k] = lineGains[k] * (dampStates[k] - lowCutStates[k]);
            sum += v[k];
        }
        // Subtracting a quarter of the sum from each of eight lines feeds every line into all
        // others without changing the total energy. A single 1 becomes 0.75 and seven times -0.25,
        // whose squares again add up to 1.
        const float m = 0.25f * sum;
        for (size_t k = 0; k < kLines; ++k)
            fdnLines[k].write(v[k] - m + diff[k] + kFeedbackBias);

        float erL = 0.0f, erR = 0.0f;
        if (erOn)
            earlyReflections.tick(inL, inR, erL, erR);
        // The mode fade scales only the network, so the dry signal plays on at its level during a
        // switch.
        left[n] = inL * dry + wet * (kNetworkLevel * modeFade * networkLevel * netL + erLevel * erL);
        right[n] = inR * dry + wet * (kNetworkLevel * modeFade * networkLevel * netR + erLevel * erR);
    }
}

} // namespace Corvi
