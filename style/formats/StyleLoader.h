#pragma once

// Reader of raw arranger styles (SFF1 and SFF2): a type 0 MIDI file whose one
// track holds a setup bar and then every section behind a marker, followed by
// the CASM chunk of chord rules and optional OTSc and FNRc chunks.
// Message thread.

#include "style/StyleData.h"

#include <juce_core/juce_core.h>

namespace Corvi
{
class StyleLoader
{
public:
    // Styles and style containers are far smaller; a file that holds more,
    // or is no regular file, is refused as unreadable.
    static constexpr size_t kMaxStyleFileBytes = 64 * 1024 * 1024;

    // Reads the whole file; on success the style's sourcePath is its full path.
    static bool loadFromFile(const juce::File& file, StyleData& style, juce::String& error);

    // Parses a raw style held in memory. `style` is reset first, so a failure
    // leaves it at the defaults with `error` saying why.
    static bool loadFromBytes(const void* data, size_t size, StyleData& style, juce::String& error);

    // The chord-rule finalisation, shared with the container reader.
    static void finaliseCasm(StyleData& style);
};
} // namespace Corvi
