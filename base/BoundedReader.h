#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Corvi
{
// Reads little- and big-endian values from a block of bytes that it never
// leaves. A read past the end yields zero and marks the reader failed; the
// mark stays, so a parser may read a whole record and check once.
// Any thread; one reader is used by one thread at a time.
class BoundedReader
{
public:
    BoundedReader() = default;
    BoundedReader(const void* data, size_t size);

    size_t size() const { return length; }
    size_t position() const { return offset; }
    size_t remaining() const { return length - offset; }
    bool failed() const { return hasFailed; }
    bool atEnd() const { return offset >= length; }

    // Moves to an absolute offset; false and failed when it lies past the end.
    bool seek(uint64_t absolute);
    bool skip(uint64_t count);
    bool canRead(uint64_t count) const { return count <= remaining(); }

    uint8_t u8();
    uint16_t u16le();
    uint16_t u16be();
    uint32_t u32le();
    uint32_t u32be();
    uint64_t u64le();
    int16_t s16le();
    int32_t s32le();
    float f32le();

    // A MIDI variable-length quantity of at most four bytes.
    uint32_t varLen();

    // Copies count bytes; false, failed and dest untouched when fewer remain.
    bool bytes(void* dest, size_t count);

    // Four bytes as text, e.g. a chunk tag; empty when fewer remain.
    std::string fourCC();

    // A reader over [offset, offset + length) of this one's bytes; a failed,
    // empty reader when the range does not lie inside.
    BoundedReader sub(uint64_t rangeOffset, uint64_t rangeLength) const;

    const uint8_t* cursor() const { return base + offset; }

    // True when [offset, offset + length) lies inside [0, size), without overflow.
    static bool rangeInside(uint64_t rangeOffset, uint64_t rangeLength, uint64_t size);

private:
    const uint8_t* take(size_t count);
    bool failAtEnd();
    static BoundedReader failedReader();

    const uint8_t* base = nullptr;
    size_t length = 0;
    size_t offset = 0;
    bool hasFailed = false;
};
} // namespace Corvi
