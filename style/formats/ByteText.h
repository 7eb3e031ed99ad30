#pragma once

#include "base/Utf8Text.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvi
{
// Text stored one character per byte (codes 0-255), up to the first zero byte.
inline juce::String byteText(const uint8_t* bytes, size_t count)
{
    juce::String text;
    text.preallocateBytes(count + 1);
    for (size_t i = 0; i < count && bytes[i] != 0; ++i)
        text += juce::String::charToString(static_cast<juce::juce_wchar>(bytes[i]));
    return text;
}
} // namespace Corvi
