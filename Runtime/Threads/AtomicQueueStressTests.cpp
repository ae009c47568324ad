/*
 * Runs the shared stress fixture on a pair of queues, so concurrent Enqueue and Dequeue calls
 * meet.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Threads/AtomicStressTestCommon.h"

typedef AtomicContainersStressTestFixtureBase<AtomicQueueAdapter> AtomicQueueConcurrentTestFixture;

SUITE(AtomicQueueStressTest)
{
    TEST(AtomicQueueConcurrent)
    {
        AtomicQueueConcurrentTestFixture fixture;
        fixture.Run();
    }
}
