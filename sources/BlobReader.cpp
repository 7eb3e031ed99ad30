/*
 * Opens a sample pack by copying its header and tables out of the mapping, then converts the
 * 16-bit PCM of single regions to floats on request. open() runs parseTables(), which checks the
 * header and the table of presets before parsePreset() follows each entry to its regions and
 * modulators; the first failure goes through fail() and ends the parse. The header bytes kept by
 * parseTables() are what getSampleDataFloat() later compares with the file before it returns any
 * frames. Preset and region counts come from the file and are checked against the pack's size
 * before a vector is sized by them.
 */
#include "sources/BlobReader.h"

#include "base/BoundedReader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

using Corvi::BoundedReader;

namespace
{
// Scaling by 1/32768 maps -32768 to exactly -1.0 and 32767 to about 0.99997, so no value goes
// above 1.0.
constexpr float kPcmScale = 1.0f / 32768.0f;
// Versions 1 and 2 are parsed alike; only version 3 has extra bytes after each region record.
constexpr uint32_t kOldestVersion = 1;
constexpr uint32_t kNewestVersion = 3;

template <size_t N>
void readInto(BoundedReader& in, std::array<uint8_t, N>& out)
{
    in.bytes(out.data(), N);
}

float pcmValue(const uint8_t* at)
{
    // Joined low byte first whatever the machine's own order, then taken as signed: bytes 0x00
    // 0xC0 give 0xC000, which is -16384 and becomes -0.5.
    const auto word = static_cast<uint16_t>(at[0] | (at[1] << 8));
    return static_cast<float>(static_cast<int16_t>(word)) * kPcmScale;
}

// The floats of 16-bit PCM, so that a vector is built from them without
// first being cleared.
class Widening
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = float;
    using difference_type = std::ptrdiff_t;
    using pointer = const float*;
    using reference = float;

    // A forward iterator must be default constructible. The forward tag lets the vector measure
    // the range first and allocate once.
    Widening() = default;
    explicit Widening(const uint8_t* at) : at(at) {}
    float operator*() const { return pcmValue(at); }
    Widening& operator++()
    {
        at += 2;
        return *this;
    }
    Widening operator++(int)
    {
        const Widening before = *this;
        at += 2;
        return before;
    }
    bool operator==(const Widening& other) const = default;

private:
    // Moves two bytes per value, so the two ends of a range must lie a whole number of values
    // apart or the end is never met.
    const uint8_t* at = nullptr;
};

// __restrict promises that pcm and out do not overlap; widenInPlace() chooses its blocks so that
// this holds.
void widen(const uint8_t* __restrict pcm, float* __restrict out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = pcmValue(pcm + 2 * i);
}

// Widens the count values that fill the upper half of bytes into the floats
// of the whole. Floats [i, i + k) end at byte 4(i + k), which is no later
// than where the values not yet widened start (2 count + 2i) while k is at
// most half of what is left; so the rest is widened in ever smaller blocks
// that never overlap their source, and the last value through a local.
void widenInPlace(uint8_t* bytes, size_t count)
{
    const uint8_t* pcm = bytes + 2 * count;
    auto* out = reinterpret_cast<float*>(bytes);
    size_t done = 0;
    // With count 8 the source starts at byte 16. Blocks of 4, 2 and 1 write bytes 0-15, 16-23 and
    // 24-27 while their sources start at bytes 16, 24 and 28. Value 7 is left over, and its float
    // at bytes 28-31 covers its own source at 30-31.
    for (size_t block = count / 2; block > 0; block = (count - done) / 2)
    {
        widen(pcm + 2 * done, out + done, block);
        done += block;
    }
    for (; done < count; ++done)
    {
        const float value = pcmValue(pcm + 2 * done);
        out[done] = value;
    }
}

// The name field holds at most 127 characters and a NUL, whatever the entry says.
void copyName(const uint8_t* field, char (&name)[BlobFormat::kNameBytes])
{
    // Clearing the whole array first supplies the NUL, since the loop never writes the last byte.
    std::memset(name, 0, sizeof(name));
    for (size_t i = 0; i + 1 < BlobFormat::kNameBytes && field[i] != 0; ++i)
        name[i] = static_cast<char>(field[i]);
}

