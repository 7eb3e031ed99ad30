#pragma once

// Reader of style containers (".pst", magic "PSTY", version 5): a whole style
// in little-endian tables. Notes become note-on and note-off pairs, the
// sections are laid one after the other on one time line, and the chord rules
// are finalised as for raw styles. Message thread.

#include "style/StyleData.h"

#include <juce_core/juce_core.h>

namespace Corvi::Pst
{
struct PeekInfo
{
    bool ok = false;
    juce::String title;
    double bpm = 120.0;
    int32_t timeSigNumerator = 4;
    int32_t timeSigDenominator = 4;
    int32_t sectionCount = 0;
};

// Reads a container held in memory. `error` is cleared first and says why when
// the result is false. Failures of the header or the table extents leave
// `style` as it was.
bool loadFromBytes(const void* data, size_t size, StyleData& style, juce::String& error);

// Reads the whole file and names the style after it (file name without extension).
bool loadFromFile(const juce::File& file, StyleData& style, juce::String& error);

// The header and the style name only, for listing a library; never the tables.
PeekInfo peek(const juce::File& file);
} // namespace Corvi::Pst
