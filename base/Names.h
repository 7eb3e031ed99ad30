#pragma once

#include <juce_core/juce_core.h>

namespace Corvi
{
// The number given by the leading decimal digits of a name ("007-Piano" is 7),
// or fallback when the name does not start with a digit or the number does
// not fit an int.
int leadingNumber(const juce::String& name, int fallback = -1);

// A name made safe as one file name: spaces become '_' and characters that no
// file system accepts are dropped.
juce::String safeFileName(const juce::String& name);

// A file below folder, named by a relative path whose components may be
// separated by '/' or '\\'. An exact match wins; otherwise each component is
// matched ignoring case, as libraries made on other systems need. A
// non-existent file when nothing matches or the path leads out of folder.
juce::File findIgnoringCase(const juce::File& folder, const juce::String& relativePath);

// True when candidate lies strictly below folder, after ".." components are
// resolved.
bool isInside(const juce::File& folder, const juce::File& candidate);

// The child of folder that name denotes; a non-existent file when name is
// absolute, starts with "~" or leads out of folder.
juce::File childInside(const juce::File& folder, const juce::String& name);
} // namespace Corvi
