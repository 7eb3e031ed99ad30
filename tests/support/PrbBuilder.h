#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Corvi::test
{
// One region of a sample pack under construction. `pcm` holds interleaved
// 16-bit samples, `channels` of them per frame.
struct PrbRegion
{
    int loKey = 0;
    int hiKey = 127;
    int loVel = 0;
    int hiVel = 127;
    int rootKey = 60;
    int fineTune = 0;
    int coarseTune = 0;
    int sampleRate = 44100;
    int channels = 1;
    bool loop = false;
    int loopStart = 0;
    int loopEnd = 0;
    float attenuation = 0.0f;
    int roleId = 0; // written only in version 3
    std::vector<int16_t> pcm;
    std::vector<std::pair<double, int16_t>> modulators;

    PrbRegion& keys(int lo, int hi, int root);
    PrbRegion& key(int k) { return keys(k, k, k); }
    PrbRegion& velocities(int lo, int hi);
    PrbRegion& looped(int start, int end);
    PrbRegion& role(int id);
};

struct PrbPreset
{
    std::string name;
    std::vector<PrbRegion> regions;

    PrbRegion& addRegion(std::vector<int16_t> pcm, int channels = 1);
};

// Writes .prb bytes: header, table of contents, each preset's region records
// with their modulators, then the PCM of every region in order. The layout is
// fixed so that tests can patch fields at known offsets (see the constants).
class PrbBuilder
{
public:
    explicit PrbBuilder(uint32_t version = 3) : version(version) {}

    PrbPreset& addPreset(const std::string& name);

    std::vector<uint8_t> build() const;
    bool writeTo(const juce::File& file) const;

    // Offsets in the built file.
    static constexpr size_t kHeaderBytes = 100;
    static constexpr size_t kTocEntryBytes = 161;
    static constexpr size_t kPresetCountOffset = 40;
    static constexpr size_t kTocOffsetField = 44;
    static constexpr size_t kSampleDataOffsetField = 52;
    size_t regionRecordBytes() const { return version >= 3 ? 169 : 161; }
    size_t firstRegionOffset() const { return kHeaderBytes + kTocEntryBytes * presets.size(); }

    uint32_t version;
    std::vector<PrbPreset> presets;
};

// A sine wave as 16-bit PCM, the same signal on every channel.
std::vector<int16_t> sinePcm(double hz, double sampleRate, int frames, double amplitude = 0.5, int channels = 1);

// An instrument pack: one preset whose one region is a sine of `frames` frames
// over the whole keyboard, looped from start to end.
PrbBuilder loopedSinePack(const std::string& name, double hz, double sampleRate, int frames, int rootKey,
                          double amplitude = 0.5);

// A drum kit pack: one preset, one region per (key, role) with a short sine
// whose pitch rises with the key, so that every element is told apart by ear.
PrbBuilder drumKitPack(const std::vector<std::pair<int, int>>& keysAndRoles, uint32_t version = 3, int frames = 4410);

void putU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void putU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
void putU64(std::vector<uint8_t>& bytes, size_t offset, uint64_t value);
bool writeBytes(const juce::File& file, const std::vector<uint8_t>& bytes);
// Writes bytes over an existing file's own, as copying another file over it
// does: the same file, cut to nothing and written again (writeBytes moves a
// new file in under the name instead).
bool writeInPlace(const juce::File& file, const std::vector<uint8_t>& bytes);
} // namespace Corvi::test
