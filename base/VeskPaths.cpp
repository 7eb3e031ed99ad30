/*
 * Resolves names against one shared root folder, checking on each call that it still exists, so a
 * folder deleted meanwhile gives the empty file.
 */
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
    return {};
}

juce::File VeskPaths::rootFile(const juce::String& relativePath)
{
    const juce::File folder = root();
    if (folder == juce::File())
        return {};
    return folder.getChildFile(relativePath);
}
} // namespace Corvi
