/*
 * Turns a live take into a song in two steps. During the take, events and band marks are stamped
 * relative to startBeat and put into two queues; the state decides what is taken, and the first
 * push after arming moves it to recording. serviceFifo then appends what is queued to events and
 * setup.bandMarks, and stop puts the events in beat order and shifts the song so that nothing lies
 * before beat 0. Held controller values are tracked apart from this, in any state.
 */
#include "core/songs/VeskSongRecorder.h"

#include <algorithm>

namespace
{
constexpr uint8_t kStatusMask = 0xF0;
constexpr uint8_t kChannelMask = 0x0F;
constexpr uint8_t kController = 0xB0;
constexpr uint8_t kChannelPressure = 0xD0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kSustain = 64;
constexpr uint8_t kAllSoundOff = 120;
constexpr uint8_t kResetControllers = 121;
constexpr uint8_t kAllNotesOff = 123;
constexpr uint8_t kDataMask = 0x7F;
constexpr int kDataBits = 7;
} // namespace

VeskSongRecorder::VeskSongRecorder()
{
    // 0 is a real controller value, so unknown needs a negative one, which pushHeld leaves out.
    for (auto& channel : heldController)
        channel.fill(-1);
    heldBend.fill(-1);
    heldPressure.fill(-1);
}

void VeskSongRecorder::push(double beat, uint8_t status, uint8_t data1, uint8_t data2)
{
    int current = state.load();
    if (current == idle)
        return;
    if (current == armed)
    {
        startBeat = beat;
        // A stop that came in between wins.
        if (! state.compare_exchange_strong(current, recording))
            return;
        // Queued ahead of the event that began the take, because stop finds the held values by
        // their place at the front.
        pushHeld();
    }
    if (! queue.push(Event{beat - startBeat, status, data1, data2}))
        overflow.fetch_add(1);
}

void VeskSongRecorder::pushCommand(double beat, int command)
{
    // push would start an armed recording, which these commands must not do.
    if (state.load() != recording)
        return;
    push(beat, kCommandStatus, static_cast<uint8_t>(command), kCommandData2);
}

void VeskSongRecorder::pushBandCommand(double beat, uint8_t command, bool on)
{
    push(beat, kCommandStatus, command, on ? kCommandData2 : 0);
}

void VeskSongRecorder::noteHeld(const uint8_t* data, int size)
{
    if (size < 2)
        return;
    const uint8_t kind = data[0] & kStatusMask;
    const size_t channel = data[0] & kChannelMask;
    // Numbers from 120 up are channel mode messages and fall through to the branches below; they
    // are never stored as held values.
    if (kind == kController && size >= 3 && data[1] < kHeldControllers)
        heldController[channel][data[1]] = static_cast<int8_t>(data[2] & kDataMask);
    else if (kind == kController && (data[1] == kAllSoundOff || data[1] == kAllNotesOff))
    {
        // Silencing everything lets the pedal go, on whichever channel.
        for (auto& controllers : heldController)
            if (controllers[kSustain] >= 0)
                controllers[kSustain] = 0;
    }
    else if (kind == kController && data[1] == kResetControllers)
    {
        heldController[channel].fill(-1);
        heldBend[channel] = -1;
        heldPressure[channel] = -1;
    }
    else if (kind == kPitchBend && size >= 3)
        heldBend[channel] = static_cast<int16_t>((data[1] & kDataMask) | (data[2] & kDataMask) << kDataBits);
    else if (kind == kChannelPressure)
        heldPressure[channel] = static_cast<int8_t>(data[1] & kDataMask);
}

// What is in force when a take begins comes first, on its first beat.
void VeskSongRecorder::pushHeld()
{
    // Only events that got into the queue are counted. Counting a lost one would make stop take a
    // played event for a held one and move its beat.
    const auto add = [this](uint8_t status, int data1, int data2)
    {
        if (queue.push(Event{0.0, status, static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)}))
            heldEvents.fetch_add(1);
        else
            overflow.fetch_add(1);
    };
    for (size_t channel = 0; channel < kChannels; ++channel)
    {
        const auto c = static_cast<uint8_t>(channel);
        for (size_t number = 0; number < kHeldControllers; ++number)
            if (const int value = heldController[channel][number]; value >= 0)
                add(kController | c, static_cast<int>(number), value);
        // The bend is kept as one 14-bit number and split again here: 8192, the centre, gives the
        // data bytes 0 and 64.
        if (const int bend = heldBend[channel]; bend >= 0)
            add(kPitchBend | c, bend & kDataMask, bend >> kDataBits);
        if (const int pressure = heldPressure[channel]; pressure >= 0)
            add(kChannelPressure | c, pressure, 0);
    }
}

