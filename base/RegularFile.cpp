#include "base/RegularFile.h"

#include <algorithm>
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
#include <sys/stat.h>
#include <unistd.h>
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
        const size_t got = regular.readAt(static_cast<uint64_t>(position), dest, wanted);
        position += static_cast<juce::int64>(got);
        return static_cast<int>(got);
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
    // Without backup semantics a folder does not open; the type tells a disk
    // file from a device or a pipe.
    HANDLE h = CreateFileW(file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || ! GetFileInformationByHandle(h, &info))
    {
        CloseHandle(h);
        return false;
    }
    handle = h;
    openIdentity = {info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return true;
}

void RegularFile::close()
{
    if (handle != nullptr)
        CloseHandle(static_cast<HANDLE>(handle));
    handle = nullptr;
    openIdentity = {};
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

size_t RegularFile::readAt(uint64_t offset, void* dest, size_t count) const
{
    if (handle == nullptr)
        return 0;
    auto* out = static_cast<char*>(dest);
    size_t done = 0;
    while (done < count)
    {
        const auto step = static_cast<DWORD>(std::min<size_t>(count - done, kReadChunk));
        const uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xffffffffu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (! ReadFile(static_cast<HANDLE>(handle), out + done, step, &got, &where) || got == 0)
            break;
        done += got;
    }
    return done;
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
#else
bool RegularFile::open(const juce::File& file)
{
    close();
    // Non-blocking, so that opening a pipe does not wait for its writer; the
    // flag means nothing to a regular file.
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || ! S_ISREG(info.st_mode))
    {
        ::close(fd);
        return false;
    }
    descriptor = fd;
    openIdentity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    return true;
}

void RegularFile::close()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    openIdentity = {};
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

size_t RegularFile::readAt(uint64_t offset, void* dest, size_t count) const
{
    if (descriptor < 0 || offset > uint64_t(std::numeric_limits<off_t>::max()))
        return 0;
    auto* out = static_cast<char*>(dest);
    size_t done = 0;
    while (done < count)
    {
        const size_t step = std::min(count - done, kReadChunk);
        const ssize_t got = ::pread(descriptor, out + done, step, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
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
#endif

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
        const size_t got = regular.readAt(total, static_cast<char*>(buffer.getData()) + total, wanted);
        if (got == 0)
            break;
        total += got;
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
