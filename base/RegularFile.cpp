#include "base/RegularFile.h"

#include "base/BoundedReader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <utility>

#if JUCE_WINDOWS
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#if JUCE_MAC
#include <mach/mach.h>
#include <mach/mach_vm.h>
#else
#include <sys/uio.h>
#endif
#endif

namespace Corvi
{
namespace
{
// One read call asks for at most this much, so that the buffer of a bounded
// read grows with what the file really holds rather than with what it claims.
constexpr size_t kReadChunk = size_t(1) << 20;

class RegularFileStream final : public juce::InputStream
{
public:
    bool open(const juce::File& file)
    {
        if (! regular.open(file))
            return false;
        length = std::max<int64_t>(regular.currentSize(), 0);
        return true;
    }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    bool setPosition(juce::int64 newPosition) override
    {
        position = std::clamp<juce::int64>(newPosition, 0, length);
        return true;
    }

    int read(void* dest, int maxBytes) override
    {
        if (dest == nullptr || maxBytes <= 0 || position >= length)
            return 0;
        const auto wanted = static_cast<size_t>(std::min<juce::int64>(maxBytes, length - position));
        const RegularFile::Read got = regular.readAt(static_cast<uint64_t>(position), dest, wanted);
        position += static_cast<juce::int64>(got.bytes);
        // The file ends sooner than it did at opening, or cannot be read on:
        // the stream ends here, so that a reader looping until it is
        // exhausted gets there.
        if (got.failed() || got.bytes < wanted)
            length = position;
        return static_cast<int>(got.bytes);
    }

private:
    RegularFile regular;
    juce::int64 length = 0;
    juce::int64 position = 0;
};
} // namespace

RegularFile::~RegularFile()
{
    close();
}

#if JUCE_WINDOWS
bool RegularFile::open(const juce::File& file)
{
    close();
    const auto* path = file.getFullPathName().toWideCharPointer();
    // The name first, so that nothing but a file on a disk is opened.
    WIN32_FILE_ATTRIBUTE_DATA named{};
    if (! GetFileAttributesExW(path, GetFileExInfoStandard, &named) ||
        (named.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return false;
    // Without backup semantics a folder does not open; the type tells a disk
    // file from a device or a pipe that took the name since.
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    if (GetFileType(h) != FILE_TYPE_DISK)
    {
        CloseHandle(h);
        return false;
    }
    handle = h;
    return true;
}

void RegularFile::close()
{
    if (handle != nullptr)
        CloseHandle(static_cast<HANDLE>(handle));
    handle = nullptr;
}

bool RegularFile::isOpen() const
{
    return handle != nullptr;
}

int64_t RegularFile::currentSize() const
{
    LARGE_INTEGER size{};
    if (handle == nullptr || ! GetFileSizeEx(static_cast<HANDLE>(handle), &size))
        return -1;
    return static_cast<int64_t>(size.QuadPart);
}

RegularFile::Stamp RegularFile::currentStamp() const
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == nullptr || ! GetFileInformationByHandle(static_cast<HANDLE>(handle), &info))
        return {};
    // The write time counts 100 ns ticks.
    constexpr int64_t kTicksPerSecond = 10000000, kNanosecondsPerTick = 100;
    const auto written =
        int64_t((uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    return {int64_t((uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow), written / kTicksPerSecond,
            (written % kTicksPerSecond) * kNanosecondsPerTick};
}

RegularFile::Read RegularFile::readAt(uint64_t offset, void* dest, size_t count) const
{
    Read result;
    if (handle == nullptr)
    {
        result.error = ERROR_INVALID_HANDLE;
        return result;
    }
    auto* out = static_cast<char*>(dest);
    while (result.bytes < count)
    {
        const auto step = static_cast<DWORD>(std::min<size_t>(count - result.bytes, kReadChunk));
        const uint64_t at = offset + result.bytes;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xffffffffu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (! ReadFile(static_cast<HANDLE>(handle), out + result.bytes, step, &got, &where))
        {
            // A positioned read at or past the end fails with this code.
            const DWORD code = GetLastError();
            if (code != ERROR_HANDLE_EOF)
                result.error = static_cast<int>(code);
            break;
        }
        if (got == 0)
            break;
        result.bytes += got;
    }
    return result;
}

bool ReadOnlyMapping::map(const RegularFile& file)
{
    unmap();
    const int64_t bytes = file.currentSize();
    if (file.handle == nullptr || bytes <= 0 || uint64_t(bytes) > std::numeric_limits<size_t>::max())
        return false;
    // The view keeps the file mapping, and with it the file, for as long as it stands.
    HANDLE section = CreateFileMappingW(static_cast<HANDLE>(file.handle), nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (section == nullptr)
        return false;
    void* view = MapViewOfFile(section, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(bytes));
    CloseHandle(section);
    if (view == nullptr)
        return false;
    address = static_cast<const uint8_t*>(view);
    length = static_cast<size_t>(bytes);
    return true;
}

void ReadOnlyMapping::unmap()
{
    if (address != nullptr)
        UnmapViewOfFile(address);
    address = nullptr;
    length = 0;
}

// The system refuses to cut a file while a view of it stands, so every byte
// of the view stays readable.
bool ReadOnlyMapping::copyOut(size_t offset, void* dest, size_t count) const
{
    if (address == nullptr || ! BoundedReader::rangeInside(offset, count, length))
        return false;
    if (count > 0)
        std::memcpy(dest, address + offset, count);
    return true;
}

namespace
{
constexpr bool kMappedFilesCanShrink = false;
}

int CheckedMapping::descriptorBudget()
{
    return 0;
}
#else
namespace
{
// Reads of a regular file wait for their data as usual; the flag was only
// for the open.
bool makeBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}
} // namespace

bool RegularFile::open(const juce::File& file)
{
    close();
    const char* path = file.getFullPathName().toRawUTF8();
    // The name first: opening a device runs its driver's open, which may act
    // on what is attached to it.
    struct stat named = {};
    if (::stat(path, &named) != 0 || ! S_ISREG(named.st_mode))
        return false;
    // Non-blocking, so that a pipe put in its place does not make the open
    // wait for a writer; the check on the open file then refuses it.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || ! S_ISREG(info.st_mode) || ! makeBlocking(fd))
    {
        ::close(fd);
        return false;
    }
    descriptor = fd;
    return true;
}

void RegularFile::close()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

bool RegularFile::isOpen() const
{
    return descriptor >= 0;
}

int64_t RegularFile::currentSize() const
{
    struct stat info = {};
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

RegularFile::Stamp RegularFile::currentStamp() const
{
    struct stat info = {};
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0)
        return {};
#if JUCE_MAC
    const timespec written = info.st_mtimespec;
#else
    const timespec written = info.st_mtim;
#endif
    return {static_cast<int64_t>(info.st_size), static_cast<int64_t>(written.tv_sec),
            static_cast<int64_t>(written.tv_nsec)};
}

RegularFile::Read RegularFile::readAt(uint64_t offset, void* dest, size_t count) const
{
    Read result;
    if (descriptor < 0)
    {
        result.error = EBADF;
        return result;
    }
    constexpr auto kLastOffset = uint64_t(std::numeric_limits<off_t>::max());
    auto* out = static_cast<char*>(dest);
    while (result.bytes < count && offset <= kLastOffset - result.bytes)
    {
        const size_t step = std::min(count - result.bytes, kReadChunk);
        const ssize_t got = ::pread(descriptor, out + result.bytes, step, static_cast<off_t>(offset + result.bytes));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            result.error = errno;
        if (got <= 0)
            break;
        result.bytes += static_cast<size_t>(got);
    }
    return result;
}

bool ReadOnlyMapping::map(const RegularFile& file)
{
    unmap();
    const int64_t bytes = file.currentSize();
    if (file.descriptor < 0 || bytes <= 0 || uint64_t(bytes) > std::numeric_limits<size_t>::max())
        return false;
    void* view = ::mmap(nullptr, static_cast<size_t>(bytes), PROT_READ, MAP_SHARED, file.descriptor, 0);
    if (view == MAP_FAILED)
        return false;
    address = static_cast<const uint8_t*>(view);
    length = static_cast<size_t>(bytes);
    return true;
}

void ReadOnlyMapping::unmap()
{
    if (address != nullptr)
        ::munmap(const_cast<uint8_t*>(address), length);
    address = nullptr;
    length = 0;
}

bool ReadOnlyMapping::copyOut(size_t offset, void* dest, size_t count) const
{
    if (address == nullptr || ! BoundedReader::rangeInside(offset, count, length))
        return false;
    auto* out = static_cast<uint8_t*>(dest);
    size_t done = 0;
    while (done < count)
    {
        const auto from = reinterpret_cast<uintptr_t>(address + offset + done);
#if JUCE_MAC
        mach_vm_size_t got = 0;
        if (mach_vm_read_overwrite(mach_task_self(), from, count - done, reinterpret_cast<uintptr_t>(out + done),
                                   &got) != KERN_SUCCESS)
            return false;
#else
        // The process reads itself: no other process and no permission is
        // involved, and a copy stops short at a page it cannot bring in.
        iovec local{out + done, count - done};
        iovec remote{reinterpret_cast<void*>(from), count - done};
        const ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
        if (got < 0 && errno == EINTR)
            continue;
#endif
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

namespace
{
constexpr bool kMappedFilesCanShrink = true;
// Mappings may keep this share of the process's open-file limit.
constexpr rlim_t kDescriptorShare = 4;
} // namespace

int CheckedMapping::descriptorBudget()
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    const rlim_t share = limit.rlim_cur == RLIM_INFINITY ? limit.rlim_cur : limit.rlim_cur / kDescriptorShare;
    return static_cast<int>(std::min<rlim_t>(share, rlim_t(std::numeric_limits<int>::max())));
}
#endif

namespace
{
std::atomic<int> descriptorsKept{0};

bool takeDescriptor()
{
    const int budget = CheckedMapping::descriptorBudget();
    int held = descriptorsKept.load();
    while (held < budget)
        if (descriptorsKept.compare_exchange_weak(held, held + 1))
            return true;
    return false;
}
} // namespace

CheckedMapping::~CheckedMapping()
{
    close();
}

bool CheckedMapping::open(const juce::File& path)
{
    close();
    if (file.open(path))
        mapped = file.currentStamp(); // before the mapping, so that a change while it is made is seen
    if (mapped.size < 0 || ! mapping.map(file) || uint64_t(mapped.size) != mapping.size())
    {
        close();
        return false;
    }
    if (! kMappedFilesCanShrink || ! takeDescriptor())
        file.close();
    return true;
}

void CheckedMapping::close()
{
    if (holdsDescriptor())
        descriptorsKept.fetch_sub(1);
    file.close();
    mapping.unmap();
    mapped = {};
}

bool CheckedMapping::holdsDescriptor() const
{
    return kMappedFilesCanShrink && file.isOpen() && mapping.data() != nullptr;
}

int CheckedMapping::descriptorsHeld()
{
    return descriptorsKept.load();
}

bool CheckedMapping::viewsInPlace() const
{
    return mapping.data() != nullptr && (! kMappedFilesCanShrink || file.isOpen());
}

const uint8_t* CheckedMapping::view(uint64_t offset, size_t count) const
{
    if (! viewsInPlace() || ! BoundedReader::rangeInside(offset, count, mapping.size()))
        return nullptr;
    // Cut shorter, grown or written over: what the reader found in the file
    // when it was mapped no longer tells what its bytes mean.
    if (kMappedFilesCanShrink && file.currentStamp() != mapped)
        return nullptr;
    return mapping.data() + static_cast<size_t>(offset);
}

bool CheckedMapping::copy(uint64_t offset, void* dest, size_t count) const
{
    if (! viewsInPlace())
        return BoundedReader::rangeInside(offset, count, mapping.size()) &&
               mapping.copyOut(static_cast<size_t>(offset), dest, count);
    const uint8_t* bytes = view(offset, count);
    if (bytes == nullptr)
        return false;
    if (count > 0)
        std::memcpy(dest, bytes, count);
    return true;
}

ReadOnlyMapping::~ReadOnlyMapping()
{
    unmap();
}

WholeFileRead readWholeFile(const juce::File& file, size_t limitBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    RegularFile regular;
    if (! regular.open(file))
        return WholeFileRead::unreadable;

    // The size the file reports is only a first guess at the buffer: the
    // reads decide, and one byte past the limit is enough to refuse.
    const size_t ceiling = limitBytes + 1;
    const auto claimed = static_cast<uint64_t>(std::max<int64_t>(regular.currentSize(), 0));
    if (claimed > limitBytes)
        return WholeFileRead::tooLarge;
    juce::MemoryBlock buffer(static_cast<size_t>(std::min<uint64_t>(claimed + 1, ceiling)), false);
    size_t total = 0;
    for (;;)
    {
        if (total == buffer.getSize())
            buffer.setSize(std::min(ceiling, std::max(total * 2, total + kReadChunk)), false);
        const size_t wanted = std::min(buffer.getSize() - total, kReadChunk);
        const RegularFile::Read got = regular.readAt(total, static_cast<char*>(buffer.getData()) + total, wanted);
        if (got.failed())
            return WholeFileRead::unreadable;
        if (got.bytes == 0)
            break;
        total += got.bytes;
        if (total > limitBytes)
            return WholeFileRead::tooLarge;
    }
    buffer.setSize(total, false);
    bytes.swapWith(buffer);
    return WholeFileRead::ok;
}

WholeFileRead readWholeTextFile(const juce::File& file, size_t limitBytes, juce::String& text)
{
    text.clear();
    juce::MemoryBlock bytes;
    const WholeFileRead result =
        readWholeFile(file, std::min<size_t>(limitBytes, size_t(std::numeric_limits<int>::max())), bytes);
    if (result == WholeFileRead::ok)
        text = textFromBytes(std::move(bytes));
    return result;
}

juce::String textFromBytes(juce::MemoryBlock bytes)
{
    const auto size = static_cast<int>(std::min<size_t>(bytes.getSize(), size_t(std::numeric_limits<int>::max())));
    constexpr char kTerminator = 0;
    bytes.append(&kTerminator, 1);
    return juce::String::createStringFromData(bytes.getData(), size);
}

std::unique_ptr<juce::InputStream> openRegularFileStream(const juce::File& file)
{
    auto stream = std::make_unique<RegularFileStream>();
    if (! stream->open(file))
        return nullptr;
    return stream;
}
} // namespace Corvi
