/*
 * Checks BoundedReader against a small fixed array: values in both byte orders, failure that
 * sticks, and ranges whose ends would overflow.
 */
#include "base/BoundedReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using Corvi::BoundedReader;

namespace
{
const uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x81, 0x00};
} // namespace

TEST(BoundedReader, ReadsBothByteOrders)
{
    BoundedReader r(kBytes, sizeof(kBytes));
    EXPECT_EQ(r.u16le(), 0x0201);
    EXPECT_EQ(r.u16be(), 0x0304);
    EXPECT_EQ(r.u32le(), 0x08070605u);
    // The bytes 0x81 0x00 hold the 7-bit groups 1 and 0, so the value is 1 * 128 + 0 = 0x80.
    EXPECT_EQ(r.varLen(), 0x80u);
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.failed());

    BoundedReader wide(kBytes, sizeof(kBytes));
    EXPECT_EQ(wide.u64le(), 0x0807060504030201ull);
    EXPECT_EQ(wide.u32be(), 0u) << "only two bytes remain";
    EXPECT_TRUE(wide.failed());
}

TEST(BoundedReader, ShortReadsFailAndStayFailed)
{
    BoundedReader r(kBytes, 3);
    EXPECT_EQ(r.u32le(), 0u);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.u8(), 0) << "a failed reader sits at its end";
    uint8_t dest[4] = {9, 9, 9, 9};
    EXPECT_FALSE(r.bytes(dest, 1));
    // A refused copy leaves the destination as it was.
    EXPECT_EQ(dest[0], 9);
    EXPECT_TRUE(r.fourCC().empty());
}

TEST(BoundedReader, SeekAndSkipRefuseToLeaveTheBytes)
{
    BoundedReader r(kBytes, sizeof(kBytes));
    EXPECT_TRUE(r.seek(sizeof(kBytes)));
    EXPECT_FALSE(r.seek(sizeof(kBytes) + 1));
    EXPECT_TRUE(r.failed());

    BoundedReader s(kBytes, sizeof(kBytes));
    // Adding this count to a position above 0 would wrap, so it has to be compared with what is
    // left instead.
    EXPECT_FALSE(s.skip(std::numeric_limits<uint64_t>::max()));
    EXPECT_TRUE(s.failed());
}

TEST(BoundedReader, SubRangesNeverWrap)
{
    constexpr uint64_t kHuge = std::numeric_limits<uint64_t>::max();
    struct Case
    {
        uint64_t offset, length;
        bool inside;
    };
    // An empty range at the very end is inside, one past it is not. In the last two cases offset
    // plus length wraps to 0, which a plain sum would take for a valid end.
    const Case cases[] = {
        {0, 10, true}, {10, 0, true}, {9, 1, true}, {9, 2, false}, {11, 0, false}, {kHuge, 1, false}, {1, kHuge, false},
    };
    const BoundedReader r(kBytes, sizeof(kBytes));
    for (const auto& c : cases)
    {
        EXPECT_EQ(BoundedReader::rangeInside(c.offset, c.length, sizeof(kBytes)), c.inside)
            << c.offset << "+" << c.length;
        const BoundedReader part = r.sub(c.offset, c.length);
        EXPECT_EQ(part.failed(), ! c.inside);
        if (c.inside)
        {
            EXPECT_EQ(part.size(), c.length);
        }
    }
    BoundedReader tail = r.sub(8, 2);
    EXPECT_EQ(tail.u16le(), 0x0081);
}

TEST(BoundedReader, VariableLengthStopsAfterFourBytes)
{
    const uint8_t endless[] = {0xff, 0xff, 0xff, 0xff, 0xff, 0x01};
    BoundedReader r(endless, sizeof(endless));
    // Four groups of 7 bits, all set, make 28 one bits. The fourth byte still asks for more, but
    // the fifth must stay unread.
    EXPECT_EQ(r.varLen(), 0x0fffffffu);
    EXPECT_EQ(r.position(), 4u);
}
