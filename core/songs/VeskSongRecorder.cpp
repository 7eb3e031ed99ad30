#include "core/songs/VeskSongRecorder.h"

#include <algorithm>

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
    }
    if (! queue.push(Event{beat - startBeat, status, data1, data2}))
        overflow.fetch_add(1);
}

void VeskSongRecorder::pushCommand(double beat, int command)
{
    if (state.load() != recording)
        return;
    push(beat, kCommandStatus, static_cast<uint8_t>(command), kCommandData2);
}

void VeskSongRecorder::pushBandCommand(double beat, uint8_t command, bool on)
{
    push(beat, kCommandStatus, command, on ? kCommandData2 : 0);
}

void VeskSongRecorder::noteBand(const Band& band)
{
    if (state.load() == armed)
        bandAtStart.store(band.pack());
}

void VeskSongRecorder::arm(const Setup& newSetup)
{
    state.store(idle);
    setup = newSetup;
    events.clear();
    queue.clear();
    overflow.store(0);
    bandAtStart.store(0);
    startBeat = 0.0;
    state.store(armed);
}

void VeskSongRecorder::stop()
{
    state.store(idle);
    serviceFifo();
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.beat < b.beat; });
    // A command taken at its block's start, before an event of that block
    // that began the recording.
    if (! events.empty() && events.front().beat < 0.0)
    {
        const double earliest = events.front().beat;
        for (auto& event : events)
            event.beat -= earliest;
        startBeat += earliest;
    }
    if (const Band band = Band::unpack(bandAtStart.load()); band.known)
        setup.band = band;
}

void VeskSongRecorder::serviceFifo()
{
    size_t ready = queue.size();
    if (ready == 0)
        return;
    events.reserve(events.size() + ready);
    Event event;
    while (ready-- > 0 && queue.pop(event))
        events.push_back(event);
}

namespace
{
constexpr int kSectionShift = 16, kVariationShift = 20, kRunningBit = 22, kSyncBit = 23, kKnownBit = 24;
constexpr uint32_t kChordMask = 0xFFFF, kSectionMask = 0xF, kVariationMask = 0x3;
} // namespace

uint32_t VeskSongRecorder::Band::pack() const
{
    if (! known)
        return 0;
    const auto s = static_cast<uint32_t>(std::clamp(section, 0, kLastSection));
    const auto v = static_cast<uint32_t>(std::clamp(variation, 0, kLastVariation));
    return chord | s << kSectionShift | v << kVariationShift | uint32_t(running) << kRunningBit |
           uint32_t(syncStart) << kSyncBit | 1u << kKnownBit;
}

VeskSongRecorder::Band VeskSongRecorder::Band::unpack(uint32_t word)
{
    Band band;
    if ((word >> kKnownBit & 1) == 0)
        return band;
    band.known = true;
    band.chord = static_cast<uint16_t>(word & kChordMask);
    band.section = std::min(static_cast<int32_t>(word >> kSectionShift & kSectionMask), kLastSection);
    band.variation = static_cast<int32_t>(word >> kVariationShift & kVariationMask);
    band.running = (word >> kRunningBit & 1) != 0;
    band.syncStart = (word >> kSyncBit & 1) != 0;
    return band;
}
