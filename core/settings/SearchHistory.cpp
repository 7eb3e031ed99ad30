/*
 * Holds a short list of recent terms in memory and mirrors it to an XML file. add() and remove()
 * change the list under the lock and then call save(), which takes the lock itself to build the
 * tree. load() applies the same trimming, duplicate and length rules as add().
 */
#include "core/settings/SearchHistory.h"

#include "core/settings/SettingsFile.h"

namespace Corvi
{
namespace
{
const juce::Identifier kRoot("SolvaneSearchHistory");
const juce::Identifier kEntry("Search");
const juce::Identifier kTerm("term");
const char* const kFileName = "solvane_searches.xml";
constexpr bool kIgnoreCase = true;
} // namespace

SearchHistory& SearchHistory::get()
{
    static SearchHistory instance;
    return instance;
}

void SearchHistory::add(const juce::String& term)
{
    const juce::String trimmed = term.trim();
    if (trimmed.isEmpty())
        return;
    {
        const juce::ScopedLock held(lock);
        // Must come before the insert, or the new entry would be removed as well.
        terms.removeString(trimmed, kIgnoreCase);
        terms.insert(0, trimmed);
        while (terms.size() > kMaxTerms)
            terms.remove(terms.size() - 1);
    }
    // Called after the lock is released, so readers do not wait for the disk.
    save();
}

void SearchHistory::remove(const juce::String& term)
{
    {
        const juce::ScopedLock held(lock);
        terms.removeString(term, kIgnoreCase);
    }
    save();
}

void SearchHistory::load()
{
    const auto tree = settings::readTree(settings::rootFile(kFileName), kRoot);
    juce::StringArray read;
    for (const auto& child : tree)
    {
        if (read.size() >= kMaxTerms)
            break;
        if (! child.hasType(kEntry))
            continue;
        const juce::String term = child[kTerm].toString().trim();
        // The first spelling wins: "Jazz" followed by "jazz" keeps "Jazz", the newer one.
        if (term.isNotEmpty() && ! read.contains(term, kIgnoreCase))
            read.add(term);
    }
    const juce::ScopedLock held(lock);
    terms = read;
}

bool SearchHistory::save() const
{
    juce::ValueTree tree(kRoot);
    {
        const juce::ScopedLock held(lock);
        for (const auto& term : terms)
            tree.appendChild(juce::ValueTree(kEntry, {{kTerm, term}}), nullptr);
    }
    return settings::writeTree(settings::rootFile(kFileName), tree);
}
} // namespace Corvi
