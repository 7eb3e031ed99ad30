#pragma once

// Lets an effect sleep through silence. Once its input has stayed silent and
// its output below -120 dB for longer than the effect can hold sound, it is
// asleep: the caller skips it (its output is silence) until sound arrives at
// its input again. So what is idle costs nothing, and no tail is cut short.
// Audio thread, except prepare().

#include <juce_audio_basics/juce_audio_basics.h>

namespace Corvi
{
class QuietGate
{
public:
    static constexpr float kFloor = 1.0e-6f;

    // Prepare: how long the effect can hold sound after its input falls silent.
    void prepare(double sampleRate, double memorySeconds);
    // Before the effect, with its input: whether it must run this block.
    bool wake(const juce::AudioBuffer<float>& input, int numSamples);
    // After the effect ran, with its output: true when it has just fallen
    // asleep (the caller may reset it).
    bool settle(const juce::AudioBuffer<float>& output, int numSamples);
    bool asleep() const { return sleeping; }

private:
    static float peakOf(const juce::AudioBuffer<float>& buffer, int numSamples);

    int memory = 0;
    int quietSamples = 0;
    bool inputWasSilent = false;
    bool sleeping = false;
};
} // namespace Corvi
