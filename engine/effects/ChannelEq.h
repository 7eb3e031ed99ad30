#pragma once

#include "engine/effects/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Corvi
{

// Five-band channel equaliser: a low shelf, three peaking bands and a high shelf.
class ChannelEq
{
public:
    static constexpr int kBands = 5;

    // Channel prepare: forgets every band so the next block computes all of them, and clears the states.
    void prepare(double rate);

    // Audio thread: in place on the buffer's first one or two channels; gains in dB, frequencies in Hz.
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const float* gainsDb, const float* freqsHz);

private:
    void updateBand(int band, float gainDb, float freqHz);

    double sampleRate = 44100.0;
    Biquad eqLeft[kBands], eqRight[kBands];
    float eqLastGain[kBands]{};
    float eqLastFreq[kBands]{};
};

// Highest band frequency at a rate: 20 kHz, and never above 0.49 of the rate.
double bandLimitHz(double hz, double sampleRate);

} // namespace Corvi
