#pragma once

#include "engine/effects/QuietGate.h"
#include "engine/effects/ReverbFx.h"
#include "engine/effects/SectionChorusFx.h"
#include "engine/effects/StereoDelayFx.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace Corvi
{

struct FamilyFxParams;

// Send rack of one bus: chorus, tempo-synced delay and reverb side by side on their own send inputs,
// each return added to the bus at its own level. Settings are atomics written on the message thread.
class SectionSendFx
{
public:
    static constexpr std::array<float, 5> kBeats44{4.0f, 2.0f, 1.0f, 0.5f, 0.25f};
    static constexpr std::array<float, 4> kBeats34{3.0f, 1.0f, 0.5f, 0.25f};

    // Engine prepare, not concurrent with process: sizes everything for the rate and block size, then resets.
    void prepare(double rate, int maxBlockSize);
    // Engine prepare or audio thread: silences the effects and the send inputs.
    void reset();
    // Audio thread, start of every block before any channel sends: clears the send inputs (grows them
    // when the host delivers a block longer than prepared).
    void clearSends(int numSamples);
    // Audio thread, after every channel of the bus has sent: adds the three returns into bus channels 0 and 1.
    void process(juce::AudioBuffer<float>& bus, int numSamples, double bpm);

    // Delay of one repeat in samples for a tempo, time signature and division.
    static float delaySamplesFor(double rate, double bpm, int timeSig, int division);

    std::atomic<bool> chorusOn{true}, reverbOn{true}, delayOn{true};
    std::atomic<float> chorusLevel{1.0f}, reverbLevel{1.0f}, delayLevel{1.0f};
    std::atomic<float> chorusRateHz{0.8f};
    std::atomic<float> chorusDepth{0.45f};
    std::atomic<float> chorusCentre{7.5f};
    std::atomic<float> reverbSize{0.5f};
    std::atomic<float> reverbDamp{0.5f};
    std::atomic<float> reverbTail{0.5f};
    std::atomic<float> reverbPreDelay{0.0f};
    std::atomic<float> reverbHpNorm{0.0f};
    std::atomic<float> reverbLpNorm{1.0f};
    std::atomic<float> reverbErMix{0.0f};
    std::atomic<float> reverbErSize{0.5f};
    std::atomic<int> reverbAlgo{0};
    std::atomic<float> delayFeedback{0.45f};
    std::atomic<float> delayDampHz{5000.0f};
    std::atomic<float> delayHpHz{20.0f};
    std::atomic<float> delaySmoothMs{40.0f};
    std::atomic<int> delayTimeSig{0};
    std::atomic<int> delayDiv{2};

    SectionChorusFx chorus;
    ReverbFx reverb;
    StereoDelayFx delay;
    juce::AudioBuffer<float> chorusSendBuffer, reverbSendBuffer, delaySendBuffer;

    // Each effect sleeps through silence once its tail has gone (see QuietGate).
    QuietGate chorusGate, reverbGate, delayGate;

private:
    void addReturn(juce::AudioBuffer<float>& bus, const juce::AudioBuffer<float>& send, int numSamples,
                   float level) const;

    double sampleRate = 44100.0;
};

// Maps a rack's settings to and from the global effects window's effect set. Message thread.
struct SectionFxBridge
{
    static void read(const SectionSendFx& rack, FamilyFxParams& fx);
    static void write(const FamilyFxParams& fx, SectionSendFx& rack);

    // Return level of a normalised control: (81^m - 1) / 80, and its inverse.
    static float levelFromControl(float m);
    static float controlFromLevel(float level);
};

} // namespace Corvi
