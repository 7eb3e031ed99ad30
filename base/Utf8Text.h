#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvi
{
// The code point of the well-formed UTF-8 sequence at bytes[at], with its
// length in `length`; 0 with `length` 1 when no well-formed sequence starts
// there. NUL, surrogates, overlong forms and values past U+10FFFF are not
// well-formed.
inline uint32_t decodeUtf8At(const uint8_t* bytes, size_t count, size_t at, size_t& length)
{
    const uint8_t lead = bytes[at];
    const int extra = lead < 0x80             ? 0
                      : (lead & 0xE0) == 0xC0 ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1;
    bool ok = extra >= 0 && at + size_t(extra) < count;
    uint32_t c = lead & (0x7Fu >> (extra > 0 ? extra + 1 : 0));
    for (int k = 1; ok && k <= extra; ++k)
    {
        ok = (bytes[at + size_t(k)] & 0xC0) == 0x80;
        c = (c << 6) | (bytes[at + size_t(k)] & 0x3Fu);
    }
    static constexpr uint32_t kMinForLength[4] = {0, 0x80, 0x800, 0x10000};
    ok = ok && c >= kMinForLength[extra < 0 ? 0 : extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF) && c != 0;
    length = ok ? size_t(extra) + 1 : 1;
    return ok ? c : 0;
}

// Whether every byte belongs to a well-formed sequence.
inline bool isWellFormedUtf8(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0, length = 0; i < count; i += length)
        if (decodeUtf8At(bytes, count, i, length) == 0)
            return false;
    return true;
}

// UTF-8 text from a file, where every byte that does not start a well-formed
// sequence becomes U+FFFD. The framework's own conversion trusts its input.
inline juce::String utf8Text(const char* bytes, size_t count)
{
    constexpr juce::juce_wchar kReplacement = 0xFFFD;
    std::vector<juce::juce_wchar> out;
    out.reserve(count + 1);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    for (size_t i = 0, length = 0; i < count; i += length)
    {
        const uint32_t c = decodeUtf8At(p, count, i, length);
        out.push_back(c != 0 ? static_cast<juce::juce_wchar>(c) : kReplacement);
    }
    out.push_back(0);
    return juce::String(juce::CharPointer_UTF32(out.data()));
}
} // namespace Corvi
