/*
 * Walks an encoded value tree from its first byte without building anything, and gives up at the
 * first count, length, nesting level or text that cannot be right. Trees recurse into their
 * children and hand property values to a second recursion, where arrays hold further values. All
 * steps share one reader, so each must consume just its own element's bytes, or what follows is
 * read out of place.
 */
#include "core/songs/TreeStreamCheck.h"

#include "base/BoundedReader.h"
#include "base/Utf8Text.h"

#include <cstring>

namespace Corvi
{
namespace
{
// The value markers of the framework's encoding.
enum Marker : uint8_t
{
    kInt = 1,
    kBoolTrue = 2,
    kBoolFalse = 3,
    kDouble = 4,
    kString = 5,
    kInt64 = 6,
    kArray = 7,
    kBinary = 8,
};

constexpr int kMaxCompressedBytes = 4;
constexpr uint8_t kNegativeFlag = 0x80;
constexpr uint8_t kLengthMask = 0x7f;

class Walker
{
public:
    Walker(const void* data, size_t size) : reader(data, size) {}

    // The result says whether the walk may go on, `valid` whether a tree was there at all. An
    // empty type name stands for no tree: true is returned with `valid` false.
    bool tree(int depth, bool& valid)
    {
        valid = false;
        if (depth > kMaxTreeNesting)
            return false;
        bool emptyType = true;
        if (! string(emptyType))
            return false;
        if (emptyType)
            return true;
        valid = true;
        int properties = 0;
        if (! compressedInt(properties))
            return false;
        if (properties < 0)
            return true;
        if (! countFits(properties))
            return false;
        for (int i = 0; i < properties; ++i)
        {
            bool emptyName = true;
            if (! string(emptyName))
                return false;
            // The reader skips the value of a property without a name.
            if (! emptyName && ! value(depth))
                return false;
        }
        int children = 0;
        if (! compressedInt(children))
            return false;
        if (children > 0 && ! countFits(children))
            return false;
        for (int i = 0; i < children; ++i)
        {
            bool childValid = false;
            if (! tree(depth + 1, childValid))
                return false;
            // A child without a type ends this tree's list early; the children still counted are
            // not looked for.
            if (! childValid)
                return true;
        }
        return true;
    }

private:
    // Each counted item takes at least one byte, if only a NUL or a size byte, so 1000 items with
    // 10 bytes left cannot be true. Callers deal with negative counts first, as the cast would
    // make them huge.
    bool countFits(int count) const { return static_cast<size_t>(count) <= reader.remaining(); }

    bool compressedInt(int& out)
    {
        const uint8_t sizeByte = reader.u8();
        if (reader.failed())
            return false;
        const int length = sizeByte & kLengthMask;
        if (length > kMaxCompressedBytes)
            return false;
        // Low byte first: 0x02 0x2C 0x01 gives 44 + 256 = 300, and 0x82 in front instead gives
        // -300.
        uint32_t magnitude = 0;
        for (int i = 0; i < length; ++i)
            magnitude |= static_cast<uint32_t>(reader.u8()) << (8 * i);
        if (reader.failed())
            return false;
        const int number = static_cast<int>(magnitude);
        out = (sizeByte & kNegativeFlag) != 0 ? -number : number;
        return true;
    }

    // A NUL-ended name; it must be well-formed UTF-8, since the framework's
    // strings trust their bytes.
    bool string(bool& empty)
    {
        const uint8_t* start = reader.cursor();
        size_t count = 0;
        for (;;)
        {
            const uint8_t c = reader.u8();
            if (reader.failed())
                return false;
            if (c == 0)
                break;
            ++count;
        }
        empty = count == 0;
        return isWellFormedUtf8(start, count);
    }

    // A string value: its bytes, then a NUL, as `length` bytes after the marker.
    bool stringValue(int length)
    {
        const uint8_t* start = reader.cursor();
        if (length < 0 || ! reader.skip(static_cast<uint64_t>(length)))
            return false;
        // Only the text up to the first NUL is checked, or the whole length without one.
        const auto* end = static_cast<const uint8_t*>(std::memchr(start, 0, static_cast<size_t>(length)));
        return isWellFormedUtf8(start, static_cast<size_t>((end != nullptr ? end : start + length) - start));
    }

    bool value(int depth)
    {
        int length = 0;
        if (! compressedInt(length))
            return false;
        // The length counts the marker too, so at 0 there is no marker to read.
        if (length <= 0)
            return true;
        const uint8_t marker = reader.u8();
        switch (marker)
        {
        case kInt:
            return reader.skip(4);
        case kInt64:
        case kDouble:
            return reader.skip(8);
        case kBoolTrue:
        case kBoolFalse:
            return ! reader.failed();
        case kArray:
            // Arrays share the nesting limit of trees: one held by a tree at depth 64 arrives as
            // 65 and is refused.
            return array(depth + 1);
        case kString:
            return ! reader.failed() && stringValue(length - 1);
        case kBinary:
        default:
            return ! reader.failed() && reader.skip(static_cast<uint64_t>(length - 1));
        }
    }

    bool array(int depth)
    {
        if (depth > kMaxTreeNesting)
            return false;
        int count = 0;
        if (! compressedInt(count))
            return false;
        if (count > 0 && ! countFits(count))
            return false;
        for (int i = 0; i < count; ++i)
            if (! value(depth))
                return false;
        return true;
    }

    BoundedReader reader;
};
} // namespace

bool isSafeTreeStream(const void* data, size_t size)
{
    Walker walker(data, size);
    bool valid = false;
    // `valid` is dropped, so a stream with just an empty type passes; bytes after the root tree
    // are not looked at.
    return walker.tree(0, valid);
}
} // namespace Corvi
