#pragma once

#include <juce_core/juce_core.h>

namespace Corvi
{
// The player's favourite styles, one list per process, kept in
// "solvane_style_favorites.xml" in the root folder and written at once on
// every change. Message thread; the list is guarded by lock.
class StyleFavorites
{
public:
    static StyleFavorites& get();

    // Replaces the list with the file's; a missing or foreign file empties it.
    void load();
    bool save() const;

    // "Folder/Name.ext" for a style file in a named folder, else its name.
    static juce::String keyFor(const juce::File& file);
    // The key of a style reference: a library name is its own key, a full
    // path is keyed by keyFor.
    static juce::String keyForReference(const juce::String& reference);

    bool isFavorite(const juce::String& reference) const;
    // Adds or removes the style; the file is written when the list changed.
    void setFavorite(const juce::String& reference, bool on);

    mutable juce::CriticalSection lock;
    // No duplicates (compared case-sensitively), in the order they were added.
    juce::StringArray keys;
};
} // namespace Corvi
