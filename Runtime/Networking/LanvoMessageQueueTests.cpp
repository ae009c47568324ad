/*
 * Exercises the message queue first from one thread, for sizes, order, spare nodes and refused
 * allocations, and then between a producer and a consumer thread. Failures are forced through an
 * allocator with a budget, which the queue takes as a template argument.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoMessageQueue.h"
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
    // Hands out a fixed number of nodes, then fails.
    struct BudgetNodeAllocator
    {
        // Static, because the queue calls the allocator without an instance; a test sets it before
        // it builds its queue.
        static std::atomic<int> budget;
        static void* Allocate(size_t size)
        {
            // fetch_sub returns the value before the subtraction: a budget of 2 lets the calls
            // that see 2 and 1 through, and the one that sees 0 fails.
            if (budget.fetch_sub(1) <= 0)
                return nullptr;
            return Lanvo::MessageQueueNodeAllocator::Allocate(size);
        }
        static void Free(void* block) { Lanvo::MessageQueueNodeAllocator::Free(block); }
    };
    std::atomic<int> BudgetNodeAllocator::budget{0};
}

SUITE(LanvoMessageQueueTests)
{
    TEST(MessageQueue_DefaultConstructor_SetsDefaultValues)
    {
        Lanvo::MessageQueue<int> queue;
        CHECK_EQUAL(1u, queue.GetMaxSize());
        CHECK_EQUAL(0, queue.GetSize());
    }

    TEST(MessageQueue_ConstructorWithArgument_SetsValues)
    {
        Lanvo::MessageQueue<int> queue(2);
        CHECK_EQUAL(2u, queue.GetMaxSize());
        CHECK_EQUAL(0, queue.GetSize());
    }

    TEST(DISABLED_MessageQueue_ConsumerPopFrontEmpty_ReturnsZero)
    {
        Lanvo::MessageQueue<int> queue;
        int* popped = queue.ConsumerPopFront();
        CHECK(popped == nullptr);
    }

    TEST(MessageQueue_ProducerPushBack_IncreasesSizeAndReturnsTrue)
    {
        Lanvo::MessageQueue<int> queue;
        int value = 1;
        bool result = queue.ProducerPushBack(&value);
        CHECK(result);
        CHECK_EQUAL(1, queue.GetSize());
        CHECK_EQUAL(1u, queue.GetMaxSize());
    }

    TEST(MessageQueue_ProducerPushBackBiggerThanMaxSize_IncreasesMaxSizeAndReturnsTrue)
    {
        Lanvo::MessageQueue<int> queue;
        int value = 1;
        queue.ProducerPushBack(&value);
        // The first push used up the one node that was free, so this one has to allocate and the
        // node count goes from 1 to 2.
        bool result = queue.ProducerPushBack(&value);
        CHECK(result);
        CHECK_EQUAL(2, queue.GetSize());
        CHECK_EQUAL(2u, queue.GetMaxSize());
    }

    TEST(MessageQueue_ConsumerPopFront_ReturnsPushedValueAndDecreaseSize)
    {
        Lanvo::MessageQueue<int> queue;
        int value = 1;
        queue.ProducerPushBack(&value);
        int* popped = queue.ConsumerPopFront();
        // REQUIRE ends the test when the check fails, so the null pointer isn't dereferenced
        // below.
        REQUIRE CHECK(popped != nullptr);
        CHECK_EQUAL(value, *popped);
        CHECK_EQUAL(0, queue.GetSize());
    }

    TEST(MessageQueue_ConsumerPopFrontSequence_IsTheSameAsProducerPushBackSequence)
    {
        Lanvo::MessageQueue<int> queue;
        int a = 1, b = 2, c = 3;
        queue.ProducerPushBack(&a);
        queue.ProducerPushBack(&b);
        queue.ProducerPushBack(&c);
        int* expected[] = {&a, &b, &c};
        for (int* want : expected)
        {
            int* popped = queue.ConsumerPopFront();
            REQUIRE CHECK(popped != nullptr);
            CHECK_EQUAL(*want, *popped);
        }
        CHECK_EQUAL(0, queue.GetSize());
    }
}

SUITE(LanvoMessageQueueBehaviourTests)
{
    TEST(SpareNodes_TakePushesWithoutAllocating)
    {
        // Filling the queue up to its spare count must leave the node count alone; the push after
        // that adds exactly one.
        for (uint32_t spare : {1u, 3u, 255u})
        {
            Lanvo::MessageQueue<int> queue(spare);
            int value = 0;
            for (uint32_t i = 0; i < spare; ++i)
                CHECK(queue.ProducerPushBack(&value));
            CHECK_EQUAL(spare, queue.GetMaxSize());
            CHECK(queue.ProducerPushBack(&value));
            CHECK_EQUAL(spare + 1, queue.GetMaxSize());
            CHECK_EQUAL(int(spare + 1), queue.GetSize());
        }
    }

    TEST(ConsumedNodes_AreReusedInSteadyState)
    {
        Lanvo::MessageQueue<int> queue(1);
        int values[3] = {1, 2, 3};
        // The first round allocates two nodes and brings the count from 1 to 3. After its pops
        // three nodes lie behind the consumer's position, which is enough for the three pushes of
        // each later round.
        for (int round = 0; round < 1000; ++round)
        {
            for (int& v : values)
                CHECK(queue.ProducerPushBack(&v));
            for (int& v : values)
                CHECK_EQUAL(&v, queue.ConsumerPopFront());
        }
        // The backlog never passed 3, and the node at the consumer's position
        // is never reused, so one node beyond it is all that ever grows.
        CHECK(queue.GetMaxSize() <= 4u);
        CHECK(queue.ConsumerPopFront() == nullptr);
        CHECK_EQUAL(0, queue.GetSize());
    }

    TEST(FailedNodeAllocation_ReportsAndKeepsQueueIntact)
    {
        BudgetNodeAllocator::budget = 2;  // the dummy and one spare
        Lanvo::MessageQueue<int, BudgetNodeAllocator> queue(1);
        int a = 1, b = 2;
        CHECK(queue.ProducerPushBack(&a));
        // This push would need a third node. It is refused before the size is touched, so the
        // first element is still counted and can be popped.
        CHECK(!queue.ProducerPushBack(&b));
        CHECK_EQUAL(1, queue.GetSize());
        CHECK_EQUAL(1u, queue.GetMaxSize());
        CHECK_EQUAL(&a, queue.ConsumerPopFront());
        CHECK(queue.ConsumerPopFront() == nullptr);
    }

    TEST(NoNodeAtAll_RefusesEveryPush)
    {
        // Without even a dummy node the constructor returns early, and the null pointers it leaves
        // make pushes fail and pops come back empty.
        BudgetNodeAllocator::budget = 0;
        Lanvo::MessageQueue<int, BudgetNodeAllocator> queue(4);
        int a = 1;
        CHECK(!queue.ProducerPushBack(&a));
        CHECK(queue.ConsumerPopFront() == nullptr);
        CHECK_EQUAL(0, queue.GetSize());
    }

    TEST(TwoThreads_MillionItemsInOrderNoneLost)
    {
        const uintptr_t kCount = 1000000;
        // The items are plain numbers cast to pointers and are not dereferenced. They start at 1
        // because a null item would look like an empty queue.
        Lanvo::MessageQueue<void> queue(1);
        std::atomic<bool> failed{false};
        std::thread consumer([&] {
            uintptr_t expected = 1;
            while (expected <= kCount)
            {
                void* item = queue.ConsumerPopFront();
                if (item == nullptr)
                {
                    std::this_thread::yield();
                    continue;
                }
                // A wrong item is noted but still counted, so the thread ends after a million
                // items and the join below returns.
                if (reinterpret_cast<uintptr_t>(item) != expected)
                    failed = true;
                ++expected;
            }
        });
        bool pushed = true;
        // The push stands left of the &&, so it still runs after an earlier one has failed.
        for (uintptr_t i = 1; i <= kCount; ++i)
            pushed = queue.ProducerPushBack(reinterpret_cast<void*>(i)) && pushed;
        // The size is exact only once the consumer has finished its last pop.
        consumer.join();
        CHECK(pushed);
        CHECK(!failed);
        CHECK_EQUAL(0, queue.GetSize());
        CHECK(queue.ConsumerPopFront() == nullptr);
    }
}
