#pragma once

#include "model/SweetenerParams.h"

#include <atomic>

namespace Corvi
{

// Four-stage sweetener of a channel: soften (transient shaping), peak (crest-factor limiter),
// tame (dynamic high-band reduction) and round (soft saturation), blended with the dry signal.
class SweetenerFx
{
public:
    using Params = SweetenerParams;

    // Channel prepare (audio side, not concurrent with process): rate, followers, gains and meters.
    void prepare(double hostSampleRate);

    // Audio thread: in place; a null `right` processes `left` as both channels. Stores the meters; a
    // call that continues a block rendered in several calls keeps the block's larger readings.
    void process(float* left, float* right, int numSamples, const Params& p, bool continuesBlock = false);

    // Gain reduction of each stage in dB during the last block; any thread reads them.
    float softenReductionDb() const { return softenGrDb.load(); }
    float peakReductionDb() const { return peakGrDb.load(); }
    float tameReductionDb() const { return tameGrDb.load(); }
    float roundReductionDb() const { return roundGrDb.load(); }

private:
    struct Block;
    void storeMeters(float soften, float peak, float tame, float round, bool continuesBlock);
    void softenStage(const Block& b, float inLevel, float& xl, float& xr, float& meter);
    void peakStage(const Block& b, float& xl, float& xr, float& meter);
    void tameStage(const Block& b, float& xl, float& xr, float& meter);

    double sampleRate = 44100.0;
    float softenFast = 0.0f;
    float softenSlow = 0.0f;
    float tameHighLevel = 0.0f;
    float tameFullLevel = 0.0f;
    float tameLowLeft = 0.0f, tameLowRight = 0.0f;
    float softenGain = 1.0f;
    float tameGain = 1.0f;
    float peakGain = 1.0f;
    float peakAverage = 0.0f;
    float peakEnvelope = 0.0f;
    std::atomic<float> softenGrDb{0.0f}, tameGrDb{0.0f}, peakGrDb{0.0f}, roundGrDb{0.0f};
};

// The fourteen live sweetener settings of a channel, one atomic each.
struct SweetenerSettings
{
    // Any thread: clamps each value to its range and stores it, in field order.
    void store(const SweetenerParams& p);
    // Audio thread: the settings of one block.
    SweetenerParams load() const;

    std::atomic<bool> swEnabled{false};
    std::atomic<float> swMix{1.0f};
    std::atomic<bool> swSoftenOn{true};
    std::atomic<float> swSoftenDepth{0.0f};
    std::atomic<float> swSoftenMs{8.0f};
    std::atomic<bool> swPeakOn{true};
    std::atomic<float> swPeakCeilDb{12.0f};
    std::atomic<float> swPeakRatio{1.0f};
    std::atomic<bool> swTameOn{true};
    std::atomic<float> swTameDepthDb{0.0f};
    std::atomic<float> swTameFreqHz{4000.0f};
    std::atomic<bool> swRoundOn{true};
    std::atomic<float> swRoundDrive{0.0f};
    std::atomic<float> swRoundMix{1.0f};
};

} // namespace Corvi
