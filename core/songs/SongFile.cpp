// The ".vsksong" file: one "VeskSong" tree in the framework's binary tree
// encoding, with the events packed into a little-endian binary block.

#include "core/songs/TreeStreamCheck.h"
#include "core/songs/VeskSongRecorder.h"

#include "base/BoundedReader.h"
#include "base/FileSave.h"
#include "base/RegularFile.h"
#include "core/settings/SettingsFile.h"
#include "style/Chord.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
const juce::Identifier kSongType("VeskSong");
const juce::Identifier kSetType("CorviSet");
const juce::Identifier kVersion("version");
const juce::Identifier kLengthBeats("lengthBeats");
const juce::Identifier kStylePath("stylePath");
const juce::Identifier kTempoBpm("tempoBpm");
const juce::Identifier kTimeSigNum("timeSigNum");
const juce::Identifier kTimeSigDen("timeSigDen");
const juce::Identifier kSplitPoint("splitPoint");
const juce::Identifier kTranspose("transpose");
const juce::Identifier kSoloPatch("soloPatch");
const juce::Identifier kStylePatch("stylePatch");
const juce::Identifier kJumpsDest("jumpsDest");
const juce::Identifier kCcNumber("ccNumber");
const juce::Identifier kEvents("events");
// The band when the recording began; songs saved before it was kept have none.
const juce::Identifier kBandSection("bandSection");
const juce::Identifier kBandVariation("bandVariation");
const juce::Identifier kBandRunning("bandRunning");
const juce::Identifier kSyncStart("syncStart");
const juce::Identifier kBandChord("bandChord");
// Where the band stood at the first event and wherever it turned; songs saved
// before it was kept have none.
const juce::Identifier kBandMarks("bandMarks");

constexpr int kFormatVersion = 2;
constexpr size_t kEventBytes = 11;
// Larger files are not songs; reading them whole could exhaust memory.
constexpr size_t kMaxSongFileBytes = size_t(256) << 20;

constexpr uint8_t kHighestDataByte = 0x7F;

// A band mark: five doubles (beat, position, due, entry, tail), six bytes
// (section, variation, after, pending intro, ending and variation, the last
// four signed), one byte of flags and two 16-bit words (chord, element
// mutes). The block holds the count and the size of one mark first, so that
// a later format may add to the end of each.
constexpr int32_t kMarkBytes = 5 * 8 + 6 + 1 + 2 * 2;
// The bit values are stored in songs, so an existing one must keep its meaning. A running band on
// hold, with nothing else set, is 1 + 16 = 17.
enum MarkFlag : uint8_t
{
    markRunning = 1,
    markFillOnChange = 2,
    markFillRequested = 4,
    markBreakRequested = 8,
    markHold = 16,
    markSyncStart = 32
};

// Writes a 32-bit count, then each event in the field order decodeEvents reads. Two events take 4
// + 2 * 11 = 26 bytes.
juce::MemoryBlock encodeEvents(const std::vector<VeskSongRecorder::Event>& events)
{
    juce::MemoryOutputStream out;
    out.writeInt(static_cast<int>(events.size()));
    for (const auto& event : events)
    {
        // The beat travels as its raw 64 bits, so it comes back exactly, with no rounding through
        // text.
        out.writeInt64(static_cast<juce::int64>(std::bit_cast<uint64_t>(event.beat)));
        out.writeByte(static_cast<char>(event.status));
        out.writeByte(static_cast<char>(event.data1));
        out.writeByte(static_cast<char>(event.data2));
    }
    return out.getMemoryBlock();
}

// A channel message whose sent data bytes are not all 7-bit would be read
// by the routing as another message.
bool isPlayable(const VeskSongRecorder::Event& event)
{
    if (! std::isfinite(event.beat))
        return false;
    if (! VeskSongRecorder::isChannelMessage(event.status))
        return true;
    // A two-byte message sends just data1, so its data2 may hold anything without the event being
    // dropped.
    const bool twoBytes = VeskSongRecorder::isTwoByteMessage(event.status);
    return event.data1 <= kHighestDataByte && (twoBytes || event.data2 <= kHighestDataByte);
}

// Appends the playable events of a block to the vector. A block too short for its count, or a
// count of zero or less, adds nothing.
void decodeEvents(const juce::MemoryBlock& block, std::vector<VeskSongRecorder::Event>& events)
{
    Corvi::BoundedReader reader(block.getData(), block.getSize());
    const int32_t stated = reader.s32le();
    if (reader.failed() || stated <= 0)
        return;
    // The stated count is capped by the events that fit, so it cannot make reserve ask for more
    // than the block holds: a count of 1000 with 40 bytes left reads 40 / 11 = 3 events and
    // ignores the last 7 bytes.
    const size_t whole = reader.remaining() / kEventBytes;
    const size_t count = std::min(static_cast<size_t>(stated), whole);
    events.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        VeskSongRecorder::Event event;
        event.beat = std::bit_cast<double>(reader.u64le());
        event.status = reader.u8();
        event.data1 = reader.u8();
        event.data2 = reader.u8();
        // Checked after all four fields are read, so a dropped event still leaves the reader at
        // the start of the next one.
        if (isPlayable(event))
            events.push_back(event);
    }
}

