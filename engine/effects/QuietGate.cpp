/*
 * Counts the samples for which an effect's input and output both stay under the floor. Each block
 * needs wake() before settle(), which relies on the input verdict that wake() stored.
 */
#include "engine/effects/QuietGate.h"

#include <algorithm>

namespace Corvi
{
void QuietGate::prepare(double sampleRate, double memorySeconds)
{
    memory = static_cast<int>(memorySeconds * sampleRate);
    quietSamples = 0;
    inputWasSilent = false;
    sleeping = false;
}

float QuietGate::peakOf(const juce::AudioBuffer<float>& buffer, int numSamples)
{
    float peak = 0.0f;
    const int length = std::min(numSamples, buffer.getNumSamples());
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = std::max(peak, buffer.getMagnitude(c, 0, length));
    return peak;
}

bool QuietGate::wake(const juce::AudioBuffer<float>& input, int numSamples)
{
    inputWasSilent = peakOf(input, numSamples) < kFloor;
    if (! inputWasSilent)
        sleeping = false;
    return ! sleeping;
}

bool QuietGate::settle(const juce::AudioBuffer<float>& output, int numSamples)
{
    if (! inputWasSilent || peakOf(output, numSamples) >= kFloor)
    {
        quietSamples = 0;
        return false;
    }
    quietSamples += numSamples;
    // With a memory of 24000 samples and blocks of 512, 46 quiet blocks give 23552 and the 47th
    // gives 24064, so sleep starts there.
    sleeping = quietSamples > memory;
    if (sleeping)
        quietSamples = 0;
    return sleeping;
}
} // namespace Corvi
