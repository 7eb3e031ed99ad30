#pragma once

// Walks the sections of the current style in time: takes the arranging
// commands, advances by the tempo, changes sections on a quantised grid and
// lists every style event of a block with its sample offset and chord rule.

#include "base/BeatClock.h"
#include "style/StyleData.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace Corvi
{
using StyleVariation = int32_t;

struct EmittedStyleEvent
{
    int32_t sampleOffset = 0;
    const StyleEvent* event = nullptr; // null for a marker
    const CasmEntry* casm = nullptr;   // the section's first rule for the event's channel
    uint8_t marker = 0;
    uint8_t reassertVoices = 0; // marker: a section was entered rather than repeated
    uint8_t keepNotes = 0;
};

class StyleSequencer
{
public:
    static constexpr int kStopped = 0;
    static constexpr int kPlaying = 1;
    static constexpr int kRepeat = -1;    // afterSection: the main repeats
    static constexpr int kStopAfter = -2; // afterSection: an ending stops the band
    static constexpr int kJumpCount = 8;
    static constexpr int kMaxSegments = 64;

    StyleSequencer();

    // Hands a new style over; the audio thread takes it at its next block boundary and
    // resets to stopped on Main A. Message thread.
    void setStyle(const StyleData* newStyle);
    // Stores the sample rate. Before playback (host prepare).
    void prepareToPlay(double newSampleRate);

    // Arranging commands: a few atomic stores each. Message thread or audio thread.
    void start() { startRequested = true; }
    void stop() { stopRequested = true; }
    void selectVariation(StyleVariation v, bool withFill);
    void triggerIntro(int i);
    void triggerEnding(int i);
    void triggerFill();
    void triggerBreak();
    void clearPendingSections();
    // Stopped at once on the main section of `v`, with nothing queued: the
    // band as a song found it. Audio thread, between blocks of the sequencer.
    void standBy(StyleVariation v);

    // Where the band stands at one sample: all it takes to put it back there
    // and play on as it did.
    struct Standing
    {
        bool running = false;
        int32_t section = 0;
        int32_t variation = 0;
        int32_t after = kRepeat;
        double position = 0.0; // in the section, in ticks
        double due = 0.0;      // the section's events from this tick on are still to play
        double entry = 0.0;    // where the section was entered
        double tail = 0.0;     // ticks the ending's tail still rings; 0 outside it
        int32_t pendingIntro = -1;
        int32_t pendingEnding = -1;
        int32_t pendingVariation = -1;
        bool fillOnChange = false;
        bool fillRequested = false;
        bool breakRequested = false;
        bool hold = false;

        bool operator==(const Standing&) const = default;
        // The same but for how far along it is.
        bool sameCourse(const Standing& other) const;
        // The section a start would enter, for a band that stands still.
        int sectionAtStart() const;
    };
    // A point of a call where the band turned: entered or repeated a
    // section, began the ending's tail, or stopped or started.
    struct Turn
    {
        int32_t offset = 0; // in the call
        Standing standing;
    };
    static constexpr int kMaxTurns = kMaxSegments + 2;

    // The band at the next call's first sample. Audio thread.
    Standing standing() const;
    // Puts the band where `at` stood, `beatsLater` beats on along its course
    // (it turns nowhere in between), from the next call's first sample on,
    // with nothing else queued. Audio thread, between calls.
    void place(const Standing& at, double beatsLater);
    // The turns of the last call, in order. Audio thread.
    std::span<const Turn> turns() const { return {turnList.data(), turnCount}; }

    // Plays one block, appending its events to `out`. Each event and each
    // section start falls on the first sample at or after its tick, counted
    // from the band's start by one clock; a section starts, with its marker
    // and counters, in the block that holds its first sample. Audio thread.
    void renderBlock(int numSamples, std::vector<EmittedStyleEvent>& out);

    // Queries. Any thread.
    int getCurrentSection() const { return section.load(); }
    int getCurrentVariation() const { return variation.load(); }
    int getQueuedOrCurrentSection() const;
    // The section a start would enter now, while the band is stopped.
    int sectionAtStart() const;
    bool isPlaying() const { return state.load() == kPlaying; }
    int jumpDestFor(int s) const;
    int afterFor(int s) const;
    // The style the audio thread plays (null before the first handover). Audio thread.
    const StyleData* playingStyle() const { return style; }

    static int mainSectionFor(int v) { return v >= 1 && v <= 3 ? v : 0; }
    static int fillSectionFor(int v) { return mainSectionFor(v) + 4; }
    static bool isMainSection(int s) { return s >= 0 && s <= 3; }
    static bool isVariationFill(int s) { return s >= 4 && s <= 7; }
    static bool isEnding(int s) { return s >= 12 && s <= 14; }

    // Grid and lengths of a style in ticks.
    static int barTicks(const StyleData& s);
    static int beatTicks(const StyleData& s);
    static int quantumTicks(const StyleData& s, int quant);

    const StyleData* style = nullptr;
    std::atomic<int32_t> state{kStopped};
    std::atomic<int32_t> section{0};
    std::atomic<int32_t> variation{0};
    std::atomic<int32_t> afterSection{kRepeat};
    std::atomic<int32_t> jumps[kJumpCount];
    std::atomic<int32_t> transitionQuant{0};
    std::atomic<int32_t> fillLength{0};
    std::atomic<double> tailTicks{0.0};
    std::atomic<double> positionTicks{0.0};
    size_t eventCursor = 0;
    double entryTicks = 0.0;
    std::atomic<bool> startRequested{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<int32_t> pendingIntro{-1};
    std::atomic<int32_t> pendingEnding{-1};
    std::atomic<int32_t> pendingVariation{-1};
    std::atomic<bool> fillOnChange{false};
    std::atomic<bool> fillRequested{false};
    std::atomic<bool> breakRequested{false};
    std::atomic<bool> restartRequested{false};
    std::atomic<bool> hold{false};
    std::atomic<int32_t> transitionCount{0};
    std::atomic<int32_t> landingCount{0};
    std::atomic<int32_t> mainEntryCount{0};
    std::atomic<int32_t> mainLoopCount{0};
    std::atomic<double> blockBpm{120.0};
    // The offset in the last block from which the band is silent (the block's
    // length when it stopped at its end); -1 when it did not stop.
    int32_t stoppedAt = -1;
    double sampleRate = 48000.0;
    bool markerPending = false;
    bool markerNewSection = false;

private:
    void resetJumps();
    void takeStyleHandover();
    void processPendingCommands();
    void enterSection(int s, int after);
    bool applyPendingAtBarBoundary();
    void onSectionEndReached();
    int fillEntryOffset(int s) const;

    // One call's stretch of the time line: samples `first` to `end`, the walk
    // standing at `at`; all counted from the sequencer's first call.
    struct Walk
    {
        int64_t first;
        int64_t end;
        int64_t at;
    };
    void startTimeLine();
    void moveTo(double ticks, double dueFrom);
    void moveTo(double ticks) { moveTo(ticks, ticks); }
    Standing commanded() const;
    Standing standingAt(int64_t sample) const;
    void noteTurn(int64_t sample);
    double hereTicks() const { return sectionOrigin + positionTicks.load(); }
    int64_t nextBoundary(int length) const;
    void playSections(Walk& walk, std::vector<EmittedStyleEvent>& out);
    bool passBoundary(Walk& walk, int64_t boundary, int length);
    void emitEvents(const StyleSectionData& sec, const Walk& walk, int64_t before, std::vector<EmittedStyleEvent>& out);
    void emitMarker(const Walk& walk, std::vector<EmittedStyleEvent>& out);
    void chase(const Walk& walk, std::vector<EmittedStyleEvent>& out);
    void runTail(const Walk& walk);
    void stopHere(const Walk& walk);
    static const CasmEntry* ruleFor(const StyleSectionData& sec, int channel);

    std::atomic<const StyleData*> handedOverStyle{nullptr};
    std::atomic<bool> handoverPending{false};
    // The band's time line in ticks, counted from its start; every event,
    // grid line and stop falls on the sample that this one clock gives it.
    BeatClock clock;
    int64_t nextCallSample = 0;
    double sectionOrigin = 0.0; // the time line's tick where the section's position 0 lies
    double segmentStart = 0.0;  // where the stretch towards the next grid line began
    int64_t boundaryAhead = 0;  // the grid line or section end ahead, in section ticks
    bool boundaryKnown = false;
    double tailEnd = 0.0; // the time line's tick where the ending's tail stops the band
    // The position moved since the last turn.
    bool moved = false;
    // A band put in place mid-section first plays the notes of the section
    // that sound there and the controller and bend values in force, from
    // these section ticks.
    bool chasePending = false;
    double chaseFrom = 0.0;
    double chaseTo = 0.0;
    static constexpr int kChannels = 16;
    static constexpr int kKeys = 128;
    std::array<std::array<int32_t, kKeys>, kChannels> chasedNote{};
    std::array<std::array<int32_t, kKeys>, kChannels> chasedController{};
    std::array<int32_t, kChannels> chasedBend{};
    int64_t callFirst = 0;
    std::array<Turn, kMaxTurns> turnList{};
    size_t turnCount = 0;
};
} // namespace Corvi
