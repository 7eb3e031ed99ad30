#pragma once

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

// UTF-8 text from a file, where every byte that does not start a well-formed
// sequence becomes U+FFFD. The framework's own conversion trusts its input.
inline juce::String utf8Text(const char* bytes, size_t count)
{
    constexpr juce::juce_wchar kReplacement = 0xFFFD;
    std::vector<juce::juce_wchar> out;
    out.reserve(count + 1);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count;)
    {
        const uint8_t lead = p[i];
        const int extra = lead < 0x80             ? 0
                          : (lead & 0xE0) == 0xC0 ? 1
                          : (lead & 0xF0) == 0xE0 ? 2
                          : (lead & 0xF8) == 0xF0 ? 3
                                                  : -1;
        bool ok = extra >= 0 && i + size_t(extra) < count;
        uint32_t c = lead & (0x7Fu >> (extra > 0 ? extra + 1 : 0));
        for (int k = 1; ok && k <= extra; ++k)
        {
            ok = (p[i + size_t(k)] & 0xC0) == 0x80;
            c = (c << 6) | (p[i + size_t(k)] & 0x3Fu);
        }
        static constexpr uint32_t kMinForLength[4] = {0, 0x80, 0x800, 0x10000};
        ok = ok && c >= kMinForLength[extra < 0 ? 0 : extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF) && c != 0;
        out.push_back(ok ? static_cast<juce::juce_wchar>(c) : kReplacement);
        i += ok ? size_t(extra) + 1 : 1;
    }
    out.push_back(0);
    return juce::String(juce::CharPointer_UTF32(out.data()));
}
} // namespace Corvi
