#pragma once

// Keeps the message thread's edits of what a block reads (instrument pools and
// their stash, drum kit pools, drum presets, kit trims, the drum kit registry,
// the role-gain function) from overlapping the block's own use of them.
//
// Every such access runs inside a BlockGuard::Scope. On the message thread a
// scope waits until no block uses the guarded state and then holds blocks off
// until it ends. On any other thread (the audio thread) a scope never waits:
// when the state is busy it is not entered, and the caller defers its work to
// a later block. Scopes nest on the thread that holds the guard.

#include <atomic>
#include <thread>

namespace Corvi
{
class BlockGuard
{
public:
    class Scope
    {
    public:
        explicit Scope(BlockGuard& guard);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        /** True when the guarded state may be used; always true on the message thread. */
        bool entered() const { return held; }

    private:
        BlockGuard& guard;
        bool held = false;
    };

    /** Any thread: whether some thread holds the guard right now. */
    bool busy() const { return owner.load() != std::thread::id(); }

private:
    bool tryAcquire();
    void acquire();
    void release();

    std::atomic<std::thread::id> owner{};
    int depth = 0; // touched only by the owning thread
};
} // namespace Corvi
