/*
 * Runs a channel through five filters in series, redesigning a filter only when its setting has
 * moved noticeably. Each block first compares the requested gains and frequencies with those
 * behind the current coefficients, then filters the samples in place. Left and right share a
 * design but keep separate filter states. The sample rate given to prepare enters every design, so
 * prepare has to come before processing at a new rate.
 */
#include "engine/effects/ChannelEq.h"

#include "engine/effects/DspMath.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{

namespace
{
constexpr double kMaxBandHz = 20000.0;
constexpr double kMaxBandFraction = 0.49;
constexpr double kMinBandHz = 20.0;
constexpr float kGainMoved = 0.0001f;
constexpr float kFreqMoved = 0.01f;
constexpr float kFlatDb = 0.05f;
constexpr double kPeakQ = 1.0;
// Lies further than kFreqMoved from any real band frequency, which forces a design in the first
// block after prepare.
constexpr float kForgottenFreq = -1.0f;

void runBands(Biquad* bands, float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        float x = samples[i];
        for (int b = 0; b < ChannelEq::kBands; ++b)
            x = bands[b].process(x);
        samples[i] = x;
    }
}
} // namespace

double bandLimitHz(double hz, double sampleRate)
{
    // At 44100 Hz the 20 kHz limit applies, since 0.49 of the rate is 21609 Hz; at 32000 Hz the
    // limit is 15680 Hz.
    return std::min({hz, kMaxBandHz, kMaxBandFraction * sampleRate});
}

void ChannelEq::prepare(double rate)
{
    sampleRate = rate;
    for (int b = 0; b < kBands; ++b)
    {
        eqLeft[b].makeTransparent();
        eqRight[b].makeTransparent();
        eqLastGain[b] = 0.0f;
        eqLastFreq[b] = kForgottenFreq;
    }
}

void ChannelEq::updateBand(int band, float gainDb, float freqHz)
{
    // The requested values are remembered, not the limited ones. Otherwise a frequency outside the
    // limits would look changed in every block and be redesigned each time.
    eqLastGain[band] = gainDb;
    eqLastFreq[band] = freqHz;
    const double f = bandLimitHz(std::max(static_cast<double>(freqHz), kMinBandHz), sampleRate);
    const double w0 = kTwoPi * f / std::max(sampleRate, 1.0);
    Biquad design;
    if (band == 0)
        design = BiquadDesign::lowShelf(w0, gainDb);
    else if (band == kBands - 1)
        design = BiquadDesign::highShelf(w0, gainDb);
    else
        design = BiquadDesign::peaking(w0, gainDb, kPeakQ);
    // Copying only coefficients keeps the filter memory, so a moving control does not restart the
    // filter in mid-signal.
    eqLeft[band].copyCoefficients(design);
    eqRight[band].copyCoefficients(design);
}

void ChannelEq::process(juce::AudioBuffer<float>& buffer, int numSamples, const float* gainsDb, const float* freqsHz)
{
    bool anyActive = false;
    for (int b = 0; b < kBands; ++b)
    {
        // The comparison is with the last design, not the last block, so a slow drift adds up
        // until it passes the tolerance.
        if (std::abs(gainsDb[b] - eqLastGain[b]) > kGainMoved || std::abs(freqsHz[b] - eqLastFreq[b]) > kFreqMoved)
            updateBand(b, gainsDb[b], freqsHz[b]);
        anyActive = anyActive || std::abs(eqLastGain[b]) > kFlatDb;
    }
    // When all bands are within 0.05 dB of flat, the samples are left untouched.
    if (! anyActive || numSamples <= 0 || buffer.getNumChannels() < 1)
        return;
    runBands(eqLeft, buffer.getWritePointer(0), numSamples);
    if (buffer.getNumChannels() > 1)
        runBands(eqRight, buffer.getWritePointer(1), numSamples);
}

} // namespace Corvi
