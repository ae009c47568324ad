/*
 * Exercises a bus that passes pooled elements from one side to another and back. A round trip is
 * Allocate, fill and Push on one side, then Pop and Release on the other, after which the next
 * Allocate can hand out the same block. An element that was never pushed goes back through Discard
 * instead. The cases before the last run on one thread and follow a block by its pointer; the last
 * runs both sides at once.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoCommunicationBuses.h"
#include "Runtime/Networking/LanvoInternalConfig.h"
#include <thread>

using namespace Lanvo;

namespace
{
    // Hands out a fixed number of queue nodes, then fails.
    struct BusNodeBudget
    {
        // Static because the bus takes this type as a template argument, so buses built on it
        // share the count. It starts at 0, so a test must set it before it builds the bus.
        static int budget;
        static void* Allocate(size_t size) { return budget-- > 0 ? MessageQueueNodeAllocator::Allocate(size) : nullptr; }
        static void Free(void* block) { MessageQueueNodeAllocator::Free(block); }
    };
    int BusNodeBudget::budget = 0;
}

SUITE(LanvoCommunicationBusTests)
{
    TEST(SharedBuffer_ReturnsOnLastReleaseAndIsReused)
    {
        MemoryBufferBus bus(2000, 1024, "TestBus");
        LanvoMemoryBuffer* buffer = bus.Allocate();
        REQUIRE CHECK(buffer != nullptr);
        CHECK_EQUAL(1, buffer->refCount.load());
        CHECK_EQUAL(2000u, buffer->capacity);
        CHECK_EQUAL(0, int(buffer->length));
        // The whole capacity lies inside the block.
        memset(buffer->Data(), 0xAB, buffer->capacity);
        // The allocation counts as one holder, so adding 2 gives 3, one for each Release in the
        // loop below. The references are added before Push because a popped buffer may be released
        // at once.
        buffer->refCount += 2;
        CHECK(bus.Push(buffer));
        CHECK_EQUAL(buffer, bus.Pop());
        for (int holder = 0; holder < 3; ++holder)
        {
            CHECK_EQUAL(0, bus.ReleaseQueue().GetSize());
            CHECK(bus.Release(buffer));
        }
        // Only the third release brings the count to 0 and queues the buffer.
        CHECK_EQUAL(1, bus.ReleaseQueue().GetSize());
        LanvoMemoryBuffer* again = bus.Allocate();
        CHECK_EQUAL(buffer, again);
        CHECK_EQUAL(1, again->refCount.load());
        CHECK_EQUAL(0, int(again->length));
    }

    TEST(EventBus_RefusesPastLimit)
    {
        EventBus bus(int(sizeof(UserMessageEvent)), 2, "TestEvents");
        std::vector<UserMessageEvent*> events;
        for (int i = 0; i < 3; ++i)
        {
            UserMessageEvent* event = bus.Allocate();
            REQUIRE CHECK(event != nullptr);
            CHECK_EQUAL(0, int(event->length));
            CHECK(event->buffer == nullptr);
            CHECK(bus.Push(event));
            events.push_back(event);
        }
        CHECK_EQUAL(3, bus.GetInUse());
        // The limit is 2, yet the third Allocate passed because only 2 were in use when it ran.
        // With 3 in use the fourth is refused.
        CHECK(bus.Allocate() == nullptr);
        UserMessageEvent* popped = bus.Pop();
        CHECK_EQUAL(events[0], popped);
        CHECK_EQUAL(2, bus.GetInUse());
        CHECK(bus.Release(popped));
        // With 2 in use the bus allocates again, and the released block comes back instead of a
        // new one.
        UserMessageEvent* reused = bus.Allocate();
        CHECK_EQUAL(events[0], reused);
    }

    TEST(EventBus_PopOnEmptyChangesNothing)
    {
        EventBus bus(int(sizeof(UserMessageEvent)), 2, "TestEvents");
        CHECK(bus.Pop() == nullptr);
        // A miss must not take the count to -1, which would shift the point where the limit
        // applies.
        CHECK_EQUAL(0, bus.GetInUse());
    }

    TEST(Discard_ReturnsUnpushedElementToPool)
    {
        MemoryBufferBus bus(64, 16, "TestBus");
        LanvoMemoryBuffer* buffer = bus.Allocate();
        bus.Discard(buffer);
        // The pool hands the freed block out first.
        CHECK_EQUAL(buffer, bus.Allocate());
    }

    TEST(FailedPush_LeavesElementToCallerAndUncounted)
    {
        BusNodeBudget::budget = 4;  // two nodes for each queue
        InterThreadCommunicationBus<EventAllocatingBehaviour, BusNodeBudget> bus(int(sizeof(UserMessageEvent)), 8, "TestEvents");
        UserMessageEvent* first = bus.Allocate();
        UserMessageEvent* second = bus.Allocate();
        REQUIRE CHECK(first != nullptr && second != nullptr);
        CHECK(bus.Push(first));
        // The node budget is used up by now, so the queue gets nullptr and the push fails.
        CHECK(!bus.Push(second));
        CHECK_EQUAL(1, bus.GetInUse());
        // The caller still owns the element after the failed push.
        bus.Discard(second);
        CHECK_EQUAL(second, bus.Allocate());
        CHECK_EQUAL(first, bus.Pop());
        CHECK(bus.Pop() == nullptr);
        CHECK_EQUAL(0, bus.GetInUse());
    }

    TEST(CommunicationBuses_SizedFromGlobalProfile)
    {
        LanvoGlobalProfile profile;
        // The values differ from the defaults, and the two limits from each other, so an ignored
        // or swapped setting shows up.
        profile.MaxPacketSize = 1200;
        profile.ReactorMaximumReceivedMessages = 7;
        profile.ReactorMaximumSentMessages = 9;
        GlobalConfig config(profile);
        CommunicationBuses buses(config);
        CHECK_EQUAL(1200, buses.receivedMessagesBus.GetElementSize());
        CHECK_EQUAL(7, buses.receivedMessagesBus.GetLimit());
        CHECK_EQUAL(9, buses.sentMessagesBus.GetLimit());
        CHECK_EQUAL(9, buses.sentPacketBus.GetLimit());
        LanvoMemoryBuffer* buffer = buses.sentPacketBus.Allocate();
        REQUIRE CHECK(buffer != nullptr);
        CHECK_EQUAL(1200u, buffer->capacity);
    }

    TEST(TwoThreads_BuffersCirculateWithoutLoss)
    {
        MemoryBufferBus bus(32, 1024, "TestBus");
        const int kCount = 200000;
        std::thread user([&] {
            int seen = 0;
            while (seen < kCount)
            {
                LanvoMemoryBuffer* buffer = bus.Pop();
                if (buffer == nullptr)
                {
                    std::this_thread::yield();
                    continue;
                }
                ++seen;
                bus.Release(buffer);
            }
        });
        int pushed = 0;
        for (int i = 0; i < kCount; ++i)
        {
            LanvoMemoryBuffer* buffer = bus.Allocate();
            if (buffer == nullptr)
                continue;
            // The counter runs past 65535, so the stored length wraps; nothing here reads it back.
            buffer->length = uint16_t(i);
            if (bus.Push(buffer))
                ++pushed;
            else
                bus.Discard(buffer);
        }
        // Joined before the locals that the thread captures by reference go away.
        user.join();
        CHECK_EQUAL(kCount, pushed);
    }
}