// The 161 bytes common to every version, read from a reader over exactly them.
void readRecord(BoundedReader in, BlobFormat::Region& region)
{
    // The order of these reads is the record's layout, so moving one shifts every field after it.
    // The fields up to attenuation take 44 bytes, opaque44 takes 115 and the modulator count 2,
    // which makes 161.
    region.loKey = in.u8();
    region.hiKey = in.u8();
    region.loVel = in.u8();
    region.hiVel = in.u8();
    region.rootKey = in.u8();
    region.fineTune = static_cast<int8_t>(in.u8());
    region.coarseTune = static_cast<int8_t>(in.u8());
    region.sampleOffset = in.u64le();
    region.sampleBytes = in.u64le();
    region.sampleRate = in.s32le();
    region.channels = in.u16le();
    region.opaque29 = in.u16le();
    region.loopOn = in.u8();
    region.loopStart = in.s32le();
    region.loopEnd = in.s32le();
    region.attenuation = in.f32le();
    readInto(in, region.opaque44);
    region.modulatorCount = in.u16le();
}
} // namespace

bool BlobReader::open(const juce::File& path)
{
    // Closing first means that a failed open does not leave an earlier pack readable.
    close();
    error.clear();

    if (! path.existsAsFile())
        return fail("File not found: " + path.getFullPathName());

    // Only a regular file is mapped, as checked on the open file.
    if (! pack.open(path))
        return fail("Cannot memory-map: " + path.getFullPathName());
    if (pack.size() < BlobFormat::kHeaderBytes)
        return fail("File too small to be a valid .prb");
    if (! parseTables())
        return false;

    // Set last, because getSampleDataFloat() goes by this flag and a failed parse can leave the
    // tables partly filled.
    opened = true;
    return true;
}

void BlobReader::close()
{
    pack.close();
    openedHeader = {};
    header = {};
    toc.clear();
    presets.clear();
    opened = false;
}

bool BlobReader::fail(const juce::String& reason)
{
    error = reason;
    opened = false;
    return false;
}

bool BlobReader::readExactly(uint64_t offset, void* dest, size_t count) const
{
    return pack.copy(offset, dest, count);
}

bool BlobReader::headerUnchanged() const
{
    std::array<uint8_t, BlobFormat::kHeaderBytes> now{};
    return readExactly(0, now.data(), now.size()) && now == openedHeader;
}

bool BlobReader::parseTables()
{
    // The raw bytes are kept beside the parsed header because headerUnchanged() and
    // getSampleDataFloat() compare them with the file later.
    if (! readExactly(0, openedHeader.data(), openedHeader.size()))
        return fail("File too small to be a valid .prb");
    BoundedReader in(openedHeader.data(), openedHeader.size());
    header.magic = in.u32le();
    header.version = in.u32le();
    readInto(in, header.opaque8);
    header.presetCount = in.u32le();
    header.tocOffset = in.u64le();
    header.sampleDataOffset = in.u64le();
    readInto(in, header.opaque60);

    if (header.magic != BlobFormat::kMagic)
        return fail("Not a Pemro .prb file (bad magic)");
    if (header.version < kOldestVersion || header.version > kNewestVersion)
        return fail("Unsupported .prb version");

    // Worked out in 64 bits: 30,000,000 presets would need 4,830,000,000 bytes, more than 32 bits
    // can hold. The range check comes before the resize, so a count the file cannot back allocates
    // nothing.
    const uint64_t tocBytes = uint64_t(BlobFormat::kTocEntryBytes) * header.presetCount;
    if (! BoundedReader::rangeInside(header.tocOffset, tocBytes, pack.size()))
        return fail("TOC extends past end of file");

    toc.resize(header.presetCount);
    for (size_t i = 0; i < toc.size(); ++i)
        if (! readExactly(header.tocOffset + i * BlobFormat::kTocEntryBytes, toc[i].bytes.data(),
                          BlobFormat::kTocEntryBytes))
            return fail("TOC extends past end of file");

    presets.resize(header.presetCount);
    // One buffer serves the modulators of all presets, so its memory is reused from region to
    // region.
    std::vector<uint8_t> scratch;
    for (size_t i = 0; i < presets.size(); ++i)
        if (! parsePreset(i, scratch))
            return false;
    return true;
}

