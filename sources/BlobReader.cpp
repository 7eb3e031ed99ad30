#include "sources/BlobReader.h"

#include "base/BoundedReader.h"

#include <cstring>
#include <limits>

using Corvi::BoundedReader;

namespace
{
constexpr float kPcmScale = 1.0f / 32768.0f;
constexpr uint32_t kOldestVersion = 1;
constexpr uint32_t kNewestVersion = 3;

template <size_t N>
void readInto(BoundedReader& in, std::array<uint8_t, N>& out)
{
    in.bytes(out.data(), N);
}

// The name field holds at most 127 characters and a NUL, whatever the entry says.
void copyName(const uint8_t* field, char (&name)[BlobFormat::kNameBytes])
{
    std::memset(name, 0, sizeof(name));
    for (size_t i = 0; i + 1 < BlobFormat::kNameBytes && field[i] != 0; ++i)
        name[i] = static_cast<char>(field[i]);
}

// The 161 bytes common to every version, read from a reader over exactly them.
void readRecord(BoundedReader in, BlobFormat::Region& region)
{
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
    close();
    error.clear();

    if (! path.existsAsFile())
        return fail("File not found: " + path.getFullPathName());

    mapping = std::make_unique<juce::MemoryMappedFile>(path, juce::MemoryMappedFile::readOnly);
    if (mapping->getData() == nullptr)
    {
        mapping.reset();
        return fail("Cannot memory-map: " + path.getFullPathName());
    }
    data = static_cast<const uint8_t*>(mapping->getData());
    size = mapping->getSize();

    if (size < BlobFormat::kHeaderBytes)
        return fail("File too small to be a valid .prb");

    if (! parseTables())
        return false;

    opened = true;
    return true;
}

void BlobReader::close()
{
    mapping.reset();
    data = nullptr;
    size = 0;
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

bool BlobReader::parseTables()
{
    BoundedReader in(data, BlobFormat::kHeaderBytes);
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

    const uint64_t tocBytes = uint64_t(BlobFormat::kTocEntryBytes) * header.presetCount;
    if (! BoundedReader::rangeInside(header.tocOffset, tocBytes, size))
        return fail("TOC extends past end of file");

    toc.resize(header.presetCount);
    for (size_t i = 0; i < toc.size(); ++i)
        std::memcpy(toc[i].bytes.data(), data + header.tocOffset + i * BlobFormat::kTocEntryBytes,
                    BlobFormat::kTocEntryBytes);

    presets.resize(header.presetCount);
    for (size_t i = 0; i < presets.size(); ++i)
        if (! parsePreset(i))
            return false;
    return true;
}

bool BlobReader::parsePreset(size_t index)
{
    const auto& entry = toc[index].bytes;
    auto& preset = presets[index];
    copyName(entry.data(), preset.name);

    BoundedReader fields(entry.data() + BlobFormat::kNameBytes, BlobFormat::kTocEntryBytes - BlobFormat::kNameBytes);
    preset.value128 = fields.s32le();
    preset.value132 = fields.u8();
    const uint32_t regionCount = fields.u32le();
    uint64_t cursor = fields.u64le();

    if (! BoundedReader::rangeInside(cursor, uint64_t(BlobFormat::kRegionBytes) * regionCount, size))
        return fail("Region data truncated");

    preset.regions.resize(regionCount);
    for (auto& region : preset.regions)
    {
        if (! BoundedReader::rangeInside(cursor, BlobFormat::kRegionBytes, size))
            return fail("Region data truncated");
        readRecord(BoundedReader(data + cursor, BlobFormat::kRegionBytes), region);
        cursor += BlobFormat::kRegionBytes;

        if (header.version == 3)
        {
            if (! BoundedReader::rangeInside(cursor, 1, size))
                return fail("Region elementRoleId truncated");
            region.elementRoleId = data[cursor];
            if (! BoundedReader::rangeInside(cursor, 1 + BlobFormat::kRegionV3ReservedBytes, size))
                return fail("Region v3 reserved bytes truncated");
            std::memcpy(region.reserved.data(), data + cursor + 1, BlobFormat::kRegionV3ReservedBytes);
            cursor += 1 + BlobFormat::kRegionV3ReservedBytes;
        }

        const uint64_t modulatorBytes = uint64_t(BlobFormat::kModulatorBytes) * region.modulatorCount;
        if (! BoundedReader::rangeInside(cursor, modulatorBytes, size))
            return fail("Modulator data truncated");
        BoundedReader in(data + cursor, static_cast<size_t>(modulatorBytes));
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
    if (region.sampleOffset > std::numeric_limits<uint64_t>::max() - header.sampleDataOffset)
        return result;
    const uint64_t start = header.sampleDataOffset + region.sampleOffset;
    if (! BoundedReader::rangeInside(start, region.sampleBytes, size))
        return result;

    const uint64_t values = region.sampleBytes / 2;
    const uint64_t frames = region.channels == 0 ? 0 : values / region.channels;
    if (frames > uint64_t(std::numeric_limits<int32_t>::max()))
        return result;

    result.samples.resize(static_cast<size_t>(values));
    const uint8_t* pcm = data + start;
    for (size_t i = 0; i < result.samples.size(); ++i)
    {
        const auto word = static_cast<uint16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
        result.samples[i] = static_cast<float>(static_cast<int16_t>(word)) * kPcmScale;
    }
    result.sampleRate = region.sampleRate;
    result.numChannels = region.channels;
    result.numFrames = static_cast<int32_t>(frames);
    return result;
}
