#pragma once

#include <juce_core/juce_core.h>

namespace Corvi
{
/** A file or folder name as the player reads it: without underscores the text
    is returned as it is (not trimmed); otherwise every underscore becomes a
    blank, runs of blanks collapse to one and the result is trimmed, unless
    that leaves nothing, in which case the text is returned unchanged. */
juce::String prettyName(const juce::String& name);
} // namespace Corvi
