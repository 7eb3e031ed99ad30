#pragma once

// SoundFont 2 banks written for tests and benchmarks: samples, instruments and
// presets whose zones are plain lists of generators, so a bank can hold global
// zones, key ranges and whatever else a reader is to be tried on.
//
//   SoundFontBuilder b;
//   const int s = b.addSample({"Sine", pcm, 44100, 60});
//   const int i = b.addInstrument("Sine", {{{kSampleModes, 1}, {kSampleId, uint16_t(s)}}});
//   b.addPreset("Sine", 0, 0, {{{kInstrument, uint16_t(i)}}});
//   auto bytes = b.build();

#include <cstdint>
#include <string>
#include <vector>

namespace Corvi::test
{
class SoundFontBuilder
{
public:
    // Generator numbers of the format.
    static constexpr uint16_t kDecayVolEnv = 36, kInstrument = 41, kKeyRange = 43, kCoarseTune = 51, kFineTune = 52,
                              kSampleId = 53, kSampleModes = 54, kOverridingRootKey = 58;
    static constexpr uint16_t kLoopContinuously = 1;

    struct Generator
    {
        uint16_t oper;
        uint16_t amount;
    };
    using Zone = std::vector<Generator>;

    struct Sample
    {
        std::string name;
        std::vector<int16_t> frames;
        uint32_t rate = 44100;
        uint8_t pitch = 60;
        int8_t correction = 0;  // cents
        uint32_t loopStart = 0; // frames from the sample's start
        uint32_t loopEnd = 0;
    };

    // Each returns the index that zones refer to.
    int addSample(Sample sample);
    int addInstrument(const std::string& name, std::vector<Zone> zones);
    void addPreset(const std::string& name, int program, int bank, std::vector<Zone> zones);

    // A key or velocity range as one generator amount.
    static uint16_t range(int lo, int hi) { return static_cast<uint16_t>(lo | (hi << 8)); }

    std::vector<uint8_t> build() const;

    // Zero frames written after every sample, as the format asks.
    static constexpr uint32_t kSamplePadding = 46;

private:
    struct Named
    {
        std::string name;
        int program = 0, bank = 0;
        std::vector<Zone> zones;
    };
    std::vector<Sample> samples;
    std::vector<Named> instruments, presets;
};
} // namespace Corvi::test
