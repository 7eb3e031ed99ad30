#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace Corvi
{

// Stereo chorus of a send rack: one mono chorus unit per side, the right one with a longer centre delay.
class SectionChorusFx
{
public:
    // Rack prepare: prepares both units for blocks of up to maxBlockSize samples.
    void prepare(double rate, int maxBlockSize);
    // Rack reset: clears both units; the next process pushes the parameters again.
    void reset();
    // Audio thread: hands the units new parameters when rate, depth or centre changed.
    void pushParams();
    // Audio thread: in place on channels 0 and 1, fully wet at mix 1.
    void process(juce::AudioBuffer<float>& buffer, int numSamples);

    std::atomic<bool> enabled{false};
    std::atomic<float> rate{0.9f};
    std::atomic<float> depth{0.28f};
    std::atomic<float> centre{7.5f};
    std::atomic<float> mix{1.0f};

private:
    juce::dsp::Chorus<float> left, right;
    int blockSize = 1;
    float pushedRate = 0.0f, pushedDepth = 0.0f, pushedCentre = 0.0f;
    bool pushedValid = false;
};

} // namespace Corvi
