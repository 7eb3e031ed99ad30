#pragma once

// Every test process runs with HOME pointing at a fresh folder of its own, so
// that no test reads or writes the real application-data or documents folders.
// The folder manager's default root is made inside it, so that a processor
// built without a root of its own keeps its settings there and not beside the
// test executable, where parallel test processes would see each other's.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace Corvi::test
{
// The root the folder manager takes when no locator names one; only a path.
inline juce::File homeDefaultRoot()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Vesk Solvane VSTI");
}

class ScopedTestHome
{
public:
    ScopedTestHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vesk-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
        ::setenv("HOME", path.c_str(), 1);
        if (! homeDefaultRoot().createDirectory())
            std::abort();
    }

    ~ScopedTestHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    ScopedTestHome(const ScopedTestHome&) = delete;
    ScopedTestHome& operator=(const ScopedTestHome&) = delete;

    const std::string& folder() const { return path; }

private:
    std::string path;
};
} // namespace Corvi::test
