/*
 * Turns each MIDI event into a remote action, a change of the pedal, or notes, program changes and
 * bends for the engine and chord zone. A learned source is taken first; other keys pass from the
 * bass split to the chord split to the right hand and its harmony. Note-on records the slots it
 * started in heldChannels, and note-off ends those slots or, with the pedal down, moves them to
 * sustainedChannels until the pedal rises or the key is struck again. beginBlock must run before
 * the block's events, because routing uses its copies of the solo mask, harmony and piano
 * switches.
 */
#include "core/routing/KeyboardRouter.h"

#include "core/remote/RemoteDispatcher.h"
#include "style/ChordZoneTracker.h"
#include "style/Harmonizer.h"
#include "style/StylePlayer.h"

#include <algorithm>

namespace Corvi
{
namespace
{
constexpr int kSoloChannel = PerformanceEngine::kFirstSoloChannel;
constexpr int kHarmonyChannel = PerformanceEngine::kHarmonyChannel;
constexpr int kSevenBits = 0x7F;
// Keeps bits 0 to 6, the slots the right hand may play, so a solo mask of 0xC1 gives 0x41.
constexpr uint8_t kRightHandMask = 0x7F;
constexpr uint8_t kEverySoloSlot = 0xFF;
constexpr int kPercent = 100;
constexpr int kMaxVelocity = 127;
constexpr float kWheelScale = 8192.0f;
} // namespace

KeyboardRouter::KeyboardRouter(PlayState& state, ChordZoneTracker& tracker, StylePlayer& stylePlayer,
                               RemoteDispatcher& remote, PerformanceEngine& target)
    : play(state), zone(tracker), style(stylePlayer), remotes(remote), engine(target)
{
    // The -1 only marks an empty entry; harmonyCount decides how many entries are read.
    for (auto& notes : harmonyNotes)
        notes.fill(-1);
}

void KeyboardRouter::beginBlock()
{
    // These three stay fixed for the block, while the split points, active slot and harmony
    // settings are read again at each event.
    blockSoloMask = play.soloEnableMask.load();
    blockHarmony = play.harmonyOn.load();
    blockPiano = play.pianoMode.load();
}

void KeyboardRouter::route(const juce::MidiMessage& m)
{
    // JUCE reports a note-on with velocity 0 as a note-off, so it takes the second branch.
    if (m.isNoteOn())
        noteEvent(m.getNoteNumber(), m.getVelocity(), NoteEvent::on);
    else if (m.isNoteOff())
        noteEvent(m.getNoteNumber(), 0, NoteEvent::off);
    else if (m.isController())
        controller(m.getControllerNumber(), m.getControllerValue());
    else if (m.isPitchWheel())
        channelMessage(false, m.getPitchWheelValue());
    else if (m.isProgramChange())
        channelMessage(true, m.getProgramChangeNumber());
}

EventTiming KeyboardRouter::timingOf(const juce::MidiMessage& m) const
{
    if (m.isNoteOnOrOff())
    {
        const int note = m.getNoteNumber();
        // This must agree with noteEvent, where a learned note acts even below 36: note 20 is
        // exact when learned and inert otherwise.
        const bool learned = RemoteMap::get().findAction(RemoteMap::note, note) >= 0;
        return learned || note >= kLowestPlayedNote ? EventTiming::exact : EventTiming::inert;
    }
    if (m.isPitchWheel())
        return EventTiming::paced;
    if (m.isProgramChange())
        return EventTiming::exact;
    if (m.isController())
        return controllerTiming(m.getControllerNumber());
    return EventTiming::inert;
}

EventTiming KeyboardRouter::controllerTiming(int number) const
{
    // Tested before the learn map, so the pedal stays exact even when it is learned to a
    // continuous action.
    if (number == kAllNotesOff || number == kAllSoundOff || number == kSustainController || number == kResetControllers)
        return EventTiming::exact;
    const int action = RemoteMap::get().findAction(RemoteMap::controller, number);
    if (action >= 0)
        return remoteEntries()[static_cast<size_t>(action)].continuous ? EventTiming::paced : EventTiming::exact;
    return remotes.isControllerClaimed(number) ? EventTiming::paced : EventTiming::inert;
}

void KeyboardRouter::choke(int note)
{
    // The note indexes the per-key tables, so a key outside 0..127 is dropped here.
    if (note >= 0 && note < kKeys)
        noteEvent(note, 0, NoteEvent::choke);
}

void KeyboardRouter::writeLastInput(int number, int value, bool isNote)
{
    const int sequence = ++play.inputSequence;
    // Bits 0-6 hold the value, 7-13 the number, 14 or 15 the kind and 16-31 the sequence. Note 60
    // at velocity 100 with sequence 5 gives 100 + 7680 + 16384 + 327680 = 351844. The sequence
    // makes a repeat of the same input a different word.
    const auto word = static_cast<uint32_t>(value & kSevenBits) | (static_cast<uint32_t>(number & kSevenBits) << 7) |
                      (isNote ? 1u << 14 : 1u << 15) | (static_cast<uint32_t>(sequence & 0xFFFF) << 16);
    play.lastInputWord = static_cast<int32_t>(word);
}

void KeyboardRouter::noteEvent(int note, int velocity, NoteEvent kind)
{
    const bool isOn = kind == NoteEvent::on;
    if (isOn)
        writeLastInput(note, velocity, true);
    // Asked before the range test, so low notes can be learned, and a learned key never sounds.
    // Its release and its choke both send 0.
    const int action = RemoteMap::get().findAction(RemoteMap::note, note);
    if (action >= 0)
    {
        remotes.performRemote(static_cast<RemoteId>(action), isOn ? kMaxVelocity : 0);
        return;
    }
    if (note < kLowestPlayedNote)
        return;
    if (isOn)
        noteOn(note, velocity);
    else
        noteOff(note, kind == NoteEvent::choke);
}

void KeyboardRouter::controller(int number, int value)
{
    // Handled before the learn map and the last-input word, so these two numbers cannot trigger a
    // learned action here.
    if (number == kAllNotesOff || number == kAllSoundOff)
        return silenceAll();
    writeLastInput(number, value, false);
    const int action = RemoteMap::get().findAction(RemoteMap::controller, number);
    if (action >= 0)
        return remotes.performRemote(static_cast<RemoteId>(action), value);
    // The pedal works only while its controller is neither learned nor claimed. Controller 121
    // always counts as pedal up; 64 is down from value 64, so 63 lifts it.
    const bool pedal = number == kSustainController || number == kResetControllers;
    if (! pedal || remotes.isControllerClaimed(number))
        return remotes.handleControllerMessage(number, value);
    sustainPedal(number == kSustainController && value >= kPedalDownValue);
}

void KeyboardRouter::silenceAll()
{
    for (int b = 0; b < PlayState::kSoloSlots; ++b)
        engine.allNotesOff(kSoloChannel + b);
    // The tables are cleared along with the voices, so a later note-off finds no record and takes
    // the fallback in noteOff. The next pedal value of 64 or more counts as a new press.
    sustainDown = false;
    heldChannels.fill(0);
    chordZoneHeld.fill(false);
    sustainedChannels.fill(0);
    sustainedHarmony.fill(false);
    harmonyCount.fill(0);
    for (auto& notes : harmonyNotes)
        notes.fill(-1);
    harmonyLeadNote = -1;
    zone.clearZone();
    style.allNotesOff();
}

void KeyboardRouter::sustainPedal(bool down)
{
    // A pedal that sends many values acts only when it crosses the threshold; 70 followed by 90
    // changes nothing.
    if (down == sustainDown)
        return;
    sustainDown = down;
    if (down)
        return;
    for (int note = 0; note < kKeys; ++note)
        releaseSustained(note);
}

void KeyboardRouter::releaseSustained(int note)
{
    // Ends only what the pedal keeps; slots in heldChannels belong to a key still down and are
    // left alone.
    const auto n = static_cast<size_t>(note);
    const uint8_t bits = sustainedChannels[n];
    for (int b = 0; b < PlayState::kSoloSlots; ++b)
        if (((bits >> b) & 1) != 0)
            engine.noteOff(kSoloChannel + b, note, false);
    sustainedChannels[n] = 0;
    if (sustainedHarmony[n])
    {
        sustainedHarmony[n] = false;
        releaseHarmony(note);
    }
}

void KeyboardRouter::noteOn(int note, int velocity)
{
    const auto n = static_cast<size_t>(note);
    // Ends the sustained voices of an earlier strike first, so the key does not sound twice under
    // the pedal.
    releaseSustained(note);
    if (! blockPiano)
    {
        // The bass zone comes before the chord zone and feeds it too: such a key sounds on its
        // slot and also counts towards the chord, but gets no harmony. Piano mode skips both
        // zones.
        if (play.multiSplitOn.load() && note < play.bassSplitPoint.load())
        {
            const int slot = std::clamp(play.bassZoneSlot.load(), 0, PlayState::kSoloSlots - 1);
            engine.noteOn(kSoloChannel + slot, note, velocity, false, 1.0f);
            heldChannels[n] = static_cast<uint8_t>(heldChannels[n] | (1u << slot));
            zone.noteOn(note);
            chordZoneHeld[n] = true;
            return;
        }
        if (note < zone.splitPoint.load())
        {
            zone.noteOn(note);
            chordZoneHeld[n] = true;
            return;
        }
    }
    rightHandOn(note, velocity);
    harmonyOn(note, velocity);
}

uint8_t KeyboardRouter::rightHandBits() const
{
    // The result is never 0. A mask of 0x80 has no right-hand bit, so the active slot is used
    // instead, and an active slot of 7 is clamped to 6, giving 0x40.
    const auto enabled = static_cast<uint8_t>(blockSoloMask & kRightHandMask);
    if (enabled != 0)
        return enabled;
    const int slot = std::clamp(play.activeSoloSlot.load(), 0, kRightHandSlots - 1);
    return static_cast<uint8_t>(1u << slot);
}

void KeyboardRouter::rightHandOn(int note, int velocity)
{
    const uint8_t bits = rightHandBits();
    const auto n = static_cast<size_t>(note);
    for (int b = 0; b < kRightHandSlots; ++b)
    {
        if (((bits >> b) & 1) == 0)
            continue;
        engine.noteOn(kSoloChannel + b, note, velocity, false, 1.0f);
        // Bits are added rather than replaced, so if the key is struck twice without a release and
        // the mask changed between, the release still reaches both sets of slots.
        heldChannels[n] = static_cast<uint8_t>(heldChannels[n] | (1u << b));
    }
}

void KeyboardRouter::harmonyOn(int note, int velocity)
{
    // The highest key leads the harmony. With 60 leading, 64 takes over and ends the harmony of
    // 60; a 62 played next gets none.
    if (note < harmonyLeadNote)
        return;
    if (harmonyLeadNote >= 0 && harmonyLeadNote != note)
        releaseHarmony(harmonyLeadNote);
    harmonyLeadNote = note;
    // Ends what this same key still has recorded, so a repeated strike starts from an empty list.
    releaseHarmony(note);
    if (! blockHarmony)
        return;

    const HarmonyNotes h = Harmonizer::compute(
        note, zone.currentChord(), static_cast<Harmonizer::Type>(play.harmonyType.load()), play.harmonyBelow.load());
    const int v = play.harmonyLevel.load() * velocity;
    // The level is a percentage: 60 with velocity 90 gives 5400 and so 54. Products below 100
    // become 1, since velocity 0 would mean a release, and 150 with velocity 100 is capped at 127.
    const int harmonyVelocity = v < kPercent ? 1 : std::min(v / kPercent, kMaxVelocity);
    const auto n = static_cast<size_t>(note);
    auto& recorded = harmonyNotes[n];
    for (int i = 0; i < std::min(h.count, kMaxHarmony); ++i)
    {
        const int hn = h.notes[i];
        engine.noteOn(kHarmonyChannel, hn, harmonyVelocity, false, 1.0f);
        if (hn < 0 || hn >= kKeys)
            continue;
        const auto end = recorded.begin() + harmonyCount[n];
        // A pitch that comes twice is recorded once: 64, 67, 64 leaves two entries.
        if (std::find(recorded.begin(), end, static_cast<int8_t>(hn)) == end && harmonyCount[n] < kMaxHarmony)
            recorded[harmonyCount[n]++] = static_cast<int8_t>(hn);
    }
}

void KeyboardRouter::releaseHarmony(int note, bool choke)
{
    const auto n = static_cast<size_t>(note);
    for (int i = 0; i < harmonyCount[n]; ++i)
    {
        const int harmony = harmonyNotes[n][static_cast<size_t>(i)];
        if (choke)
            engine.chokeNote(kHarmonyChannel, harmony);
        else
            engine.noteOff(kHarmonyChannel, harmony, false);
    }
    // With the count at 0 a second call does nothing, so callers need not check whether the key
    // had harmony.
    harmonyCount[n] = 0;
}

// Ends the note on channel 16+b for each set bit b, released or choked.
void KeyboardRouter::endNotes(uint8_t channelBits, int note, bool choke)
{
    for (int b = 0; b < PlayState::kSoloSlots; ++b)
    {
        if (((channelBits >> b) & 1) == 0)
            continue;
        if (choke)
            engine.chokeNote(kSoloChannel + b, note);
        else
            engine.noteOff(kSoloChannel + b, note, false);
    }
}

// A choke ends what the pedal sustains of the note too, and the pedal keeps none of it.
void KeyboardRouter::noteOff(int note, bool choke)
{
    const auto n = static_cast<size_t>(note);
    uint8_t held = heldChannels[n];
    if (choke)
    {
        held = static_cast<uint8_t>(held | sustainedChannels[n]);
        sustainedChannels[n] = 0;
        sustainedHarmony[n] = false;
    }
    const bool pedalHolds = sustainDown && ! choke;
    // The record decides where the note ends, not the present splits or mask, which may have
    // changed since the key went down.
    if (held != 0 || chordZoneHeld[n])
    {
        if (chordZoneHeld[n])
        {
            zone.noteOff(note);
            chordZoneHeld[n] = false;
        }
        // Merged with what the pedal already keeps, then taken out of heldChannels below, so each
        // slot has one owner.
        if (pedalHolds)
            sustainedChannels[n] = static_cast<uint8_t>(sustainedChannels[n] | held);
        else
            endNotes(held, note, choke);
        heldChannels[n] = 0;
    }
    else
    {
        // Nothing is recorded for this key, for example after silenceAll, so the present routing
        // stands in for the missing record.
        const bool chordZone = ! blockPiano && note < zone.splitPoint.load();
        if (chordZone)
            zone.noteOff(note);
        // A choke silences a key that still sounds, on whichever slot played it.
        if (choke)
            endNotes(kEverySoloSlot, note, true);
        else if (! chordZone)
            endNotes(rightHandBits(), note, false);
    }

    // Set even when the key has no harmony, which costs nothing because its count is 0.
    if (pedalHolds)
        sustainedHarmony[n] = true;
    else
        releaseHarmony(note, choke);
    // The next key struck leads whatever its pitch; keys still down gain no harmony from this.
    if (note == harmonyLeadNote)
        harmonyLeadNote = -1;
}

void KeyboardRouter::channelMessage(bool isProgram, int value)
{
    const uint8_t bits = rightHandBits();
    // Maps 0..16383 to -1 up to just under 1, with 8192 as 0. Only the pitch bend branch uses it.
    const float bend = static_cast<float>(value - kWheelCentre) / kWheelScale;
    for (int b = 0; b < kRightHandSlots; ++b)
    {
        if (((bits >> b) & 1) == 0)
            continue;
        if (isProgram)
            engine.programChangeDrum(kSoloChannel + b, value);
        else
            engine.pitchBend(kSoloChannel + b, bend);
    }
}
} // namespace Corvi
