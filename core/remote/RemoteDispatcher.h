#pragma once

// The processor's performance operations: section commands, play and stop,
// hold, synchronised play, style elements, solo selection, tap tempo, energy,
// the crash cymbal, editor previews, the 71 learned remote actions and the five
// directly mapped controllers. The main window calls them on the message
// thread; learned notes and controllers reach them from the block callback, so
// every value they write is a single atomic.
//
// The commands a song records (sections, the band's run, restart and
// synchronised start) are taken by the band on the audio thread only, where
// it plays: given inside the block callback they are taken at once, given
// elsewhere they wait in a fixed queue, in order, for the start of the next
// span. Each taken command is handed to `onTaken` just before the band acts
// on it, so that the recorder writes it down on the sample where it took
// effect, and a take that begins with it starts from the band before it.

#include "base/Handover.h"
#include "core/play/PerformanceEngine.h"
#include "core/play/PlayState.h"
#include "core/remote/RemoteMap.h"
#include "core/songs/VeskSongRecorder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace Corvi
{
class ChordZoneTracker;
class StylePlayer;
class StyleData;

class RemoteDispatcher
{
public:
    static constexpr int kSectionCommands = 16;
    static constexpr int kStyleElements = 8;
    static constexpr int kPressValue = 64;
    static constexpr int kTapSlots = 4;
    static constexpr double kTapResetMs = 2000.0;
    static constexpr double kTapMinMs = 200.0;
    static constexpr int kMaxTranspose = 11;
    static constexpr float kMaxBpmDelta = 270.0f;
    static constexpr int kMaxEnergy = 200;
    static constexpr int kAuditionVelocity = 110;
    static constexpr std::array<float, 5> kSteps{0.0f, 3.0f, 6.0f, 9.0f, 12.0f};
    // Presses that wait for the audio thread: far more than a player gives
    // between two blocks.
    static constexpr size_t kWaitingCommands = 256;

    // A command as a song records it: a section command 0..15, or one of the
    // band's commands of VeskSongRecorder, on for a value of 64 and above.
    struct Command
    {
        int32_t command = 0;
        int32_t value = 0;
    };

    RemoteDispatcher(PlayState& state, PerformanceEngine& engine, StyleSequencer& sequencer, ChordZoneTracker& tracker,
                     StylePlayer& stylePlayer, const std::atomic<StyleData*>& currentStyle);

    // A section command, taken as the class comment says. Either thread.
    void performVariation(int command);
    // The section command, at once and unrecorded. Audio thread, or a
    // sequencer that no block plays.
    void performSection(int command);
    // A recorded command, at once and unrecorded (song playback): a section
    // command, a restart, or the band's run or synchronised start set on for
    // a value of 64 and above; or from a song's marks, HOLD (on for a value
    // other than 0) or the element mutes (the value's bits). Audio thread.
    void performRecorded(int command, int value);
    // The band started or stopped, its synchronised start armed or not, the
    // style restarted from its section's start; taken as the class comment
    // says. Starting needs a style; without one `noStyleNotice` is raised.
    // Either thread.
    void setBandRunning(bool run);
    void setSyncStart(bool armed);
    void togglePlayStop();
    void toggleSyncPlay();
    void restartStyle();
    // Audio thread, at the start of each span: takes the commands given off
    // the block callback since the last span, in order.
    void takeWaitingCommands();
    // Audio thread: hears of each command the band takes, when it takes it,
    // just before the band acts on it.
    std::function<void(const Command&)> onTaken;
    // The band as a song marks it at `standing`, and put back where a mark
    // had it, `beatsLater` beats on: the sequencer, the chord, the
    // synchronised start and the element mutes. Audio thread, between calls
    // of the sequencer.
    VeskSongRecorder::BandMark bandMark(const StyleSequencer::Standing& standing) const;
    void placeBand(const VeskSongRecorder::BandMark& mark, double beatsLater);
    // The band of a song saved before the marks were kept, put back as the
    // song found it: stopped at once, then set up and started as it was.
    // Audio thread, between calls of the sequencer.
    void putBand(const VeskSongRecorder::Band& band);
    void toggleHold();
    void toggleStyleElement(int element);
    // Each muted element's notes end. Either thread.
    void setStyleElementMutes(uint16_t mutes);
    void setSoloEnableMask(uint8_t mask);
    void setStyleEnergy(int energy);
    void triggerCrash();
    void performRemote(RemoteId id, int value);
    void performRemoteRelease(RemoteId id);

    // Message thread: `nowMs` is the high-resolution millisecond counter.
    void tapTempo(double nowMs);
    void auditionDrumKey(int channel, int key);
    void editorNoteOn(int channel, int note, int velocity);
    void editorNoteOff(int channel, int note);
    void getSoundingNotes(int channel, uint32_t (&words)[4]) const;

    // Directly mapped controllers. Audio thread.
    bool isControllerClaimed(int number) const;
    void handleControllerMessage(int number, int value);
    // Target 0..4 from a value 0..127; other targets do nothing. Either thread.
    void applyCcToTarget(int target, int value);

    // The tempo and transpose rules. A manual tempo (clamped to 30..300)
    // keeps its offset from the style's tempo; an offset (clamped to
    // -270..270) gives the manual tempo; a transposition is clamped to
    // -11..11 and reaches the engine.
    void setManualBpm(float bpm);
    void setBpmDelta(float delta);
    void setTranspose(int semis);

    // The rules shared by remote actions and mapped controllers (x in 0..1).
    void setTempoFromControl(float x);
    void setTransposeFromControl(float x);
    void setSplitFromControl(float x);
    void setMasterFromControl(float x);
    void setMasterBoostFromControl(float x);
    // The engine's master gain from the fader and the boost.
    void pushMasterGain();

    // Tap memory (message thread).
    std::array<double, kTapSlots> tapTimes{};
    int32_t tapCount = 0;

private:
    bool styleLoaded() const { return style.load() != nullptr; }
    void give(const Command& command);
    void take(const Command& command);
    void perform(const Command& command);
    void runBand(bool run);
    bool performToggle(RemoteId id);
    void performPress(RemoteId id, float x);
    void performValue(RemoteId id, float x);
    void setChannelFader(int channel, float x);

    PlayState& play;
    PerformanceEngine& engine;
    StyleSequencer& sequencer;
    ChordZoneTracker& tracker;
    StylePlayer& stylePlayer;
    const std::atomic<StyleData*>& style;
    FixedQueue<Command, kWaitingCommands> waiting; // the message thread's presses
};
} // namespace Corvi
