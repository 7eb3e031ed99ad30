#pragma once

// The style library: the readable containers of the "styles" folder, listed
// from their headers alone, and the questions the style pages ask of it.
// Message thread.

#include <juce_core/juce_core.h>

#include <vector>

namespace Corvi
{
struct StyleSearchResult
{
    juce::String title;
    juce::String ref;
};

class PstLibrary
{
public:
    struct Entry
    {
        juce::String name;  // file name without extension: the style's library reference
        juce::String title; // shown in lists and searched
        juce::String genre;
        juce::String path;
        double bpm = 120.0;
        int32_t timeSigNumerator = 4;
        int32_t timeSigDenominator = 4;
        int32_t sectionCount = 0;
    };

    static constexpr const char* kGenre = "Ballad";
    static constexpr const char* kReportFileName = "solvane_style_library.txt";

    // Rescans `folder` (not recursive); one line per unreadable container goes
    // to `rejected`. Entries are sorted by title, digits by value, ignoring case.
    void openFolder(const juce::File& folder, juce::StringArray& rejected);

    // Opens the root's "styles" folder and, when a file was rejected or no style
    // was found, writes the library report into the root folder.
    void openRootFolder(const juce::File& root);

    // The entry a style reference names: its name ignoring case, else the part
    // after the last "/" compared with the titles without case, blanks, "-",
    // "_" and ".". None for an empty reference.
    const Entry* find(const juce::String& ref) const;

    const std::vector<Entry>& getEntries() const { return entries; }

    juce::StringArray genres() const;
    std::vector<StyleSearchResult> stylesInGenre(const juce::String& genre) const;
    // Entries whose title holds every word of `text`, ignoring case.
    std::vector<StyleSearchResult> search(const juce::String& text) const;

    // The report text (lines joined with CR LF) for a scan of `stylesFolder`.
    juce::String reportText(const juce::File& root, const juce::File& stylesFolder,
                            const juce::StringArray& rejected) const;

private:
    std::vector<Entry> entries;
    std::vector<juce::String> titleKeys; // per entry, the title as find() compares it
    juce::File folder;
};

// The file name (without extension) of a style's own set file: path and
// wildcard characters become "-", blanks at both ends are dropped.
juce::String setFileNameForStyle(const juce::String& styleName);
} // namespace Corvi
