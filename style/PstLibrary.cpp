/*
 * Scans one folder into a sorted list of entries and answers lookups, genre lists and searches
 * from that list without going back to the disk. Each scan replaces the entries together with a
 * parallel list of simplified titles that loose lookups compare. When a scan of the root's styles
 * folder rejects a file or finds nothing, a text report for the user is written beside that
 * folder.
 */
#include "style/PstLibrary.h"

#include "base/FileSave.h"
#include "style/formats/PstLoader.h"

#include <algorithm>

namespace Corvi
{
namespace
{
constexpr const char* kStylesFolder = "styles";
constexpr const char* kMissingSuffix = "   <-- DOES NOT EXIST";

// Lets differently written references meet: "Slow_Ballad-2" and "slow ballad 2" both become
// "slowballad2".
juce::String referenceKey(const juce::String& text)
{
    return text.toLowerCase().removeCharacters(" -_.");
}

std::vector<StyleSearchResult> sortedResults(std::vector<StyleSearchResult> results)
{
    // The stable sort keeps the library's own order for titles that differ only in case.
    std::stable_sort(results.begin(), results.end(),
                     [](const StyleSearchResult& a, const StyleSearchResult& b)
                     { return a.title.compareIgnoreCase(b.title) < 0; });
    return results;
}

juce::String folderLine(const char* label, const juce::File& f)
{
    return juce::String(label) + f.getFullPathName() + (f.isDirectory() ? "" : kMissingSuffix);
}
} // namespace

// The old entries go first, so a missing folder leaves an empty library, and pointers handed out
// by find() end with each call. Lines are added to `rejected`; it is not cleared here.
void PstLibrary::openFolder(const juce::File& newFolder, juce::StringArray& rejected)
{
    entries.clear();
    titleKeys.clear();
    folder = newFolder;
    if (! folder.isDirectory())
        return;

    for (const auto& item : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
    {
        const auto& file = item.getFile();
        // The extension test ignores case, so "A.PST" is taken too.
        if (! file.hasFileExtension("pst"))
            continue;
        const auto info = Pst::peek(file);
        if (! info.ok)
        {
            rejected.add(file.getFileName() + ": not a readable .pst (bad magic, wrong version, or truncated)");
            continue;
        }
        Entry e;
        e.name = file.getFileNameWithoutExtension();
        e.title = e.name;
        e.genre = kGenre;
        e.path = file.getFullPathName();
        e.bpm = info.bpm;
        e.timeSigNumerator = info.timeSigNumerator;
        e.timeSigDenominator = info.timeSigDenominator;
        e.sectionCount = info.sectionCount;
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.title.compareNatural(b.title, false) < 0; });
    // Built only after the sort, because find() uses one index for both lists; sorting the entries
    // later would pair keys with the wrong styles.
    titleKeys.reserve(entries.size());
    for (const auto& e : entries)
        titleKeys.push_back(referenceKey(e.title));
}

void PstLibrary::openRootFolder(const juce::File& root)
{
    const auto styles = root.getChildFile(kStylesFolder);
    juce::StringArray rejected;
    openFolder(styles, rejected);
    // A scan with entries and no rejections returns here and leaves a report from an earlier scan
    // as it is.
    if (rejected.isEmpty() && ! entries.empty())
        return;
    saveTextFile(root.getChildFile(kReportFileName), reportText(root, styles, rejected)); // best effort
}

// Counts and lists come from the current entries, so it has to follow the openFolder() call that
// filled `rejected`.
juce::String PstLibrary::reportText(const juce::File& root, const juce::File& styles,
                                    const juce::StringArray& rejected) const
{
    juce::StringArray lines;
    lines.add("VESK SOLVANE - STYLE LIBRARY REPORT");
    lines.add(juce::Time::getCurrentTime().toString(true, true, true, false));
    lines.add({});
    lines.add(folderLine("root folder   : ", root));
    lines.add(folderLine("styles folder : ", styles));
    lines.add("looking for   : *.pst");
    lines.add("styles loaded : " + juce::String(entries.size()));
    lines.add("rejected      : " + juce::String(rejected.size()));
    lines.add({});
    for (const auto& r : rejected)
        lines.add("REJECTED: " + r);
    if (entries.empty())
    {
        lines.addArray({"", "NO STYLES LOADED.", ""});
        if (styles.isDirectory())
        {
            // Lists every file, not just .pst, so the user can see what the folder holds instead,
            // such as files with another extension.
            const auto files = styles.findChildFiles(juce::File::findFiles, false, "*");
            lines.add("The folder exists but holds no readable *.pst. It contains " + juce::String(files.size()) +
                      " file(s):");
            for (const auto& f : files)
                lines.add("   " + f.getFileName());
        }
        else
        {
            lines.add("The styles folder above does not exist.");
            lines.add("Either put the .pst files there, or press LOCATE SYSTEM FOLDER in");
            lines.add("the plugin header and pick the folder that CONTAINS the styles folder.");
        }
    }
    // Joining puts breaks only between lines, so the last one is added by hand.
    return lines.joinIntoString("\r\n") + "\r\n";
}

const PstLibrary::Entry* PstLibrary::find(const juce::String& ref) const
{
    if (ref.isEmpty())
        return nullptr;
    // The exact name is tried over the whole list before any loose match, so a similar title
    // earlier in the list cannot win over it.
    for (const auto& e : entries)
        if (e.name.equalsIgnoreCase(ref))
            return &e;
    // "Ballad/Slow Waltz" is looked up as "slowwaltz"; without a "/" the whole reference is used.
    const auto key = referenceKey(ref.fromLastOccurrenceOf("/", false, false));
    // A reference such as "--" has nothing left to compare and finds no entry.
    if (key.isEmpty())
        return nullptr;
    for (size_t i = 0; i < entries.size(); ++i)
        if (titleKeys[i] == key)
            return &entries[i];
    return nullptr;
}

juce::StringArray PstLibrary::genres() const
{
    juce::StringArray list;
    for (const auto& e : entries)
        list.addIfNotAlreadyThere(e.genre);
    list.sort(true);
    return list;
}

std::vector<StyleSearchResult> PstLibrary::stylesInGenre(const juce::String& genre) const
{
    std::vector<StyleSearchResult> results;
    for (const auto& e : entries)
        if (e.genre == genre)
            results.push_back({e.title, e.name});
    return sortedResults(std::move(results));
}

// Words may be partial and in any order: "wal slo" finds "Slow Waltz". Blank text leaves no words,
// the test then holds for every entry, and the whole library is returned.
std::vector<StyleSearchResult> PstLibrary::search(const juce::String& text) const
{
    juce::StringArray words;
    words.addTokens(text.trim(), false);
    words.removeEmptyStrings();
    std::vector<StyleSearchResult> results;
    for (const auto& e : entries)
    {
        const bool all = std::all_of(words.begin(), words.end(),
                                     [&](const juce::String& w) { return e.title.containsIgnoreCase(w); });
        if (all)
            results.push_back({e.title, e.name});
    }
    return sortedResults(std::move(results));
}

juce::String setFileNameForStyle(const juce::String& styleName)
{
    // Characters are replaced by position, so both strings must stay the same length. Different
    // names can give one file name: "A/B" and "A:B" both become "A-B".
    return styleName.replaceCharacters("\\/:*?\"<>|", "---------").trim();
}
} // namespace Corvi
