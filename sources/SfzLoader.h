#pragma once

#include "model/PresetVoice.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <vector>

namespace Corvi
{
// Reads an SFZ instrument, with its #include and #define lines, into a decoded
// instrument. Supported: key and velocity ranges, root key, tuning, volume,
// start offset, loops, keyswitches (one articulation is chosen at load time)
// and crossfade ranges (as hard splits); everything else is ignored. Every
// sample is decoded into memory, at most 256 MiB of audio. Message thread.
class SfzLoader
{
public:
    struct Result
    {
        bool ok = false;
        juce::String message; // why the load failed; empty on success
        juce::String name;    // the file name without extension
        int regionCount = 0;
        int sampleCount = 0; // distinct sample files found on disk
        int articulationCount = 1;
        juce::String articulationLabel;
        int64_t decodedBytes = 0;
        // Sample files whose reads failed (an error of the disk or the share,
        // not their content): their regions are left out, as for files that no
        // reader opens, and a load that then plays nothing names the first.
        juce::StringArray unreadableSamples;
    };

    // The opcodes of one header level (global, master, group) or one region.
    struct OpcodeSet
    {
        juce::String sample;
        int lokey = 0;
        int hikey = 127;
        int lovel = 0;
        int hivel = 127;
        int pitchKeycenter = -1; // none
        int tune = 0;            // cents
        int transpose = 0;       // semitones
        float volume = 0.0f;     // dB
        int offset = 0;          // frames
        int loopMode = 0;        // 0 no loop, 1 continuous, 2 sustain
        int loopStart = 0;
        int loopEnd = 0;
        bool hasSwitch = false;
        int swLast = -1;
        int swDefault = -1;
        int xfinLokey = 0, xfinHikey = 0, xfoutLokey = 0, xfoutHikey = 0;
        int xfinLovel = 0, xfinHivel = 0, xfoutLovel = 0, xfoutHivel = 0;

        void apply(const juce::String& opcode, const juce::String& value);
    };

    using Defines = std::map<juce::String, juce::String>;

    // On success voice is replaced by the new instrument; on failure it is untouched.
    static Result load(const juce::File& sfzFile, PresetVoice& voice);

    // Appends the file's lines with its includes expanded and collects its
    // defines. False when the file cannot be read or the expansion grows past
    // its bound.
    static bool readWithIncludes(const juce::File& file, juce::StringArray& lines, Defines& defines, int depth);

    // One OpcodeSet per region. defaultPath comes in as the .sfz folder and may
    // be changed by "default_path". False when the defines expand the text past
    // its bound.
    static bool parseLines(const juce::StringArray& lines, const Defines& defines, const juce::File& sfzFolder,
                           OpcodeSet& global, OpcodeSet& master, OpcodeSet& group, std::vector<OpcodeSet>& regions,
                           juce::File& defaultPath);

    // The chosen keyswitch key, or -1 when the file has none.
    static int chooseArticulation(const std::vector<OpcodeSet>& regions, int& articulationCount,
                                  juce::String& articulationLabel);

    // The sample file of a region; the empty file when it names none.
    static juce::File resolveSample(const OpcodeSet& region, const juce::File& defaultPath);

    // A MIDI note from a number or a note name such as "c#4".
    static int noteValue(const juce::String& text);

    static constexpr int64_t kDecodedLimitBytes = 256 * 1024 * 1024;
    static constexpr int kMaxIncludeDepth = 8;
    static constexpr int64_t kMaxExpandedBytes = 64 * 1024 * 1024; // of expanded text
};
} // namespace Corvi
