/*
 * Takes over pread and pread64 for the process and makes reads of chosen files fail with EIO from
 * a given offset on. A FailingReads object claims a slot in a shared table, keyed by device and
 * inode, and frees it when destroyed; each read looks its descriptor up there before it goes on to
 * the real pread. One mutex guards the table, and an atomic count lets reads skip the lookup while
 * nothing is armed.
 */
#include "tests/support/FailingReads.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Failing
{
    dev_t device = 0;
    ino_t inode = 0;
    uint64_t from = 0;
    int failures = 0;
    bool used = false;
};

constexpr size_t kSlots = 16;
std::mutex lock;
std::array<Failing, kSlots> failing;
std::atomic<int> armedCount{0};

using PositionedRead = ssize_t (*)(int, void*, size_t, off_t);

PositionedRead realRead()
{
    // RTLD_NEXT finds the definition after this one in the search order; a plain call to pread
    // would come back here without end.
    static const auto real = reinterpret_cast<PositionedRead>(::dlsym(RTLD_NEXT, "pread"));
    return real;
}

// Where reads of fd start to fail; -1 for a file that does not fail.
int64_t failingFrom(int fd)
{
    struct stat info = {};
    if (armedCount.load() == 0 || ::fstat(fd, &info) != 0)
        return -1;
    const std::scoped_lock held(lock);
    for (auto& f : failing)
        if (f.used && f.device == info.st_dev && f.inode == info.st_ino)
            return static_cast<int64_t>(f.from);
    return -1;
}

void countFailure(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return;
    const std::scoped_lock held(lock);
    for (auto& f : failing)
        if (f.used && f.device == info.st_dev && f.inode == info.st_ino)
            ++f.failures;
}

ssize_t positionedRead(int fd, void* buffer, size_t count, off_t offset)
{
    const int64_t from = failingFrom(fd);
    if (from >= 0 && offset >= from)
    {
        countFailure(fd);
        // Set after countFailure, whose fstat may change errno.
        errno = EIO;
        return -1;
    }
    // With from at 1000, a read of 300 bytes at 900 is cut to 100, and the next one, at 1000,
    // fails.
    if (from >= 0 && count > uint64_t(from - offset))
        count = size_t(from - offset);
    return realRead()(fd, buffer, count, offset);
}
} // namespace

// The positioned reads of the process, the 64-bit name included; seen from
// outside the executable, so that a module it loads reads through them too.
#define VESK_SEEN_BY_MODULES __attribute__((visibility("default")))

extern "C" VESK_SEEN_BY_MODULES ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    return positionedRead(fd, buffer, count, offset);
}

extern "C" VESK_SEEN_BY_MODULES ssize_t pread64(int fd, void* buffer, size_t count, off_t offset)
{
    return positionedRead(fd, buffer, count, offset);
}

namespace Corvi::test
{
// The slot stays -1, and nothing is made to fail, when stat fails or all 16 slots are taken.
FailingReads::FailingReads(const juce::File& file, uint64_t fromOffset)
{
    struct stat info = {};
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return;
    const std::scoped_lock held(lock);
    for (size_t i = 0; i < kSlots; ++i)
        if (! failing[i].used)
        {
            failing[i] = {info.st_dev, info.st_ino, fromOffset, 0, true};
            slot = static_cast<int>(i);
            armedCount.fetch_add(1);
            return;
        }
}

FailingReads::~FailingReads()
{
    if (slot < 0)
        return;
    const std::scoped_lock held(lock);
    failing[size_t(slot)] = {};
    armedCount.fetch_sub(1);
}

int FailingReads::failures() const
{
    const std::scoped_lock held(lock);
    return slot >= 0 ? failing[size_t(slot)].failures : 0;
}
} // namespace Corvi::test
