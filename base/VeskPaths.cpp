#include "base/VeskPaths.h"

namespace Corvi
{
juce::File& VeskPaths::rootRef()
{
    static juce::File processRoot;
    return processRoot;
}

juce::File VeskPaths::root()
{
    const juce::File current = rootRef();
    if (current.isDirectory())
        return current;
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
}
} // namespace Corvi
