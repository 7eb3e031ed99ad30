#pragma once

#include "base/Handover.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// Records the incoming MIDI events and performance commands of a song,
// stamped in beats from the first event, with the setup taken when recording
// was armed. The block callback pushes into a lock-free queue; the main
// window's timer moves the queue into events. Songs are saved as ".vsksong".
class VeskSongRecorder
{
public:
    struct Event
    {
        double beat = 0.0;  // beats since the song's first event
        uint8_t status = 0; // MIDI status byte, or kCommandStatus
        uint8_t data1 = 0;  // the command number for kCommandStatus
        uint8_t data2 = 0;
    };

    struct Setup
    {
        juce::ValueTree setTree;
        juce::String stylePath;
        double tempo = kDefaultTempo;
        int32_t timeSigNum = 4;
        int32_t timeSigDen = 4;
        int32_t splitPoint = 60;
        int32_t transpose = 0;
        std::array<int32_t, 8> soloPatch{};
        std::array<int32_t, 8> stylePatch{};
        std::array<int32_t, 8> jumpsDest{};
        std::array<int32_t, 5> ccNumber{7, 11, 16, 17, 18};
    };

    enum State : int
    {
        idle = 0,
        armed = 1,
        recording = 2
    };

    static constexpr uint8_t kCommandStatus = 1;
    static constexpr uint8_t kCommandData2 = 127;
    static constexpr size_t kQueueSize = 16384;
    static constexpr double kDefaultTempo = 120.0;

    // Audio thread. Nothing while idle; the first event after arming starts
    // the song at beat 0. A full queue loses the event and counts it.
    void push(double beat, uint8_t status, uint8_t data1, uint8_t data2);
    // Audio thread. A performance command, recorded only while recording.
    void pushCommand(double beat, int command);

    // Message thread: starts a new recording with this setup.
    void arm(const Setup& newSetup);
    // Message thread: ends the recording and takes what is queued.
    void stop();
    // Message thread: moves every queued event to events.
    void serviceFifo();

    // Message thread. Writes setup and events; on failure the file is left
    // as it was and the result is false.
    bool saveToFile(const juce::File& file) const;
    // Message thread. False, with the outputs untouched, when the file holds
    // no song. Events that are not finite in time or not valid MIDI are left
    // out.
    static bool loadFromFile(const juce::File& file, Setup& setupOut, std::vector<Event>& eventsOut);

    // Channel messages, 0x80 to 0xEF, carry their MIDI channel in the status.
    static constexpr bool isChannelMessage(uint8_t status) { return status >= 0x80 && status <= 0xEF; }
    // Program change and channel pressure send one data byte.
    static constexpr bool isTwoByteMessage(uint8_t status) { return status >= 0xC0 && status <= 0xDF; }

    // Decimal texts joined by single spaces.
    static juce::String packInts(const int32_t* values, int count);
    // The text split at every space: value i from token i, 0 for an empty,
    // non-numeric or missing token.
    static void unpackInts(const juce::String& text, int32_t* values, int count);

    std::atomic<int> state{idle};
    std::atomic<int> overflow{0};
    // Audio thread while recording; the song clock at the first event.
    double startBeat = 0.0;
    Setup setup;
    std::vector<Event> events;

private:
    Corvi::FixedQueue<Event, kQueueSize> queue;
};
