#include "core/songs/VeskSongPlayer.h"

#include "core/remote/RemoteMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr uint8_t kStatusMask = 0xF0;
constexpr uint8_t kChannelMask = 0x0F;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kAllSoundOff = 120;
constexpr uint8_t kAllNotesOff = 123;
constexpr uint8_t kHighestDataByte = 0x7F;
constexpr int kPressValue = 64;

bool isNote(uint8_t status)
{
    const uint8_t kind = status & kStatusMask;
    return kind == kNoteOn || kind == kNoteOff;
}

bool isNoteOn(const VeskSongRecorder::Event& event)
{
    return (event.status & kStatusMask) == kNoteOn && event.data2 > 0;
}

// A controller learned to an action that is pressed rather than set.
bool isLearnedPress(const VeskSongRecorder::Event& event)
{
    if ((event.status & kStatusMask) != kController)
        return false;
    const int action = Corvi::RemoteMap::get().findAction(Corvi::RemoteMap::controller, event.data1);
    return action >= 0 && ! Corvi::remoteEntries()[static_cast<size_t>(action)].continuous;
}
} // namespace

VeskSongPlayer::VeskSongPlayer() : current(std::make_shared<const Song>()) {}

void VeskSongPlayer::load(Setup newSetup, std::vector<Event> newEvents)
{
    state.store(stopped);
    paused.store(false);
    shownPosition.store(0.0);
    finished.store(false);
    lengthBeats.store(newEvents.empty() ? 0.0 : newEvents.back().beat);
    auto song = std::make_shared<Song>();
    song->setup = std::move(newSetup);
    song->events = std::move(newEvents);
    song->serial = ++loadCount;
    current.publish(std::move(song));
}

void VeskSongPlayer::requestStop()
{
    state.store(stopped);
    paused.store(false);
    endRequested.store(true);
    stopRequested.store(true);
}

void VeskSongPlayer::renderBlock(juce::MidiBuffer& midi, int numSamples, double sampleRate, double bpm)
{
    commandCount = 0;
    bandDue = false;
    markDue = false;
    halted = false;
    played = false;
    ended = endRequested.exchange(false);
    if (stopRequested.exchange(false))
        allNotesOff(midi);

    const auto loaded = current.load();
    if (loaded->serial != playedSerial)
    {
        releaseSounding(midi);
        rewind();
        playedSerial = loaded->serial;
        pausing = false;
    }
    if (state.load() != playing || paused.load())
    {
        if (state.load() == playing && ! pausing)
        {
            pausing = true;
            halted = ! loaded->setup.bandMarks.empty();
        }
        releaseSounding(midi);
        return;
    }
    releaseMutedChannels(midi);
    if (numSamples <= 0 || ! (sampleRate > 0.0) || ! (bpm > 0.0) || ! std::isfinite(bpm))
        return;
    // A resumed pause of a song that knows where its band stood starts again
    // where it held, as a seek there does.
    const double samplesPerBeat = Corvi::BeatClock::samplesPerUnit(sampleRate, bpm);
    bool sought = true;
    if (seekRequested.exchange(false))
        seek(midi, *loaded, seekBeat.load(), samplesPerBeat);
    else if (pausing && ! loaded->setup.bandMarks.empty())
        seek(midi, *loaded, positionBeats, samplesPerBeat);
    else
        sought = false;
    pausing = false;
    played = true;
    if (atBeginning || sought)
        placeBand(*loaded, atBeginning);
    atBeginning = false;

    // Every event lands on the first sample at or after its beat, however
    // the blocks divide the time.
    const int64_t blockStart = playedSamples;
    const int64_t blockEnd = blockStart + numSamples;
    clock.setRate(blockStart, samplesPerBeat);
    const auto& events = loaded->events;
    const int count = static_cast<int>(events.size());
    const auto offsetOf = [&](int64_t at)
    { return static_cast<int>(std::clamp<int64_t>(at - blockStart, 0, numSamples - 1)); };
    while (nextIndex < count)
    {
        const Event& event = events[(size_t) nextIndex];
        const int64_t at = clock.sampleAt(event.beat);
        if (at >= blockEnd)
            break;
        // A mark comes after the events of its own beat, as it was taken.
        followMarks(*loaded, event.beat, blockEnd, offsetOf);
        emit(midi, event, offsetOf(at));
        ++nextIndex;
    }
    followMarks(*loaded, std::numeric_limits<double>::infinity(), blockEnd, offsetOf);
    playedSamples = blockEnd;
    positionBeats = clock.positionAt(blockEnd);
    shownPosition.store(positionBeats);
    if (nextIndex >= count)
    {
        finished.store(true);
        state.store(stopped);
    }
}

