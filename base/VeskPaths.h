#pragma once

#include <juce_core/juce_core.h>

namespace Corvi
{
// The process-wide root folder that every file path of the system is built
// from. Written only by the processor's rescan, on the message thread; every
// reader takes a copy through root().
struct VeskPaths
{
    // The process-wide root, empty until the first rescan.
    static juce::File& rootRef();

    // The root when it is an existing directory, otherwise the folder that
    // holds the plug-in's own executable file. Creates nothing.
    static juce::File root();
};
} // namespace Corvi
