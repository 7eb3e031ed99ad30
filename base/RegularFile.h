#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace Corvi
{
// A file opened for reading that is known to be a regular file. The name is
// checked before it is opened, so that a device's own open (a serial device
// resets what is attached to it) never runs, and the check is made again on
// the open file, so a device, a pipe or a folder put in its place meanwhile
// is still refused; a pipe never makes the open wait for a writer. Reads are
// positional and stop at the end of the file as it is when they run, so a
// file that shrinks under its reader gives short reads, never a fault.
// Opened and closed by one thread; readAt and currentSize may run on several
// threads at once while the file stays open.
class RegularFile
{
public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // False, and nothing open, when the file is missing, unreadable or not a
    // regular file.
    bool open(const juce::File& file);
    void close();
    bool isOpen() const;

    // The size of the open file now, not when it was opened; -1 when closed.
    int64_t currentSize() const;

    // What tells one state of a file's contents from another: its size and
    // the time it was last written, as the platform keeps it.
    struct Stamp
    {
        int64_t size = -1;
        int64_t writtenSeconds = 0;
        int64_t writtenNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    // The open file's stamp now; a size of -1 when closed or not known.
    Stamp currentStamp() const;

    struct Read
    {
        size_t bytes = 0; // copied before the end of the file or the error
        int error = 0;    // the platform's error code of a failed read, 0 when none failed
        bool failed() const { return error != 0; }
    };
    // Copies up to count bytes from offset into dest: fewer only when the file
    // ends first. A read that fails is reported as failed, never as the end.
    Read readAt(uint64_t offset, void* dest, size_t count) const;

private:
    friend class ReadOnlyMapping;
    friend class CheckedMapping;

#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int descriptor = -1;
#endif
};

// A read-only view of a whole regular file, made from the open file, so that
// it shows what was checked. It stays valid after the file is closed, deleted
// or replaced under its name. A plain read of it does not stand a file cut
// shorter under it (reading what was cut off faults where the platform allows
// the cut); copyOut does.
// Made and dropped by one thread; read by any while it stands.
class ReadOnlyMapping
{
public:
    ReadOnlyMapping() = default;
    ~ReadOnlyMapping();
    ReadOnlyMapping(const ReadOnlyMapping&) = delete;
    ReadOnlyMapping& operator=(const ReadOnlyMapping&) = delete;

    // False, and nothing mapped, for an empty file or one that cannot be mapped.
    bool map(const RegularFile& file);
    void unmap();

    const uint8_t* data() const { return address; }
    size_t size() const { return length; }

    // Copies count bytes from offset into dest through the kernel, which
    // answers a page that the file no longer holds with a failed copy instead
    // of a fault. False when the range is outside the view or not all there.
    bool copyOut(size_t offset, void* dest, size_t count) const;

private:
    const uint8_t* address = nullptr;
    size_t length = 0;
};

// A mapping of a regular file that stays safe to read while the file is cut
// shorter or written over under it (as copying a newer file over it does).
// Each read learns whether the file is still the one that was mapped: through
// the descriptor that made the mapping, by one status query before the bytes
// are read, which refuses the read once the file's size or the time it was
// last written differs from what they were when it was mapped (a change that
// lands while the bytes are being read is not seen). A mapping that holds no
// descriptor has the kernel copy its bytes, which fails for what was cut off;
// what was written over in place it cannot tell, so its readers compare bytes
// of their own (a pack its header). No read opens, closes or looks up a file
// by name, so reads may run on the audio thread.
//
// Descriptors are kept only within a budget, a quarter of the process's limit
// of open files, shared by every mapping of the process; a mapping opened when
// the budget is spent holds none. So any number of mapped files leaves the
// host its descriptors. Where the platform cannot cut a mapped file
// (Windows), the mapping is read directly and keeps no descriptor.
//
// Opened and closed on one thread; read by any while it stays open.
class CheckedMapping
{
public:
    CheckedMapping() = default;
    ~CheckedMapping();
    CheckedMapping(const CheckedMapping&) = delete;
    CheckedMapping& operator=(const CheckedMapping&) = delete;

    // False, and nothing open, when the file is no readable regular file, is
    // empty or cannot be mapped.
    bool open(const juce::File& file);
    void close();

    // The size of the file as mapped; 0 when closed.
    size_t size() const { return mapping.size(); }

    // Whether view can tell if the file still holds a range: a mapping that
    // holds its descriptor, or any on a platform that cannot cut a mapped
    // file. Other mappings are read through copy.
    bool viewsInPlace() const;

    // The count bytes at offset, straight from the mapping, when the file is
    // known to be as it was mapped (one status query); nullptr when they lie
    // outside the mapping, when the file has changed since, or when the
    // mapping cannot view in place.
    const uint8_t* view(uint64_t offset, size_t count) const;

    // Copies the count bytes at offset into dest: from the view where there is
    // one, else through the kernel. False when they lie outside the mapping,
    // when the file is known to have changed since it was mapped, or when it no
    // longer holds them.
    bool copy(uint64_t offset, void* dest, size_t count) const;

    // How many descriptors the mappings of the process hold, and may hold at
    // most now.
    static int descriptorsHeld();
    static int descriptorBudget();

private:
    bool holdsDescriptor() const;

    RegularFile file;          // open only while the budget allows
    RegularFile::Stamp mapped; // the file's when it was mapped
    ReadOnlyMapping mapping;
};

// How a bounded read of a whole file ended.
enum class WholeFileRead
{
    ok,
    unreadable, // missing, not a regular file, or a read error
    tooLarge,   // more than the reader's limit, found while reading
};

// Reads a whole regular file, but never more than limitBytes: a file found to
// hold more while it is read (one that grows, or any size it claims) is
// refused. `bytes` holds what was read only when the result is ok.
WholeFileRead readWholeFile(const juce::File& file, size_t limitBytes, juce::MemoryBlock& bytes);

// The same for text, decoded as UTF-8 (a leading byte-order mark is dropped).
WholeFileRead readWholeTextFile(const juce::File& file, size_t limitBytes, juce::String& text);

// Bytes read from a file as text, as readWholeTextFile decodes them. The
// framework's decoder reads one byte past an empty rest (a file that holds
// only a byte-order mark), so the bytes are given a terminating zero first.
juce::String textFromBytes(juce::MemoryBlock bytes);

// A stream over a regular file for readers that take a stream. Its length is
// the file's size at opening, until a read finds the file ending sooner or
// failing: the stream then ends there. Nullptr when the file is no readable
// regular file.
std::unique_ptr<juce::InputStream> openRegularFileStream(const juce::File& file);
} // namespace Corvi
