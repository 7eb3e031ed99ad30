/*
 * Makes and removes root folders for tests, swapping the process-wide root through
 * VeskPaths::rootRef() and putting the earlier value back on destruction.
 */
#include "tests/support/TempRoot.h"

#include "base/VeskPaths.h"
#include "tests/support/TestHome.h"

namespace Corvi::test
{
namespace
{
const char* const kSubfolders[] = {
    "styles",
    "sounds_gm/drums",
    "sounds_gm/instruments_presets",
    "sounds_gm/style_instruments_presets",
    "sets",
    "songs",
    "midi maps",
    "favorites",
};
} // namespace

void makeRootFolders(const juce::File& root)
{
    // createDirectory also makes missing parents, so sounds_gm needs no entry of its own.
    for (const char* sub : kSubfolders)
        root.getChildFile(sub).createDirectory();
}

TempRoot::TempRoot()
{
    const juce::File home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    // While one root folder exists, the next gets a numbered name such as root2.
    root = home.getNonexistentChildFile("root", "", false);
    makeRootFolders(root);
}

TempRoot::~TempRoot()
{
    // Without makeProcessRoot(), rootBefore is empty, and restoring it unchecked would clear the
    // process root.
    if (VeskPaths::rootRef() == root)
        VeskPaths::rootRef() = rootBefore;
    root.deleteRecursively();
}

void TempRoot::makeProcessRoot()
{
    rootBefore = VeskPaths::rootRef();
    VeskPaths::rootRef() = root;
}

ScopedNoRoot::ScopedNoRoot()
    : rootBefore(VeskPaths::rootRef()), setAside(homeDefaultRoot().getNonexistentSibling(false))
{
    const juce::File defaultRoot = homeDefaultRoot();
    if (defaultRoot.exists() && ! defaultRoot.moveFileTo(setAside))
        std::abort();
    VeskPaths::rootRef() = juce::File();
}

ScopedNoRoot::~ScopedNoRoot()
{
    const juce::File defaultRoot = homeDefaultRoot();
    defaultRoot.deleteRecursively();
    // Exists only if the constructor moved a default root away; the delete above frees its old
    // name.
    if (setAside.exists())
        setAside.moveFileTo(defaultRoot);
    VeskPaths::rootRef() = rootBefore;
}
} // namespace Corvi::test
