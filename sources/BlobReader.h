#pragma once

#include "base/RegularFile.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Sample packs (".prb"): a 100-byte header, a table of presets, region records
// with their modulators, and one area of interleaved 16-bit PCM. All numbers are
// little-endian and every offset is absolute unless it says otherwise.
namespace BlobFormat
{
constexpr uint32_t kMagic = 0x424C4253; // "SBLB"
constexpr uint32_t kDefaultVersion = 3;
constexpr size_t kHeaderBytes = 100;
constexpr size_t kTocEntryBytes = 161;
constexpr size_t kNameBytes = 128;
constexpr size_t kRegionBytes = 161;
constexpr size_t kRegionV3ReservedBytes = 7;
constexpr size_t kModulatorBytes = 10;

struct Header
{
    uint32_t magic = kMagic;
    uint32_t version = kDefaultVersion;
    std::array<uint8_t, 32> opaque8{};
    uint32_t presetCount = 0;
    uint64_t tocOffset = 0;
    uint64_t sampleDataOffset = 0;
    std::array<uint8_t, 40> opaque60{};
};

struct TocEntry
{
    std::array<uint8_t, kTocEntryBytes> bytes{};
};

struct Modulator
{
    double value = 0.0;
    int16_t id = 0;
};

struct Region
{
    uint8_t loKey = 0;
    uint8_t hiKey = 0;
    uint8_t loVel = 0;
    uint8_t hiVel = 0;
    uint8_t rootKey = 0;
    int8_t fineTune = 0;       // cents
    int8_t coarseTune = 0;     // semitones
    uint64_t sampleOffset = 0; // from the header's sampleDataOffset
    uint64_t sampleBytes = 0;
    int32_t sampleRate = 0;
    uint16_t channels = 0;
    uint16_t opaque29 = 0;
    uint8_t loopOn = 0;
    int32_t loopStart = 0;               // frames
    int32_t loopEnd = 0;                 // frames
    float attenuation = 0.0f;            // dB; the region's gain is its negative
    std::array<uint8_t, 115> opaque44{}; // bytes 44..158, kept as read
    uint16_t modulatorCount = 0;
    uint8_t elementRoleId = 0; // version 3 only
    std::array<uint8_t, kRegionV3ReservedBytes> reserved{};
    std::vector<Modulator> modulators;
};

struct Preset
{
    char name[kNameBytes] = {};
    int32_t value128 = 0; // copied from the table entry, not interpreted
    uint8_t value132 = 0; // copied from the table entry, not interpreted
    std::vector<Region> regions;
};
} // namespace BlobFormat

// The float samples of one region, interleaved as in the pack.
struct DecodedSample
{
    std::vector<float> samples;
    int32_t sampleRate = 44100;
    uint16_t numChannels = 1;
    int32_t numFrames = 0;
};

// Maps one sample pack read-only and copies its header and tables; PCM is
// converted only for the region asked for, straight from the mapping. The
// tables tell only what the file held when it was opened: a pack whose file
// changes under a running host (cut short, or written over in place, as
// copying another pack over it does) gives no frames from then on, never
// another pack's bytes read through these tables, until it is opened again.
// A change is seen by the file's size and time of writing (see
// Corvi::CheckedMapping) and by its header, which each read compares with the
// one it was opened with. One deleted or replaced under its name keeps its
// sound: the mapping checks each read against the file itself, never by its
// name. Opened and closed on the message thread; an open
// reader may be read by getSampleDataFloat on several threads at once, the
// audio thread among them, and such a read opens, closes and looks up no file.
class BlobReader
{
public:
    BlobReader() = default;
    ~BlobReader() = default;
    BlobReader(const BlobReader&) = delete;
    BlobReader& operator=(const BlobReader&) = delete;

    // Drops any previous state, then maps and parses the pack. On failure the
    // reason is left in `error` and the reader is not open.
    bool open(const juce::File& path);

    // Releases the mapping and the tables; `error` keeps its text.
    void close();

    // Converts one region of this reader's pack. The default result (no frames)
    // when the reader is not open, the file has changed since it was opened or
    // the PCM does not lie inside the file.
    DecodedSample getSampleDataFloat(const BlobFormat::Region& region) const;

    BlobFormat::Header header;
    std::vector<BlobFormat::TocEntry> toc;
    std::vector<BlobFormat::Preset> presets;
    juce::String error;
    bool opened = false;

private:
    bool fail(const juce::String& reason);
    bool parseTables();
    bool parsePreset(size_t index, std::vector<uint8_t>& scratch);
    // True when [offset, offset + count) lies inside the pack as opened and is
    // still there to read.
    bool readExactly(uint64_t offset, void* dest, size_t count) const;
    // True while the file's header is the one the tables were read with.
    bool headerUnchanged() const;

    Corvi::CheckedMapping pack;
    std::array<uint8_t, BlobFormat::kHeaderBytes> openedHeader{};
};