void VeskSongRecorder::noteBand(double beat, const BandMark& mark)
{
    if (state.load() != recording)
        return;
    if (! bandMarked)
    {
        // At the first event, or at a command taken before it in its block.
        pushMark(std::min(beat, startBeat), mark);
        // Set after pushMark, which reads the flag to know the first mark: until then lastMark may
        // hold a beat of an earlier take.
        bandMarked = true;
        return;
    }
    if (! mark.sameCourse(lastMark))
        pushMark(beat, mark);
}

void VeskSongRecorder::markBand(double beat, const BandMark& mark)
{
    if (state.load() == recording && bandMarked)
        pushMark(beat, mark);
}

// Marks stay in beat order; the first may come before the first event.
void VeskSongRecorder::pushMark(double beat, const BandMark& mark)
{
    const double previous = lastMark.beat;
    lastMark = mark;
    // With the previous mark at 4.0, one that works out at 3.75 is stored at 4.0. The first may be
    // negative, which stop evens out.
    lastMark.beat = bandMarked ? std::max(beat - startBeat, previous) : beat - startBeat;
    if (! markQueue.push(lastMark))
        overflow.fetch_add(1);
}

void VeskSongRecorder::arm(const Setup& newSetup)
{
    // Idle while the old take is cleared, so that push drops what arrives meanwhile; armed comes
    // last, when everything is reset.
    state.store(idle);
    setup = newSetup;
    events.clear();
    queue.clear();
    markQueue.clear();
    setup.bandMarks.clear();
    overflow.store(0);
    heldEvents.store(0);
    bandMarked = false;
    startBeat = 0.0;
    state.store(armed);
}

void VeskSongRecorder::stop()
{
    state.store(idle);
    serviceFifo();
    // Commands are queued after the events of their block: each goes where
    // its beat is, those of one beat in the order they came. One taken at a
    // span before the event that began the recording begins the song, with
    // the band marked there and what was held when the recording began.
    double earliest = 0.0;
    // For example, a command at -0.25 makes that the earliest beat. Held values move from 0 to
    // -0.25, and after the shift they and the command lie at 0, the event that began the take at
    // 0.25.
    for (const auto& event : events)
        earliest = std::min(earliest, event.beat);
    if (! setup.bandMarks.empty())
        earliest = std::min(earliest, setup.bandMarks.front().beat);
    for (size_t i = 0; i < std::min(static_cast<size_t>(heldEvents.load()), events.size()); ++i)
        events[i].beat = earliest;
    // Stable, so held values, queued first, stay ahead of a command on the same beat.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.beat < b.beat; });
    if (earliest < 0.0)
    {
        for (auto& event : events)
            event.beat -= earliest;
        for (auto& mark : setup.bandMarks)
            mark.beat -= earliest;
        startBeat += earliest;
    }
    if (! setup.bandMarks.empty())
        setup.band = setup.bandMarks.front().legacy();
}

void VeskSongRecorder::serviceFifo()
{
    // The size is read once, so the loop ends even if more events are pushed meanwhile; those wait
    // for the next call.
    size_t ready = queue.size();
    events.reserve(events.size() + ready);
    Event event;
    while (ready-- > 0 && queue.pop(event))
        events.push_back(event);
    BandMark mark;
    while (markQueue.pop(mark))
        setup.bandMarks.push_back(mark);
}

VeskSongRecorder::Band VeskSongRecorder::BandMark::legacy() const
{
    Band old;
    old.known = true;
    old.running = band.running;
    // A stopped band has no section playing, so the one a start would enter is kept. HOLD and the
    // element mutes have no place in Band and are left out.
    old.section = band.running ? band.section : band.sectionAtStart();
    old.variation = band.variation;
    old.syncStart = syncStart;
    old.chord = chord;
    return old;
}
