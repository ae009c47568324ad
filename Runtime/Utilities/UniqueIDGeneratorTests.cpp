/*
 * Exercises the life of a slot: handed out, freed, handed out again under a higher version, and
 * finally dropped by Cleanup. Each test builds its own generator, so indices start at 1 and the
 * exact index and version of each new ID can be predicted. The expected orders follow from the
 * free list, which is last in, first out and is threaded through the index bits of the free slots.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"

SUITE(UniqueIDGeneratorTests)
{
    TEST(Basic)
    {
        UniqueIDGenerator generator(kMemTempAlloc);
        // The null ID has index 0, which IsInUse rejects before it looks at a slot.
        CHECK(!generator.Exists(UniqueSmallID()));

        UniqueSmallID a1 = generator.CreateID();
        UniqueSmallID b1 = generator.CreateID();
        UniqueSmallID c1 = generator.CreateID();
        CHECK(a1 != UniqueSmallID());
        CHECK(b1 != UniqueSmallID());
        const UniqueSmallID created[] = {a1, b1, c1};
        for (unsigned i = 0; i < 3; ++i)
        {
            // A new slot starts with the word 0 and CreateID raises the version before returning,
            // so the first ID is index 1, version 1, or 0x01000001.
            CHECK_EQUAL(i + 1, created[i].GetIndex());
            CHECK_EQUAL(1u, created[i].GetVersion());
            CHECK(generator.Exists(created[i]));
        }

        generator.DestroyID(b1);
        // Freeing slot 2 replaces its index bits with the old first free index, 4, so its word
        // becomes 0x01000004 and no longer names itself.
        CHECK(!generator.Exists(b1));
        CHECK(generator.Exists(a1));
        CHECK(generator.Exists(c1));

        // The freed slot comes back one version up; the old ID stays dead.
        UniqueSmallID b2 = generator.CreateID();
        CHECK_EQUAL(2u, b2.GetIndex());
        CHECK_EQUAL(2u, b2.GetVersion());
        CHECK(generator.Exists(b2));
        CHECK(!generator.Exists(b1));

        generator.DestroyID(a1);
        generator.DestroyID(b2);
        generator.DestroyID(c1);
        CHECK(!generator.Exists(a1));
        CHECK(!generator.Exists(b2));
        CHECK(!generator.Exists(c1));
        CHECK(!generator.Exists(UniqueSmallID()));
    }

    TEST(Version)
    {
        UniqueIDGenerator generator(kMemTempAlloc);
        // The only slot is freed in every round, so each CreateID takes slot 1 again and its
        // version equals the round number.
        for (unsigned i = 1; i <= 255; ++i)
        {
            UniqueSmallID id = generator.CreateID();
            CHECK_EQUAL(1u, id.GetIndex());
            CHECK_EQUAL(i, id.GetVersion());
            CHECK(generator.Exists(id));
            generator.DestroyID(id);
            CHECK(!generator.Exists(id));
            CHECK(!generator.Exists(UniqueSmallID()));
        }
        // The 256th use wraps the version to 0: the value 1, still not null.
        UniqueSmallID wrapped = generator.CreateID();
        CHECK_EQUAL(1u, wrapped.GetIndex());
        // (255 + 1) & 0xFF is 0. The ID stays distinct from null because its index is not 0.
        CHECK_EQUAL(0u, wrapped.GetVersion());
        CHECK_EQUAL(1u, wrapped.value);
        CHECK(generator.Exists(wrapped));
        CHECK(!generator.Exists(UniqueSmallID()));
        // One more reuse brings back the version the slot started with.
        generator.DestroyID(wrapped);
        CHECK_EQUAL(1u, generator.CreateID().GetVersion());
    }

    TEST(DestroyAll)
    {
        UniqueIDGenerator generator(kMemTempAlloc);
        UniqueSmallID a = generator.CreateID();
        UniqueSmallID b = generator.CreateID();
        UniqueSmallID c = generator.CreateID();
        // Slot 2 now heads the free list. DestroyAllIndices skips it and puts 1 and then 3 in
        // front, which gives the order 3, 1, 2.
        generator.DestroyID(b);
        // Slots 1 and 3 in use, 2 free: all are freed in rising order, so the
        // highest comes back first.
        generator.DestroyAllIndices();
        CHECK(!generator.Exists(a));
        CHECK(!generator.Exists(c));

        UniqueSmallID first = generator.CreateID();
        UniqueSmallID second = generator.CreateID();
        UniqueSmallID third = generator.CreateID();
        CHECK_EQUAL(3u, first.GetIndex());
        CHECK_EQUAL(2u, first.GetVersion());
        CHECK_EQUAL(1u, second.GetIndex());
        CHECK_EQUAL(2u, second.GetVersion());
        CHECK_EQUAL(2u, third.GetIndex());
        CHECK_EQUAL(2u, third.GetVersion());
        CHECK(!generator.Exists(a));
        CHECK(!generator.Exists(b));
        CHECK(!generator.Exists(c));
        // Three reused slots plus the reserved slot 0; the second round created none.
        CHECK_EQUAL(4u, generator.GetSlotCount());
    }

    TEST(DestroyingAnIDNotInUse_IsRefusedAndLeavesTheFreeListIntact)
    {
        UniqueIDGenerator generator(kMemTempAlloc);
        UniqueSmallID a = generator.CreateID();
        generator.DestroyID(a);

        // In turn: an ID already freed, the null ID, an index beyond the slots, and a version slot
        // 1 never had.
        const UniqueSmallID refused[] = {a, UniqueSmallID(), UniqueSmallID(7, 1), UniqueSmallID(1, 9)};
        for (const UniqueSmallID& id : refused)
        {
            // The expectation comes before the call that logs, one for each refused ID.
            ExpectLogMessageTriggeredByTest(LogType_Error, "is not in use");
            generator.DestroyID(id);
        }
        ExpectLogMessageTriggeredByTest(LogType_Error, "index 1 is not in use");
        generator.DestroyPureIndex(1);

        // A double free would hand slot 1 out twice.
        UniqueSmallID x = generator.CreateID();
        UniqueSmallID y = generator.CreateID();
        // A second Free of slot 1 would link it to itself, and both calls would return index 1.
        CHECK(x.GetIndex() != y.GetIndex());
        CHECK(generator.Exists(x));
        CHECK(generator.Exists(y));
    }

    TEST(PureIndices_AndCleanup)
    {
        UniqueIDGenerator generator(kMemTempAlloc);
        CHECK_EQUAL(1u, generator.CreatePureIndex());
        CHECK_EQUAL(2u, generator.CreatePureIndex());
        generator.DestroyPureIndex(1);
        CHECK_EQUAL(1u, generator.CreatePureIndex());

        generator.Cleanup();
        // Cleanup drops the reserved slot too, so the count is 0 and not 1.
        CHECK_EQUAL(0u, generator.GetSlotCount());
        // Index 1, version 2 was in use until Cleanup, because slot 1 had been handed out twice.
        CHECK(!generator.Exists(UniqueSmallID(1, 2)));
        // A cleaned-up generator starts over rather than reading a slot it freed.
        UniqueSmallID fresh = generator.CreateID();
        CHECK_EQUAL(1u, fresh.GetIndex());
        // The versions went with the slots, so slot 1 counts from 1 again.
        CHECK_EQUAL(1u, fresh.GetVersion());
    }
}
