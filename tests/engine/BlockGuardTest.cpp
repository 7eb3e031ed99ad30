/*
 * Checks with real threads that a guard keeps editing and audio apart: the thread marked as audio
 * is turned away at once, while the other side waits for a running block to end.
 */
#include "engine/BlockGuard.h"

#include <gtest/gtest.h>

#include <thread>

using Corvi::BlockGuard;

TEST(BlockGuard, AudioSideIsRefusedWhileTheMessageThreadEditsAndNests)
{
    BlockGuard guard;
    bool audioEntered = true;
    {
        BlockGuard::Scope edit(guard);
        BlockGuard::Scope nested(guard);
        EXPECT_TRUE(edit.entered() && nested.entered());
        std::thread audio(
            [&]
            {
                // Marks the calling thread, so it has to run inside the audio thread itself,
                // before the Scope.
                guard.markAudioThread();
                audioEntered = BlockGuard::Scope(guard).entered();
            });
        audio.join();
        EXPECT_FALSE(audioEntered);
    }
    EXPECT_FALSE(guard.busy());
    std::thread audio(
        [&]
        {
            guard.markAudioThread();
            audioEntered = BlockGuard::Scope(guard).entered();
        });
    audio.join();
    EXPECT_TRUE(audioEntered);
}

TEST(BlockGuard, MessageThreadWaitsForARunningBlock)
{
    BlockGuard guard;
    std::atomic<bool> inBlock{false}, leave{false}, editDone{false};
    std::thread audio(
        [&]
        {
            guard.markAudioThread();
            BlockGuard::Scope use(guard);
            ASSERT_TRUE(use.entered());
            inBlock = true;
            while (! leave)
                std::this_thread::yield();
            // The scope is still open on this line, so the edit cannot have got in yet.
            EXPECT_FALSE(editDone.load());
        });
    while (! inBlock)
        std::this_thread::yield();
    // A third thread ends the block, because this one is about to wait in the Scope below.
    std::thread release(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            leave = true;
        });
    {
        BlockGuard::Scope edit(guard);
        editDone = true;
    }
    audio.join();
    release.join();
}
