#pragma once

// The host's half of the interface, for the programs that drive the module
// themselves (its tests, the Windows check): a host object that offers
// nothing beyond the basics, a list of events for the plug-in to read,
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

// The events of one block for the plug-in to read, MIDI and note events in
// the order they were added (a host adds them in time order).
struct EventList
{
    void clear()
    {
        midi.clear();
        notes.clear();
        order.clear();
    }
    void add(uint32_t frame, uint8_t status, uint8_t data1, uint8_t data2)
    {
        midi.push_back(
            {{sizeof(ClapEventMidi), frame, kClapCoreEventSpace, kClapEventMidi, 0}, 0, {status, data1, data2}});
        order.push_back({false, midi.size() - 1});
    }
    // A note event; -1 for the key, channel, note id or port is "any".
    void addNote(uint16_t type, uint32_t frame, int16_t key, int16_t channel, int32_t noteId = -1, int16_t port = 0,
                 double velocity = 0.8)
    {
        notes.push_back(
            {{sizeof(ClapEventNote), frame, kClapCoreEventSpace, type, 0}, noteId, port, channel, key, velocity});
        order.push_back({true, notes.size() - 1});
    }
    // The list as the plug-in reads it; valid while this object lives.
    ClapInputEvents input() { return {this, &size, &get}; }

private:
    struct Entry
    {
        bool isNote;
        size_t index;
    };
    static uint32_t size(const ClapInputEvents* list) { return (uint32_t) self(list).order.size(); }
    static const ClapEventHeader* get(const ClapInputEvents* list, uint32_t i)
    {
        auto& events = self(list);
        const Entry entry = events.order[i];
        return entry.isNote ? &events.notes[entry.index].header : &events.midi[entry.index].header;
    }
    static EventList& self(const ClapInputEvents* list) { return *static_cast<EventList*>(list->ctx); }

    std::vector<ClapEventMidi> midi;
    std::vector<ClapEventNote> notes;
    std::vector<Entry> order;
};

// A stereo output of `frames` frames and the events of one block: fill
// `events`, set `process.steadyTime`, hand `process` to the plug-in, then read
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
    EventList events;
    ClapProcess process{};

private:
    float* channels[2] = {left.data(), right.data()};
    ClapAudioBuffer audio{channels, nullptr, 2, 0, 0};
    ClapInputEvents in = events.input();
};
} // namespace Corvi::clap
