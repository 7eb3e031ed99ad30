#pragma once

// Counts the heap allocations and frees made by the current thread while a
// AllocationCounter is alive, for tests of code that must not touch the heap
// (the audio thread's block callback).

namespace Corvi::test
{
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    int allocations() const;
    int frees() const;
};
} // namespace Corvi::test