void VeskSongPlayer::moveTo(double beats)
{
    positionBeats = beats;
    clock.setPosition(playedSamples, beats);
    atBeginning = beats <= 0.0;
}

void VeskSongPlayer::rewind()
{
    nextIndex = 0;
    moveTo(0.0);
    pressPending.reset();
}

// Where the song begins, its first mark; elsewhere the last mark at or
// before the position, from which the band has only gone on.
void VeskSongPlayer::placeBand(const Song& loaded, bool fromTheTop)
{
    const auto& marks = loaded.setup.bandMarks;
    if (marks.empty())
    {
        startBand = loaded.setup.band;
        bandDue = fromTheTop && startBand.known;
        return;
    }
    auto mark = marks.begin();
    if (! fromTheTop)
        mark = std::prev(std::upper_bound(marks.begin() + 1, marks.end(), positionBeats,
                                          [](double beat, const BandMark& m) { return beat < m.beat; }));
    placedMark = *mark;
    placedLater = fromTheTop ? 0.0 : std::max(positionBeats - mark->beat, 0.0);
    markDue = true;
    nextMark = static_cast<size_t>(mark - marks.begin()) + 1;
}

// HOLD and the element mutes switched during the take, as the marks after
// the one the band was put at have them; the rest of each mark the band
// reaches by itself.
template <typename Offset>
void VeskSongPlayer::followMarks(const Song& loaded, double beforeBeat, int64_t blockEnd, const Offset& offsetOf)
{
    const auto& marks = loaded.setup.bandMarks;
    if (nextMark == 0)
        return;
    for (; nextMark < marks.size() && marks[nextMark].beat < beforeBeat; ++nextMark)
    {
        const BandMark& mark = marks[nextMark];
        const BandMark& before = marks[nextMark - 1];
        const int64_t at = clock.sampleAt(mark.beat);
        if (at >= blockEnd)
            return;
        if (mark.band.hold != before.band.hold && commandCount < kMaxBlockCommands)
            commands[commandCount++] = {offsetOf(at), VeskSongRecorder::kHoldFromMark, mark.band.hold ? 1 : 0};
        if (mark.elementMute != before.elementMute && commandCount < kMaxBlockCommands)
            commands[commandCount++] = {offsetOf(at), VeskSongRecorder::kMutesFromMark, mark.elementMute};
    }
}

void VeskSongPlayer::seek(juce::MidiBuffer& midi, const Song& loaded, double target, double samplesPerBeat)
{
    if (! std::isfinite(target) || target < 0.0)
        target = 0.0;
    rewind();
    finished.store(false);
    // Every note off first, so that what is replayed (the pedal among it) stays.
    allNotesOff(midi);
    moveTo(target);
    clock.setRate(playedSamples, samplesPerBeat);
    // Before the target is what lands before its sample. An event a part of a
    // sample ahead of it (a chord key a take put on the bar line a seek goes
    // to) plays from the target, as the band placed there heard it.
    const int count = static_cast<int>(loaded.events.size());
    while (nextIndex < count && clock.sampleAt(loaded.events[(size_t) nextIndex].beat) < playedSamples)
    {
        const Event& event = loaded.events[(size_t) nextIndex];
        // Notes, commands and presses of learned controllers are actions,
        // not state: none is replayed.
        if (! isNote(event.status) && event.status != VeskSongRecorder::kCommandStatus && ! isLearnedPress(event))
            emit(midi, event, 0);
        ++nextIndex;
    }
}

