/*
 * Recognises sample packs by extension and gathers them from a folder tree by recursion, with one
 * set of entered folders shared by the whole walk.
 */
#include "sources/PackFiles.h"

#include <filesystem>
#include <set>
#include <string>

namespace Corvi
{
namespace
{
void collectPacks(const juce::File& folder, std::set<std::string>& entered, juce::Array<juce::File>& found)
{
    std::error_code ec;
    const auto real = std::filesystem::canonical(folder.getFullPathName().toStdString(), ec);
    // The resolved path is what is remembered, so a folder and a link to it count as one. A folder
    // whose path cannot be resolved is skipped.
    if (ec || ! entered.insert(real.string()).second)
        return;

    for (const auto& child : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
    {
        if (child.isDirectory())
            collectPacks(child, entered, found);
        else if (isPackFile(child))
            found.add(child);
    }
}
} // namespace

bool isPackFile(const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase(".prb") && file.existsAsFile();
}

juce::Array<juce::File> findPackFilesBelow(const juce::File& folder)
{
    juce::Array<juce::File> found;
    std::set<std::string> entered;
    if (folder.isDirectory())
        collectPacks(folder, entered, found);
    return found;
}
} // namespace Corvi
