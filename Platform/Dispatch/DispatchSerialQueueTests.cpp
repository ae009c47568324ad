/*
 * Checks the serial queue through what its items record about their own run. The plain vector and
 * string need no lock: the queue's thread alone writes them, and the test reads them after Drain
 * or after the queue is gone.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/Dispatch/DispatchSerialQueue.h"
#include <pthread.h>
#include <atomic>
#include <string>
#include <vector>

SUITE(DispatchSerialQueueTests)
{
    // Items from two producers never overlap and each producer's items keep
    // their order; all run on the queue's named thread.
    TEST(Items_RunOneAtATimeInOrder_OnTheNamedThread)
    {
        std::vector<int> seen;
        std::atomic<int> inside{0};
        std::atomic<int> overlaps{0};
        std::atomic<int> offThread{0};
        std::string threadName;
        {
            DispatchSerialQueue queue("cameraQueue");
            CHECK_EQUAL("cameraQueue", queue.GetName());
            auto producer = [&](int base) {
                for (int i = 0; i < 200; ++i)
                    queue.Async([&, value = base + i] {
                        // fetch_add returns the count before the addition, so anything but 0 means
                        // another item is inside.
                        if (inside.fetch_add(1) != 0)
                            overlaps.fetch_add(1);
                        if (!queue.IsCurrent())
                            offThread.fetch_add(1);
                        seen.push_back(value);
                        inside.fetch_sub(1);
                    });
            };
            // The producers add 1000 to 1199 and 0 to 199, so a value tells where it came from.
            std::thread other(producer, 1000);
            producer(0);
            other.join();
            queue.Async([&] {
                char name[32] = {};
                pthread_getname_np(pthread_self(), name, sizeof(name));
                threadName = name;
            });
            queue.Drain();
            CHECK_EQUAL(400u, seen.size());
        }
        CHECK_EQUAL(0, overlaps.load());
        CHECK_EQUAL(0, offThread.load());
        CHECK_EQUAL("cameraQueue", threadName);
        // Each starts one below its producer's first value, so 0 and 1000 pass the first
        // comparison.
        int lastLow = -1, lastHigh = 999;
        bool ordered = true;
        for (int value : seen)
        {
            int& last = value >= 1000 ? lastHigh : lastLow;
            ordered = ordered && value > last;
            last = value;
        }
        CHECK(ordered);
    }

    TEST(Destruction_RunsWhatIsStillQueued)
    {
        std::atomic<int> ran{0};
        {
            DispatchSerialQueue queue("drain");
            // No Drain follows, so the count reaches 50 only if the destructor runs the leftovers
            // and joins.
            for (int i = 0; i < 50; ++i)
                queue.Async([&] { ran.fetch_add(1); });
        }
        CHECK_EQUAL(50, ran.load());
    }
}
