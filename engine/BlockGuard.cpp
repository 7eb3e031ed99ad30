/*
 * Implements the guard as a re-entrant spin lock: the atomic owner id decides who holds it, and
 * depth counts that thread's nested scopes.
 */
#include "engine/BlockGuard.h"

namespace Corvi
{
BlockGuard::Scope::Scope(BlockGuard& g) : guard(g)
{
    if (! guard.onAudioThread())
    {
        guard.acquire();
        held = true;
        return;
    }
    held = guard.tryAcquire();
}

BlockGuard::Scope::~Scope()
{
    if (held)
        guard.release();
}

bool BlockGuard::tryAcquire()
{
    const auto self = std::this_thread::get_id();
    if (owner.load() == self)
    {
        ++depth;
        return true;
    }
    auto expected = std::thread::id();
    if (! owner.compare_exchange_strong(expected, self))
        return false;
    depth = 1;
    return true;
}

void BlockGuard::acquire()
{
    while (! tryAcquire())
        std::this_thread::yield();
}

void BlockGuard::release()
{
    // Owner is cleared last, because another thread may claim the guard straight after.
    if (--depth == 0)
        owner.store(std::thread::id());
}
} // namespace Corvi
