#pragma once

// A disk that fails under chosen files, as a bad sector or a dropped network
// share fails a read: while a FailingReads stands, every positioned read of
// its file (the file itself, however it was opened or named) at or past the
// given offset fails with EIO, and a read that runs into that offset stops
// there. The test's own process takes over the positioned reads for this, so
// the code under test and a module it loads (with the symbol exported, see
// tests/plugin) read through it unchanged; reads of other files pass through.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Corvi::test
{
class FailingReads
{
public:
    // False from armed() when the file cannot be looked at.
    FailingReads(const juce::File& file, uint64_t fromOffset);
    ~FailingReads();
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;

    bool armed() const { return slot >= 0; }
    // How many reads it has failed so far.
    int failures() const;

private:
    int slot = -1;
};
} // namespace Corvi::test
