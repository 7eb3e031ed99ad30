/*
 * Hands byte streams to isSafeTreeStream, which tells whether a stored value tree may be given to
 * the framework's reader. Trees encoded by the framework must pass whole and fail once they are
 * cut, nested too deeply or altered. Streams written by hand each carry one count, length or text
 * that does not hold. Well-formed neighbours stand beside them, because a check that refused
 * everything would otherwise pass.
 */
#include "core/songs/TreeStreamCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock encode(const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return out.getMemoryBlock();
}

// Covers the value types a stream can hold, including an array within an array and an empty value.
// The number 1 << 40 does not fit in 32 bits, and the 300 characters need a length of more than
// one byte.
juce::ValueTree everyKindOfValue()
{
    juce::Array<juce::var> inner{1, "two", 3.5};
    juce::Array<juce::var> outer{juce::var(inner), juce::var(), true};
    juce::ValueTree child("Child", {{"binary", juce::MemoryBlock("\x00\x01\x02", 3)}, {"flag", false}});
    child.appendChild(juce::ValueTree("Grandchild", {{"text", juce::String::repeatedString("x", 300)}}), nullptr);
    return juce::ValueTree("VeskSong", {{"int", 7}, {"big", juce::int64(1) << 40}, {"double", 0.25}, {"array", outer}},
                           {child, juce::ValueTree("Empty")});
}
} // namespace

TEST(TreeStreamCheck, AcceptsWhatTheFrameworkWritesAndNoCutOfIt)
{
    const auto bytes = encode(everyKindOfValue());
    EXPECT_TRUE(Corvi::isSafeTreeStream(bytes.getData(), bytes.getSize()));
    // Runs from the empty stream to one that lacks only its last byte, so a check that stops early
    // and calls the rest good is caught.
    for (size_t cut = 0; cut < bytes.getSize(); ++cut)
        EXPECT_FALSE(Corvi::isSafeTreeStream(bytes.getData(), cut)) << cut;
}

TEST(TreeStreamCheck, RefusesCountsAndLengthsBeyondTheBytes)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"children", {'T', 0, 0, 4, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"properties", {'T', 0, 4, 0x00, 0x00, 0x00, 0x10, 0}},
        {"binary length", {'T', 0, 1, 1, 'b', 0, 4, 0xFF, 0xFF, 0xFF, 0x7F, 8, 0}},
        {"array count", {'T', 0, 1, 1, 'a', 0, 1, 5, 7, 4, 0xFF, 0xFF, 0xFF, 0x7F, 0}},
        {"compressed int of five bytes", {'T', 0, 5, 1, 1, 1, 1, 1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Corvi::isSafeTreeStream(c.bytes.data(), c.bytes.size())) << c.what;

    // The same shapes with counts that fit are fine.
    const std::vector<uint8_t> fitting[] = {
        {'T', 0, 1, 1, 'b', 0, 1, 3, 8, 9, 9, 0},
        {'T', 0, 1, 1, 'a', 0, 1, 5, 7, 1, 1, 0, 0},
    };
    for (const auto& bytes : fitting)
        EXPECT_TRUE(Corvi::isSafeTreeStream(bytes.data(), bytes.size()));

    // Must not be turned into an unsigned number, where it would look like a huge count.
    const std::vector<uint8_t> negativeChildren = {'T', 0, 0, 0x81, 3};
    EXPECT_TRUE(Corvi::isSafeTreeStream(negativeChildren.data(), negativeChildren.size()))
        << "the reader takes a negative count as none";
}

TEST(TreeStreamCheck, RefusesNestingBeyondTheLimit)
{
    // Puts depth levels below the top one, so nest(kMaxTreeNesting) is the deepest tree that
    // passes and one more level is refused.
    auto nest = [](int depth)
    {
        juce::ValueTree top("Level");
        // Copies of a juce::ValueTree share one node, so what is appended to leaf also grows top.
        auto leaf = top;
        for (int i = 0; i < depth; ++i)
        {
            juce::ValueTree next("Level");
            leaf.appendChild(next, nullptr);
            leaf = next;
        }
        return encode(top);
    };
    const auto allowed = nest(Corvi::kMaxTreeNesting);
    EXPECT_TRUE(Corvi::isSafeTreeStream(allowed.getData(), allowed.getSize()));
    const auto deeper = nest(Corvi::kMaxTreeNesting + 1);
    EXPECT_FALSE(Corvi::isSafeTreeStream(deeper.getData(), deeper.getSize()));
}

// The framework's strings trust their bytes: a name or a text that is not
// well-formed UTF-8 makes the stream unsafe (one such song, found by
// fuzzing, read past the end of its "soloPatch" text).
TEST(TreeStreamCheck, RefusesNamesAndTextsThatAreNotUtf8)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool safe;
    };
    const Case cases[] = {
        {"text of 0xFF bytes", {'T', 0, 1, 1, 'p', 0, 1, 4, 5, 0xFF, 0xFF, 0, 0}, false},
        {"text cut inside a sequence", {'T', 0, 1, 1, 'p', 0, 1, 3, 5, 0xC3, 0, 0}, false},
        {"overlong form", {'T', 0, 1, 1, 'p', 0, 1, 4, 5, 0xC0, 0xAF, 0, 0}, false},
        {"property name", {'T', 0, 1, 1, 0xFE, 0, 1, 1, 2, 0}, false},
        {"type name", {0x80, 'T', 0, 0, 0}, false},
        {"well-formed text", {'T', 0, 1, 1, 'p', 0, 1, 4, 5, 0xC3, 0xA9, 0, 0}, true},
        {"empty text", {'T', 0, 1, 1, 'p', 0, 1, 1, 5, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Corvi::isSafeTreeStream(c.bytes.data(), c.bytes.size()), c.safe) << c.what;

    juce::ValueTree song("VeskSong", {{"soloPatch", "0 0 0"}});
    auto bytes = encode(song);
    EXPECT_TRUE(Corvi::isSafeTreeStream(bytes.getData(), bytes.getSize()));
    auto* raw = static_cast<uint8_t*>(bytes.getData());
    // Only the two spaces of "0 0 0" change. Lengths and closing zeros stay as they were, so
    // nothing but the broken text can cause the refusal.
    for (size_t i = 0; i + 1 < bytes.getSize(); ++i)
        if (raw[i] == ' ')
            raw[i] = 0xFF;
    EXPECT_FALSE(Corvi::isSafeTreeStream(bytes.getData(), bytes.getSize()));
}