bool BlobReader::parsePreset(size_t index, std::vector<uint8_t>& scratch)
{
    const auto& entry = toc[index].bytes;
    auto& preset = presets[index];
    copyName(entry.data(), preset.name);

    // The fields read here take 17 bytes after the name; the entry's last 16 bytes are kept only
    // in toc.
    BoundedReader fields(entry.data() + BlobFormat::kNameBytes, BlobFormat::kTocEntryBytes - BlobFormat::kNameBytes);
    preset.value128 = fields.s32le();
    preset.value132 = fields.u8();
    const uint32_t regionCount = fields.u32le();
    uint64_t cursor = fields.u64le();

    // Counts only the fixed 161 bytes of each region, the least they can take, which is enough to
    // bound the resize. Version 3 tails and modulators are checked when the cursor reaches them.
    if (! BoundedReader::rangeInside(cursor, uint64_t(BlobFormat::kRegionBytes) * regionCount, pack.size()))
        return fail("Region data truncated");

    preset.regions.resize(regionCount);
    std::array<uint8_t, BlobFormat::kRegionBytes + 1 + BlobFormat::kRegionV3ReservedBytes> record{};
    for (auto& region : preset.regions)
    {
        if (! readExactly(cursor, record.data(), BlobFormat::kRegionBytes))
            return fail("Region data truncated");
        readRecord(BoundedReader(record.data(), BlobFormat::kRegionBytes), region);
        cursor += BlobFormat::kRegionBytes;

        if (header.version == 3)
        {
            uint8_t* tail = record.data() + BlobFormat::kRegionBytes;
            // The role byte is read alone, then again together with the seven reserved bytes, so
            // that the error tells which part is cut off. The cursor moves once, by 8.
            if (! readExactly(cursor, tail, 1))
                return fail("Region elementRoleId truncated");
            region.elementRoleId = tail[0];
            if (! readExactly(cursor, tail, 1 + BlobFormat::kRegionV3ReservedBytes))
                return fail("Region v3 reserved bytes truncated");
            std::memcpy(region.reserved.data(), tail + 1, BlobFormat::kRegionV3ReservedBytes);
            cursor += 1 + BlobFormat::kRegionV3ReservedBytes;
        }

        // The count has 16 bits, so the buffer is at most 655,350 bytes even before the read is
        // checked.
        const size_t modulatorBytes = BlobFormat::kModulatorBytes * region.modulatorCount;
        scratch.resize(modulatorBytes);
        if (! readExactly(cursor, scratch.data(), modulatorBytes))
            return fail("Modulator data truncated");
        BoundedReader in(scratch.data(), modulatorBytes);
        region.modulators.resize(region.modulatorCount);
        for (auto& modulator : region.modulators)
        {
            const uint64_t bits = in.u64le();
            std::memcpy(&modulator.value, &bits, sizeof(bits));
            modulator.id = static_cast<int16_t>(in.u16le());
        }
        cursor += modulatorBytes;
    }
    return true;
}

DecodedSample BlobReader::getSampleDataFloat(const BlobFormat::Region& region) const
{
    DecodedSample result;
    if (! opened || region.sampleBytes == 0)
        return result;
    // Tested before the addition, since a sum that wrapped round could pass the range check below.
    if (region.sampleOffset > std::numeric_limits<uint64_t>::max() - header.sampleDataOffset)
        return result;
    const uint64_t start = header.sampleDataOffset + region.sampleOffset;
    if (! BoundedReader::rangeInside(start, region.sampleBytes, pack.size()))
        return result;

    // An odd last byte is dropped. Ten bytes in 2 channels give 5 values but 2 frames; the fifth
    // value stays in samples without being counted in numFrames. Zero channels give zero frames
    // instead of a division by zero.
    const uint64_t values = region.sampleBytes / 2;
    const uint64_t frames = region.channels == 0 ? 0 : values / region.channels;
    if (frames > uint64_t(std::numeric_limits<int32_t>::max()))
        return result;

    // A file that changed since it was opened gives no frames. One look at
    // the file covers the header and the PCM in the mapping; PCM that has to
    // be copied out of it lands in the upper half of the float buffer.
    const auto count = static_cast<size_t>(values);
    if (pack.viewsInPlace())
    {
        // The view starts at byte 0 and is never shorter than the header, so the comparison below
        // has its 100 bytes even for PCM that ends before them.
        const uint8_t* bytes =
            pack.view(0, std::max<size_t>(static_cast<size_t>(start) + 2 * count, BlobFormat::kHeaderBytes));
        if (bytes == nullptr || ! std::equal(openedHeader.begin(), openedHeader.end(), bytes))
            return result;
        const uint8_t* pcm = bytes + start;
        result.samples.assign(Widening(pcm), Widening(pcm + 2 * count));
    }
    else
    {
        if (! headerUnchanged())
            return result;
        result.samples.resize(count);
        auto* bytes = reinterpret_cast<uint8_t*>(result.samples.data());
        // The buffer already holds count zeros here, so a failed copy returns a fresh result
        // instead of silence that looks decoded.
        if (! pack.copy(start, bytes + 2 * count, 2 * count))
            return DecodedSample();
        widenInPlace(bytes, count);
    }
    result.sampleRate = region.sampleRate;
    result.numChannels = region.channels;
    result.numFrames = static_cast<int32_t>(frames);
    return result;
}
