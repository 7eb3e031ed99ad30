#pragma once

// Turns a General MIDI SoundFont into the sound folder of a root: one sample
// pack per melodic program, filed by instrument family, and for each drum kit
// family that the bank has one component kit in each drum component folder.

#include "tools/demo/Sf2File.h"

#include <juce_core/juce_core.h>

namespace Corvi::demo
{
struct PackCounts
{
    int instruments = 0;
    int kits = 0;
    int regions = 0;
};

// Writes "<soundsFolder>/<Family>/NNN-Name.prb" for programs 0-127 of bank 0
// and "<soundsFolder>/drums/<component>/NNN_Name_Kit.prb" ("kick", "snare",
// "metal", ...) for the drum kits of bank 128 whose program is a kit family
// number.
PackCounts writeGmPacks(const Sf2File& bank, const juce::File& soundsFolder);

// The family folder of a General MIDI program, e.g. "Piano" for 0-7.
juce::String familyFolder(int program);
} // namespace Corvi::demo
