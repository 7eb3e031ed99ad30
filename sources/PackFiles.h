#pragma once

#include <juce_core/juce_core.h>

namespace Corvi
{
// A sample-pack file: the extension ".prb" in any case, as libraries made on
// other systems spell it.
bool isPackFile(const juce::File& file);

// Every pack file below folder, depth first in listing order. Symbolic links
// are followed, but no folder is entered twice, so a link cycle ends.
juce::Array<juce::File> findPackFilesBelow(const juce::File& folder);
} // namespace Corvi
