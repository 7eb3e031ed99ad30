/*
 * Serialises sample packs described as presets and regions into .prb bytes, and makes small sine
 * packs to fill them. Building takes two passes: the first sums record sizes to find where each
 * preset's records and the sample data begin, the second writes header, contents, records and PCM
 * in that order. The offsets hold only while the bytes written per record match the sizes used in
 * the first pass. Further helpers patch fields in the finished bytes or put them on disk.
 */
#include "tests/support/PrbBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace Corvi::test
{
namespace
{
constexpr uint32_t kMagic = 0x424C4253;
// An eight-byte double and a two-byte id, as writeRegion writes them.
constexpr size_t kModulatorBytes = 10;

// Appends values low byte first whatever the host's order, the wider writes being made of narrower
// ones: u32(0x01020304) gives 04 03 02 01. Floats go out as their bit patterns.
class ByteWriter
{
public:
    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void u64(uint64_t v)
    {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void f32(float f)
    {
        uint32_t v = 0;
        std::memcpy(&v, &f, sizeof(v));
        u32(v);
    }
    void f64(double d)
    {
        uint64_t v = 0;
        std::memcpy(&v, &d, sizeof(v));
        u64(v);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }

    std::vector<uint8_t> bytes;
};

void writeRegion(ByteWriter& out, const PrbRegion& r, uint64_t sampleOffset, uint32_t version)
{
    out.u8(r.loKey);
    out.u8(r.hiKey);
    out.u8(r.loVel);
    out.u8(r.hiVel);
    out.u8(r.rootKey);
    // The cast keeps the low byte, so a negative tune is stored in two's complement: -5 becomes
    // 251.
    out.u8(static_cast<uint8_t>(r.fineTune));
    out.u8(static_cast<uint8_t>(r.coarseTune));
    out.u64(sampleOffset);
    out.u64(r.pcm.size() * 2);
    out.u32(static_cast<uint32_t>(r.sampleRate));
    out.u16(r.channels);
    out.u16(0);
    out.u8(r.loop ? 1 : 0);
    out.u32(static_cast<uint32_t>(r.loopStart));
    out.u32(static_cast<uint32_t>(r.loopEnd));
    out.f32(r.attenuation);
    // The fields above take 44 bytes; padding to 159 puts the modulator count there and ends the
    // version 2 record at 161. A field added above must shrink the padding.
    out.zeros(159 - 44);
    out.u16(static_cast<uint32_t>(r.modulators.size()));
    // The role byte and seven zeros bring the record to the 169 bytes that regionRecordBytes
    // reports for these versions.
    if (version >= 3)
    {
        out.u8(r.roleId);
        out.zeros(7);
    }
    for (const auto& [value, id] : r.modulators)
    {
        out.f64(value);
        out.u16(static_cast<uint16_t>(id));
    }
}
} // namespace

PrbRegion& PrbRegion::keys(int lo, int hi, int root)
{
    loKey = lo;
    hiKey = hi;
    rootKey = root;
    return *this;
}

PrbRegion& PrbRegion::velocities(int lo, int hi)
{
    loVel = lo;
    hiVel = hi;
    return *this;
}

PrbRegion& PrbRegion::looped(int start, int end)
{
    loop = true;
    loopStart = start;
    loopEnd = end;
    return *this;
}

PrbRegion& PrbRegion::role(int id)
{
    roleId = id;
    return *this;
}

// The reference points into the regions vector, so adding another region may invalidate it; finish
// the chained calls first.
PrbRegion& PrbPreset::addRegion(std::vector<int16_t> pcm, int channels)
{
    PrbRegion& r = regions.emplace_back();
    r.pcm = std::move(pcm);
    r.channels = channels;
    return r;
}

PrbPreset& PrbBuilder::addPreset(const std::string& name)
{
    PrbPreset& p = presets.emplace_back();
    p.name = name;
    return p;
}

std::vector<uint8_t> PrbBuilder::build() const
{
    std::vector<uint64_t> regionOffsets;
    // Ends as the start of the sample data. One preset with one version 3 region and no modulators
    // gives 100 + 161 = 261 for the records and 261 + 169 = 430 for the samples.
    uint64_t recordsEnd = firstRegionOffset();
    for (const auto& p : presets)
    {
        regionOffsets.push_back(recordsEnd);
        for (const auto& r : p.regions)
            recordsEnd += regionRecordBytes() + kModulatorBytes * r.modulators.size();
    }

    ByteWriter out;
    out.u32(kMagic);
    out.u32(version);
    out.zeros(32);
    out.u32(static_cast<uint32_t>(presets.size()));
    out.u64(kHeaderBytes);
    out.u64(recordsEnd);
    out.zeros(40);

    for (size_t i = 0; i < presets.size(); ++i)
    {
        char name[128] = {};
        // A longer name is cut at 128 bytes, and one of exactly 128 has no closing zero.
        std::memcpy(name, presets[i].name.data(), std::min<size_t>(presets[i].name.size(), sizeof(name)));
        out.bytes.insert(out.bytes.end(), name, name + sizeof(name));
        out.u32(0);
        out.u8(0);
        out.u32(static_cast<uint32_t>(presets[i].regions.size()));
        out.u64(regionOffsets[i]);
        out.zeros(16);
    }

    // Counted in bytes from the start of the sample data, not of the file.
    uint64_t sampleOffset = 0;
    for (const auto& p : presets)
        for (const auto& r : p.regions)
        {
            writeRegion(out, r, sampleOffset, version);
            sampleOffset += r.pcm.size() * 2;
        }

    // Must visit the regions in the same order as the loop above, or their offsets would point at
    // other regions' samples.
    for (const auto& p : presets)
        for (const auto& r : p.regions)
            for (int16_t s : r.pcm)
                out.u16(static_cast<uint16_t>(s));
    return out.bytes;
}

bool PrbBuilder::writeTo(const juce::File& file) const
{
    return writeBytes(file, build());
}

std::vector<int16_t> sinePcm(double hz, double sampleRate, int frames, double amplitude, int channels)
{
    std::vector<int16_t> pcm;
    pcm.reserve(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
    {
        // The phase comes from the frame index, so rounding errors do not add up. An amplitude
        // above 1 would exceed 16 bits.
        const double v = amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / sampleRate);
        for (int c = 0; c < channels; ++c)
            pcm.push_back(static_cast<int16_t>(std::lround(v * 32767.0)));
    }
    return pcm;
}

// The loop joins smoothly when hz * frames / sampleRate is whole: 441 Hz over 44100 frames at
// 44100 is 441 cycles.
PrbBuilder loopedSinePack(const std::string& name, double hz, double sampleRate, int frames, int rootKey,
                          double amplitude)
{
    PrbBuilder builder;
    builder.addPreset(name)
        .addRegion(sinePcm(hz, sampleRate, frames, amplitude))
        .keys(0, 127, rootKey)
        .looped(0, frames);
    return builder;
}

PrbBuilder drumKitPack(const std::vector<std::pair<int, int>>& keysAndRoles, uint32_t version, int frames)
{
    PrbBuilder builder(version);
    PrbPreset& preset = builder.addPreset("Kit");
    for (const auto& [key, roleId] : keysAndRoles)
    {
        // Equal temperament from key 69 at 440 Hz, so key 57 gives 220 Hz.
        const double hz = 440.0 * std::pow(2.0, (key - 69) / 12.0);
        preset.addRegion(sinePcm(hz, 44100.0, frames)).key(key).role(roleId);
    }
    return builder;
}

// Overwrites bytes in place; at() throws past the end, so a patch cannot lengthen the file.
void putU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void putU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    putU16(bytes, offset, static_cast<uint16_t>(value));
    putU16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

void putU64(std::vector<uint8_t>& bytes, size_t offset, uint64_t value)
{
    putU32(bytes, offset, static_cast<uint32_t>(value));
    putU32(bytes, offset + 4, static_cast<uint32_t>(value >> 32));
}

bool writeBytes(const juce::File& file, const std::vector<uint8_t>& bytes)
{
    file.getParentDirectory().createDirectory();
    return file.replaceWithData(bytes.data(), bytes.size());
}

bool writeInPlace(const juce::File& file, const std::vector<uint8_t>& bytes)
{
    // Opening the stream would otherwise create a missing file.
    if (! file.existsAsFile())
        return false;
    std::ofstream out(file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so that good() also reports a failure in the last write.
    out.close();
    return out.good();
}
} // namespace Corvi::test
