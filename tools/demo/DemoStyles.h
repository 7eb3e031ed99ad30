#pragma once

// The demo root's two styles, written as style containers: every one of the
// fifteen sections with all eight parts, composed over C major and
// translated to the held chord by one rule per part.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace Corvi::demo
{
// The tempo of the first style, which the demo performance plays.
inline constexpr double kPopEightBpm = 112.0;

struct DemoStyle
{
    const char* fileName; // without the extension
    std::vector<uint8_t> bytes;
};

std::vector<DemoStyle> demoStyles();

// Writes every demo style into the folder; the number written.
int writeDemoStyles(const juce::File& stylesFolder);
} // namespace Corvi::demo
