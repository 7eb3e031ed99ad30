/*
 * Builds the instrument tables by walking a folder and keying every table by the number at the
 * front of each file name. One scan empties all results first, collects the files in a deliberate
 * order, then accepts or rejects them one at a time, so earlier files win a contested number. The
 * maps are filled together for each accepted file and therefore share the same keys. The queries
 * only read what the last scan left, and take their ascending order from the map.
 */
#include "engine/catalogue/SoundCatalogue.h"

#include "base/Names.h"
#include "engine/catalogue/PrettyName.h"
#include "sources/PackFiles.h"

namespace Corvi
{
namespace
{
constexpr int kPackIndex = 0;
constexpr int kLabelWidth = 18;

// Only the first path component counts, compared without regard to case: "Drums/0001-Room.prb"
// matches, "Other/drums/0001-Room.prb" does not. The separator test rules out a plain file that
// itself bears the folder's name.
bool insideKitFolder(const juce::File& file, const juce::File& folder)
{
    // Relative paths use the platform's separator, so backslashes are unified before the path is
    // split at "/".
    const auto relative = file.getRelativePathFrom(folder).replaceCharacter('\\', '/');
    return relative.upToFirstOccurrenceOf("/", false, false).equalsIgnoreCase(SoundCatalogue::kKitFolderName) &&
           relative.containsChar('/');
}

/** Every pack below `folder`, instruments first and the kit folder last, each
    group in the order the search returns it. Links are followed, cycles not. */
juce::Array<juce::File> packFiles(const juce::File& folder)
{
    juce::Array<juce::File> instruments, kits;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::noCycles))
    {
        const auto& file = entry.getFile();
        if (! file.hasFileExtension("prb"))
            continue;
        (insideKitFolder(file, folder) ? kits : instruments).add(file);
    }
    // Appending the kits last is what gives instruments precedence, because scan keeps the first
    // file it meets for a number.
    instruments.addArray(kits);
    return instruments;
}

int leadingDigitCount(const juce::String& name)
{
    int count = 0;
    while (count < name.length() && juce::CharacterFunctions::isDigit(name[count]))
        ++count;
    return count;
}

// With a dash, everything up to and including the first one is dropped; the digit count matters
// only without a dash. "0012-Grand_Piano" gives "Grand Piano" and "12Flute" gives "Flute".
juce::String displayNameOf(const juce::String& stem, int digitCount)
{
    const auto text =
        stem.containsChar('-') ? stem.fromFirstOccurrenceOf("-", false, false) : stem.substring(digitCount);
    return prettyName(text.trim());
}

/** The prettified name of the first-level subfolder holding `file`, empty for
    a file directly in `folder`. */
juce::String categoryOf(const juce::File& file, const juce::File& folder)
{
    // Climbs towards `folder`, overwriting the category at each level so that the topmost
    // subfolder remains. For folder/Keys/Grand/x.prb it holds "Grand" first and ends as "Keys".
    juce::String category;
    auto dir = file.getParentDirectory();
    while (dir.isDirectory() && dir != folder)
    {
        category = prettyName(dir.getFileName());
        const auto parent = dir.getParentDirectory();
        // A file system root is its own parent, so the second test ends the climb if `folder` is
        // never met.
        if (parent == folder || parent == dir)
            break;
        dir = parent;
    }
    return category;
}

// Starts with a status line, then adds a section for skipped files and one for duplicates, each
// only when it has entries.
juce::String reportText(bool folderFound, int loaded, const juce::StringArray& skipped,
                        const juce::StringArray& duplicates)
{
    juce::StringArray lines;
    lines.add(juce::String(SoundCatalogue::kPackLabel).paddedRight(' ', kLabelWidth) +
              (folderFound ? juce::String(loaded) + " sound(s) loaded" : "folder not found - pack not installed"));
    if (! skipped.isEmpty())
    {
        lines.add({});
        lines.add("FILES SKIPPED - NO NUMBER AT THE START OF THE NAME.");
        lines.add("An instrument's number is the leading digits of its file name,");
        lines.add("and that number is what every saved set stores.  A file without");
        lines.add("one cannot be referred to, so it is not loaded at all.");
        lines.add("Rename them to \"NNNN-Name.prb\" and rescan.");
        lines.add({});
        lines.addArray(skipped);
    }
    if (! duplicates.isEmpty())
    {
        lines.add({});
        lines.add("DUPLICATE INSTRUMENT NUMBERS - the second file of each pair is");
        lines.add("NOT loaded.  Every number must be unique across the library,");
        lines.add("because saved sets store the number.");
        lines.add({});
        lines.addArray(duplicates);
    }
    return lines.joinIntoString("\n");
}
} // namespace

