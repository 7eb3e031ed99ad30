/*
 * Cuts a file path or a name down to its text before the first full stop and passes that to
 * prettyName for display.
 */
#include "core/settings/DisplayNames.h"

namespace Corvi
{
juce::String displayNameFor(const juce::String& name)
{
    const int stop = name.indexOfChar('.');
    if (stop < 0)
        return prettyName(name);
    const juce::String stem = name.substring(0, stop).trim();
    return stem.isNotEmpty() ? prettyName(stem) : prettyName(name);
}

juce::String displayNameForPath(const juce::String& path)
{
    const juce::String name = path.replaceCharacter('\\', '/').fromLastOccurrenceOf("/", false, false);
    // "Pop.v2.sty" becomes "Pop.v2" here and "Pop" in displayNameFor; ".sty" stays whole.
    const int dot = name.lastIndexOfChar('.');
    return displayNameFor(dot > 0 ? name.substring(0, dot) : name);
}
} // namespace Corvi