void VeskSongPlayer::emit(juce::MidiBuffer& midi, const Event& event, int offset)
{
    if (isMuted(event.status))
        return;
    if (event.status == VeskSongRecorder::kCommandStatus)
    {
        if (isPerformed(event) && commandCount < kMaxBlockCommands)
            commands[commandCount++] = {offset, event.data1, event.data2};
        return;
    }
    const uint8_t bytes[3] = {event.status, event.data1, event.data2};
    const bool twoBytes = VeskSongRecorder::isTwoByteMessage(event.status);
    midi.addEvent(bytes, twoBytes ? 2 : 3, offset);
    notePerformingPress(event);

    if (! isNote(event.status))
        return;
    const int channel = event.status & kChannelMask;
    const int note = event.data1 & kHighestDataByte;
    // A learned note is taken as a remote action and never sounds.
    if (isNoteOn(event) && Corvi::RemoteMap::get().findAction(Corvi::RemoteMap::note, note) < 0)
        sounding[(size_t) channel].set((size_t) note);
    else if (! isNoteOn(event))
        sounding[(size_t) channel].reset((size_t) note);
}

// A replayed note or controller learned to a section command performs it in
// the routing; remember it so that the command recorded with it is not
// performed a second time.
void VeskSongPlayer::notePerformingPress(const Event& event)
{
    const uint8_t kind = event.status & kStatusMask;
    int action = -1;
    if (isNoteOn(event))
        action = Corvi::RemoteMap::get().findAction(Corvi::RemoteMap::note, event.data1);
    else if (kind == kController && event.data2 >= kPressValue && event.data1 != kAllSoundOff &&
             event.data1 != kAllNotesOff)
        action = Corvi::RemoteMap::get().findAction(Corvi::RemoteMap::controller, event.data1);
    if (! isPressCommand(action))
        return;
    pressPending.set((size_t) action);
    pressBeat[(size_t) action] = event.beat;
}

// Band commands hold a state, so one that a replayed learned note has
// performed already does nothing again.
bool VeskSongPlayer::isPerformed(const Event& event)
{
    if (event.data1 == VeskSongRecorder::kBandRunCommand || event.data1 == VeskSongRecorder::kSyncStartCommand)
        return true;
    return isPressCommand(event.data1) && ! alreadyPerformed(event);
}

bool VeskSongPlayer::isPressCommand(int command)
{
    return (command >= 0 && command < VeskSongRecorder::kSectionCommands) ||
           command == VeskSongRecorder::kRestartCommand;
}

bool VeskSongPlayer::alreadyPerformed(const Event& event)
{
    const size_t command = event.data1;
    if (! isPressCommand(event.data1) || ! pressPending.test(command))
        return false;
    pressPending.reset(command);
    return event.beat - pressBeat[command] <= kCommandPairingBeats;
}

bool VeskSongPlayer::isMuted(uint8_t status) const
{
    if (! VeskSongRecorder::isChannelMessage(status))
        return false;
    return (muteMask.load() >> (status & kChannelMask) & 1) != 0;
}

void VeskSongPlayer::releaseChannel(juce::MidiBuffer& midi, int channel)
{
    auto& notes = sounding[(size_t) channel];
    for (int note = 0; note < 128 && notes.any(); ++note)
    {
        if (! notes.test((size_t) note))
            continue;
        const uint8_t bytes[3] = {static_cast<uint8_t>(kNoteOff | channel), static_cast<uint8_t>(note), 0};
        midi.addEvent(bytes, 3, 0);
        notes.reset((size_t) note);
    }
}

void VeskSongPlayer::releaseSounding(juce::MidiBuffer& midi)
{
    for (int channel = 0; channel < kChannels; ++channel)
        releaseChannel(midi, channel);
}

void VeskSongPlayer::releaseMutedChannels(juce::MidiBuffer& midi)
{
    const int mask = muteMask.load();
    for (int channel = 0; channel < kChannels; ++channel)
        if ((mask >> channel & 1) != 0)
            releaseChannel(midi, channel);
}

void VeskSongPlayer::allNotesOff(juce::MidiBuffer& midi)
{
    for (int channel = 1; channel <= kChannels; ++channel)
        midi.addEvent(juce::MidiMessage::allNotesOff(channel), 0);
    for (auto& notes : sounding)
        notes.reset();
}
