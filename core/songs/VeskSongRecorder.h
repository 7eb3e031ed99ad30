#pragma once

#include "base/Handover.h"
#include "style/StyleSequencer.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// Records the incoming MIDI events and performance commands of a song,
// stamped in beats from the first event, with the setup taken when recording
// was armed, the controllers, bends and pressures in force when the recording
// began (as events on its first beat) and the band: where it stood at the
// first event, and at every beat where it turned or was told to. The block
// callback pushes into lock-free queues; the processor moves them into events
// and marks on the message thread. Songs are saved as ".vsksong".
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

        bool operator==(const Band&) const = default;
    };

    // The band at one beat of a take: where the sequencer stood, the chord it
    // followed, whether it waited for a synchronised start and which of its
    // elements were muted. Between two marks it only goes on along its course.
    struct BandMark
    {
        double beat = 0.0; // beats since the song's first event
        Corvi::StyleSequencer::Standing band;
        uint16_t chord = 0;
        bool syncStart = false;
        uint16_t elementMute = 0;

        bool operator==(const BandMark&) const = default;
        // The same but for how far along its course the band is.
        bool sameCourse(const BandMark& other) const
        {
            return band.sameCourse(other.band) && chord == other.chord && syncStart == other.syncStart &&
                   elementMute == other.elementMute;
        }
        // The start band of songs saved before the marks were kept.
        Band legacy() const;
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
        // In beat order; the first is the band at the song's first event.
        // Empty in songs saved before the marks were kept.
        std::vector<BandMark> bandMarks;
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
    // What playback takes from the marks as it passes them, HOLD on or off
    // and the element mutes; never stored as events.
    static constexpr int kHoldFromMark = 32;
    static constexpr int kMutesFromMark = 33;
    static constexpr size_t kQueueSize = 16384;
    static constexpr size_t kMarkQueueSize = 2048;
    static constexpr double kDefaultTempo = 120.0;

    VeskSongRecorder();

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
    // Audio thread: a controller, bend or pressure that reached the player,
    // so that a recording begun later starts with what is in force.
    void noteHeld(const uint8_t* data, int size);
    // Audio thread, while recording: the band at `beat` of the song clock.
    // The first is the band at the first event, or at a command taken before
    // it in its block, and is kept whatever it is; later ones only where the
    // band changed its course.
    void noteBand(double beat, const BandMark& mark);
    // Audio thread, while recording and after the first: the band turned
    // at `beat` (a section entered or repeated, a tail begun, a stop).
    void markBand(double beat, const BandMark& mark);
    // Audio thread: whether the take's first mark is queued.
    bool bandNoted() const { return bandMarked; }

    // Message thread: starts a new recording with this setup.
    void arm(const Setup& newSetup);
    // Message thread: ends the recording, takes what is queued and the band
    // it began with into the setup. The events come in the order of their
    // beats, those of one beat in the order they came, and the song begins
    // with the first of them or its first mark, what was held there first.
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
    Setup setup; // the marks arrive in setup.bandMarks
    std::vector<Event> events;

private:
    void pushMark(double beat, const BandMark& mark);
    void pushHeld();

    Corvi::FixedQueue<Event, kQueueSize> queue;
    Corvi::FixedQueue<BandMark, kMarkQueueSize> markQueue;

    // Audio thread: the last value of each controller (below the channel
    // mode messages), bend and channel pressure of every channel, -1 unknown.
    static constexpr int kHeldControllers = 120;
    static constexpr int kChannels = 16;
    std::array<std::array<int8_t, kHeldControllers>, kChannels> heldController;
    std::array<int16_t, kChannels> heldBend;
    std::array<int8_t, kChannels> heldPressure;
    bool bandMarked = false;        // the take's first mark is queued
    BandMark lastMark;              // as queued
    std::atomic<int> heldEvents{0}; // the first events of the take, what was held
};
