/*
 * Exercises the lazily sorted set through its public calls: pushes only append, and the first read
 * sorts the array and drops duplicate keys. Keys are built from small numbers, so the expected
 * order is plain number order. Contents reads a set back as numbers, which lets a test check order
 * and membership together.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/SortedHashArray.h"
#include <vector>

namespace
{
    typedef SortedHashArray<Hash128, DefaultHashFunctor<Hash128>> HashSet;

    // Second half i, so the array's order is the order of i.
    Hash128 Make(uint64_t i)
    {
        return Hash128(uint64_t(0), i);
    }

    // Six pushes with one duplicate, unsorted until the first read.
    void Fill(HashSet& table)
    {
        const uint64_t values[] = {0, 1, 2, 2, 3, 4};
        for (uint64_t v : values)
            table.push_back(Make(v));
    }

    std::vector<uint64_t> Contents(const HashSet& table)
    {
        std::vector<uint64_t> values;
        for (const Hash128& h : table)
            values.push_back(h.hashData.u64[1]);
        return values;
    }

    // The key must stay the first member: the default functor reads the element's address as a
    // Hash128.
    struct HashedRecord
    {
        Hash128 key;
        int payload;
    };
}

SUITE(SortedHashArray)
{
    TEST(remove_duplicates)
    {
        HashSet table(kMemDefault);
        Fill(table);
        CHECK(table.exists(Make(0)));
        CHECK(table.exists(Make(1)));
        CHECK(table.exists(Make(2)));
        CHECK(table.exists(Make(3)));
        CHECK(table.exists(Make(4)));
        CHECK_EQUAL(5u, table.size());
    }

    TEST(remove)
    {
        HashSet table(kMemDefault);
        Fill(table);
        table.remove(Make(0));
        // The previous removal moved 4 into the hole at the front, giving 4, 1, 2, 3; this call
        // sorts again before its binary search.
        table.remove(Make(1));
        table.remove(Make(4));
        CHECK_EQUAL(2u, table.size());
        CHECK(table.exists(Make(2)));
        CHECK(table.exists(Make(3)));
    }

    TEST(remove_batch)
    {
        HashSet table(kMemDefault);
        Fill(table);
        const Hash128 items[] = {Make(0), Make(1), Make(4)};
        table.remove(items, 3);
        CHECK_EQUAL(2u, table.size());
        CHECK(table.exists(Make(2)));
        CHECK(table.exists(Make(3)));
    }

    TEST(remove_batch_2)
    {
        HashSet table(kMemDefault);
        Fill(table);
        // The found indices 1, 4, 0 are sorted, then removed from the highest: 0 1 2 3, then 0 3
        // 2, then 2 3.
        const Hash128 items[] = {Make(1), Make(4), Make(0)};
        table.remove(items, 3);
        CHECK_EQUAL(2u, table.size());
        CHECK(table.exists(Make(2)));
        CHECK(table.exists(Make(3)));
    }

    TEST(Iteration_SeesSortedDistinctHashes)
    {
        HashSet table(kMemDefault);
        const uint64_t values[] = {3, 2, 0, 2, 1};
        for (uint64_t v : values)
            table.push_back(Make(v));
        CHECK(Contents(table) == (std::vector<uint64_t>{0, 1, 2, 3}));

        table.remove(Make(2));
        table.remove(Make(7));  // absent: nothing changes
        CHECK(Contents(table) == (std::vector<uint64_t>{0, 1, 3}));
    }

    TEST(BatchRemoval_IgnoresAbsentAndRepeatedKeys)
    {
        HashSet table(kMemDefault);
        Fill(table);
        // A repeated key must not take a second, unrelated element with it.
        const Hash128 items[] = {Make(2), Make(9), Make(2)};
        // Both lookups of 2 give index 2, which is removed once. A second removal there would take
        // 4, just moved into the hole.
        table.remove(items, 3);
        CHECK(Contents(table) == (std::vector<uint64_t>{0, 1, 3, 4}));
        table.remove(items, 0);
        CHECK_EQUAL(4u, table.size());
    }

    // More keys than fit the stack scratch buffer.
    TEST(BatchRemoval_OfManyKeys)
    {
        HashSet table(kMemDefault);
        std::vector<Hash128> evens;
        for (uint64_t i = 0; i < 2000; ++i)
        {
            table.push_back(Make(i));
            if (i % 2 == 0)
                evens.push_back(Make(i));
        }
        // 1000 indices of 4 bytes need 4000 bytes, above the 1999-byte stack limit, so they come
        // from the temporary allocator.
        table.remove(evens.data(), evens.size());
        CHECK_EQUAL(1000u, table.size());
        CHECK(!table.exists(Make(1000)));
        CHECK(table.exists(Make(1001)));
    }

    TEST(CombinedHash_DependsOnTheSetOnly)
    {
        HashSet a(kMemDefault), b(kMemDefault), empty(kMemDefault);
        // A set that was never changed is not marked dirty, so its default-constructed hash is
        // returned as it is.
        CHECK(empty.GetCombinedHash() == Hash128());

        Fill(a);
        const uint64_t values[] = {4, 3, 2, 1, 0};
        for (uint64_t v : values)
            b.push_back(Make(v));
        CHECK(a.GetCombinedHash().IsValid());
        // Hashing sorts first, so neither the push order nor the duplicate 2 in the first set
        // affects the result.
        CHECK(a == b);

        // Removal marks the cached hash dirty; without that the sets would still compare equal.
        b.remove(Make(4));
        CHECK(!(a == b));
        a.remove(Make(4));
        CHECK(a == b);
    }

    TEST(Records_AreKeyedByTheirLeadingHash)
    {
        SortedHashArray<HashedRecord> records(kMemDefault);
        records.push_back({Make(5), 50});
        records.push_back({Make(1), 10});
        records.push_back({Make(5), 51});
        // Only the count is checked for key 5: std::sort is not stable, so either payload, 50 or
        // 51, may survive.
        CHECK_EQUAL(2u, records.size());
        const HashedRecord* found = records.find(Make(1));
        CHECK(found != nullptr && found->payload == 10);
        CHECK(records.find(Make(2)) == nullptr);
    }
}
