/*
 * Turns the bytes of a style into a StyleData. loadFromBytes checks the fixed header, then a
 * TrackParser walks the track and fills the voice setup, the event list and a local list of
 * markers. The markers become tick ranges of sections, events are filed by index under the section
 * that holds them, and the CASM chunk and what trails it are read from behind the track. Last,
 * notes that cross a section's end are cut there, which sorts the events and files them again. The
 * order matters: the ranges need every marker and event, and the filing needs the ranges.
 */
#include "style/formats/StyleLoader.h"

#include "base/BoundedReader.h"
#include "base/RegularFile.h"
#include "style/formats/ByteText.h"
#include "style/formats/CasmRules.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Corvi
{
namespace
{
// The header reads take 4 + 4 + 6 bytes for MThd and 4 + 4 for MTrk, 22 in all, so one size check
// at the start covers them.
constexpr size_t kMinFileSize = 22;
constexpr uint64_t kTrackStart = 22;
constexpr int32_t kDefaultPpqn = 1920;
constexpr int32_t kDefaultNumerator = 4;
// 1 << 30 is the largest power of two that an int32_t holds.
constexpr int kMaxDenominatorPower = 30;
constexpr float kUnsetTempo = 120.0f;
// Section bounds are stored as int32_t, so events and markers past this tick are dropped and the
// style's end is capped at it.
constexpr int64_t kMaxTick = std::numeric_limits<int32_t>::max();
constexpr int kDrumChannelA = 8;
constexpr int kDrumChannelB = 9;

struct MarkerHit
{
    int64_t tick;
    juce::String text;
};

// Ticks in one bar: 4/4 at 1920 ticks per quarter gives 4 * 1920 * 4 / 4 = 7680, and 6/8 at 480
// gives 1440. The floor of 1 matters because styleEndTick divides by the result, which a huge
// denominator would bring to 0.
int64_t barLength(const StyleData& style)
{
    const int64_t den = style.timeSigDenominator < 2 ? 1 : style.timeSigDenominator;
    return std::max<int64_t>(1, int64_t(style.timeSigNumerator) * style.ppqn * 4 / den);
}

// Walks the one track: setup bar into the voice setup, later channel events
// into the event list, markers into `markers`. Never reads past the track.
class TrackParser
{
public:
    // Until a time signature arrives, the setup bar is taken to be four quarters long.
    TrackParser(BoundedReader trackBytes, StyleData& s, std::vector<MarkerHit>& m)
        : track(trackBytes), style(s), markers(m), setupLimit(int64_t(s.ppqn) * 4)
    {
    }

    // Each round takes a delta time and the byte after it. Meta and system exclusive events leave
    // `running` alone, so a data byte after them still goes with the last channel status.
    void run()
    {
        while (! track.atEnd())
        {
            tick += track.varLen();
            const uint8_t first = track.u8();
            if (track.failed())
                return;
            if (first == 0xFF)
            {
                if (! meta())
                    return;
                continue;
            }
            if (first == 0xF0 || first == 0xF7)
            {
                track.skip(std::min<uint64_t>(track.varLen(), track.remaining()));
                continue;
            }
            channelEvent(first);
        }
    }

private:
    // Returns false when the walk is over, by an end-of-track event or a failed read.
    bool meta()
    {
        const uint8_t type = track.u8();
        const uint64_t declared = track.varLen();
        if (track.failed())
            return false;
        // A length that runs past the track is cut to what is left. The track moves on before the
        // content is looked at, so a handler that reads only part of it can't shift the next
        // event.
        const uint64_t available = std::min<uint64_t>(declared, track.remaining());
        auto content = track.sub(track.position(), available);
        track.skip(available);
        switch (type)
        {
        case 0x58:
            if (available >= 4)
                timeSignature(content);
            break;
        case 0x51:
            if (available >= 3)
                tempo(content);
            break;
        case 0x01:
        case 0x03:
        case 0x06:
            text(type, content);
            break;
        case 0x2F:
            return false;
        default:
            break;
        }
        return true;
    }

    void timeSignature(BoundedReader content)
    {
        const int numerator = content.u8();
        const int power = content.u8();
        if (power > kMaxDenominatorPower)
            return;
        // Content bytes 6 and 3 mean 6/8. The setup bar takes its length from it, so at 480 ticks
        // per quarter events from tick 1440 on, not 1920, go to the event list.
        style.timeSigNumerator = numerator == 0 ? kDefaultNumerator : numerator;
        style.timeSigDenominator = 1 << power;
        setupLimit = barLength(style);
    }

    void tempo(BoundedReader content)
    {
        const uint32_t micros = (uint32_t(content.u8()) << 16) | (uint32_t(content.u8()) << 8) | content.u8();
        // A tempo is taken only while bpm still equals kUnsetTempo; one of 500000 microseconds is
        // 120 itself and leaves the field open to a later event.
        if (micros != 0 && style.bpm == kUnsetTempo)
            style.bpm = static_cast<float>(60000000.0 / micros);
    }

    void text(uint8_t type, BoundedReader content)
    {
        const auto t = byteText(content.cursor(), content.remaining());
        if (type == 0x03 && style.name.isEmpty())
            style.name = t;
        if (type != 0x06)
            return;
        // The format marks only set a flag and SInt is passed over. Other marker text is kept even
        // if it names no section, as it still ends the section before it.
        if (t == "SFF1")
            style.isSff2 = false;
        else if (t == "SFF2")
            style.isSff2 = true;
        else if (t != "SInt" && int64_t(tick) <= kMaxTick)
            markers.push_back({int64_t(tick), t});
    }

    void channelEvent(uint8_t first)
    {
        // A byte below 0x80 is already the first data byte, and its status is the last one stored
        // in `running`, where 0 means that none has come yet.
        uint8_t status = running;
        uint8_t d1 = first;
        if (first >= 0x80)
        {
            if (first >= 0xF0)
                return; // other system messages are dropped
            status = running = first;
            d1 = track.u8();
        }
        else if (running == 0)
            return; // data without a status
        const uint8_t kind = status & 0xF0;
        // Program change and channel pressure carry one data byte; reading a second would swallow
        // the next delta time.
        const uint8_t d2 = (kind == 0xC0 || kind == 0xD0) ? 0 : track.u8();
        if (track.failed())
            return;
        // The masks keep the channel below 16 and the key below 128, which the table in
        // nextNoteEvents relies on. The tick is filled in only once it is known to fit.
        const StyleEvent e{0, kind, static_cast<uint8_t>(status & 0x0F), static_cast<uint8_t>(d1 & 0x7F),
                           static_cast<uint8_t>(d2 & 0x7F)};
        if (int64_t(tick) < setupLimit)
            setup(e);
        else if (int64_t(tick) <= kMaxTick)
        {
            style.events.push_back(e);
            style.events.back().tick = static_cast<uint32_t>(tick);
        }
    }

    // Keeps the last value of each handled controller per channel. Notes and other messages of the
    // setup bar are dropped.
    void setup(const StyleEvent& e)
    {
        auto& v = style.voiceSetup[e.channel];
        if (e.status == 0xC0)
        {
            v.program = e.data1;
            return;
        }
        if (e.status != 0xB0)
            return;
        switch (e.data1)
        {
        case 0:
            v.bankMsb = e.data2;
            break;
        case 32:
            v.bankLsb = e.data2;
            break;
        case 7:
            v.volume = e.data2;
            break;
        case 10:
            v.pan = e.data2;
            break;
        case 11:
            v.expression = e.data2;
            break;
        case 91:
            v.reverb = e.data2;
            break;
        case 93:
            v.chorus = e.data2;
            break;
        default:
            break;
        }
    }

    BoundedReader track;
    StyleData& style;
    std::vector<MarkerHit>& markers;
    uint64_t tick = 0;
    uint8_t running = 0;
    int64_t setupLimit;
};

// Where the last section ends: one past the last event, rounded up to whole bars counted from the
// last marker. With that marker at 7680, the last event at 9000 and a bar of 7680, the end goes
// from 9001 to 15360. If no event lies at or after the last marker, the end is the marker itself
// and its section is empty.
int64_t styleEndTick(const StyleData& style, const std::vector<MarkerHit>& markers)
{
    int64_t end = 0;
    for (const auto& e : style.events)
        end = std::max<int64_t>(end, int64_t(e.tick) + 1);
    if (markers.empty())
        return end;
    int64_t latest = 0;
    for (const auto& m : markers)
        latest = std::max(latest, m.tick);
    end = std::max(end, latest);
    if (latest < end)
    {
        const int64_t bar = barLength(style);
        end = latest + (end - latest + bar - 1) / bar * bar;
    }
    return std::min(end, kMaxTick);
}

// A section runs up to the next marker, whether or not that one names a section. Of two markers on
// one tick the first gets an empty range, and a repeated name overwrites the earlier range.
void finaliseSectionRanges(StyleData& style, std::vector<MarkerHit> markers, int64_t endTick)
{
    std::stable_sort(markers.begin(), markers.end(),
                     [](const MarkerHit& a, const MarkerHit& b) { return a.tick < b.tick; });
    for (size_t i = 0; i < markers.size(); ++i)
    {
        const auto id = getStyleSectionFromName(markers[i].text);
        if (id == StyleSection::None)
            continue;
        auto& s = style.section(id);
        s.section = id;
        s.present = true;
        s.startTick = static_cast<int32_t>(markers[i].tick);
        s.endTick = static_cast<int32_t>(i + 1 < markers.size() ? markers[i + 1].tick : endTick);
    }
}

// Ranges are half open, so an event on a seam belongs to the later section; events outside every
// range are filed nowhere. The lists are cleared first because clampSeamCrossingNotes calls this
// again after sorting.
void assignEventsToSections(StyleData& style)
{
    for (auto& s : style.sections)
        s.eventIndices.clear();
    for (size_t i = 0; i < style.events.size(); ++i)
    {
        const int64_t tick = style.events[i].tick;
        for (auto& s : style.sections)
            if (s.present && tick >= s.startTick && tick < s.endTick)
            {
                s.eventIndices.push_back(i);
                break;
            }
    }
}

// For each event, the index of the next note event on the same channel and key.
std::vector<size_t> nextNoteEvents(const std::vector<StyleEvent>& events)
{
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    std::vector<size_t> next(events.size(), kNone);
    std::vector<size_t> seen(16 * 128, kNone);
    // Going backwards, a slot of `seen` holds the nearest later note event of its key. With an on
    // at index 3, an off at 7 and an on at 9, next[3] is 7, next[7] is 9 and next[9] is kNone.
    for (size_t i = events.size(); i-- > 0;)
    {
        const auto& e = events[i];
        if (e.status != 0x80 && e.status != 0x90)
            continue;
        auto& slot = seen[size_t(e.channel) * 128 + e.data1];
        next[i] = slot;
        slot = i;
    }
    return next;
}

// No note of a section may sound into the next one: ends past the section are
// pulled to its last tick, and notes without an end get one there.
void clampSeamCrossingNotes(StyleData& style)
{
    const size_t n = style.events.size();
    const auto next = nextNoteEvents(style.events);
    bool changed = false;
    for (const auto& s : style.sections)
    {
        if (! s.present)
            continue;
        const auto clampTick = static_cast<uint32_t>(std::max(s.startTick, s.endTick - 1));
        for (auto index : s.eventIndices)
        {
            // A copy stays valid when the push_back below moves the vector's storage.
            const auto e = style.events[index];
            if (! e.isNoteOn() || e.channel == kDrumChannelA || e.channel == kDrumChannelB)
                continue;
            const size_t j = next[index];
            // kNone is larger than any index and fails the first test. A next event that is
            // another note-on counts as no end.
            if (j < n && style.events[j].endsNote())
            {
                // An end right on the seam is moved too: in a section from 7680 to 15360, an end
                // at 15360 goes to 15359.
                if (int64_t(style.events[j].tick) >= s.endTick)
                {
                    style.events[j].tick = clampTick;
                    changed = true;
                }
                continue;
            }
            style.events.push_back({clampTick, 0x80, e.channel, e.data1, 0});
            changed = true;
        }
    }
    if (! changed)
        return;
    // Sorting makes the indices held by the sections stale, so they are rebuilt after it. It must
    // be stable, or a note that starts on the clamp tick could land behind its own end.
    std::stable_sort(style.events.begin(), style.events.end(),
                     [](const StyleEvent& a, const StyleEvent& b) { return a.tick < b.tick; });
    assignEventsToSections(style);
}

// Reads the chunks in whatever order they come and stops at the first other id. Each step moves on
// by at least the 8 header bytes, so a length of 0 can't hold the loop.
void readTrailingChunks(const uint8_t* data, size_t size, uint64_t position, StyleData& style)
{
    BoundedReader file(data, size);
    while (position + 8 <= size)
    {
        file.seek(position);
        const auto id = file.fourCC();
        const uint64_t length = file.u32be();
        if (id == "OTSc")
            style.hasOtsc = true;
        else if (id == "FNRc")
            style.hasFnrc = true;
        else
            return;
        position += 8 + length;
    }
}

// Returns false so that a caller can set the error and leave in one statement.
bool fail(juce::String& error, const juce::String& message)
{
    error = message;
    return false;
}
} // namespace

bool StyleLoader::loadFromBytes(const void* data, size_t size, StyleData& style, juce::String& error)
{
    style = StyleData();
    error.clear();
    if (data == nullptr || size < kMinFileSize)
        return fail(error, "File too small to be a style");
    const auto* bytes = static_cast<const uint8_t*>(data);
    BoundedReader file(data, size);
    if (file.fourCC() != "MThd")
        return fail(error, "Not a MIDI file (missing MThd)");
    if (file.u32be() != 6)
        return fail(error, "Unexpected MThd header length");
    const int format = file.u16be();
    const int tracks = file.u16be();
    const int division = file.u16be();
    if (format != 0)
        return fail(error, "Style files must be SMF Type 0 (got type " + juce::String(format) + ")");
    if (tracks != 1)
        return fail(error, "Style files must have exactly 1 track (got " + juce::String(tracks) + ")");
    if ((division & 0x8000) != 0)
        return fail(error, "SMPTE-based timing not supported");
    style.ppqn = division == 0 ? kDefaultPpqn : division;
    if (file.fourCC() != "MTrk")
        return fail(error, "Missing MTrk after MThd");
    const uint64_t trackLength = file.u32be();
    // Besides guarding the parser, this keeps trackEnd within the file for the search below.
    if (! BoundedReader::rangeInside(kTrackStart, trackLength, size))
        return fail(error, "Truncated track (declared length exceeds file)");

    std::vector<MarkerHit> markers;
    TrackParser(file.sub(kTrackStart, trackLength), style, markers).run();
    finaliseSectionRanges(style, markers, styleEndTick(style, markers));
    assignEventsToSections(style);

    const uint64_t trackEnd = kTrackStart + trackLength;
    const uint8_t tag[4] = {'C', 'A', 'S', 'M'};
    // The search starts behind the track, so the same four letters inside it don't match. Without
    // a match casmAt equals size, and the check below skips the chunks.
    const auto* found = std::search(bytes + trackEnd, bytes + size, tag, tag + 4);
    const auto casmAt = static_cast<uint64_t>(found - bytes);
    if (casmAt + 8 <= size)
        readTrailingChunks(bytes, size, CasmRules::readChunk(bytes, size, casmAt, style), style);

    style.buildVoiceManifest();
    clampSeamCrossingNotes(style);
    return true;
}

bool StyleLoader::loadFromFile(const juce::File& file, StyleData& style, juce::String& error)
{
    // This failure and the next return before loadFromBytes, so `style` keeps what it held.
    if (! file.existsAsFile())
        return fail(error, "File not found: " + file.getFullPathName());
    juce::MemoryBlock bytes;
    if (readWholeFile(file, kMaxStyleFileBytes, bytes) != WholeFileRead::ok)
        return fail(error, "Failed to read file: " + file.getFullPathName());
    if (! loadFromBytes(bytes.getData(), bytes.getSize(), style, error))
        return false;
    // Set last, since loadFromBytes resets the whole style.
    style.sourcePath = file.getFullPathName();
    return true;
}

void StyleLoader::finaliseCasm(StyleData& style)
{
    CasmRules::finalise(style);
}
} // namespace Corvi
