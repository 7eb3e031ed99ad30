/*
 * Replaces the global operator new and delete of the whole program, so that the heap use of one
 * thread can be counted. The forms of new end in allocate() and those of delete in release(),
 * which add to thread-local counts while countingDepth is above 0. AllocationCounter raises that
 * depth for its lifetime; direct calls to malloc are not seen.
 */
#include "tests/support/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
thread_local int countingDepth = 0;
thread_local int allocationCount = 0;
thread_local int freeCount = 0;

void* allocate(std::size_t size, std::size_t alignment)
{
    if (countingDepth > 0)
        ++allocationCount;
    // malloc(0) may return null, which allocateOrThrow would take for a failure.
    if (size == 0)
        size = 1;
    void* p = nullptr;
    // Memory from posix_memalign may be given to free() like that from malloc, so release() needs
    // no alignment.
    if (alignment <= alignof(std::max_align_t))
        p = std::malloc(size);
    else if (posix_memalign(&p, alignment, size) != 0)
        p = nullptr;
    return p;
}

void release(void* p)
{
    // Deleting null frees nothing and is not counted.
    if (p == nullptr)
        return;
    if (countingDepth > 0)
        ++freeCount;
    std::free(p);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment)
{
    void* p = allocate(size, alignment);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return allocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return allocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size, alignof(std::max_align_t));
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}

namespace Corvi::test
{
AllocationCounter::AllocationCounter()
{
    // Only the outermost counter starts from zero. A nested one shares its counts and so also
    // reports what happened before it was made.
    if (countingDepth++ == 0)
    {
        allocationCount = 0;
        freeCount = 0;
    }
}

AllocationCounter::~AllocationCounter()
{
    --countingDepth;
}

int AllocationCounter::allocations() const
{
    return allocationCount;
}
int AllocationCounter::frees() const
{
    return freeCount;
}
} // namespace Corvi::test