void writeDouble(juce::MemoryOutputStream& out, double value)
{
    out.writeInt64(static_cast<juce::int64>(std::bit_cast<uint64_t>(value)));
}

// The order of the writes is the format: decodeMarks reads the fields back in the same sequence,
// so a new field can go only after the last one.
juce::MemoryBlock encodeMarks(const std::vector<VeskSongRecorder::BandMark>& marks)
{
    juce::MemoryOutputStream out;
    out.writeInt(static_cast<int>(marks.size()));
    out.writeInt(kMarkBytes);
    for (const auto& mark : marks)
    {
        const auto& band = mark.band;
        for (const double value : {mark.beat, band.position, band.due, band.entry, band.tail})
            writeDouble(out, value);
        // The signed values keep their sign through the single byte: -1 is written as 0xFF and
        // decodeMarks casts it back to int8_t.
        for (const int32_t value :
             {band.section, band.variation, band.after, band.pendingIntro, band.pendingEnding, band.pendingVariation})
            out.writeByte(static_cast<char>(value));
        const int flags = (band.running ? markRunning : 0) | (band.fillOnChange ? markFillOnChange : 0) |
                          (band.fillRequested ? markFillRequested : 0) |
                          (band.breakRequested ? markBreakRequested : 0) | (band.hold ? markHold : 0) |
                          (mark.syncStart ? markSyncStart : 0);
        out.writeByte(static_cast<char>(flags));
        out.writeShort(static_cast<short>(mark.chord));
        out.writeShort(static_cast<short>(mark.elementMute));
    }
    return out.getMemoryBlock();
}

// A chord word that names no pitch class or chord type reads as no chord.
uint16_t validChordWord(int word)
{
    constexpr int kPitchClasses = 12;
    // The cast drops the high bits, so the range test below looks at the original int: 65536 would
    // otherwise be judged as word 0.
    const Corvi::Chord chord = Corvi::unpackChord(static_cast<uint16_t>(word));
    const bool valid = word >= 0 && word <= 0xFFFF && chord.root < kPitchClasses &&
                       (chord.isChord() || chord.type == Corvi::kNoChordType);
    return valid ? static_cast<uint16_t>(word) : Corvi::packChord({0, Corvi::kNoChordType});
}

// Every number finite and in its range; a mark out of beat order ends them.
std::vector<VeskSongRecorder::BandMark> decodeMarks(const juce::MemoryBlock& block)
{
    using Sequencer = Corvi::StyleSequencer;
    std::vector<VeskSongRecorder::BandMark> marks;
    Corvi::BoundedReader reader(block.getData(), block.getSize());
    const int32_t stated = reader.s32le();
    const int32_t size = reader.s32le();
    // Smaller marks would lack fields read below, so the whole block is refused; this also keeps
    // the next division away from zero. Raising kMarkBytes shuts out blocks saved with the smaller
    // size unless this test is changed too.
    if (reader.failed() || stated <= 0 || size < kMarkBytes)
        return marks;
    const size_t count = std::min(static_cast<size_t>(stated), reader.remaining() / static_cast<size_t>(size));
    marks.reserve(count);
    // The finite test comes first because clamp would pass a NaN through.
    const auto ticks = [](double t) { return std::isfinite(t) ? std::clamp(t, 0.0, 1.0e12) : 0.0; };
    const auto pending = [](int8_t v, int32_t last) { return v >= 0 && v <= last ? int32_t(v) : int32_t(-1); };
    for (size_t i = 0; i < count; ++i)
    {
        const size_t start = reader.position();
        VeskSongRecorder::BandMark mark;
        auto& band = mark.band;
        mark.beat = std::bit_cast<double>(reader.u64le());
        band.position = ticks(std::bit_cast<double>(reader.u64le()));
        // position is read before due because it is the upper limit of due: a due of 960 with a
        // position of 480 becomes 480.
        band.due = std::min(ticks(std::bit_cast<double>(reader.u64le())), band.position);
        band.entry = ticks(std::bit_cast<double>(reader.u64le()));
        band.tail = ticks(std::bit_cast<double>(reader.u64le()));
        band.section = std::min<int32_t>(reader.u8(), VeskSongRecorder::Band::kLastSection);
        band.variation = std::min<int32_t>(reader.u8(), VeskSongRecorder::Band::kLastVariation);
        const auto after = static_cast<int8_t>(reader.u8());
        const bool afterValid = after == Sequencer::kRepeat || after == Sequencer::kStopAfter ||
                                (after >= 0 && after <= VeskSongRecorder::Band::kLastSection);
        band.after = afterValid ? after : Sequencer::kRepeat;
        band.pendingIntro = pending(static_cast<int8_t>(reader.u8()), 2);
        band.pendingEnding = pending(static_cast<int8_t>(reader.u8()), 2);
        band.pendingVariation = pending(static_cast<int8_t>(reader.u8()), VeskSongRecorder::Band::kLastVariation);
        const uint8_t flags = reader.u8();
        band.running = (flags & markRunning) != 0;
        band.fillOnChange = (flags & markFillOnChange) != 0;
        band.fillRequested = (flags & markFillRequested) != 0;
        band.breakRequested = (flags & markBreakRequested) != 0;
        band.hold = (flags & markHold) != 0;
        mark.syncStart = (flags & markSyncStart) != 0;
        mark.chord = validChordWord(reader.u16le());
        mark.elementMute = reader.u16le();
        // The marks before this one are kept. A mark at the same beat as the last is accepted; a
        // negative or non-finite beat ends the list just as an earlier beat does.
        if (reader.failed() || ! std::isfinite(mark.beat) || mark.beat < 0.0 ||
            (! marks.empty() && mark.beat < marks.back().beat))
            break;
        marks.push_back(mark);
        // Moves on by the stated size, not by the bytes read, so fields added by a later format
        // are skipped. With a size of 60, the 9 bytes after the known 51 are passed over.
        reader.seek(start + static_cast<size_t>(size));
    }
    return marks;
}

