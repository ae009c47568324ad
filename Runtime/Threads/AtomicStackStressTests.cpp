/*
 * Runs the shared stress fixture on a pair of stacks, so concurrent Push and Pop calls meet.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Threads/AtomicStressTestCommon.h"

typedef AtomicContainersStressTestFixtureBase<AtomicStackAdapter> AtomicStackConcurrentTestFixture;

SUITE(AtomicStackStressTest)
{
    TEST(AtomicStackConcurrent)
    {
        AtomicStackConcurrentTestFixture fixture;
        fixture.Run();
    }
}
