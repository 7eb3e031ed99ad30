#pragma once

// Little- and big-endian numbers appended to a byte vector, for the file builders.

#include <cstdint>
#include <vector>

namespace Corvi::test
{
using Bytes = std::vector<uint8_t>;

inline void appendU16le(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void appendU32le(Bytes& out, uint32_t v)
{
    appendU16le(out, v & 0xFFFF);
    appendU16le(out, v >> 16);
}

inline void appendU16be(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

inline void appendU32be(Bytes& out, uint32_t v)
{
    appendU16be(out, v >> 16);
    appendU16be(out, v & 0xFFFF);
}
} // namespace Corvi::test
