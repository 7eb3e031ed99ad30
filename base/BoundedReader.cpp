/*
 * Decodes numbers, tags and sub-ranges from a block of bytes that it points to but does not own,
 * so the block must outlive the reader and its sub-readers. The value readers go through take,
 * which checks what remains, advances the offset and returns the old place, or null after marking
 * the reader failed.
 */
#include "base/BoundedReader.h"

#include <cstring>

namespace Corvi
{
namespace
{
constexpr int kMaxVarLenBytes = 4;
constexpr uint8_t kVarLenMore = 0x80;
constexpr uint8_t kVarLenBits = 0x7f;
} // namespace

// Null data counts as zero bytes whatever size says, so a later read fails instead of following
// the pointer.
BoundedReader::BoundedReader(const void* data, size_t size)
    : base(static_cast<const uint8_t*>(data)), length(data != nullptr ? size : 0)
{
}

bool BoundedReader::rangeInside(uint64_t rangeOffset, uint64_t rangeLength, uint64_t size)
{
    // The subtraction runs only once the offset is known to fit, so it cannot wrap. Adding could:
    // offset 10 plus length 2^64-1 would wrap to 9 and seem to fit a size of 20.
    return rangeOffset <= size && rangeLength <= size - rangeOffset;
}

bool BoundedReader::seek(uint64_t absolute)
{
    if (absolute > length)
    {
        // Unlike a failed read, a failed seek leaves the offset where it was.
        hasFailed = true;
        return false;
    }
    offset = static_cast<size_t>(absolute);
    return true;
}

bool BoundedReader::skip(uint64_t count)
{
    if (! canRead(count))
        return failAtEnd();
    offset += static_cast<size_t>(count);
    return true;
}

bool BoundedReader::failAtEnd()
{
    hasFailed = true;
    // Going to the end keeps later reads from resuming in the middle of a value: after a u32le
    // with two bytes left, u8 gives 0 too.
    offset = length;
    return false;
}

const uint8_t* BoundedReader::take(size_t count)
{
    if (! canRead(count))
    {
        failAtEnd();
        return nullptr;
    }
    const uint8_t* at = base + offset;
    offset += count;
    return at;
}

uint8_t BoundedReader::u8()
{
    const uint8_t* p = take(1);
    return p != nullptr ? p[0] : 0;
}

uint16_t BoundedReader::u16le()
{
    const uint8_t* p = take(2);
    return p != nullptr ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}

uint16_t BoundedReader::u16be()
{
    const uint8_t* p = take(2);
    return p != nullptr ? static_cast<uint16_t>((p[0] << 8) | p[1]) : 0;
}

uint32_t BoundedReader::u32le()
{
    const uint8_t* p = take(4);
    if (p == nullptr)
        return 0;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t BoundedReader::u32be()
{
    const uint8_t* p = take(4);
    if (p == nullptr)
        return 0;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t BoundedReader::u64le()
{
    const uint8_t* p = take(8);
    if (p == nullptr)
        return 0;
    uint64_t value = 0;
    // Starts at the last byte, so that p[0] ends up in the lowest bits.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

int16_t BoundedReader::s16le()
{
    return static_cast<int16_t>(u16le());
}

int32_t BoundedReader::s32le()
{
    return static_cast<int32_t>(u32le());
}

float BoundedReader::f32le()
{
    const uint32_t bits = u32le();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

uint32_t BoundedReader::varLen()
{
    uint32_t value = 0;
    for (int i = 0; i < kMaxVarLenBytes; ++i)
    {
        const uint8_t* p = take(1);
        if (p == nullptr)
            return 0;
        // Each byte adds seven bits, the highest group first: 0x81 0x00 gives 1, then 128.
        value = (value << 7) | (p[0] & kVarLenBits);
        if ((p[0] & kVarLenMore) == 0)
            return value;
    }
    // A fourth byte ends the value even with its continuation bit set, and the reader is not
    // marked failed.
    return value;
}

bool BoundedReader::bytes(void* dest, size_t count)
{
    const uint8_t* p = take(count);
    if (p == nullptr)
        return false;
    if (count > 0)
        std::memcpy(dest, p, count);
    return true;
}

std::string BoundedReader::fourCC()
{
    const uint8_t* p = take(4);
    return p != nullptr ? std::string(reinterpret_cast<const char*>(p), 4) : std::string();
}

BoundedReader BoundedReader::failedReader()
{
    BoundedReader reader;
    reader.hasFailed = true;
    return reader;
}

BoundedReader BoundedReader::sub(uint64_t rangeOffset, uint64_t rangeLength) const
{
    // The range counts from the start of the block, not from the current offset, and a bad range
    // leaves this reader unmarked.
    if (! rangeInside(rangeOffset, rangeLength, length))
        return failedReader();
    return BoundedReader(base + rangeOffset, static_cast<size_t>(rangeLength));
}
} // namespace Corvi
