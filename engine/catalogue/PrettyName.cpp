/*
 * Reformats an underscored name for display by repeated string replacement.
 */
#include "engine/catalogue/PrettyName.h"

namespace Corvi
{
juce::String prettyName(const juce::String& name)
{
    if (! name.containsChar('_'))
        return name;
    auto words = name.replaceCharacter('_', ' ');
    // One pass shortens a run without finishing it: three blanks become two, and a second pass
    // leaves one.
    while (words.contains("  "))
        words = words.replace("  ", " ");
    words = words.trim();
    return words.isEmpty() ? name : words;
}
} // namespace Corvi
