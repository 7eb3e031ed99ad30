#pragma once

#include "model/SlotParams.h"

#include <juce_core/juce_core.h>

#include <map>

namespace Corvi
{
// The contents of one instrument preset file (".ins" solo, ".sins" style,
// ".drm" drum kit).
struct InstrumentPreset
{
    bool valid = false;    // read and numbered
    bool isDrum = false;   // a drum kit preset
    bool isStyle = false;  // for style channels
    bool gainOnly = false; // carries only the instrument's level
    int number = -1;       // instrument or kit number
    juce::String name;
    juce::String packFile; // sample-pack file the preset was made for
    SlotParams params;
};

// Preset number to preset, one entry per number.
using InstrumentPresetMap = std::map<int, InstrumentPreset>;

// Reads, writes, names and scans preset files. Message thread.
class InstrumentPresetIO
{
public:
    // valid is false on any failure.
    static InstrumentPreset read(const juce::File& file);

    // "007-My_Piano.ins": the number padded to three digits (0 for a negative
    // one), the sanitised name and the extension of the kind.
    static juce::String makeFileName(int number, const juce::String& name, bool isDrum, bool isStyle);

    // Trimmed, blanks and tabs as '_', characters that paths treat specially
    // removed; "Unnamed" when nothing is left.
    static juce::String sanitiseName(const juce::String& name);

    // Writes one full preset to exactly file.
    static bool writeToFile(const juce::File& file, int number, const juce::String& name, bool isDrum,
                            const juce::String& packFile, const SlotParams& params, bool isStyle);

    // Writes the preset under its standard name in folder; once that has
    // succeeded, other files of the same kind and number are deleted. Returns
    // the path written, or empty on failure.
    static juce::String write(const juce::File& folder, int number, const juce::String& name, bool isDrum,
                              const juce::String& packFile, const SlotParams& params, bool isStyle);

    // Creates or updates the preset of that number so that it carries the
    // given base unity (clamped to -40..40 dB) at a gain of 100 %. Returns the
    // path written, or empty.
    static juce::String writeBaseUnity(const juce::File& folder, int number, const juce::String& name,
                                       const juce::String& packFile, float baseUnityDb, bool isDrum, bool isStyle);

    // Rewrites every melodic preset of the folder whose base unity is not 0 dB
    // with 0 dB; returns how many were written.
    static int resetBaseUnityInFolder(const juce::File& folder, bool isStyle);

    // Fills the given maps (either may be null) from folder and its subfolders.
    static void scanFolder(const juce::File& folder, InstrumentPresetMap* melodicMap, InstrumentPresetMap* drumMap,
                           bool isStyle);

    // The same over several folders; a later folder wins a number.
    static void scanFolders(const juce::Array<juce::File>& folders, InstrumentPresetMap* melodicMap,
                            InstrumentPresetMap* drumMap, bool isStyle);
};
} // namespace Corvi
