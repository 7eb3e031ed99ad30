#pragma once

// Tells the code that both threads call whether it runs inside the block
// callback: there engine notes are played at once, elsewhere they are queued
// for the next block.

namespace Corvi
{
class AudioThread
{
public:
    // Marks the calling thread as running the block callback while it lives.
    class BlockScope
    {
    public:
        BlockScope();
        ~BlockScope();
        BlockScope(const BlockScope&) = delete;
        BlockScope& operator=(const BlockScope&) = delete;

    private:
        bool outer;
    };

    static bool inBlock();
};
} // namespace Corvi
