#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/LiveBlockSet.h"
#include <cstdint>

namespace
{
    const void* Address(size_t i) { return reinterpret_cast<const void*>(0x10000 + i * 16); }
}

SUITE(LiveBlockSetTests)
{
    TEST(LiveBlockSet_KeepsMembershipThroughGrowthAndReuse)
    {
        LiveBlockSet set;
        CHECK(!set.Contains(Address(0)));
        CHECK(!set.Erase(Address(0)));

        const size_t kCount = 5000;
        for (size_t i = 0; i < kCount; ++i)
            CHECK(set.Insert(Address(i)));
        CHECK_EQUAL(kCount, set.GetCount());

        // Erase every other address, leaving tombstones between live keys.
        for (size_t i = 0; i < kCount; i += 2)
            CHECK(set.Erase(Address(i)));
        CHECK(!set.Erase(Address(0)));
        for (size_t i = 0; i < kCount; ++i)
            CHECK_EQUAL(i % 2 == 1, set.Contains(Address(i)));

        // Churn through many more keys than the table holds at once.
        for (size_t round = 0; round < 20; ++round)
        {
            for (size_t i = 0; i < kCount; i += 2)
                CHECK(set.Insert(Address(kCount * (round + 1) + i)));
            for (size_t i = 0; i < kCount; i += 2)
                CHECK(set.Erase(Address(kCount * (round + 1) + i)));
        }
        CHECK_EQUAL(kCount / 2, set.GetCount());
        for (size_t i = 1; i < kCount; i += 2)
            CHECK(set.Contains(Address(i)));

        CHECK(set.Insert(Address(1)));
        CHECK_EQUAL(kCount / 2, set.GetCount());
    }
}
