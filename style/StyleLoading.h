#pragma once

// The style side of loading a style by reference or by file: which reader to
// use, the error texts, the references to record and the tempo the new style
// brings. The processor adopts the result. Message thread.

#include "style/PstLibrary.h"
#include "style/StyleData.h"

#include <memory>

namespace Corvi
{
struct StyleLoadResult
{
    std::unique_ptr<StyleData> style;
    juce::File file;            // the file read
    juce::String currentRef;    // saved as the set's current style reference
    juce::String lastLoadedRef; // the reference as asked for
};

// A library entry's container, else an existing raw style file. Fails with
// "No style selected." for an empty reference and with "Style not found in the
// library: " + ref when neither reads; a library entry that fails to read
// gives the reader's own message.
bool readStyleByRef(const PstLibrary& library, const juce::String& ref, StyleLoadResult& out, juce::String& error);

// A raw style file; both references become its full path.
bool readStyleFile(const juce::File& file, StyleLoadResult& out, juce::String& error);

constexpr float kMinStyleTempo = 30.0f;
constexpr float kMaxStyleTempo = 300.0f;
constexpr float kDefaultStyleTempo = 120.0f;

// The style's own tempo, 120 when it gives none, within 30-300.
float styleTempoOf(const StyleData& style);
// The manual tempo after a style change: the style tempo plus the player's offset, within 30-300.
float manualTempoFor(float styleTempo, float userOffset);
} // namespace Corvi
