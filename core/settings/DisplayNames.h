#pragma once

#include "engine/catalogue/PrettyName.h"

#include <juce_core/juce_core.h>

namespace Corvi
{
// prettyName of the text before the first full stop, or of the whole name
// when there is no full stop or nothing but blanks before it.
juce::String displayNameFor(const juce::String& name);

// displayNameFor of a path's last component (either separator) without its
// extension; the path is read as text, never against the disk.
juce::String displayNameForPath(const juce::String& path);
} // namespace Corvi
