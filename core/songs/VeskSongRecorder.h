#pragma once

#include "base/Handover.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// Records the incoming MIDI events and performance commands of a song,
// stamped in beats from the first event, with the setup taken when recording
// was armed and the band as it stood when the recording began. The block
// callback pushes into a lock-free queue; the processor moves the queue into
// events on the message thread. Songs are saved as ".vsksong".
class VeskSongRecorder
{
public:
    struct Event
    {
        double beat = 0.0;  // beats since the song's first event
        uint8_t status = 0; // MIDI status byte, or kCommandStatus
        uint8_t data1 = 0;  // the command number for kCommandStatus
        uint8_t data2 = 0;  // for a band command, kCommandData2 when on and 0 when off
    };

    // The band when a recording began: the section it played, or the one a
    // start would enter, its variation, whether it ran or waited for a
    // synchronised start, and the chord it followed. Songs saved before the
    // band was kept carry none.
    struct Band
    {
        bool known = false;
        int32_t section = 0;   // 0..14, in the sequencer's numbering
        int32_t variation = 0; // 0..3
        bool running = false;
        bool syncStart = false;
        uint16_t chord = 0; // the published chord word

        static constexpr int32_t kLastSection = 14;
        static constexpr int32_t kLastVariation = 3;

        // One word, so that the block callback can hand it over atomically; 0 is unknown.
        uint32_t pack() const;
        static Band unpack(uint32_t word);
        bool operator==(const Band&) const = default;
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
        Band band;
    };

    enum State : int
    {
        idle = 0,
        armed = 1,
        recording = 2
    };

    static constexpr uint8_t kCommandStatus = 1;
    static constexpr uint8_t kCommandData2 = 127;
    // Commands 0..15 are the section commands, then the restart of the
    // style. The band's run and its synchronised start are kept as their
    // state, on or off, so that playing one back twice does no harm.
    static constexpr int kSectionCommands = 16;
    static constexpr uint8_t kBandRunCommand = 16;
    static constexpr uint8_t kRestartCommand = 17;
    static constexpr uint8_t kSyncStartCommand = 18;
    static constexpr size_t kQueueSize = 16384;
    static constexpr double kDefaultTempo = 120.0;

    // Audio thread. Nothing while idle; the first event after arming starts
    // the song at beat 0. A full queue loses the event and counts it.
    void push(double beat, uint8_t status, uint8_t data1, uint8_t data2);
    // Audio thread. A section command or a restart, recorded only while
    // recording. Commands come on the sample where the band took them, after
    // the events of their block.
    void pushCommand(double beat, int command);
    // Audio thread. The band started or stopped, or its synchronised start
    // armed or not; like an event, it begins a recording that is armed.
    void pushBandCommand(double beat, uint8_t command, bool on);
    // Audio thread, before each block's events: the band as it stands. Kept
    // only while armed, so that a song holds the band at its first event.
    void noteBand(const Band& band);

    // Message thread: starts a new recording with this setup.
    void arm(const Setup& newSetup);
    // Message thread: ends the recording, takes what is queued and the band
    // it began with into the setup. The events come in the order of their
    // beats, those of one beat in the order they came, and the song begins
    // with the first of them.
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
    // The band when the recording began (Band::pack), 0 while unknown.
    std::atomic<uint32_t> bandAtStart{0};
    // Audio thread while recording; the song clock at the first event.
    double startBeat = 0.0;
    Setup setup;
    std::vector<Event> events;

private:
    Corvi::FixedQueue<Event, kQueueSize> queue;
};
