/*
 * Builds instruments from computed samples, so that a channel can play without sample files or an
 * audio device. The instrument helpers fill a PresetVoice through addZone, install hands it to the
 * channel, and ChannelRig prepares a channel and collects its output block by block.
 */
#pragma once

// Small instruments and a prepared channel for the channel tests.

#include "engine/Channel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <memory>

namespace Corvi::test
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

// Tests fill this by position, so the order of the fields matters. A layerTag of -1 is an ordinary
// zone; 0 and up mark kick layers.
struct ZoneSpec
{
    int loKey = 0;
    int hiKey = 127;
    int rootKey = 60;
    bool loop = false;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    float gainDb = 0.0f;
    int layerTag = -1;
    int loVel = 0;
    int hiVel = 127;
};

// One zone of `frames` frames whose value at frame i is shape(i) on every side.
inline void addZone(PresetVoice& inst, const ZoneSpec& spec, int frames, const std::function<float(int)>& shape,
                    int channels = 1, double rate = kRate)
{
    Region zone;
    zone.loKey = spec.loKey;
    zone.hiKey = spec.hiKey;
    zone.rootKey = spec.rootKey;
    zone.loVel = spec.loVel;
    zone.hiVel = spec.hiVel;
    zone.loop = spec.loop;
    zone.loopStart = spec.loopStart;
    zone.loopEnd = spec.loopEnd;
    zone.gainDb = spec.gainDb;
    zone.layerTag = spec.layerTag;
    SampleData sample;
    sample.sampleRate = rate;
    sample.numChannels = channels;
    sample.buffer.setSize(channels, frames);
    // Sides after the first get the shape times -0.5, so 0.5 becomes -0.25 and the two sides of a
    // stereo sample can be told apart.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            sample.buffer.setSample(c, i, shape(i) * (c == 0 ? 1.0f : -0.5f));
    inst.zones.push_back(zone);
    inst.samples.push_back(std::move(sample));
}

// A looped sine of whole periods at hz, playing at root pitch.
inline std::shared_ptr<PresetVoice> sineInstrument(double hz, ZoneSpec spec, int channels = 1)
{
    auto inst = std::make_shared<PresetVoice>();
    const int periods = 200;
    // Rounded to whole frames, with the step derived from the result so that the loop closes
    // without a jump. At 440 Hz that is 20045 frames, or about 440.01 Hz.
    const int frames = static_cast<int>(std::lround(periods * kRate / hz));
    const double step = 2.0 * 3.14159265358979323846 * periods / frames;
    spec.loop = true;
    spec.loopStart = 0;
    spec.loopEnd = frames;
    // The extra frame lies just past loopEnd and repeats the value of frame 0.
    addZone(
        *inst, spec, frames + 1, [step](int i) { return static_cast<float>(0.5 * std::sin(step * i)); }, channels);
    return inst;
}

// The 16-bit constant 16384 (0.5) in a loop.
inline std::shared_ptr<PresetVoice> constantInstrument(float value = 16384.0f / 32768.0f, int frames = 4096)
{
    auto inst = std::make_shared<PresetVoice>();
    addZone(*inst, ZoneSpec{0, 127, 60, true, 0, frames}, frames, [value](int) { return value; });
    return inst;
}

inline void install(Channel& channel, std::shared_ptr<PresetVoice> inst)
{
    // Stored before the flag is raised, so whoever sees the flag finds the new instrument.
    channel.instrument.store(std::move(inst));
    channel.instrumentReady.store(true);
}

// A prepared channel with a stereo output of whole blocks.
struct ChannelRig
{
    explicit ChannelRig(int index = 16, std::shared_ptr<PresetVoice> inst = constantInstrument())
    {
        channel.index = index;
        // Indexes from 16 up are solo channels, those below are style channels.
        channel.soloChannel.store(index >= 16);
        channel.styleChannel.store(index < 16);
        channel.prepare(kRate, kBlock);
        install(channel, std::move(inst));
    }

    // Renders `samples` (in blocks) and returns them, fresh.
    juce::AudioBuffer<float> render(int samples, int block = kBlock)
    {
        juce::AudioBuffer<float> all(2, samples);
        all.clear();
        juce::AudioBuffer<float> out(2, block);
        for (int done = 0; done < samples; done += block)
        {
            // The last block may be shorter: 1000 samples are rendered as 512 and 488.
            const int n = std::min(block, samples - done);
            out.clear();
            channel.renderBlock(out, n, 120.0, nullptr);
            for (int c = 0; c < 2; ++c)
                all.copyFrom(c, done, out, c, 0, n);
        }
        return all;
    }

    Channel channel;
};
} // namespace Corvi::test
