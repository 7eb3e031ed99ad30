#pragma once

#include "engine/effects/DelayLine.h"

namespace Corvi
{

// Stereo echo whose feedback crosses sides, with a high cut and a low cut in the repeats and a glide
// for delay-time changes.
class StereoDelayFx
{
public:
    // Rack prepare: sizes both lines for 2.5 s at the rate and clears.
    void prepare(double rate);
    // Rack reset: silent lines and filters; the next block starts at its delay time without a glide.
    void reset();

    // Audio thread: in place on both channels. delaySamples up to 2.4 s; feedback 0..0.95.
    void process(float* left, float* right, int numSamples, float delaySamples, float feedback, float wet, float dry,
                 float highCutHz, float lowCutHz, float smoothMs);

private:
    double sampleRate = 44100.0;
    DelayLine lineLeft, lineRight;
    float highCut = 0.0f;
    float highCutComplement = 1.0f;
    float highCutLeft = 0.0f, highCutRight = 0.0f;
    float lowCutLeft = 0.0f, lowCutRight = 0.0f;
    float currentDelay = -1.0f;
};

} // namespace Corvi
