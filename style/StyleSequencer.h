#pragma once

// Walks the sections of the current style in time: takes the arranging
// commands, advances by the tempo, changes sections on a quantised grid and
// lists every style event of a block with its sample offset and chord rule.

#include "style/StyleData.h"

#include <atomic>
#include <cstdint>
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

    // Plays one block, appending its events to `out`. Audio thread.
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
    // The offset in the last block at which the band stopped; -1 when it did not.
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
    int sectionLength() const;
    // A stretch of samples up to the next grid line or the end of the block.
    struct Span
    {
        int firstOffset;     // in the block
        int64_t firstSample; // counted from the anchor
        int length;
        double fromTicks;
        double endTicks;
        bool reachesEnd; // the stretch ends on the grid line endTicks
    };
    void moveTo(double ticks);
    void anchorAt(double ticks, double ticksPerSample);
    int64_t sampleOf(double ticks) const;
    void emitEvents(const StyleSectionData& sec, const Span& span, std::vector<EmittedStyleEvent>& out);
    void runTail(int w, int numSamples, double ticksPerSample);
    static const CasmEntry* ruleFor(const StyleSectionData& sec, int channel);

    std::atomic<const StyleData*> handedOverStyle{nullptr};
    std::atomic<bool> handoverPending{false};
    double anchorTicks = 0.0;
    int64_t anchorSample = 0;
    double anchorStep = 0.0;
    bool anchorPending = true;
    bool betweenGridLines = false; // a block ended the last stretch short of its grid line
};
} // namespace Corvi