// Fills the array from the text packArray writes. A missing property reads as empty text and sets
// every element to zero, so values already in the array do not survive.
template <size_t N>
void unpackProperty(const juce::ValueTree& tree, const juce::Identifier& id, std::array<int32_t, N>& values)
{
    VeskSongRecorder::unpackInts(tree[id].toString(), values.data(), static_cast<int>(N));
}

template <size_t N>
juce::String packArray(const std::array<int32_t, N>& values)
{
    return VeskSongRecorder::packInts(values.data(), static_cast<int>(N));
}

// An unknown band writes nothing, and readBand tells the two cases apart by bandSection alone, so
// that property must be written whenever the band is known.
void writeBand(juce::ValueTree& song, const VeskSongRecorder::Band& band)
{
    if (! band.known)
        return;
    song.setProperty(kBandSection, band.section, nullptr);
    song.setProperty(kBandVariation, band.variation, nullptr);
    song.setProperty(kBandRunning, band.running, nullptr);
    song.setProperty(kSyncStart, band.syncStart, nullptr);
    song.setProperty(kBandChord, static_cast<int>(band.chord), nullptr);
}

uint16_t readChordWord(const juce::ValueTree& song)
{
    return validChordWord(Corvi::settings::readInt(song, kBandChord, 0));
}

VeskSongRecorder::Band readBand(const juce::ValueTree& song)
{
    namespace settings = Corvi::settings;
    using Band = VeskSongRecorder::Band;
    Band band;
    if (! song.hasProperty(kBandSection))
        return band;
    band.known = true;
    band.section = std::clamp(settings::readInt(song, kBandSection, 0), 0, Band::kLastSection);
    band.variation = std::clamp(settings::readInt(song, kBandVariation, 0), 0, Band::kLastVariation);
    band.running = settings::readBool(song, kBandRunning, false);
    band.syncStart = settings::readBool(song, kSyncStart, false);
    band.chord = readChordWord(song);
    return band;
}

// Gives an invalid tree when the file cannot be read whole within the cap or its bytes are
// refused. isSafeTreeStream has to run before readFromData, which parses the same bytes.
juce::ValueTree readSongTree(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (Corvi::readWholeFile(file, kMaxSongFileBytes, bytes) != Corvi::WholeFileRead::ok ||
        ! Corvi::isSafeTreeStream(bytes.getData(), bytes.getSize()))
        return {};
    return juce::ValueTree::readFromData(bytes.getData(), bytes.getSize());
}
} // namespace

juce::String VeskSongRecorder::packInts(const int32_t* values, int count)
{
    juce::StringArray texts;
    for (int i = 0; i < count; ++i)
        texts.add(juce::String(values[i]));
    return texts.joinIntoString(" ");
}

