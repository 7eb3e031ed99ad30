#include "base/RegularFile.h"
#include "tests/support/OpenWatch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

// The kernel's view of the process's own memory is a regular file whose reads
// fail where nothing is mapped: a file that fails while it is read, with no
// privilege needed.
TEST(RegularFile, AReadThatFailsIsAnErrorNotTheEnd)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<char*>(
        ::mmap(nullptr, 2 * size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    std::memset(pages, 'x', size_t(page));
    ASSERT_EQ(::munmap(pages + page, size_t(page)), 0);

    const juce::File memory("/proc/self/mem");
    Corvi::RegularFile regular;
    ASSERT_TRUE(regular.open(memory));
    std::vector<char> got(2 * size_t(page));
    const auto read = regular.readAt(reinterpret_cast<uintptr_t>(pages), got.data(), got.size());
    EXPECT_EQ(read.bytes, size_t(page)) << "the mapped page is read";
    EXPECT_EQ(read.error, EIO) << "the page past it fails, which is no end of file";
    EXPECT_EQ(got[0], 'x');
    ::munmap(pages, size_t(page));

    juce::MemoryBlock bytes;
    EXPECT_EQ(Corvi::readWholeFile(memory, 1 << 20, bytes), WholeFileRead::unreadable);
    EXPECT_TRUE(bytes.isEmpty());
    juce::String text;
    EXPECT_EQ(Corvi::readWholeTextFile(memory, 1 << 20, text), WholeFileRead::unreadable);
}

TEST(RegularFile, AStreamOverAFileThatShrinksStillEnds)
{
    const juce::File file = scratch("shrinks.bin");
    ASSERT_TRUE(file.replaceWithData(std::string(100000, 'a').data(), 100000));
    auto stream = Corvi::openRegularFileStream(file);
    ASSERT_NE(stream, nullptr);
    std::filesystem::resize_file(file.getFullPathName().toStdString(), 10);

    // As the framework's readers loop: until the stream says it is exhausted.
    constexpr int kEnoughReads = 100;
    char buffer[4096];
    int reads = 0, total = 0;
    while (! stream->isExhausted() && reads++ < kEnoughReads)
        total += stream->read(buffer, sizeof(buffer));
    EXPECT_TRUE(stream->isExhausted());
    EXPECT_LT(reads, kEnoughReads);
    EXPECT_EQ(total, 10);
    EXPECT_EQ(stream->read(buffer, sizeof(buffer)), 0);
}

// Opening a device runs its driver's open, which may act on what is attached
// (a serial port resets its device), and opening a pipe wakes its writer: a
// name that is no regular file is refused without being opened.
TEST(RegularFile, ANameThatIsNoRegularFileIsNeverOpened)
{
    const juce::File pipe = scratch("watched-pipe");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    std::vector<juce::File> odd{pipe};
    // A node of the null device of its own, which nothing else opens; only
    // root may make one.
    const juce::File device = scratch("null-device");
    if (::mknod(device.getFullPathName().toRawUTF8(), S_IFCHR | 0600, ::makedev(1, 3)) == 0)
        odd.push_back(device);
    else if (::geteuid() == 0)
        ADD_FAILURE() << "no device node: " << std::strerror(errno);

    for (const auto& name : odd)
    {
        const juce::File link = scratch("link-to-odd");
        ASSERT_TRUE(name.createSymbolicLink(link, true));
        Corvi::test::OpenWatch opens;
        ASSERT_TRUE(opens.add(name));
        Corvi::RegularFile regular;
        juce::MemoryBlock bytes;
        Corvi::CheckedMapping mapping;
        for (const auto& path : {name, link})
        {
            EXPECT_FALSE(regular.open(path)) << path.getFullPathName();
            EXPECT_EQ(Corvi::readWholeFile(path, 1024, bytes), WholeFileRead::unreadable);
            EXPECT_EQ(Corvi::openRegularFileStream(path), nullptr);
            EXPECT_FALSE(mapping.open(path));
        }
        EXPECT_EQ(opens.opensSinceLastLook(), 0) << name.getFullPathName();
    }
}
