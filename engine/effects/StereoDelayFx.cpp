/*
 * Produces echoes by reading two delay lines, filtering what comes out, and writing it back into
 * the opposite line together with the new input. The filter states and the gliding read distance
 * carry over from call to call, so consecutive blocks join without a break. Until the lines have
 * been allocated, processing leaves the audio untouched.
 */
#include "engine/effects/StereoDelayFx.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{

namespace
{
// Longer than the longest repeat of 2.4 s, which leaves the interpolating read some room at the
// far end.
constexpr double kLineSeconds = 2.5;
constexpr int kLineGuard = 4;
constexpr double kLongestRepeatSeconds = 2.4;
constexpr double kDefaultHighCutHz = 5000.0;
constexpr float kMaxFeedback = 0.95f;
} // namespace

void StereoDelayFx::prepare(double rate)
{
    sampleRate = rate;
    const int length = static_cast<int>(kLineSeconds * rate) + kLineGuard;
    lineLeft.allocate(length);
    lineRight.allocate(length);
    highCut = onePolePole(kDefaultHighCutHz, rate);
    highCutComplement = 1.0f - highCut;
    reset();
}

void StereoDelayFx::reset()
{
    lineLeft.clear();
    lineRight.clear();
    highCutLeft = highCutRight = lowCutLeft = lowCutRight = 0.0f;
    currentDelay = -1.0f;
}

void StereoDelayFx::process(float* left, float* right, int numSamples, float delaySamples, float feedback, float wet,
                            float dry, float highCutHz, float lowCutHz, float smoothMs)
{
    if (lineLeft.empty())
        return;
    const float longest = static_cast<float>(kLongestRepeatSeconds * sampleRate);
    const float target = delaySamples < 1.0f ? 1.0f : std::min(delaySamples, longest);
    highCut = onePolePole(std::clamp(highCutHz, 200.0f, 20000.0f), sampleRate);
    highCutComplement = 1.0f - highCut;
    const float lowCut = onePolePole(std::clamp(lowCutHz, 20.0f, 2000.0f), sampleRate);
    // Per-sample smoothing factor: 40 ms at 44100 Hz is 1764 samples, so about 63 % of a change in
    // delay time is covered after 40 ms.
    const float glide =
        static_cast<float>(std::exp(-1.0 / std::max(std::clamp(smoothMs, 1.0f, 500.0f) * 0.001 * sampleRate, 1.0)));
    const float fb = std::clamp(feedback, 0.0f, kMaxFeedback);
    wet = std::clamp(wet, 0.0f, 1.0f);
    dry = std::clamp(dry, 0.0f, 1.0f);
    // A negative distance occurs only after a reset and means that there is nothing to glide from.
    if (currentDelay < 0.0f)
        currentDelay = target;

    for (int i = 0; i < numSamples; ++i)
    {
        currentDelay += (target - currentDelay) * (1.0f - glide);
        const float yl = lineLeft.readCubic(currentDelay), yr = lineRight.readCubic(currentDelay);
        highCutLeft = highCutComplement * yl + highCut * highCutLeft;
        highCutRight = highCutComplement * yr + highCut * highCutRight;
        lowCutLeft = (1.0f - lowCut) * highCutLeft + lowCut * lowCutLeft;
        lowCutRight = (1.0f - lowCut) * highCutRight + lowCut * lowCutRight;
        // The second filter follows the lows of the high-cut signal, and subtracting them leaves
        // the band in between.
        const float wl = highCutLeft - lowCutLeft, wr = highCutRight - lowCutRight;
        // A click on the left alone returns left, right, left; at feedback 0.5 it has levels 1,
        // 0.5, 0.25 before filtering. The lines must be written before left and right are
        // overwritten with output.
        lineLeft.write(left[i] + fb * wr);
        lineRight.write(right[i] + fb * wl);
        left[i] = left[i] * dry + wet * wl;
        right[i] = right[i] * dry + wet * wr;
    }
}

} // namespace Corvi
