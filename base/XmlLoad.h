#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Corvi
{
// The one way the system loads XML. Every processing instruction after the
// leading XML declaration is removed before parsing, wherever it stands: the
// framework's parser never returns from one that sits inside an element
// followed by text.
// Returns nullptr when the file is no regular file, holds more than 64 MiB,
// cannot be read or does not parse.
std::unique_ptr<juce::XmlElement> loadXmlFile(const juce::File& file);
std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text);

// Exposed for tests: the text with every processing instruction after the
// leading declaration removed.
juce::String withoutInnerProcessingInstructions(const juce::String& text);
} // namespace Corvi
