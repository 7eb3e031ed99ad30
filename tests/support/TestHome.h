#pragma once

// Every test process runs with HOME pointing at a fresh folder of its own, so
// that no test reads or writes the real application-data or documents folders.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace Corvi::test
{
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
