#pragma once

// Keeps the message thread's edits of what a block reads (instrument pools and
// their stash, drum kit pools, drum presets, kit trims, the drum kit registry,
// the role-gain function) from overlapping the block's own use of them.
//
// Every such access runs inside a BlockGuard::Scope. On the audio thread (the
// thread that last began a block) a scope never waits: when the state is busy
// it is not entered, and the caller defers its work to a later block. On any
// other thread a scope waits until no block uses the guarded state and then
// holds blocks off until it ends. Scopes nest on the thread that holds the
// guard. Nothing here locks or asks the framework which thread it is on.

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

        /** True when the guarded state may be used; always true off the audio thread. */
        bool entered() const { return held; }

    private:
        BlockGuard& guard;
        bool held = false;
    };

    /** Audio thread, first thing in every block: names the thread blocks run on. */
    void markAudioThread() { audioThread.store(std::this_thread::get_id()); }
    /** Any thread: whether the calling thread is the one blocks run on. */
    bool onAudioThread() const { return std::this_thread::get_id() == audioThread.load(); }
    /** Any thread: whether some thread holds the guard right now. */
    bool busy() const { return owner.load() != std::thread::id(); }

private:
    bool tryAcquire();
    void acquire();
    void release();

    std::atomic<std::thread::id> owner{};
    std::atomic<std::thread::id> audioThread{};
    int depth = 0; // touched only by the owning thread
};
} // namespace Corvi
