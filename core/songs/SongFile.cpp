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

constexpr int kFormatVersion = 2;
constexpr size_t kEventBytes = 11;
// Larger files are not songs; reading them whole could exhaust memory.
constexpr size_t kMaxSongFileBytes = size_t(256) << 20;

constexpr uint8_t kHighestDataByte = 0x7F;

juce::MemoryBlock encodeEvents(const std::vector<VeskSongRecorder::Event>& events)
{
    juce::MemoryOutputStream out;
    out.writeInt(static_cast<int>(events.size()));
    for (const auto& event : events)
    {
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
    const bool twoBytes = VeskSongRecorder::isTwoByteMessage(event.status);
    return event.data1 <= kHighestDataByte && (twoBytes || event.data2 <= kHighestDataByte);
}

void decodeEvents(const juce::MemoryBlock& block, std::vector<VeskSongRecorder::Event>& events)
{
    Corvi::BoundedReader reader(block.getData(), block.getSize());
    const int32_t stated = reader.s32le();
    if (reader.failed() || stated <= 0)
        return;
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
        if (isPlayable(event))
            events.push_back(event);
    }
}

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

// A chord word that names no pitch class or chord type reads as no chord.
uint16_t readChordWord(const juce::ValueTree& song)
{
    constexpr int kPitchClasses = 12;
    const int word = Corvi::settings::readInt(song, kBandChord, 0);
    const Corvi::Chord chord = Corvi::unpackChord(static_cast<uint16_t>(word));
    const bool valid = word >= 0 && word <= 0xFFFF && chord.root < kPitchClasses &&
                       (chord.isChord() || chord.type == Corvi::kNoChordType);
    return valid ? static_cast<uint16_t>(word) : Corvi::packChord({0, Corvi::kNoChordType});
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

void VeskSongRecorder::unpackInts(const juce::String& text, int32_t* values, int count)
{
    juce::StringArray tokens;
    int start = 0;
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
        const juce::int64 value = i < tokens.size() ? tokens[i].getLargeIntValue() : 0;
        values[i] = static_cast<int32_t>(std::clamp(value, kLowest, kHighest));
    }
}

bool VeskSongRecorder::saveToFile(const juce::File& file) const
{
    juce::ValueTree song(kSongType);
    song.setProperty(kVersion, kFormatVersion, nullptr);
    if (setup.setTree.isValid())
        song.appendChild(setup.setTree.createCopy(), nullptr);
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
    writeBand(song, setup.band);

    juce::MemoryOutputStream encoded;
    song.writeToStream(encoded);
    return Corvi::saveWholeFile(file, encoded.getData(), encoded.getDataSize());
}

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
    loaded.timeSigNum = settings::readInt(song, kTimeSigNum, loaded.timeSigNum);
    loaded.timeSigDen = settings::readInt(song, kTimeSigDen, loaded.timeSigDen);
    loaded.splitPoint = settings::readInt(song, kSplitPoint, loaded.splitPoint);
    loaded.transpose = settings::readInt(song, kTranspose, loaded.transpose);
    unpackProperty(song, kSoloPatch, loaded.soloPatch);
    unpackProperty(song, kStylePatch, loaded.stylePatch);
    unpackProperty(song, kJumpsDest, loaded.jumpsDest);
    unpackProperty(song, kCcNumber, loaded.ccNumber);
    loaded.band = readBand(song);

    std::vector<Event> read;
    if (const auto* block = song[kEvents].getBinaryData())
        decodeEvents(*block, read);

    setupOut = loaded;
    eventsOut = std::move(read);
    return true;
}
