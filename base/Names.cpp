/*
 * Reads numbers from names, cleans names for use as files and resolves relative paths below a
 * folder. findIgnoringCase first asks childInside, which splits the path, refuses one that climbs
 * out and checks the result with isInside. Only when that exact file does not exist does it search
 * part by part. An empty juce::File means no result.
 */
#include "base/Names.h"

#include <climits>

namespace Corvi
{
namespace
{
constexpr const char* kIllegalFileCharacters = "\"#@,;:<>*^|?\\/";

juce::File nowhere()
{
    return juce::File();
}

// Empty parts and "." are dropped, so "a//./b" gives "a" and "b"; ".." stays for escapes to count.
juce::StringArray pathComponents(const juce::String& relativePath)
{
    juce::StringArray parts;
    parts.addTokens(relativePath.replaceCharacter('\\', '/'), "/", "");
    parts.removeEmptyStrings();
    parts.removeString(".");
    return parts;
}

bool escapes(const juce::StringArray& parts)
{
    int depth = 0;
    for (const auto& part : parts)
    {
        // The depth is tested after every part, so a path that leaves the folder and comes back is
        // refused too: "a/../../b" goes 1, 0, -1.
        depth += part == ".." ? -1 : 1;
        if (depth < 0)
            return true;
    }
    return false;
}

juce::File childIgnoringCase(const juce::File& folder, const juce::String& name)
{
    const juce::File exact = folder.getChildFile(name);
    if (exact.exists())
        return exact;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getFileName().equalsIgnoreCase(name))
            return entry.getFile();
    return nowhere();
}
} // namespace

int leadingNumber(const juce::String& name, int fallback)
{
    long long value = 0;
    int digits = 0;
    for (auto c : name)
    {
        if (! juce::CharacterFunctions::isDigit(c))
            break;
        value = value * 10 + (c - '0');
        // Testing after each digit stops a long run of digits before it can overflow the long
        // long.
        if (value > INT_MAX)
            return fallback;
        ++digits;
    }
    return digits > 0 ? static_cast<int>(value) : fallback;
}

juce::String safeFileName(const juce::String& name)
{
    // Trimming comes first, so outer spaces do not turn into underscores: " My Kit: 1 " gives
    // "My_Kit_1". A name of illegal characters alone gives an empty string.
    return name.trim().replaceCharacter(' ', '_').removeCharacters(kIllegalFileCharacters);
}

bool isInside(const juce::File& folder, const juce::File& candidate)
{
    if (folder == juce::File() || candidate == juce::File())
        return false;
    const juce::File resolvedFolder(folder.getFullPathName());
    const juce::File resolved(candidate.getFullPathName());
    return resolved.isAChildOf(resolvedFolder);
}

juce::File childInside(const juce::File& folder, const juce::String& name)
{
    const juce::String trimmed = name.trim();
    // getChildFile would take an absolute path as it stands and ignore the folder. A leading
    // backslash is refused here because splitting would drop it.
    if (folder == juce::File() || trimmed.isEmpty() || trimmed.startsWithChar('~') ||
        juce::File::isAbsolutePath(trimmed) || trimmed.startsWithChar('\\'))
        return nowhere();
    const auto parts = pathComponents(trimmed);
    if (parts.isEmpty() || escapes(parts))
        return nowhere();
    const juce::File child = folder.getChildFile(parts.joinIntoString("/"));
    return isInside(folder, child) ? child : nowhere();
}

juce::File findIgnoringCase(const juce::File& folder, const juce::String& relativePath)
{
    const juce::File exact = childInside(folder, relativePath);
    if (exact == juce::File())
        return nowhere();
    if (exact.exists())
        return exact;

    juce::File current = folder;
    for (const auto& part : pathComponents(relativePath))
    {
        if (part == "..")
        {
            // Cannot climb above the folder, as childInside has already refused such paths.
            current = current.getParentDirectory();
            continue;
        }
        current = childIgnoringCase(current, part);
        if (current == juce::File())
            return nowhere();
    }
    return current;
}
} // namespace Corvi
