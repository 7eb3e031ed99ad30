/*
 * Remembers favourite styles as text keys and mirrors the list to an XML file. isFavorite() and
 * setFavorite() both turn the reference into a key first, so a full path and a library name of the
 * same form meet in one entry. The list is touched under the lock, and files are read and written
 * outside it.
 */
#include "core/settings/StyleFavorites.h"

#include "core/settings/SettingsFile.h"

namespace Corvi
{
namespace
{
const juce::Identifier kRoot("VeskStyleFavorites");
const juce::Identifier kEntry("Fav");
const juce::Identifier kKey("key");
const char* const kFileName = "solvane_style_favorites.xml";
} // namespace

StyleFavorites& StyleFavorites::get()
{
    static StyleFavorites instance;
    return instance;
}

// "/music/Pop/Ballad.sty" gives "Pop/Ballad.sty", so a favourite survives a move of the folders
// above "Pop". Two files with the same folder and file name share one key.
juce::String StyleFavorites::keyFor(const juce::File& file)
{
    if (file == juce::File())
        return {};
    const juce::String folder = file.getParentDirectory().getFileName();
    if (folder.isNotEmpty())
        return folder + "/" + file.getFileName();
    return file.getFileName();
}

juce::String StyleFavorites::keyForReference(const juce::String& reference)
{
    // Only absolute paths may go on to juce::File, which expects one; other text is returned
    // unchanged.
    if (reference.isEmpty() || ! juce::File::isAbsolutePath(reference))
        return reference;
    return keyFor(juce::File(reference));
}

bool StyleFavorites::isFavorite(const juce::String& reference) const
{
    const juce::String key = keyForReference(reference);
    if (key.isEmpty())
        return false;
    const juce::ScopedLock held(lock);
    return keys.contains(key);
}

void StyleFavorites::setFavorite(const juce::String& reference, bool on)
{
    const juce::String key = keyForReference(reference);
    if (key.isEmpty())
        return;
    bool changed = false;
    {
        const juce::ScopedLock held(lock);
        const bool present = keys.contains(key);
        if (on && ! present)
            keys.add(key);
        else if (! on && present)
            keys.removeString(key);
        // True for an added or a removed key. Setting a favourite that is already set gives true
        // != true, so no file is written.
        changed = on != present;
    }
    if (changed)
        save();
}

void StyleFavorites::load()
{
    const auto tree = settings::readTree(settings::rootFile(kFileName), kRoot);
    juce::StringArray read;
    for (const auto& child : tree)
    {
        if (! child.hasType(kEntry))
            continue;
        const juce::String key = child[kKey].toString();
        if (key.isNotEmpty() && ! read.contains(key))
            read.add(key);
    }
    // The file is parsed into a local list first, so the lock covers just the assignment.
    const juce::ScopedLock held(lock);
    keys = read;
}

bool StyleFavorites::save() const
{
    juce::ValueTree tree(kRoot);
    {
        const juce::ScopedLock held(lock);
        for (const auto& key : keys)
            tree.appendChild(juce::ValueTree(kEntry, {{kKey, key}}), nullptr);
    }
    return settings::writeTree(settings::rootFile(kFileName), tree);
}
} // namespace Corvi
