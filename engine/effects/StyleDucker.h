#pragma once

#include "engine/effects/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace Corvi
{

// Two-band dynamic equaliser on the style bus keyed by the solo bus: where a band of the solo signal is
// loud, the same band of the style bus is cut, like a compressor acting only inside the band.
class StyleDucker
{
public:
    static constexpr int kBands = 2;

    struct BandDefaults
    {
        float freqHz, q, depthDb, thresholdDb, ratio, attackMs, releaseMs;
    };
    static constexpr std::array<BandDefaults, kBands> kDefaults{{
        {450.0f, 1.2f, 0.0f, -30.0f, 4.0f, 8.0f, 180.0f},
        {2600.0f, 1.4f, 0.0f, -30.0f, 4.0f, 4.0f, 140.0f},
    }};
    static constexpr float kIdleLevelDb = -120.0f;

    struct Band
    {
        std::atomic<bool> enabled{true};
        std::atomic<float> freqHz{0.0f}, q{0.0f}, depthDb{0.0f}, thresholdDb{0.0f}, ratio{1.0f};
        std::atomic<float> attackMs{0.0f}, releaseMs{0.0f};
        std::atomic<float> reductionDb{0.0f};        // meter: largest cut of the last block
        std::atomic<float> keyLevelDb{kIdleLevelDb}; // meter: largest side-chain band level of the last block
        Biquad styleLeft, styleRight, key;
        float envelope = 0.0f;
        float gain = 1.0f;
    };

    StyleDucker();

    // Engine prepare, not concurrent with process: rate, cleared detectors, coefficients marked stale.
    void prepare(double rate);

    // Audio thread, once per block: in place on the first numSamples samples of the style bus; the solo
    // bus is only read (missing solo samples count as silence). A block rendered in several calls passes
    // continuesBlock to all but its first, so that the meters show the block's largest readings.
    void process(juce::AudioBuffer<float>& styleBus, const juce::AudioBuffer<float>& soloBus, int numSamples,
                 bool continuesBlock = false);

    // Audio thread (from process): band-pass filters of both bands from their frequency and Q.
    void recalcCoefficients();

    std::array<Band, kBands> bands;
    std::atomic<bool> enabled{false};
    // Set by any writer after it changes a band's frequency or Q.
    std::atomic<bool> coefficientsDirty{true};

private:
    void processBand(Band& band, const juce::AudioBuffer<float>& soloBus, float* left, float* right, int numSamples,
                     bool continuesBlock);
    void showIdle(Band& band, bool continuesBlock);

    double sampleRate = 44100.0;
};

} // namespace Corvi
