#pragma once

#include <juce_core/juce_core.h>

namespace Corvi::test
{
// Makes `root` and the standard subfolders a root is expected to hold.
void makeRootFolders(const juce::File& root);

// A root folder with the standard subfolders inside the test's temporary HOME,
// removed when the object goes. makeProcessRoot() also makes it the
// process-wide root that settings and other files are looked up in, until the
// object goes and the root before it is back.
class TempRoot
{
public:
    TempRoot();
    ~TempRoot();

    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const juce::File& folder() const { return root; }
    juce::File file(const juce::String& relativePath) const { return root.getChildFile(relativePath); }

    void makeProcessRoot();

private:
    juce::File root;
    juce::File rootBefore;
};

// For the tests of what the system does without a root: while the object
// lives, the process has no root and the folder manager's default root does
// not exist. Afterwards both are back as they were.
class ScopedNoRoot
{
public:
    ScopedNoRoot();
    ~ScopedNoRoot();

    ScopedNoRoot(const ScopedNoRoot&) = delete;
    ScopedNoRoot& operator=(const ScopedNoRoot&) = delete;

private:
    juce::File rootBefore;
    juce::File setAside;
};
} // namespace Corvi::test
