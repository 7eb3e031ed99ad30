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

    // The size of the open file now, not when it was opened; -1 when closed.
    int64_t currentSize() const;

    // Copies up to count bytes from offset into dest and returns how many it
    // copied: fewer when the file ends first, 0 when closed or on an error.
    size_t readAt(uint64_t offset, void* dest, size_t count) const;

private:
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int descriptor = -1;
#endif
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

// A stream over a regular file for readers that take a stream; its length is
// the file's size at opening. Nullptr when the file is no readable regular
// file.
std::unique_ptr<juce::InputStream> openRegularFileStream(const juce::File& file);
} // namespace Corvi
