#pragma once

// A reader for SoundFont 2 banks, enough to turn their presets into sample
// packs: the 16-bit sample data, the sample headers, and for every preset the
// zones that result from its own zones laid over those of its instruments.
// Modulators and envelopes are not read; the sample player has its own.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvi::demo
{
struct Sf2Sample
{
    std::string name;
    uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0; // frames in the sample data
    uint32_t sampleRate = 44100;
    uint8_t originalPitch = 60;
    int8_t pitchCorrection = 0; // cents
    uint16_t link = 0;
    uint16_t type = 1; // 1 mono, 2 right, 4 left, 8 linked
};

// One sample over a key and velocity range, with everything that places it.
struct Sf2Zone
{
    int loKey = 0, hiKey = 127, loVel = 0, hiVel = 127;
    int sample = -1;
    int rootKey = 60;
    int tuneCents = 0;        // coarse and fine tuning with the sample's correction
    double attenuationDb = 0; // as the bank's players apply it
    bool loop = false;
    uint32_t start = 0, end = 0;         // frames in the sample data
    uint32_t loopStart = 0, loopEnd = 0; // frames from start
    bool rightOfPair = false;            // the right side of a stereo sample
    double decaySeconds = 0.0;           // of the volume envelope, 0 when the bank gives none
};

struct Sf2Preset
{
    std::string name;
    int bank = 0;
    int program = 0;
    std::vector<Sf2Zone> zones;
};

class Sf2File
{
public:
    // Reads a whole bank; false with `error` set when it is no SoundFont or
    // one of its tables does not lie inside the file.
    bool read(const juce::File& file, juce::String& error);
    bool parse(const void* data, size_t size, juce::String& error);

    // The preset of this bank and program, null when there is none.
    const Sf2Preset* find(int bank, int program) const;
    // The frames of a zone, copied from the sample data.
    std::vector<int16_t> framesOf(const Sf2Zone& zone) const;

    std::vector<Sf2Preset> presets;
    std::vector<Sf2Sample> samples;
    std::vector<int16_t> pcm;
};
} // namespace Corvi::demo
