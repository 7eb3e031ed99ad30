#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace Corvi
{
// A file opened for reading that is known to be a regular file. The check is
// made on the open file, so a device, a pipe or a folder put in its place
// after a check by name is still refused, and a pipe never makes the open
// wait for a writer. Reads are positional and stop at the end of the file as
// it is when they run, so a file that shrinks under its reader gives short
// reads, never a fault.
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

    // What tells the open file from another that later takes its name.
    struct Identity
    {
        uint64_t volume = 0;
        uint64_t index = 0;
        bool operator==(const Identity&) const = default;
    };
    // Of the open file; all zero when closed.
    Identity identity() const { return openIdentity; }

    // The size of the open file now, not when it was opened; -1 when closed.
    int64_t currentSize() const;

    // Copies up to count bytes from offset into dest and returns how many it
    // copied: fewer when the file ends first, 0 when closed or on an error.
    size_t readAt(uint64_t offset, void* dest, size_t count) const;

private:
    friend class ReadOnlyMapping;

    Identity openIdentity;
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int descriptor = -1;
#endif
};

// A read-only view of a whole regular file, made from the open file, so that
// it shows what was checked. It stays valid after the file is closed, deleted
// or replaced under its name. It does not stand a file cut shorter under it
// (reading what was cut off faults where the platform allows the cut), so it
// is for a file that nothing can cut any more; reads of one that may change
// go through RegularFile.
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

private:
    const uint8_t* address = nullptr;
    size_t length = 0;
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

// A stream over a regular file for readers that take a stream; its length is
// the file's size at opening. Nullptr when the file is no readable regular
// file.
std::unique_ptr<juce::InputStream> openRegularFileStream(const juce::File& file);
} // namespace Corvi
