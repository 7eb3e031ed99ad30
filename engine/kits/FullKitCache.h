#pragma once

// Decoded full kits by full-kit key. A full kit is a whole drum kit in one
// sample pack; its keys sit an octave above where the channel plays them.

#include "model/PresetVoice.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace Corvi
{
class FullKitMap;

class FullKitCache
{
public:
    /** Decoding a new kit first drops unused kits, in the order of their
        "msb/lsb/program" keys, until at most this many remain. Message thread. */
    static constexpr size_t kKeptUnused = 3;

    /** The decoded kit that `map` names for the three numbers; null when the
        map has none, its pack does not open or holds no sound. */
    std::shared_ptr<PresetVoice> getOrDecode(const FullKitMap& map, int msb, int lsb, int program);

    /** What a decoded kit is shown and saved as, made once when it is decoded,
        so that a block can hand them on without building strings. */
    struct Labels
    {
        juce::String key;   // "msb/lsb/program"
        juce::String label; // the map's name for the kit; empty when it has none
    };
    /** The labels of a kit in the cache; null when it is not there. */
    const Labels* labelsFor(int msb, int lsb, int program) const;

    /** Moves every zone down an octave: keys 12..139 of a pack become 0..127. */
    static void moveDownAnOctave(PresetVoice& voice);

    size_t size() const { return cache.size(); }

private:
    void dropUnused();

    struct Entry
    {
        std::shared_ptr<PresetVoice> voice;
        Labels labels;
    };
    // Keyed by the kit's number, so that finding a decoded kit builds nothing.
    std::map<int, Entry> cache;
};
} // namespace Corvi
