/*
 * Checks the types that pass objects between threads: a fixed queue, a published object whose old
 * versions are kept until collected, a queue that delays release, and a cell with several writers.
 * Weak pointers show when an object is freed without keeping it alive, and pairs with two equal
 * halves show whether a reader got a whole object.
 */
#include "base/Handover.h"

#include <gtest/gtest.h>

#include <thread>

TEST(FixedQueue, KeepsOrderAndRefusesWhenFull)
{
    Corvi::FixedQueue<int, 4> queue;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(queue.push(i));
    // All four places are usable, and the pops below show that the refused value left the others
    // as they were.
    EXPECT_FALSE(queue.push(99));
    int value = -1;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(queue.pop(value));
        EXPECT_EQ(value, i);
    }
    EXPECT_FALSE(queue.pop(value));
    queue.push(5);
    queue.clear();
    EXPECT_EQ(queue.size(), 0u);
}

TEST(FixedQueue, CarriesEveryItemAcrossThreadsInOrder)
{
    constexpr int kItems = 200000;
    Corvi::FixedQueue<int, 256> queue;
    std::thread producer(
        [&]
        {
            // The queue holds far fewer items than are sent, so its places are reused many times.
            // A push that finds it full is tried again, so that no number is lost.
            for (int i = 0; i < kItems; ++i)
                while (! queue.push(i))
                    std::this_thread::yield();
        });
    int expected = 0;
    while (expected < kItems)
    {
        int value = -1;
        if (queue.pop(value))
        {
            ASSERT_EQ(value, expected++);
        }
    }
    producer.join();
}

TEST(Published, ReplacedObjectsLiveUntilTheirLastReaderLetsGo)
{
    Corvi::Published<int> published(std::make_shared<int>(1));
    auto reader = published.load();
    std::weak_ptr<int> first = reader;

    published.publish(std::make_shared<int>(2));
    EXPECT_EQ(*published.load(), 2);
    EXPECT_EQ(published.retiredCount(), 1u);

    // The retired list still holds the object after the reader lets go, so only collect() can free
    // it.
    reader.reset(); // as the audio thread would: this must not free it
    EXPECT_FALSE(first.expired());
    published.collect();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(published.retiredCount(), 0u);
}

TEST(ReleaseQueue, FreesOnlyWhenDrained)
{
    Corvi::ReleaseQueue queue;
    auto object = std::make_shared<std::vector<float>>(1024);
    std::weak_ptr<std::vector<float>> watch = object;
    // The pointer is moved in, which leaves the queue as the only owner until drain().
    EXPECT_TRUE(queue.retire(std::move(object)));
    EXPECT_FALSE(watch.expired());
    queue.drain();
    EXPECT_TRUE(watch.expired());
}

TEST(Published, ReadersOnAnotherThreadAlwaysSeeAWholeObject)
{
    struct Pair
    {
        int a, b;
    };
    Corvi::Published<const Pair> published(std::make_shared<const Pair>(Pair{0, 0}));
    std::atomic<bool> done{false};
    std::thread reader(
        [&]
        {
            while (! done.load())
            {
                const auto seen = published.load();
                ASSERT_NE(seen, nullptr);
                ASSERT_EQ(seen->a, seen->b);
            }
        });
    for (int i = 1; i <= 20000; ++i)
        published.publish(std::make_shared<const Pair>(Pair{i, i}));
    // The reader loops until this is set, so it must come before the join. Once the reader is gone
    // nothing holds an old pair, and collect() can free them all.
    done = true;
    reader.join();
    published.collect();
    EXPECT_EQ(published.retiredCount(), 0u);
    EXPECT_EQ(published.load()->a, 20000);
}

// One writer stores positive pairs and the other negative ones, so a mix of two objects would have
// unequal halves. The cell starts empty, and the reader passes over null.
TEST(SharedCell, TwoWritersAndAReaderNeverSeeATornOrLostObject)
{
    struct Pair
    {
        int a, b;
    };
    Corvi::SharedCell<const Pair> cell;
    EXPECT_EQ(cell.load(), nullptr);
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::atomic<bool> torn{false};
    std::thread reader(
        [&]
        {
            while (! done.load())
                if (const auto pair = cell.load())
                {
                    if (pair->a != pair->b)
                        torn = true;
                    seen.fetch_add(1);
                }
        });
    std::thread otherWriter(
        [&]
        {
            for (int i = 1; i <= 10000; ++i)
                cell.exchange(std::make_shared<const Pair>(Pair{-i, -i}));
        });
    std::weak_ptr<const Pair> lastReplaced;
    for (int i = 1; i <= 10000; ++i)
    {
        // exchange() hands back the object it replaced; `previous` ends with each round, and only
        // the weak pointer outlives the loop.
        auto previous = cell.exchange(std::make_shared<const Pair>(Pair{i, i}));
        lastReplaced = previous;
    }
    otherWriter.join();
    // On a busy machine the reader may first run after both writers are done;
    // it must still see an object before it stops.
    while (seen.load() == 0)
        std::this_thread::yield();
    done = true;
    reader.join();
    EXPECT_FALSE(torn.load());
    // Checked only after the join, since the reader could still hold a copy of that object until
    // then.
    EXPECT_TRUE(lastReplaced.expired()) << "the replaced object dies with the caller's copy";
    const auto last = cell.load();
    ASSERT_NE(last, nullptr);
    // Either writer may have come last, so only the match of the halves is certain, not the value.
    EXPECT_EQ(last->a, last->b);
}
