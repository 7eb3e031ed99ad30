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

    // The root when it is an existing directory, otherwise no folder (the
    // empty file). Without a root nothing is read from or written to any other
    // place: the plug-in's own folder may be read-only, signed or shared by
    // every instance. Creates nothing.
    static juce::File root();

    // The file of this name inside root(); the empty file while there is no
    // root, which every reader finds missing and every save refuses.
    static juce::File rootFile(const juce::String& relativePath);
};
} // namespace Corvi
