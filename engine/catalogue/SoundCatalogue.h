#pragma once

// The sound library: every sample pack under the root's "sounds_gm" folder is
// one numbered instrument, its number the digits at the start of its file
// name. A scan builds the catalogue (number to file, display name, pack and
// category) and the text of the library report. Message thread only: the audio
// thread never reads the catalogue.

#include <juce_core/juce_core.h>

#include <map>

namespace Corvi
{
struct SoundCatalogue
{
    /** Rebuilds everything from `folder` (the scan of one rescan). */
    void scan(const juce::File& folder);

    /** The library's numbers in ascending order. */
    juce::Array<int> numbers() const;

    /** The instruments of `category` (exact, case-sensitive; empty selects
        those without one), ascending by number, with their display names. */
    juce::Array<std::pair<int, juce::String>> instrumentsIn(const juce::String& category) const;

    std::map<int, juce::File> instrumentFiles;
    std::map<int, juce::String> instrumentNames;
    std::map<int, int> instrumentPacks;
    std::map<int, juce::String> instrumentCategories;
    juce::StringArray packCategories;
    juce::String libraryReport;
    juce::String libraryFolder;

    static constexpr const char* kPackLabel = "gm sounds";
    static constexpr int kMaxSkippedLines = 40;
    /** The kit folder is visited after everything else, so that a kit pack
        never takes a number that an instrument also has. */
    static constexpr const char* kKitFolderName = "drums";
};
} // namespace Corvi
