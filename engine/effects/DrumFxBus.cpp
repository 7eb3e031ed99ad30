/*
 * Processes a drum kit's mix in place through equaliser, saturator and compressor, each of which
 * can be bypassed on its own. Settings arrive as atomics and are read during the block, so no lock
 * is taken. The equaliser caches its designs against the last gains used, and the compressor
 * carries its envelope from block to block. A missing right channel is passed along as a null
 * pointer, which each stage must respect.
 */
#include "engine/effects/DrumFxBus.h"

#include "engine/effects/ChannelEq.h"
#include "engine/effects/DspMath.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{

namespace
{
constexpr float kGainMoved = 0.001f;
constexpr float kFlatDb = 0.05f;
constexpr double kBandQ = 1.4;
constexpr float kMinAmount = 0.0001f;
constexpr float kMinRatio = 1.001f;
constexpr float kSilentDb = -100.0f;
constexpr float kMinLevel = 0.000001f;
constexpr float kSatNorm = 0.762f;

// At or below -100 dB the gain is exactly zero rather than a tiny factor.
float gainOrSilence(float db)
{
    return db <= kSilentDb ? 0.0f : std::pow(10.0f, db * 0.05f);
}

void runBands(std::array<Biquad, DrumFxBus::kBands>& bands, float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        float x = samples[i];
        for (auto& band : bands)
            x = band.process(x);
        samples[i] = x;
    }
}
} // namespace

void DrumFxBus::prepare(double rate, int)
{
    sampleRate = rate;
    for (int b = 0; b < kBands; ++b)
    {
        eqLeft[static_cast<size_t>(b)].makeTransparent();
        eqRight[static_cast<size_t>(b)].makeTransparent();
        // Zero matches the transparent band just set: a band at 0 dB needs no design, and any
        // other gain differs enough to trigger one.
        lastGains[static_cast<size_t>(b)] = 0.0f;
    }
    compEnvelope = 0.0f;
}

bool DrumFxBus::updateBands()
{
    bool active = false;
    for (size_t b = 0; b < kBands; ++b)
    {
        const float gain = eq[b].load();
        if (std::abs(gain - lastGains[b]) > kGainMoved)
        {
            lastGains[b] = gain;
            // The limit matters at low rates: at 32000 Hz the 16 kHz band is designed at 15680 Hz.
            const double w0 = kTwoPi * bandLimitHz(kEqFreqs[b], sampleRate) / std::max(sampleRate, 1.0);
            const Biquad design = BiquadDesign::peaking(w0, gain, kBandQ);
            eqLeft[b].copyCoefficients(design);
            eqRight[b].copyCoefficients(design);
        }
        active = active || std::abs(lastGains[b]) > kFlatDb;
    }
    return active;
}

void DrumFxBus::saturate(float* const* channels, int numChannels, int numSamples) const
{
    const float drive = satDrive.load(), mix = satMix.load();
    if (! satEnabled.load() || drive <= kMinAmount || mix <= kMinAmount)
        return;
    const float k = 1.0f + 19.0f * drive;
    // The quotient levels off the wet signal at high drive: with drive 1, k is 20, tanh(k) is
    // practically 1 and norm about 0.762. The lower bound of 1 keeps norm from ever boosting.
    const float norm = 1.0f / std::max(std::tanh(k) / kSatNorm, 1.0f);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = channels[c][i];
            channels[c][i] = x * (1.0f - mix) + std::tanh(k * x) * norm * mix;
        }
}

void DrumFxBus::compress(float* left, float* right, int numSamples)
{
    const float ratio = compRatio.load();
    // A ratio of practically 1 bypasses the whole stage, including the makeup gain.
    if (! compEnabled.load() || ratio <= kMinRatio)
        return;
    const float threshold = gainOrSilence(compThreshDb.load());
    const float makeup = gainOrSilence(compMakeupDb.load());
    const float fsMs = static_cast<float>(sampleRate) * 0.001f;
    // The coefficient is the share of the distance kept per sample. An attack of 5 ms at 44100 Hz
    // spans 220.5 samples and gives about 0.9955. The minimum times avoid a division by zero.
    const float attack = std::exp(-1.0f / (std::max(compAttackMs.load(), 0.1f) * fsMs));
    const float release = std::exp(-1.0f / (std::max(compReleaseMs.load(), 1.0f) * fsMs));
    for (int i = 0; i < numSamples; ++i)
    {
        // The louder channel drives one common gain, so compression does not shift the stereo
        // balance.
        const float v = right != nullptr ? std::max(std::abs(left[i]), std::abs(right[i])) : std::abs(left[i]);
        compEnvelope = v + (v > compEnvelope ? attack : release) * (compEnvelope - v);
        float g = 1.0f;
        if (compEnvelope > threshold && compEnvelope > kMinLevel)
        {
            const float over = std::max(20.0f * std::log10(compEnvelope / threshold), kSilentDb);
            // Keeps 1/ratio of the excess: 12 dB over the threshold at ratio 4 gives -9 dB of
            // gain, leaving 3 dB over.
            g = gainOrSilence(-over * (1.0f - 1.0f / ratio));
        }
        // Makeup applies to every sample, including those below the threshold where g is 1.
        left[i] *= g * makeup;
        if (right != nullptr)
            right[i] *= g * makeup;
    }
}

void DrumFxBus::process(juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int channels = std::min(buffer.getNumChannels(), 2);
    if (numSamples <= 0 || channels < 1)
        return;
    float* left = buffer.getWritePointer(0);
    float* right = channels > 1 ? buffer.getWritePointer(1) : nullptr;

    // Runs even when the equaliser is switched off, so the coefficients are already current when
    // it is switched on.
    const bool eqActive = updateBands();
    if (eqEnabled.load() && eqActive)
    {
        runBands(eqLeft, left, numSamples);
        if (right != nullptr)
            runBands(eqRight, right, numSamples);
    }
    float* both[2] = {left, right};
    saturate(both, channels, numSamples);
    compress(left, right, numSamples);
}

} // namespace Corvi
