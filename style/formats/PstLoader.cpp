/*
 * Turns a container in memory into a StyleData in two stages: the table extents, the track ranges
 * and the total event count are checked first, and only then is the caller's style replaced and
 * filled. Filling follows a fixed order, because the tracks yield the drum flags that the chord
 * rules copy, and the sections hold indices into one shared event list that a later sort
 * renumbers. loadFromFile wraps this with file reading, while peek takes its own short route
 * through the header and the string pool. Table offsets count from the start of the file, text
 * offsets from the start of the pool.
 */
#include "style/formats/PstLoader.h"

#include "base/BoundedReader.h"
#include "base/RegularFile.h"
#include "style/formats/ByteText.h"
#include "style/formats/CasmRules.h"
#include "style/formats/StyleLoader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Corvi::Pst
{
namespace
{
constexpr size_t kHeaderSize = 96;
constexpr int kVersion = 5;
constexpr uint8_t kMaxDataByte = 127;
constexpr int32_t kDefaultPpqn = 1920;
constexpr int32_t kMaxPpqn = 32767;
constexpr int32_t kDefaultTimeSig = 4;
// Strides of the tables. Some records end in bytes that are not read: a section uses 16 of its 24,
// a track 34 of 36, a note 11 of 12 and an event 7 of 8. The 64-bit type keeps offset plus index
// times stride from wrapping.
constexpr uint64_t kSectionRecord = 24;
constexpr uint64_t kTrackRecord = 36;
constexpr uint64_t kNoteRecord = 12;
constexpr uint64_t kEventRecord = 8;
constexpr uint64_t kCasmRecord = 48;
constexpr uint64_t kVoiceRecord = 24;
constexpr size_t kVoiceNameBytes = 8;
constexpr int kMaxChannel = 15;
// Ticks are worked out in 64 bits and held to this limit before they are stored, since section
// bounds are int32_t.
constexpr int64_t kMaxTick = std::numeric_limits<int32_t>::max();
constexpr uint64_t kMaxEvents = uint64_t(1) << 22; // far above any real style
const char* const kTruncated = "File is truncated or its table offsets are wrong.";

// Section, track and rule counts are 16-bit in the file, so they stay at or below 65535. Note and
// event counts are signed 32-bit and may arrive negative, which tablesInside rejects before a loop
// uses them.
struct Header
{
    int32_t ppqn = 0;
    float bpm = 0;
    uint8_t numerator = 0;
    uint8_t denominator = 0;
    uint32_t sections = 0, tracks = 0, casm = 0;
    int32_t notes = 0, events = 0;
    uint32_t nameOffset = 0;
    uint32_t poolOffset = 0, poolSize = 0;
    uint32_t sectionOffset = 0, trackOffset = 0, noteOffset = 0, eventOffset = 0, casmOffset = 0;
    uint32_t voices = 0, voiceOffset = 0;
};

// Fields are read in file order, so adding or moving a read shifts those after it up to the next
// seek. Bytes 36 to 47 are passed over, and the last field ends at byte 84 of the 96. peek reads
// some of these fields at positions of its own and has to change together with this layout.
Header readHeader(BoundedReader r)
{
    Header h;
    r.seek(8);
    h.ppqn = r.s32le();
    h.bpm = r.f32le();
    h.numerator = r.u8();
    h.denominator = r.u8();
    h.sections = r.u16le();
    h.tracks = r.u16le();
    h.casm = r.u16le();
    h.notes = r.s32le();
    h.events = r.s32le();
    h.nameOffset = r.u32le();
    r.seek(48);
    h.poolOffset = r.u32le();
    h.poolSize = r.u32le();
    h.sectionOffset = r.u32le();
    h.trackOffset = r.u32le();
    h.noteOffset = r.u32le();
    h.eventOffset = r.u32le();
    h.casmOffset = r.u32le();
    h.voices = r.u32le();
    h.voiceOffset = r.u32le();
    return h;
}

bool tablesInside(const Header& h, uint64_t size)
{
    // This has to precede the casts below, which would turn a negative count into a huge one. The
    // products cannot wrap: the largest is a 32-bit count times 24.
    if (h.notes < 0 || h.events < 0)
        return false;
    auto inside = [size](uint64_t offset, uint64_t count, uint64_t record)
    { return BoundedReader::rangeInside(offset, count * record, size); };
    return inside(h.poolOffset, h.poolSize, 1) && inside(h.sectionOffset, h.sections, kSectionRecord) &&
           inside(h.trackOffset, h.tracks, kTrackRecord) && inside(h.noteOffset, uint64_t(h.notes), kNoteRecord) &&
           inside(h.eventOffset, uint64_t(h.events), kEventRecord) && inside(h.casmOffset, h.casm, kCasmRecord) &&
           inside(h.voiceOffset, h.voices, kVoiceRecord);
}

// The bytes of the pool string at `offset`: up to the first zero or the pool's end.
std::string poolBytes(const uint8_t* pool, uint32_t poolSize, uint32_t offset)
{
    // An offset at or past the end gives an empty string, which also covers an empty pool.
    if (offset >= poolSize)
        return {};
    const auto* start = pool + offset;
    const auto* end = pool + poolSize;
    return std::string(reinterpret_cast<const char*>(start),
                       reinterpret_cast<const char*>(std::find(start, end, uint8_t(0))));
}

juce::String poolString(const uint8_t* pool, uint32_t poolSize, uint32_t offset)
{
    const auto bytes = poolBytes(pool, poolSize, offset);
    return utf8Text(bytes.data(), bytes.size());
}

// The container's own section lookup: trimmed and ignoring case.
StyleSection lookupSection(const juce::String& text)
{
    const auto name = text.trim();
    for (int i = 0; i < kStyleSectionCount; ++i)
        if (name.equalsIgnoreCase(getStyleSectionName(i)))
            return static_cast<StyleSection>(i);
    return StyleSection::None;
}

// The first and count fields index records of the note and event tables, not bytes.
struct Track
{
    int32_t firstNote = 0, noteCount = 0, firstEvent = 0, eventCount = 0;
    uint8_t channel = 0;
    bool drum = false;
    int16_t voice[7] = {};
};

// Stops with false at the first track whose ranges do not fit. eventsToRead and
// SectionReader::readTrack rely on this check and index the tables without repeating it. The sums
// are 64-bit because a first index of 2147483647 plus a count of 1 would overflow in 32 bits.
bool readTracks(BoundedReader file, const Header& h, std::vector<Track>& tracks)
{
    file.seek(h.trackOffset);
    tracks.resize(h.tracks);
    for (auto& t : tracks)
    {
        auto rec = file.sub(file.position(), kTrackRecord);
        // Skipping the full stride, rather than the bytes consumed from rec, keeps the next track
        // aligned.
        file.skip(kTrackRecord);
        t.firstNote = rec.s32le();
        t.noteCount = rec.s32le();
        t.firstEvent = rec.s32le();
        t.eventCount = rec.s32le();
        t.channel = rec.u8();
        rec.skip(1);
        t.drum = (rec.u8() & 1) != 0;
        rec.skip(1);
        for (auto& v : t.voice)
            v = rec.s16le();
        // A range that is negative or reaches past its table is damage, not data.
        const bool notesOk = t.firstNote >= 0 && t.noteCount >= 0 && int64_t(t.firstNote) + t.noteCount <= h.notes;
        const bool eventsOk =
            t.firstEvent >= 0 && t.eventCount >= 0 && int64_t(t.firstEvent) + t.eventCount <= h.events;
        if (! notesOk || ! eventsOk)
            return false;
    }
    return true;
}

// The number of events the section walk would make. Sections may name the same
// tracks again and again, so a small damaged file could otherwise ask for more
// events than memory holds.
uint64_t eventsToRead(BoundedReader file, const Header& h, const std::vector<Track>& tracks)
{
    // prefix[i] is the number of events made by the tracks before i, a note counting as two.
    // Tracks with 3 notes and 1 event, then 2 notes and 4 events, give 0, 7, 15, so a section
    // naming only the second track adds 15 - 7 = 8 without walking it.
    std::vector<uint64_t> prefix(tracks.size() + 1, 0);
    for (size_t i = 0; i < tracks.size(); ++i)
        prefix[i + 1] = prefix[i] + 2 * uint64_t(tracks[i].noteCount) + uint64_t(tracks[i].eventCount);
    const uint8_t* pool = file.sub(h.poolOffset, h.poolSize).cursor();
    uint64_t total = 0;
    for (uint32_t i = 0; i < h.sections; ++i)
    {
        auto rec = file.sub(h.sectionOffset + i * kSectionRecord, kSectionRecord);
        if (lookupSection(poolString(pool, h.poolSize, rec.u32le())) == StyleSection::None)
            continue;
        // Passes over the start and end ticks to reach the track range, which is clamped to the
        // table as in readAll.
        rec.skip(8);
        const size_t first = std::min<size_t>(rec.u16le(), tracks.size());
        const size_t last = std::min<size_t>(first + rec.u16le(), tracks.size());
        total += prefix[last] - prefix[first];
    }
    // An upper bound: the walk itself may still drop events with unusable ticks or data bytes.
    return total;
}

void applyTrackVoices(const std::vector<Track>& tracks, StyleData& style, std::array<bool, 16>& drumChannel)
{
    for (const auto& t : tracks)
    {
        if (t.channel > kMaxChannel)
            continue;
        // The drum flag is gathered before the early exit below, so one drum track marks the
        // channel even when another track has already supplied its voice.
        if (t.drum)
            drumChannel[t.channel] = true;
        auto& v = style.voiceSetup[t.channel];
        // The first track that leaves the channel set wins, and later tracks on that channel do
        // not change its voice.
        if (v.isSet())
            continue;
        v.bankMsb = t.voice[0];
        v.bankLsb = t.voice[1];
        v.program = t.voice[2];
        v.volume = t.voice[3];
        v.pan = t.voice[4];
        v.reverb = t.voice[5];
        v.chorus = t.voice[6];
    }
}

// The note-off tick of a note, relative to its section start.
int64_t noteEnd(int64_t tick, int64_t length, int64_t sectionLength)
{
    // A negative length means the note is held to the end of the section. The result is at least
    // tick + 1 on both return paths, so a note-off cannot share the tick of its own note-on: tick
    // 100 with length 0 ends at 101.
    const int64_t end = length < 0 ? sectionLength : tick + length;
    if (end <= tick)
        return tick + 1;
    // Notes are cut at the section end: in a section of 7680 ticks, a note at 7000 lasting 1000
    // ends at 7680, not 8000. One starting at 7680 or later still gets a single tick.
    return std::min(end, std::max(sectionLength, tick + 1));
}

// Keeps references to the header, tracks and style, so it must not outlive them; loadFromBytes
// uses it as a temporary. The style's ppqn and time signature must be set beforehand, since they
// determine the gap between sections.
class SectionReader
{
public:
    SectionReader(BoundedReader f, const Header& h, const std::vector<Track>& t, StyleData& s)
        : file(f), header(h), tracks(t), style(s)
    {
    }

    void readAll()
    {
        const uint8_t* pool = file.sub(header.poolOffset, header.poolSize).cursor();
        int64_t cursor = 0;
        for (uint32_t i = 0; i < header.sections; ++i)
        {
            auto rec = file.sub(header.sectionOffset + i * kSectionRecord, kSectionRecord);
            const auto id = lookupSection(poolString(pool, header.poolSize, rec.u32le()));
            const int64_t start = rec.s32le();
            const int64_t end = rec.s32le();
            const uint32_t firstTrack = rec.u16le();
            const uint32_t trackCount = rec.u16le();
            if (id == StyleSection::None)
                continue;

            // The subtraction is 64-bit, so extreme ticks cannot overflow, and an end before the
            // start counts as an empty section. Only the length is kept; the start tick in the
            // file does not affect where the section lands.
            const int64_t length = std::max<int64_t>(0, end - start);
            auto& section = style.section(id);
            section.section = id;
            section.present = true;
            section.startTick = static_cast<int32_t>(std::min(cursor, kMaxTick));
            section.endTick = static_cast<int32_t>(std::min(cursor + length, kMaxTick));
            const auto lastTrack = std::min<size_t>(size_t(firstTrack) + trackCount, tracks.size());
            for (size_t k = firstTrack; k < lastTrack; ++k)
                readTrack(tracks[k], cursor, length, section);
            // Leaves a gap of numerator times ppqn ticks: with 4 and 1920, a section at 0 to 7680
            // puts the next at 15360. The cursor may pass kMaxTick, by at most 255 * 32767 =
            // 8355585 ticks; later sections then get clamped bounds and their events are dropped.
            cursor = int64_t(section.endTick) + int64_t(style.timeSigNumerator) * style.ppqn;
        }
    }

private:
    void append(StyleSectionData& section, int64_t tick, uint8_t status, uint8_t channel, uint8_t d1, uint8_t d2)
    {
        // A MIDI data byte has its top bit clear: a key or controller past 127
        // drops the event (its note-off too), a value past it is the largest.
        if (d1 > kMaxDataByte)
            return;
        d2 = std::min(d2, kMaxDataByte);
        // The size before the push is the index of the event about to be added, so these two lines
        // must stay in this order.
        section.eventIndices.push_back(style.events.size());
        style.events.push_back({static_cast<uint32_t>(tick), status, channel, d1, d2});
    }

    void readTrack(const Track& t, int64_t cursor, int64_t length, StyleSectionData& section)
    {
        // Table events go in before the notes, and the stable sort keeps that order among events
        // of equal tick and class.
        for (int32_t i = 0; i < t.eventCount; ++i)
        {
            auto rec =
                file.sub(header.eventOffset + (uint64_t(t.firstEvent) + uint64_t(i)) * kEventRecord, kEventRecord);
            const int64_t tick = rec.s32le();
            const uint8_t status = rec.u8();
            const uint8_t d1 = rec.u8();
            const uint8_t d2 = rec.u8();
            if (tick < 0 || cursor + tick > kMaxTick)
                continue;
            append(section, cursor + tick, status, t.channel, d1, d2);
        }
        for (int32_t i = 0; i < t.noteCount; ++i)
        {
            auto rec = file.sub(header.noteOffset + (uint64_t(t.firstNote) + uint64_t(i)) * kNoteRecord, kNoteRecord);
            const int64_t tick = rec.s32le();
            const int64_t noteLength = rec.s32le();
            const uint8_t key = rec.u8();
            // A note-on with velocity 0 means note-off in MIDI, so 0 is raised to 1.
            const uint8_t velocity = std::clamp<uint8_t>(rec.u8(), 1, 127);
            const uint8_t release = rec.u8();
            const int64_t off = cursor + noteEnd(tick, noteLength, length);
            // The note-off is later than the note-on, so testing it alone covers both. The pair is
            // kept or dropped as a whole.
            if (tick < 0 || off > kMaxTick)
                continue;
            append(section, cursor + tick, 0x90, t.channel, key, velocity);
            append(section, off, 0x80, t.channel, key, release);
        }
    }

    BoundedReader file;
    const Header& header;
    const std::vector<Track>& tracks;
    StyleData& style;
};

CasmEntry ruleFromRecord(BoundedReader rec, const uint8_t* pool, uint32_t poolSize, const std::array<bool, 16>& drum,
                         std::string& sectionList)
{
    CasmEntry e;
    auto name = poolBytes(pool, poolSize, rec.u32le());
    if (name.size() > kVoiceNameBytes)
    {
        size_t cut = kVoiceNameBytes;
        // name[cut] is the first byte to be dropped; while it is a UTF-8 continuation byte, the
        // cut moves back. Seven ASCII letters and a two-byte letter make 9 bytes: name[8] is a
        // continuation byte, name[7] is not, so 7 bytes remain.
        while (cut > 0 && (static_cast<uint8_t>(name[cut]) & 0xC0) == 0x80)
            --cut; // never split a character
        name.resize(cut);
    }
    std::memcpy(e.voiceName, name.data(), name.size());
    sectionList = poolBytes(pool, poolSize, rec.u32le());
    e.sourceChannel = rec.u8();
    e.destChannel = rec.u8();
    const uint8_t flags = rec.u8();
    e.sourceRoot = e.authoredSourceRoot = rec.u8();
    e.sourceChordType = e.authoredSourceChordType = rec.u8();
    e.midRangeLow = rec.u8();
    e.midRangeHigh = rec.u8();
    rec.skip(1);
    // The blocks are copied byte for byte, so the memory layout of CasmRangeBlock is part of the
    // file format. Changing its size would also shift the masks read after it.
    for (auto* block : {&e.lowBlock, &e.midBlock, &e.highBlock})
        rec.bytes(block, sizeof(CasmRangeBlock));
    // Has to follow the block copy, which would overwrite the bit.
    if ((flags & 1) != 0)
        e.midBlock.ntt |= 0x80;
    rec.bytes(e.noteMask, sizeof(e.noteMask));
    rec.bytes(e.chordMask, sizeof(e.chordMask));
    // The range test guards the index, as the source channel is an unchecked byte from the file.
    e.drum = e.sourceChannel <= kMaxChannel && drum[e.sourceChannel] ? 1 : 0;
    return e;
}

void readCasm(BoundedReader file, const Header& h, const std::array<bool, 16>& drum, StyleData& style)
{
    const uint8_t* pool = file.sub(h.poolOffset, h.poolSize).cursor();
    for (uint32_t i = 0; i < h.casm; ++i)
    {
        std::string list;
        const auto entry =
            ruleFromRecord(file.sub(h.casmOffset + i * kCasmRecord, kCasmRecord), pool, h.poolSize, drum, list);
        // The bound includes list.size() so that the last piece is handled like the others: for
        // "x,y" start goes 0, 2, 4 and the loop ends. An empty list or a trailing comma yields an
        // empty piece, which is skipped below.
        for (size_t start = 0; start <= list.size();)
        {
            const size_t comma = std::min(list.find(',', start), list.size());
            const auto piece = utf8Text(list.data() + start, comma - start).trim();
            start = comma + 1;
            const auto id = piece.isEmpty() ? StyleSection::None : lookupSection(piece);
            // The same rule is copied into each section named, whether or not readAll found a
            // record for that section.
            if (id != StyleSection::None)
                CasmRules::addRule(style.section(id), entry);
        }
    }
}

// Rank among events at one tick: note-offs 0, everything else 1, note-ons 2. Only the upper four
// bits of the status count.
int eventClass(uint8_t status)
{
    if ((status & 0xF0) == 0x80)
        return 0;
    if ((status & 0xF0) == 0x90)
        return 2;
    return 1;
}

// Tick order; at one tick note-offs first and note-ons last, so a repeated key
// is released before it sounds again.
void sortEvents(StyleData& style)
{
    const size_t n = style.events.size();
    // order maps new position to old and newIndex is its inverse. Events at ticks 10, 0, 5 give
    // order 1, 2, 0 and newIndex 2, 0, 1, so a section holding indices 0 and 1 ends up with 0 and
    // 2.
    std::vector<uint64_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    const auto& events = style.events;
    std::stable_sort(order.begin(), order.end(),
                     [&](uint64_t a, uint64_t b)
                     {
                         if (events[a].tick != events[b].tick)
                             return events[a].tick < events[b].tick;
                         return eventClass(events[a].status) < eventClass(events[b].status);
                     });
    std::vector<StyleEvent> sorted(n);
    std::vector<uint64_t> newIndex(n);
    for (size_t i = 0; i < n; ++i)
    {
        sorted[i] = events[order[i]];
        newIndex[order[i]] = i;
    }
    style.events = std::move(sorted);
    for (auto& section : style.sections)
    {
        for (auto& index : section.eventIndices)
            index = newIndex[index];
        // Ascending indices mean playing order, because the event list itself is now sorted.
        std::sort(section.eventIndices.begin(), section.eventIndices.end());
    }
}
} // namespace

bool loadFromBytes(const void* data, size_t size, StyleData& style, juce::String& error)
{
    error.clear();
    if (data == nullptr || size < kHeaderSize)
    {
        error = "Too small to be a .pst file.";
        return false;
    }
    BoundedReader file(data, size);
    if (file.fourCC() != "PSTY")
    {
        error = "Bad magic: not a .pst file.";
        return false;
    }
    const int version = file.s16le();
    if (version != kVersion)
    {
        error =
            "Unsupported .pst version " + juce::String(version) + " (this build reads " + juce::String(kVersion) + ").";
        return false;
    }

    const Header h = readHeader(file);
    std::vector<Track> tracks;
    // The order matters: the track table is read only once its extent is known to fit, and the
    // event count relies on the ranges readTracks has accepted.
    if (! tablesInside(h, size) || ! readTracks(file, h, tracks) || eventsToRead(file, h, tracks) > kMaxEvents)
    {
        error = kTruncated;
        return false;
    }

    // From here on the caller's previous style is gone, even if the result is false because no
    // events were found.
    style = StyleData();
    const uint8_t* pool = file.sub(h.poolOffset, h.poolSize).cursor();
    style.name = poolString(pool, h.poolSize, h.nameOffset);
    // Beyond the largest MIDI division the bar arithmetic would overflow.
    style.ppqn = h.ppqn < 1 || h.ppqn > kMaxPpqn ? kDefaultPpqn : h.ppqn;
    style.bpm = h.bpm;
    style.timeSigNumerator = h.numerator == 0 ? kDefaultTimeSig : h.numerator;
    style.timeSigDenominator = h.denominator == 0 ? kDefaultTimeSig : h.denominator;
    style.hasCasm = h.casm != 0;

    std::array<bool, 16> drumChannel{};
    // Fills drumChannel, which readCasm needs for the drum flag of its rules. The finalisation
    // must wait until readCasm has added them all.
    applyTrackVoices(tracks, style, drumChannel);
    SectionReader(file, h, tracks, style).readAll();
    readCasm(file, h, drumChannel, style);
    sortEvents(style);
    StyleLoader::finaliseCasm(style);
    style.buildVoiceManifest();

    if (style.events.empty())
    {
        error = "The style parsed, but contains no events.";
        return false;
    }
    return true;
}

bool loadFromFile(const juce::File& file, StyleData& style, juce::String& error)
{
    juce::MemoryBlock bytes;
    if (readWholeFile(file, StyleLoader::kMaxStyleFileBytes, bytes) != WholeFileRead::ok || bytes.getSize() == 0)
    {
        error = "Could not read " + file.getFileName();
        return false;
    }
    if (! loadFromBytes(bytes.getData(), bytes.getSize(), style, error))
        return false;
    // Replaces the name taken from the container, and only after a successful load.
    style.name = file.getFileNameWithoutExtension();
    return true;
}

// Returns with ok false and the defaults in place when the file cannot be opened, is shorter than
// the header, or has another magic or version. A title that cannot be read is no failure.
PeekInfo peek(const juce::File& file)
{
    PeekInfo info;
    const auto stream = openRegularFileStream(file);
    if (stream == nullptr)
        return info;
    auto& in = *stream;
    uint8_t header[kHeaderSize];
    if (in.read(header, static_cast<int>(kHeaderSize)) != static_cast<int>(kHeaderSize))
        return info;
    BoundedReader r(header, kHeaderSize);
    if (r.fourCC() != "PSTY" || r.s16le() != kVersion)
        return info;

    r.seek(12);
    const float bpm = r.f32le();
    const int numerator = r.u8();
    const int denominator = r.u8();
    const int sections = r.u16le();
    r.seek(32);
    const uint32_t nameOffset = r.u32le();
    r.seek(48);
    const uint32_t poolOffset = r.u32le();
    const uint32_t poolSize = r.u32le();

    // The pool size comes from the file: check it against the file before reading.
    const auto fileSize = static_cast<uint64_t>(in.getTotalLength());
    // The stream read takes an int, hence the size limit. The extent test also keeps the
    // allocation below from exceeding the file's own size.
    if (poolSize != 0 && poolSize <= uint32_t(std::numeric_limits<int>::max()) && nameOffset < poolSize &&
        BoundedReader::rangeInside(poolOffset, poolSize, fileSize) && in.setPosition(poolOffset))
    {
        juce::HeapBlock<uint8_t> pool(poolSize);
        if (in.read(pool.get(), static_cast<int>(poolSize)) == static_cast<int>(poolSize))
            info.title = poolString(pool.get(), poolSize, nameOffset);
    }
    if (info.title.isEmpty())
        info.title = file.getFileNameWithoutExtension();
    info.bpm = bpm;
    info.timeSigNumerator = numerator;
    info.timeSigDenominator = denominator;
    // Counts section records as the header states them, including any whose name loadFromBytes
    // would not recognise.
    info.sectionCount = sections;
    info.ok = true;
    return info;
}
} // namespace Corvi::Pst
