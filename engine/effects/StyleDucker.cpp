/*
 * Lowers chosen frequency bands of one bus according to how loud the same bands are in another.
 * For each band, a filtered key signal drives an envelope, the envelope's level above a threshold
 * sets a cut in dB, and that share of the filtered style signal is subtracted from the style bus.
 * Changed frequencies or Qs take effect through a stale flag that is checked once per call.
 * Envelopes and filter states persist between calls and are cleared by prepare.
 */
#include "engine/effects/StyleDucker.h"

#include "engine/effects/BlockMeter.h"
#include "engine/effects/DspMath.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{

namespace
{
constexpr double kFallbackRate = 44100.0;
constexpr double kLowestHz = 10.0;
// Keeps the band centre below half the sample rate; at 44100 Hz the highest is 19845 Hz.
constexpr double kHighestFraction = 0.45;
constexpr double kMinQ = 0.05;
constexpr float kMinTimeMs = 0.01f;
constexpr float kAudibleCut = 0.00001f;
constexpr float kSilentCutDb = 100.0f;

// Share of the old envelope kept per sample: 8 ms at 44100 Hz is 352.8 samples, giving about
// 0.997. Times of one sample or less all give exp(-1), about 0.37.
float envelopeCoefficient(double rate, float ms)
{
    const double samples = rate * std::max(ms, kMinTimeMs) * 0.001;
    return static_cast<float>(samples > 1.0 ? std::exp(-1.0 / samples) : std::exp(-1.0));
}

float sideChainSample(const juce::AudioBuffer<float>& solo, int i)
{
    if (solo.getNumChannels() < 1 || solo.getNumSamples() < i + 1)
        return 0.0f;
    if (solo.getNumChannels() == 1)
        return solo.getSample(0, i);
    return (solo.getSample(0, i) + solo.getSample(1, i)) * 0.5f;
}
} // namespace

StyleDucker::StyleDucker()
{
    // The band members are atomics, so the defaults are stored one by one. Their depth is 0 dB, so
    // no band cuts until its depth is raised.
    for (size_t b = 0; b < kBands; ++b)
    {
        const BandDefaults& d = kDefaults[b];
        bands[b].freqHz.store(d.freqHz);
        bands[b].q.store(d.q);
        bands[b].depthDb.store(d.depthDb);
        bands[b].thresholdDb.store(d.thresholdDb);
        bands[b].ratio.store(d.ratio);
        bands[b].attackMs.store(d.attackMs);
        bands[b].releaseMs.store(d.releaseMs);
    }
}

void StyleDucker::prepare(double rate)
{
    sampleRate = rate > 0.0 ? rate : kFallbackRate;
    for (auto& band : bands)
    {
        band.styleLeft.clearState();
        band.styleRight.clearState();
        band.key.clearState();
        band.envelope = 0.0f;
        band.gain = 1.0f;
        band.reductionDb.exchange(0.0f);
    }
    // The filters depend on the sample rate, so they are designed anew even if no band setting
    // changed.
    coefficientsDirty.exchange(true);
}

void StyleDucker::recalcCoefficients()
{
    for (auto& band : bands)
    {
        const double requested = band.freqHz.load();
        const double f = requested < kLowestHz ? kLowestHz : std::min(requested, kHighestFraction * sampleRate);
        const Biquad design =
            BiquadDesign::bandPass(kTwoPi * f / sampleRate, std::max(static_cast<double>(band.q.load()), kMinQ));
        // All three filters share one design, so the key listens to exactly the band that is cut.
        band.styleLeft.copyCoefficients(design);
        band.styleRight.copyCoefficients(design);
        band.key.copyCoefficients(design);
    }
}

void StyleDucker::showIdle(Band& band, bool continuesBlock)
{
    showReading(band.reductionDb, 0.0f, continuesBlock);
    showReading(band.keyLevelDb, kIdleLevelDb, continuesBlock);
}

void StyleDucker::processBand(Band& band, const juce::AudioBuffer<float>& soloBus, float* left, float* right,
                              int numSamples, bool continuesBlock)
{
    const float attack = envelopeCoefficient(sampleRate, band.attackMs.load());
    const float release = envelopeCoefficient(sampleRate, band.releaseMs.load());
    const float threshold = band.thresholdDb.load();
    // At ratio 4 the slope is 0.75: a level of -18 dB over a threshold of -30 dB is 12 dB over and
    // asks for a 9 dB cut, if the depth allows it. Ratios up to 1 give no cut.
    const float slope = 1.0f - 1.0f / std::max(band.ratio.load(), 1.0f);
    const float depth = band.depthDb.load();
    float envelope = band.envelope, gain = band.gain;
    float largestCut = 0.0f, largestLevel = kIdleLevelDb;

    for (int i = 0; i < numSamples; ++i)
    {
        const float k = std::abs(band.key.process(sideChainSample(soloBus, i)));
        envelope = k + (k > envelope ? attack : release) * (envelope - k);
        const float level = envelope > 0.0f ? std::max(20.0f * std::log10(envelope), kIdleLevelDb) : kIdleLevelDb;
        const float over = level - threshold;
        const float cut = std::min(over > 0.0f ? slope * over : 0.0f, depth);
        gain = cut < kSilentCutDb ? std::pow(10.0f, -cut / 20.0f) : 0.0f;

        // Removing this share of the band leaves the band at the wanted gain and the rest of the
        // signal alone. The style filter runs even while there is no cut, so that its state is
        // current when one sets in.
        const float reduce = 1.0f - gain;
        const float bandLeft = band.styleLeft.process(left[i]);
        if (reduce > kAudibleCut)
            left[i] -= reduce * bandLeft;
        if (right != nullptr)
        {
            const float bandRight = band.styleRight.process(right[i]);
            if (reduce > kAudibleCut)
                right[i] -= reduce * bandRight;
        }
        largestCut = std::max(largestCut, cut);
        largestLevel = std::max(largestLevel, level);
    }
    band.envelope = envelope;
    band.gain = gain;
    showReading(band.reductionDb, largestCut, continuesBlock);
    showReading(band.keyLevelDb, largestLevel, continuesBlock);
}

void StyleDucker::process(juce::AudioBuffer<float>& styleBus, const juce::AudioBuffer<float>& soloBus, int numSamples,
                          bool continuesBlock)
{
    if (! enabled.load())
    {
        for (auto& band : bands)
            showIdle(band, continuesBlock);
        return;
    }
    const int n = std::min(numSamples, styleBus.getNumSamples());
    // Leaving before the stale flag is taken keeps it set for the next call that has samples.
    if (n <= 0 || styleBus.getNumChannels() < 1)
        return;
    // The flag is cleared before the settings are read, so a change made during the calculation
    // raises it again and is picked up by the next call.
    if (coefficientsDirty.exchange(false))
        recalcCoefficients();

    float* left = styleBus.getWritePointer(0);
    float* right = styleBus.getNumChannels() > 1 ? styleBus.getWritePointer(1) : nullptr;
    // The bands work in series: the second filters what the first has already cut, while both keys
    // read the unchanged solo bus.
    for (auto& band : bands)
    {
        if (band.enabled.load())
            processBand(band, soloBus, left, right, n, continuesBlock);
        else
            showIdle(band, continuesBlock);
    }
}

} // namespace Corvi
