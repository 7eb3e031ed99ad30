#pragma once

// The ways values cross between the message thread and the audio thread.
// Single values cross as std::atomic members of their owners; what is larger
// is built aside and handed over whole through one of these.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace Corvi
{
// A ring of fixed capacity for one producer thread and one consumer thread.
// Neither side blocks or allocates: push fails when the ring is full.
template <typename T, size_t Capacity>
class FixedQueue
{
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "Capacity must be a power of two");

public:
    // Producer thread.
    bool push(const T& item)
    {
        const size_t write = writeIndex.load(std::memory_order_relaxed);
        if (write - readIndex.load(std::memory_order_acquire) >= Capacity)
            return false;
        slots[write & kMask] = item;
        writeIndex.store(write + 1, std::memory_order_release);
        return true;
    }

    // Consumer thread.
    bool pop(T& item)
    {
        const size_t read = readIndex.load(std::memory_order_relaxed);
        if (read == writeIndex.load(std::memory_order_acquire))
            return false;
        item = std::move(slots[read & kMask]);
        slots[read & kMask] = T{};
        readIndex.store(read + 1, std::memory_order_release);
        return true;
    }

    // Consumer thread: drops everything queued so far.
    void clear()
    {
        T discarded{};
        while (pop(discarded))
        {
        }
    }

    // Any thread; a snapshot that may be stale by the time it is used.
    size_t size() const { return writeIndex.load() - readIndex.load(); }
    static constexpr size_t capacity() { return Capacity; }

private:
    static constexpr size_t kMask = Capacity - 1;
    std::array<T, Capacity> slots{};
    alignas(64) std::atomic<size_t> writeIndex{0};
    alignas(64) std::atomic<size_t> readIndex{0};
};

// An object that the message thread replaces whole and any thread reads.
// A replaced object is kept here until no reader holds it any more, so the
// last reference never dies on the audio thread: collect() frees it on the
// message thread.
//
// Two slots hold the current and the previous object; readers announce
// themselves while they copy from a slot, and a writer empties the previous
// slot only once no reader is inside. A reader never waits; a writer waits
// at most for one shared-pointer copy.
template <typename T>
class Published
{
public:
    Published() = default;
    explicit Published(std::shared_ptr<T> initial) { slots[0] = std::move(initial); }

    ~Published()
    {
        waitForReaders();
        slots[0].reset();
        slots[1].reset();
        retired.clear();
    }

    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    // Any thread.
    std::shared_ptr<T> load() const
    {
        readers.fetch_add(1);
        std::shared_ptr<T> copy = slots[static_cast<size_t>(currentSlot.load())];
        readers.fetch_sub(1);
        return copy;
    }

    // Message thread.
    void publish(std::shared_ptr<T> replacement)
    {
        const int previous = currentSlot.load();
        const int next = 1 - previous;
        slots[static_cast<size_t>(next)] = std::move(replacement);
        currentSlot.store(next);
        waitForReaders();
        if (slots[static_cast<size_t>(previous)] != nullptr)
            retired.push_back(std::move(slots[static_cast<size_t>(previous)]));
        slots[static_cast<size_t>(previous)].reset();
        collect();
    }

    // Message thread: frees replaced objects that nobody else holds.
    void collect()
    {
        std::erase_if(retired, [](const std::shared_ptr<T>& held) { return held.use_count() == 1; });
    }

    // Message thread: how many replaced objects are still held by readers.
    size_t retiredCount() const { return retired.size(); }

private:
    void waitForReaders() const
    {
        while (readers.load() != 0)
            std::this_thread::yield();
    }

    std::array<std::shared_ptr<T>, 2> slots;
    std::atomic<int> currentSlot{0};
    mutable std::atomic<int> readers{0};
    std::vector<std::shared_ptr<T>> retired;
};

// A shared pointer that any thread may load or replace, for a value that
// both the message thread and the audio thread set. A flag held for one
// pointer copy or swap guards it: nothing is allocated or freed while it is
// held, and exchange() hands the replaced object back, so the caller chooses
// the thread it dies on. A waiter spins, then yields; it waits at most for
// one reference-count update of the holder.
template <typename T>
class SharedCell
{
public:
    SharedCell() = default;
    SharedCell(const SharedCell&) = delete;
    SharedCell& operator=(const SharedCell&) = delete;

    // Any thread.
    std::shared_ptr<T> load() const
    {
        const Hold hold(busy);
        return value;
    }

    // Any thread: returns what was there before.
    std::shared_ptr<T> exchange(std::shared_ptr<T> next)
    {
        {
            const Hold hold(busy);
            value.swap(next);
        }
        return next;
    }

    // Any thread: the replaced object dies on the calling thread, unless a
    // reader still holds it.
    void store(std::shared_ptr<T> next) { exchange(std::move(next)); }

private:
    class Hold
    {
    public:
        explicit Hold(std::atomic_flag& f) : flag(f)
        {
            for (int spins = 0; flag.test_and_set(std::memory_order_acquire); ++spins)
                if (spins >= kSpinsBeforeYield)
                    std::this_thread::yield();
        }
        ~Hold() { flag.clear(std::memory_order_release); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        static constexpr int kSpinsBeforeYield = 64;
        std::atomic_flag& flag;
    };

    mutable std::atomic_flag busy = ATOMIC_FLAG_INIT;
    std::shared_ptr<T> value;
};

// Objects that the audio thread lets go of are parked here and freed by the
// message thread's drain(). retire() neither allocates nor frees.
class ReleaseQueue
{
public:
    static constexpr size_t kCapacity = 1024;

    // Audio thread. False when the queue is full: the caller keeps the object
    // until the next block.
    bool retire(std::shared_ptr<void> object) { return parked.push(std::move(object)); }

    // Message thread.
    void drain() { parked.clear(); }

    // Any thread.
    size_t pending() const { return parked.size(); }

private:
    FixedQueue<std::shared_ptr<void>, kCapacity> parked;
};
} // namespace Corvi
