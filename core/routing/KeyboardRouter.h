#pragma once

// Routes the block's MIDI events: learned notes and controllers become remote
// actions, the control notes below 36 are dropped, and the keys go to the
// chord zone, the bass zone or the right hand's solo slots with harmony on
// solo slot 8, under the sustain pedal. It owns the per-note tables that
// remember where each key sounds, so every release finds its voices.

#include "core/play/EventSpans.h"
#include "core/play/PerformanceEngine.h"
#include "core/play/PlayState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace Corvi
{
class ChordZoneTracker;
class RemoteDispatcher;
class StylePlayer;

class KeyboardRouter
{
public:
    static constexpr int kKeys = 128;
    static constexpr int kMaxHarmony = 3;
    static constexpr int kLowestPlayedNote = 36;
    static constexpr int kSustainController = 64;
    static constexpr int kResetControllers = 121;
    static constexpr int kAllSoundOff = 120;
    static constexpr int kAllNotesOff = 123;
    static constexpr int kPedalDownValue = 64;
    static constexpr int kRightHandSlots = 7;
    static constexpr int kWheelCentre = 8192;

    KeyboardRouter(PlayState& state, ChordZoneTracker& tracker, StylePlayer& stylePlayer, RemoteDispatcher& remote,
                   PerformanceEngine& engine);

    // Reads the solo mask, harmony and piano mode once for the block. Audio thread.
    void beginBlock();
    // Routes one event. Audio thread.
    void route(const juce::MidiMessage& message);
    // When routing the event must take effect: notes, program changes, the
    // pedal, all-notes-off and learned presses at their own sample; pitch bend
    // and controller values paced; what reaches nothing (dropped notes,
    // controllers that no one claims, other messages) at any time. Audio thread.
    EventTiming timingOf(const juce::MidiMessage& message) const;
    // A host's choke of one key: routed as its release, but every voice it
    // sounds stops at once and the pedal holds none of them. Audio thread.
    void choke(int note);

    // The routing tables (audio thread).
    std::array<uint8_t, kKeys> heldChannels{};
    std::array<bool, kKeys> chordZoneHeld{};
    std::array<std::array<int8_t, kMaxHarmony>, kKeys> harmonyNotes;
    std::array<uint8_t, kKeys> harmonyCount{};
    int32_t harmonyLeadNote = -1;
    bool sustainDown = false;
    std::array<uint8_t, kKeys> sustainedChannels{};
    std::array<bool, kKeys> sustainedHarmony{};

private:
    enum class NoteEvent
    {
        on,
        off,
        choke
    };
    void noteEvent(int note, int velocity, NoteEvent kind);
    void controller(int number, int value);
    EventTiming controllerTiming(int number) const;
    void silenceAll();
    void sustainPedal(bool down);
    void noteOn(int note, int velocity);
    void noteOff(int note, bool choke);
    void endNotes(uint8_t channelBits, int note, bool choke);
    void rightHandOn(int note, int velocity);
    void harmonyOn(int note, int velocity);
    void releaseHarmony(int note, bool choke = false);
    void releaseSustained(int note);
    void channelMessage(bool isProgram, int value);
    uint8_t rightHandBits() const;
    void writeLastInput(int number, int value, bool isNote);

    PlayState& play;
    ChordZoneTracker& zone;
    StylePlayer& style;
    RemoteDispatcher& remotes;
    PerformanceEngine& engine;
    uint8_t blockSoloMask = 0;
    bool blockHarmony = false;
    bool blockPiano = false;
};
} // namespace Corvi
