#pragma once

#include <juce_core/juce_core.h>

namespace Corvi
{
// Every save goes through these. The bytes are written to a temporary file
// beside the target, read back and compared, and only then does the temporary
// file replace the target. On any failure the target is left as it was and
// the result is false. Message thread (any thread that owns the file).
bool saveWholeFile(const juce::File& target, const void* data, size_t size);
bool saveTextFile(const juce::File& target, const juce::String& text);
bool saveXmlFile(const juce::File& target, const juce::XmlElement& xml);
} // namespace Corvi
