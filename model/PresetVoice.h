#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Corvi
{
// One key and velocity zone of a decoded instrument.
struct Region
{
    static constexpr int kMelodicLayer = -1; // layerTag of every zone but a kit's kick-mix layers

    int32_t loKey = 0;
    int32_t hiKey = 127;
    int32_t rootKey = 60;
    int32_t loVel = 0;
    int32_t hiVel = 127;
    bool loop = false;
    int64_t loopStart = 0; // frames
    int64_t loopEnd = 0;   // frames
    float gainDb = 0.0f;
    int32_t tuneCents = 0;
    int32_t sampleStart = 0; // frame where playback starts
    uint8_t roleId = 0;      // drum role, 0 none
    int32_t layerTag = kMelodicLayer;
};

// The sound of one zone, one buffer channel per stored channel.
struct SampleData
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 44100.0;
    int numChannels = 1; // always buffer.getNumChannels()

    // When several zones play one decoded file, buffer refers to audio held
    // here, and every copy of this record keeps that audio alive.
    std::shared_ptr<const juce::AudioBuffer<float>> sharedAudio;
};

// A decoded instrument: zone i plays samples[i]. Shared by reference count
// between a channel and the voices that play it.
struct PresetVoice
{
    static constexpr int kLowestKey = 0;
    static constexpr int kHighestKey = 127;

    std::vector<Region> zones;
    std::vector<SampleData> samples;
    juce::String name;
    int keyLo = kLowestKey;
    int keyHi = kHighestKey;

    // Sets keyLo/keyHi to the span of the melodic zones (negative layerTag),
    // clamped to 0..127; the full range when there is none or it is inverted.
    void updateKeyRange();
};

// Fills out from interleaved frames. Missing data gives one channel with no
// frames; a stereo sample whose two sides are equal throughout is kept as mono.
void fillSampleData(SampleData& out, const float* interleaved, int channels, int frames, double rate);
} // namespace Corvi
