#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <vector>

namespace Corvi
{
// Complete drum kits in the drums folder, chosen by bank MSB, bank LSB and
// program. A kit is a pack file or a folder of packs named "MSB-LSB-PROGRAM"
// with an optional "_label", e.g. "126-0-8_Power Kit.prb".
//
// A map is built on the message thread and read on the audio thread by drum
// program changes, so a rescan builds a new map aside and publishes it whole
// (see base/Handover.h); a map that a block may be reading is never scanned.
class FullKitMap
{
public:
    struct Entry
    {
        int msb = -1;
        int lsb = 0;
        int program = -1;
        juce::String file; // full path of the pack or of the folder
        bool isFile = true;
        juce::String label; // the text after the first "_", unchanged
    };

    struct Alias
    {
        int askedMsb, askedLsb, askedProgram;
        int usedMsb, usedLsb, usedProgram;
    };

    // Message thread: rebuilds the map from the files and folders directly in
    // drumsFolder; empty when it is not a directory.
    void scan(const juce::File& drumsFolder);

    // True for "MSB-LSB-PROGRAM" names (with any "_label"); the numbers are
    // stored through the pointers that are not null.
    static bool isFullKitName(const juce::String& name, int* msb, int* lsb, int* program);
    static juce::String key(int msb, int lsb, int program);
    // Tried in order when no kit has the numbers asked for; never chained.
    static const std::array<Alias, 3>& aliases();
    static juce::String prettyLabel(const Entry& entry);

    // Any thread. Pointers stay valid as long as this map lives.
    const Entry* find(int msb, int lsb, int program) const;
    const Entry* resolve(int msb, int lsb, int program) const;
    juce::String blobFor(int msb, int lsb, int program) const;

    // Every entry, ordered by MSB and then program.
    std::vector<Entry> all() const;

private:
    void store(const juce::String& name, const juce::File& location, bool isFile);

    std::map<juce::String, Entry> entries;
};
} // namespace Corvi