// Sets exactly count values: absent ones become zero and surplus ones are ignored. With a count of
// 3, "5 7" gives 5, 7, 0.
void VeskSongRecorder::unpackInts(const juce::String& text, int32_t* values, int count)
{
    juce::StringArray tokens;
    int start = 0;
    // Runs one step past the text so that the last number, which no space follows, is also cut
    // out. Two spaces in a row leave an empty token, which counts as a zero.
    for (int i = 0; i <= text.length(); ++i)
    {
        if (i < text.length() && text[i] != ' ')
            continue;
        tokens.add(text.substring(start, i));
        start = i + 1;
    }
    constexpr juce::int64 kLowest = std::numeric_limits<int32_t>::min();
    constexpr juce::int64 kHighest = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < count; ++i)
    {
        // Parsed as 64-bit and then clamped, so 3000000000 becomes 2147483647 instead of wrapping
        // to a negative number.
        const juce::int64 value = i < tokens.size() ? tokens[i].getLargeIntValue() : 0;
        values[i] = static_cast<int32_t>(std::clamp(value, kLowest, kHighest));
    }
}

bool VeskSongRecorder::saveToFile(const juce::File& file) const
{
    juce::ValueTree song(kSongType);
    song.setProperty(kVersion, kFormatVersion, nullptr);
    // A tree node can have only one parent, so a copy is attached and the one in setup stays as it
    // is. loadFromFile finds it again by the type "CorviSet".
    if (setup.setTree.isValid())
        song.appendChild(setup.setTree.createCopy(), nullptr);
    // Taken from the last event, so a song without events has length 0.
    song.setProperty(kLengthBeats, events.empty() ? 0.0 : events.back().beat, nullptr);
    song.setProperty(kStylePath, setup.stylePath, nullptr);
    song.setProperty(kTempoBpm, setup.tempo, nullptr);
    song.setProperty(kTimeSigNum, setup.timeSigNum, nullptr);
    song.setProperty(kTimeSigDen, setup.timeSigDen, nullptr);
    song.setProperty(kSplitPoint, setup.splitPoint, nullptr);
    song.setProperty(kTranspose, setup.transpose, nullptr);
    song.setProperty(kSoloPatch, packArray(setup.soloPatch), nullptr);
    song.setProperty(kStylePatch, packArray(setup.stylePatch), nullptr);
    song.setProperty(kJumpsDest, packArray(setup.jumpsDest), nullptr);
    song.setProperty(kCcNumber, packArray(setup.ccNumber), nullptr);
    song.setProperty(kEvents, encodeEvents(events), nullptr);
    // Band marks are left out when there are none, while the events block is written even when
    // empty, as a count of 0.
    writeBand(song, setup.band);
    if (! setup.bandMarks.empty())
        song.setProperty(kBandMarks, encodeMarks(setup.bandMarks), nullptr);

    // The song is encoded in memory first, so saveWholeFile gets all the bytes in one call and its
    // result is the result of the save.
    juce::MemoryOutputStream encoded;
    song.writeToStream(encoded);
    return Corvi::saveWholeFile(file, encoded.getData(), encoded.getDataSize());
}

// Everything is read into locals and handed over at the end, so on false both outputs hold what
// they held before. True does not promise events: a song without an events block loads with an
// empty list.
bool VeskSongRecorder::loadFromFile(const juce::File& file, Setup& setupOut, std::vector<Event>& eventsOut)
{
    const juce::ValueTree song = readSongTree(file);
    if (! song.isValid() || ! song.hasType(kSongType))
        return false;

    namespace settings = Corvi::settings;
    Setup loaded;
    const auto setTree = song.getChildWithName(kSetType);
    if (setTree.isValid())
        loaded.setTree = setTree.createCopy();
    loaded.stylePath = song[kStylePath].toString();
    loaded.tempo = settings::readDouble(song, kTempoBpm, kDefaultTempo);
    // loaded still holds its Setup defaults here, and each serves as the fallback for its own
    // property.
    loaded.timeSigNum = settings::readInt(song, kTimeSigNum, loaded.timeSigNum);
    loaded.timeSigDen = settings::readInt(song, kTimeSigDen, loaded.timeSigDen);
    loaded.splitPoint = settings::readInt(song, kSplitPoint, loaded.splitPoint);
    loaded.transpose = settings::readInt(song, kTranspose, loaded.transpose);
    unpackProperty(song, kSoloPatch, loaded.soloPatch);
    unpackProperty(song, kStylePatch, loaded.stylePatch);
    unpackProperty(song, kJumpsDest, loaded.jumpsDest);
    unpackProperty(song, kCcNumber, loaded.ccNumber);
    loaded.band = readBand(song);
    if (const auto* marks = song[kBandMarks].getBinaryData())
        loaded.bandMarks = decodeMarks(*marks);

    std::vector<Event> read;
    if (const auto* block = song[kEvents].getBinaryData())
        decodeEvents(*block, read);

    setupOut = loaded;
    eventsOut = std::move(read);
    return true;
}
