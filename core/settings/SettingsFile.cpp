/*
 * Carries settings between XML files and typed values. Loading goes from rootFile through readTree
 * to the typed readers, and saving from rootFile to writeTree. readTree turns every failure into
 * the same invalid tree, so callers need a single isValid() test or can simply loop over no
 * children.
 */
#include "core/settings/SettingsFile.h"

#include "base/FileSave.h"
#include "base/Numbers.h"
#include "base/VeskPaths.h"
#include "base/XmlLoad.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Corvi::settings
{
juce::File rootFile(const juce::String& name)
{
    return VeskPaths::rootFile(name);
}

juce::ValueTree readTree(const juce::File& file, const juce::Identifier& type)
{
    if (! file.existsAsFile())
        return {};
    const auto xml = loadXmlFile(file);
    if (xml == nullptr)
        return {};
    auto tree = juce::ValueTree::fromXml(*xml);
    // fromXml accepts a root of whatever name, so the type is compared here to keep out another
    // settings file.
    if (! tree.isValid() || ! tree.hasType(type))
        return {};
    return tree;
}

bool writeTree(const juce::File& file, const juce::ValueTree& tree, bool createFolder)
{
    if (file == juce::File())
        return false;
    if (createFolder)
        file.getParentDirectory().createDirectory();
    else if (! file.getParentDirectory().isDirectory())
        return false;
    // An invalid tree gives no XML and is refused before the file is touched.
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return false;
    return saveXmlFile(file, *xml);
}

bool readBool(const juce::ValueTree& tree, const juce::Identifier& id, bool fallback)
{
    const juce::var* value = tree.getPropertyPointer(id);
    if (value == nullptr)
        return fallback;
    // Only text and doubles can hold a non-finite number; other kinds go straight to the
    // conversion.
    if ((value->isString() || value->isDouble()) && ! std::isfinite(numberOf(*value)))
        return fallback;
    return static_cast<bool>(*value);
}

int readInt(const juce::ValueTree& tree, const juce::Identifier& id, int fallback)
{
    return intProperty(tree, id, fallback);
}

double readDouble(const juce::ValueTree& tree, const juce::Identifier& id, double fallback)
{
    return finiteProperty(tree, id).value_or(fallback);
}
} // namespace Corvi::settings
