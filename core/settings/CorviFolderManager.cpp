/*
 * Finds the root folder at construction and remembers a new choice in the locator file. The
 * constructor takes the path from loadLocator or falls back to the default, and setRootFolder
 * changes the path, makes the subfolders, saves and then notifies, in that order.
 */
#include "core/settings/CorviFolderManager.h"

#include "core/settings/SettingsFile.h"

namespace
{
const juce::Identifier kVersionAttribute("version");
const juce::Identifier kRootFolderAttribute("rootFolder");

// Made when a root is chosen, in this order; other folders are made by
// whoever writes into them.
const char* const kStandardSubfolders[] = {"favorites", "sets", "sounds_gm", "styles"};
} // namespace

CorviFolderManager::CorviFolderManager()
{
    loadLocator();
    // An empty path means that loadLocator found nothing usable, since it leaves rootFolder
    // untouched in that case.
    if (rootFolder == juce::File())
        rootFolder = defaultRootFolder();
}

juce::File CorviFolderManager::getLocatorFile()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Pemro Team")
        .getChildFile("Vesk Solvane")
        .getChildFile("locator.xml");
}

juce::File CorviFolderManager::defaultRootFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Vesk Solvane VSTI");
}

void CorviFolderManager::loadLocator()
{
    const auto tree = Corvi::settings::readTree(getLocatorFile(), kLocatorRoot);
    if (! tree.isValid())
        return;
    const juce::String path = tree[kRootFolderAttribute].toString();
    // A relative path would be taken against the working directory.
    if (path.isEmpty() || ! juce::File::isAbsolutePath(path))
        return;
    rootFolder = juce::File(path);
}

bool CorviFolderManager::setRootFolder(const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;
    // Set before saveLocator, which writes whatever rootFolder holds.
    rootFolder = folder;
    for (const char* name : kStandardSubfolders)
        rootFolder.getChildFile(name).createDirectory();
    // A failed write does not undo the choice: the new root stays in use, the function still
    // returns true, and locatorSaved tells the caller.
    locatorSaved = saveLocator();
    if (onChanged)
        onChanged();
    return true;
}

bool CorviFolderManager::saveLocator() const
{
    juce::ValueTree tree(kLocatorRoot);
    tree.setProperty(kVersionAttribute, kLocatorVersion, nullptr);
    tree.setProperty(kRootFolderAttribute, rootFolder.getFullPathName(), nullptr);
    return Corvi::settings::writeTree(getLocatorFile(), tree);
}
