#pragma once

#include <juce_core/juce_core.h>

namespace Corvi::test
{
// Makes `root` and the standard subfolders a root is expected to hold.
void makeRootFolders(const juce::File& root);

// A root folder with the standard subfolders inside the test's temporary HOME,
// removed when the object goes. makeProcessRoot() also makes it the
// process-wide root that settings and other files are looked up in.
class TempRoot
{
public:
    TempRoot();
    ~TempRoot();

    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const juce::File& folder() const { return root; }
    juce::File file(const juce::String& relativePath) const { return root.getChildFile(relativePath); }

    void makeProcessRoot() const;

private:
    juce::File root;
};
} // namespace Corvi::test
