#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Corvi
{
// The one way the system loads XML. Processing instructions after the
// document's start are removed before parsing: the framework's parser never
// returns from one that sits inside an element followed by text. Comments,
// CDATA sections and quoted attribute values are left untouched.
// Returns nullptr when the file cannot be read or does not parse.
std::unique_ptr<juce::XmlElement> loadXmlFile(const juce::File& file);
std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text);

// Exposed for tests: the text with every processing instruction after the
// first element's start removed.
juce::String withoutInnerProcessingInstructions(const juce::String& text);
} // namespace Corvi
