/*
 * Turns the names of packs and folders in a drums folder into a lookup of kits by MSB, LSB and
 * program. scan() hands each candidate to store(), which parses the name and keeps an Entry under
 * the text from key(). find() builds the same text to look a kit up, resolve() adds the alias
 * table, and blobFor() ends with the path of a single pack. Entries hold paths, not pack contents,
 * so a folder kit is listed again on each blobFor() call.
 */
#include "sources/FullKitMap.h"

#include "sources/PackFiles.h"

#include <algorithm>

namespace Corvi
{
namespace
{
constexpr int kNumberGroups = 3;

bool allDigits(const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly("0123456789");
}

juce::String labelOf(const juce::String& name)
{
    const int underscore = name.indexOfChar('_');
    return underscore < 0 ? juce::String() : name.substring(underscore + 1);
}
} // namespace

bool FullKitMap::isFullKitName(const juce::String& name, int* msb, int* lsb, int* program)
{
    const juce::String numbers = name.upToFirstOccurrenceOf("_", false, false);
    juce::StringArray groups;
    int start = 0;
    // Empty groups are kept so that they fail the digit check: "126--8" splits into "126", "" and
    // "8". A leading minus sign gives a fourth group and fails the count.
    for (int dash = numbers.indexOfChar('-'); dash >= 0; dash = numbers.indexOfChar(start, '-'))
    {
        groups.add(numbers.substring(start, dash));
        start = dash + 1;
    }
    groups.add(numbers.substring(start));

    if (groups.size() != kNumberGroups)
        return false;
    for (const auto& group : groups)
        if (! allDigits(group))
            return false;

    // Nothing is stored until the whole name has passed, so a refused name leaves the caller's
    // numbers as they were.
    int* const targets[kNumberGroups] = {msb, lsb, program};
    for (int i = 0; i < kNumberGroups; ++i)
        if (targets[i] != nullptr)
            *targets[i] = groups[i].getIntValue();
    return true;
}

juce::String FullKitMap::key(int msb, int lsb, int program)
{
    // The separators keep 1/23/4 apart from 12/3/4. Keys come from parsed numbers, so
    // "126-000-008" and "126-0-8" share one.
    return juce::String(msb) + "/" + juce::String(lsb) + "/" + juce::String(program);
}

const std::array<FullKitMap::Alias, 3>& FullKitMap::aliases()
{
    static constexpr std::array<Alias, 3> table = {{
        {126, 8, 45, 126, 0, 43},
        {126, 8, 42, 126, 0, 40},
        {126, 0, 8, 126, 0, 0},
    }};
    return table;
}

juce::String FullKitMap::prettyLabel(const Entry& entry)
{
    const juce::String text = entry.label.replaceCharacter('_', ' ').trim();
    if (text.isNotEmpty())
        return text;
    return juce::String(entry.msb) + "/" + juce::String(entry.program);
}

void FullKitMap::scan(const juce::File& drumsFolder)
{
    entries.clear();
    if (! drumsFolder.isDirectory())
        return;

    // Files go before folders because store() lets a file already present keep its key against a
    // folder.
    for (const auto& file : drumsFolder.findChildFiles(juce::File::findFiles, false))
        if (isPackFile(file))
            store(file.getFileNameWithoutExtension(), file, true);
    for (const auto& folder : drumsFolder.findChildFiles(juce::File::findDirectories, false))
        store(folder.getFileName(), folder, false);
}

void FullKitMap::store(const juce::String& name, const juce::File& location, bool isFile)
{
    Entry entry;
    if (! isFullKitName(name, &entry.msb, &entry.lsb, &entry.program))
        return;
    entry.file = location.getFullPathName();
    entry.isFile = isFile;
    entry.label = labelOf(name);

    const juce::String k = key(entry.msb, entry.lsb, entry.program);
    const auto existing = entries.find(k);
    // Between two of the same kind, the one listed later replaces the earlier.
    if (existing != entries.end() && existing->second.isFile && ! entry.isFile)
        return;
    entries[k] = std::move(entry);
}

const FullKitMap::Entry* FullKitMap::find(int msb, int lsb, int program) const
{
    const auto it = entries.find(key(msb, lsb, program));
    return it == entries.end() ? nullptr : &it->second;
}

const FullKitMap::Entry* FullKitMap::resolve(int msb, int lsb, int program) const
{
    if (const Entry* exact = find(msb, lsb, program))
        return exact;
    // The result comes from find(), not resolve(), so 126/8/45 leads to 126/0/43 or to nullptr,
    // never to a second alias.
    for (const auto& alias : aliases())
        if (alias.askedMsb == msb && alias.askedLsb == lsb && alias.askedProgram == program)
            return find(alias.usedMsb, alias.usedLsb, alias.usedProgram);
    return nullptr;
}

juce::String FullKitMap::blobFor(int msb, int lsb, int program) const
{
    const Entry* entry = resolve(msb, lsb, program);
    if (entry == nullptr)
        return {};
    if (entry->isFile)
        return entry->file;

    juce::Array<juce::File> packs;
    for (const auto& file : juce::File(entry->file).findChildFiles(juce::File::findFiles, false))
        if (isPackFile(file))
            packs.add(file);
    if (packs.isEmpty())
        return {};
    // Listing order is not guaranteed; sorting makes the choice repeatable.
    packs.sort();
    return packs.getFirst().getFullPathName();
}

std::vector<FullKitMap::Entry> FullKitMap::all() const
{
    std::vector<Entry> list;
    list.reserve(entries.size());
    for (const auto& [k, entry] : entries)
        list.push_back(entry);
    std::sort(list.begin(), list.end(),
              [](const Entry& a, const Entry& b) { return a.msb != b.msb ? a.msb < b.msb : a.program < b.program; });
    return list;
}
} // namespace Corvi
