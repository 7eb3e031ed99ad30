#include "base/RegularFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using Corvi::WholeFileRead;

namespace
{
juce::File scratch(const char* name)
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(name);
}
} // namespace

// A regression of the pipe shows as the test's time-out: opening it would
// wait for a writer.
TEST(RegularFile, RefusesDevicesPipesAndFolders)
{
    const juce::File pipe = scratch("pipe");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const juce::File link = scratch("zero-link");
    ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(link, true));

    for (const auto& odd : {juce::File("/dev/zero"), link, pipe, scratch(""), scratch("missing")})
    {
        Corvi::RegularFile file;
        EXPECT_FALSE(file.open(odd)) << odd.getFullPathName();
        EXPECT_FALSE(file.isOpen());
        juce::MemoryBlock bytes;
        EXPECT_EQ(Corvi::readWholeFile(odd, 1024, bytes), WholeFileRead::unreadable) << odd.getFullPathName();
        EXPECT_EQ(Corvi::openRegularFileStream(odd), nullptr) << odd.getFullPathName();
    }
}

TEST(RegularFile, WholeReadsStopAtTheLimitWhileReading)
{
    const juce::File file = scratch("ten.txt");
    ASSERT_TRUE(file.replaceWithText("0123456789"));
    struct Case
    {
        juce::File file;
        size_t limit;
        WholeFileRead expected;
    };
    // The kernel's own files report a size of 0 and hold more: only the read
    // itself can tell that they exceed a limit.
    const juce::File claimsNothing("/proc/self/maps");
    ASSERT_EQ(claimsNothing.getSize(), 0);
    const Case cases[] = {
        {file, 10, WholeFileRead::ok},
        {file, 9, WholeFileRead::tooLarge},
        {claimsNothing, 16, WholeFileRead::tooLarge},
        {claimsNothing, 1 << 20, WholeFileRead::ok},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock bytes;
        EXPECT_EQ(Corvi::readWholeFile(c.file, c.limit, bytes), c.expected)
            << c.file.getFullPathName() << " " << c.limit;
        EXPECT_EQ(bytes.isEmpty(), c.expected != WholeFileRead::ok);
    }

    juce::String text;
    ASSERT_TRUE(file.replaceWithText(juce::String::fromUTF8("\xef\xbb\xbf<a>\xc3\xa9</a>")));
    EXPECT_EQ(Corvi::readWholeTextFile(file, 1024, text), WholeFileRead::ok);
    EXPECT_EQ(text, juce::String::fromUTF8("<a>\xc3\xa9</a>"));
}

TEST(RegularFile, ReadsFollowTheFileAsItIsNow)
{
    const juce::File file = scratch("data.bin");
    ASSERT_TRUE(file.replaceWithText("abcdefgh"));
    Corvi::RegularFile regular;
    ASSERT_TRUE(regular.open(file));
    char got[8] = {};
    EXPECT_EQ(regular.readAt(2, got, 4).bytes, 4u);
    EXPECT_EQ(juce::String(got, 4), "cdef");
    EXPECT_EQ(regular.readAt(6, got, 8).bytes, 2u) << "short at the end";
    EXPECT_EQ(regular.readAt(100, got, 8).bytes, 0u);
    EXPECT_FALSE(regular.readAt(100, got, 8).failed()) << "the end is no error";

    std::filesystem::resize_file(file.getFullPathName().toStdString(), 3);
    EXPECT_EQ(regular.currentSize(), 3);
    EXPECT_EQ(regular.readAt(2, got, 4).bytes, 1u) << "a file cut short reads short";

    ASSERT_TRUE(file.replaceWithText("abcdefgh"));
    auto stream = Corvi::openRegularFileStream(file);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getTotalLength(), 8);
    EXPECT_TRUE(stream->setPosition(5));
    EXPECT_EQ(stream->readEntireStreamAsString(), "fgh");
    EXPECT_TRUE(stream->isExhausted());
}
