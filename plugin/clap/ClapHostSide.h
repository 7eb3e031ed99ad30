#pragma once

// The host's half of the interface, for the programs that drive the module
// themselves (its tests, the Windows check): a host object that offers
// nothing beyond the basics, a list of MIDI events for the plug-in to read,
// and one stereo block's process call.

#include "plugin/clap/ClapAbi.h"

#include <cstdint>
#include <vector>

namespace Corvi::clap
{
inline ClapHost basicHost(const char* name)
{
    ClapHost host{};
    host.clapVersion = kClapVersion;
    host.name = name;
    host.vendor = "";
    host.url = "";
    host.version = "1";
    host.getExtension = [](const ClapHost*, const char*) -> const void* { return nullptr; };
    host.requestRestart = [](const ClapHost*) {};
    host.requestProcess = [](const ClapHost*) {};
    host.requestCallback = [](const ClapHost*) {};
    return host;
}

struct MidiEventList
{
    std::vector<ClapEventMidi> events;

    void add(uint32_t frame, uint8_t status, uint8_t data1, uint8_t data2)
    {
        events.push_back(
            {{sizeof(ClapEventMidi), frame, kClapCoreEventSpace, kClapEventMidi, 0}, 0, {status, data1, data2}});
    }
    // The list as the plug-in reads it; valid while this object lives.
    ClapInputEvents input() { return {this, &size, &get}; }

private:
    static uint32_t size(const ClapInputEvents* list) { return (uint32_t) self(list).events.size(); }
    static const ClapEventHeader* get(const ClapInputEvents* list, uint32_t i) { return &self(list).events[i].header; }
    static MidiEventList& self(const ClapInputEvents* list) { return *static_cast<MidiEventList*>(list->ctx); }
};

// A stereo output of `frames` frames and the MIDI events of one block: fill
// `midi`, set `process.steadyTime`, hand `process` to the plug-in, then read
// `left` and `right`. It points into itself, so it is neither copied nor moved.
struct StereoBlock
{
    explicit StereoBlock(uint32_t frames) : left(frames), right(frames)
    {
        process.framesCount = frames;
        process.audioOutputs = &audio;
        process.audioOutputsCount = 1;
        process.inEvents = &in;
    }
    StereoBlock(const StereoBlock&) = delete;
    StereoBlock& operator=(const StereoBlock&) = delete;

    std::vector<float> left, right;
    MidiEventList midi;
    ClapProcess process{};

private:
    float* channels[2] = {left.data(), right.data()};
    ClapAudioBuffer audio{channels, nullptr, 2, 0, 0};
    ClapInputEvents in = midi.input();
};
} // namespace Corvi::clap
