/*
 * Turns a stereo buffer into chorus sound by running one single-channel juce unit over each side.
 * The settings are atomics that are read once per call, limited, and handed to the units only when
 * one has changed. Preparing comes first, as it sets the piece length that later calls depend on.
 */
#include "engine/effects/SectionChorusFx.h"

#include <algorithm>

namespace Corvi
{

namespace
{
constexpr float kMinRateHz = 0.01f, kMaxRateHz = 20.0f;
constexpr float kMinCentreMs = 1.0f, kMaxCentreMs = 50.0f;
constexpr float kRightCentreFactor = 1.4f;

// The units are prepared for blocks of at most this length, so a longer call is split: 1100
// samples at a piece size of 512 run as 512, 512 and 76.
void runInPieces(juce::dsp::Chorus<float>& unit, float* samples, int numSamples, int pieceSize)
{
    for (int start = 0; start < numSamples; start += pieceSize)
    {
        const int length = std::min(pieceSize, numSamples - start);
        float* channel = samples + start;
        juce::dsp::AudioBlock<float> block(&channel, 1, static_cast<size_t>(length));
        unit.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
}
} // namespace

void SectionChorusFx::prepare(double sampleRate, int maxBlockSize)
{
    // At least 1, since a piece size of 0 would never advance the loop in runInPieces.
    blockSize = std::max(maxBlockSize, 1);
    const juce::dsp::ProcessSpec spec{sampleRate, static_cast<juce::uint32>(blockSize), 1};
    left.prepare(spec);
    right.prepare(spec);
    pushParams();
    reset();
}

void SectionChorusFx::reset()
{
    left.reset();
    right.reset();
    pushedValid = false;
}

void SectionChorusFx::pushParams()
{
    const float r = std::clamp(rate.load(), kMinRateHz, kMaxRateHz);
    const float d = std::clamp(depth.load(), 0.0f, 1.0f);
    const float c = std::clamp(centre.load(), kMinCentreMs, kMaxCentreMs);
    if (pushedValid && r == pushedRate && d == pushedDepth && c == pushedCentre)
        return;
    pushedRate = r;
    pushedDepth = d;
    pushedCentre = c;
    pushedValid = true;
    const auto setUnit = [r, d](juce::dsp::Chorus<float>& unit, float centreMs)
    {
        unit.setRate(r);
        unit.setDepth(d);
        unit.setCentreDelay(centreMs);
        unit.setFeedback(0.0f);
        unit.setMix(1.0f);
    };
    setUnit(left, std::max(c, kMinCentreMs));
    // A centre of 7.5 ms gives 10.5 ms here; above about 35.7 ms the right side stays at 50 ms.
    setUnit(right, std::clamp(kRightCentreFactor * c, kMinCentreMs, kMaxCentreMs));
}

void SectionChorusFx::process(juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (numSamples <= 0 || ! enabled.load() || buffer.getNumChannels() < 2)
        return;
    pushParams();
    runInPieces(left, buffer.getWritePointer(0), numSamples, blockSize);
    runInPieces(right, buffer.getWritePointer(1), numSamples, blockSize);
}

} // namespace Corvi
