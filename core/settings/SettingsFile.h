#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Reading and writing the small XML settings files of the root folder, and
// reading typed values from a tree. A number that is not finite counts as
// missing wherever a value is read.
namespace Corvi::settings
{
// The file of this name directly in the process-wide root folder; the empty
// file, which no read finds and no write takes, while there is no root.
juce::File rootFile(const juce::String& name);

// The file's root element as a tree of the given type; an invalid tree when
// the file is missing, does not parse or holds another root.
juce::ValueTree readTree(const juce::File& file, const juce::Identifier& type);

// Writes the tree as an XML document, replacing the file as a whole. With
// createFolder the file's folder is made first when missing. False for the
// empty file.
bool writeTree(const juce::File& file, const juce::ValueTree& tree, bool createFolder = true);

// Typed readers: the fallback when the property is absent or not finite.
// Integers are truncated towards zero and saturate at the int range.
bool readBool(const juce::ValueTree& tree, const juce::Identifier& id, bool fallback);
int readInt(const juce::ValueTree& tree, const juce::Identifier& id, int fallback);
double readDouble(const juce::ValueTree& tree, const juce::Identifier& id, double fallback);
} // namespace Corvi::settings
