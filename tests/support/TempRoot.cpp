#include "tests/support/TempRoot.h"

#include "base/VeskPaths.h"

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
    for (const char* sub : kSubfolders)
        root.getChildFile(sub).createDirectory();
}

TempRoot::TempRoot()
{
    const juce::File home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    root = home.getNonexistentChildFile("root", "", false);
    makeRootFolders(root);
}

TempRoot::~TempRoot()
{
    if (VeskPaths::rootRef() == root)
        VeskPaths::rootRef() = juce::File();
    root.deleteRecursively();
}

void TempRoot::makeProcessRoot() const
{
    VeskPaths::rootRef() = root;
}
} // namespace Corvi::test
