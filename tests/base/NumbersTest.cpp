/*
 * Checks how numbers are read from text and JSON-like values, and how a byte order mark is taken
 * off text.
 */
#include "base/Numbers.h"
#include "base/RegularFile.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Numbers, TextReadsAsTheFrameworkReadsItWithoutOverflowingOnLongExponents)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // Reading stops at the first character that doesn't fit, so "12abc" gives 12 and "0x10" gives
    // the 0 before the x. Text without a number gives 0.
    const Case cases[] = {
        {"  1.5", 1.5}, {"+2", 2.0}, {"-3e2", -300.0}, {".25", 0.25},     {"12abc", 12.0},
        {"abc", 0.0},   {"", 0.0},   {"0x10", 0.0},    {"inf", HUGE_VAL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Corvi::numberIn(c.text), c.expected) << c.text;

    // A decoder that gathers the exponent in an int overflows on these.
    for (const char* beyond : {"1e777777777777777777777777", "-1e999", "1e-999999999999999"})
        EXPECT_TRUE(std::isnan(Corvi::numberIn(beyond))) << beyond;
    EXPECT_TRUE(std::isnan(Corvi::numberIn("nan")));

    EXPECT_EQ(Corvi::numberOf(juce::var("7.5")), 7.5);
    EXPECT_EQ(Corvi::numberOf(juce::var(3)), 3.0);
    float kept = 4.0f;
    Corvi::readFinite(juce::var("1e7777777777"), kept);
    EXPECT_EQ(kept, 4.0f) << "a number beyond range leaves the field as it was";
}

TEST(Numbers, TextOfOnlyAByteOrderMarkIsEmpty)
{
    // Run under the address sanitizer, this also shows that no byte past the
    // block is read.
    const unsigned char bom[] = {0xEF, 0xBB, 0xBF};
    EXPECT_TRUE(Corvi::textFromBytes(juce::MemoryBlock(bom, sizeof(bom))).isEmpty());
    // The three bytes of the mark go and the two letters stay.
    const unsigned char text[] = {0xEF, 0xBB, 0xBF, 'a', 'b'};
    EXPECT_EQ(Corvi::textFromBytes(juce::MemoryBlock(text, sizeof(text))), "ab");
    EXPECT_TRUE(Corvi::textFromBytes({}).isEmpty());
}