void SoundCatalogue::scan(const juce::File& folder)
{
    // Every container is emptied first, so a rescan leaves no entry from an earlier folder, even
    // when the new one does not exist.
    instrumentFiles.clear();
    instrumentNames.clear();
    instrumentPacks.clear();
    instrumentCategories.clear();
    packCategories.clear();
    libraryReport.clear();
    libraryFolder = folder.getFullPathName();

    juce::StringArray skipped, duplicates;
    int loaded = 0;
    const bool folderFound = folder.isDirectory();
    const auto files = folderFound ? packFiles(folder) : juce::Array<juce::File>();

    for (const auto& file : files)
    {
        const auto stem = file.getFileNameWithoutExtension();
        // Stems ending in "_kit" are passed over before the number check, so they never show up in
        // the report.
        if (stem.endsWithIgnoreCase("_kit"))
            continue;
        const int digitCount = leadingDigitCount(stem);
        if (digitCount == 0)
        {
            // The cap limits only the report text; files beyond it are still skipped, just not
            // listed.
            if (skipped.size() < kMaxSkippedLines)
                skipped.add(juce::String("   ") + kPackLabel + "  " + file.getFileName());
            continue;
        }
        const int number = leadingNumber(stem);
        if (number < 0)
            continue;
        // The first file holds the number and later ones are only reported. If "0001-Piano.prb"
        // and "drums/0001-Room.prb" both exist, the piano stays.
        if (const auto kept = instrumentFiles.find(number); kept != instrumentFiles.end())
        {
            duplicates.add(juce::String(number) + "  kept: " + kept->second.getFileName() +
                           "   ignored: " + file.getFileName() + "  (" + kPackLabel + ")");
            continue;
        }
        instrumentFiles[number] = file;
        instrumentNames[number] = displayNameOf(stem, digitCount);
        instrumentPacks[number] = kPackIndex;
        const auto category = categoryOf(file, folder);
        instrumentCategories[number] = category;
        // Each category is listed once, while files lying directly in the folder have an empty
        // category and add nothing.
        if (category.isNotEmpty() && ! packCategories.contains(category))
            packCategories.add(category);
        ++loaded;
    }

    packCategories.sort(true);
    // The report stays empty after a scan that loaded something and had nothing to skip or reject.
    // A missing folder is covered by the zero count.
    if (! skipped.isEmpty() || ! duplicates.isEmpty() || loaded == 0)
        libraryReport = reportText(folderFound, loaded, skipped, duplicates);
}

juce::Array<int> SoundCatalogue::numbers() const
{
    juce::Array<int> result;
    for (const auto& [number, file] : instrumentFiles)
        result.add(number);
    return result;
}

juce::Array<std::pair<int, juce::String>> SoundCatalogue::instrumentsIn(const juce::String& category) const
{
    juce::Array<std::pair<int, juce::String>> result;
    for (const auto& [number, file] : instrumentFiles)
    {
        // The method is const, so it uses find instead of the inserting operator[]; an absent
        // entry counts as an empty category.
        const auto found = instrumentCategories.find(number);
        const auto own = found != instrumentCategories.end() ? found->second : juce::String();
        if (own != category)
            continue;
        const auto name = instrumentNames.find(number);
        result.add({number, name != instrumentNames.end() ? name->second : juce::String()});
    }
    return result;
}
} // namespace Corvi
