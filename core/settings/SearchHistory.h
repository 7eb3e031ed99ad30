#pragma once

#include <juce_core/juce_core.h>

namespace Corvi
{
// The style search terms last used, one list per process, kept in
// "solvane_searches.xml" in the root folder and written at once on every
// change. Message thread; readers copy terms while holding lock.
class SearchHistory
{
public:
    static SearchHistory& get();

    // Replaces the list with the file's; a missing or foreign file empties it.
    void load();
    bool save() const;

    // Puts the trimmed term first, dropping its earlier entries (ignoring
    // case) and the oldest beyond kMaxTerms. An empty term does nothing.
    void add(const juce::String& term);
    // Drops every entry equal to the term ignoring case; saves either way.
    void remove(const juce::String& term);

    static constexpr int kMaxTerms = 20;

    mutable juce::CriticalSection lock;
    // Newest first, trimmed, no two equal when case is ignored.
    juce::StringArray terms;
};
} // namespace Corvi
