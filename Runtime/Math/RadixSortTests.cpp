/*
 * Checks the ranks RadixSorter produces against hand-worked permutations, chained std::stable_sort
 * calls and, for random floats, the ascending property alone. A sorter keeps its ranks from one
 * Sort to the next, so the single-sort tests build a fresh one per case, while the chaining tests
 * reuse one on purpose. Ranks copies the result out for comparison, and Bits lets signed values be
 * written as the unsigned words that Sort takes.
 */
#include "Runtime/Math/RadixSort.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <bit>
#include <numeric>
#include <random>
#include <vector>

SUITE(RadixSortTests)
{
    // GetRanks returns a bare pointer with no length, so count must not exceed the number of keys
    // last sorted. The copy also stays valid when a later sort swaps or reallocates the buffers.
    std::vector<uint32_t> Ranks(const RadixSorter& sorter, size_t count)
    {
        return std::vector<uint32_t>(sorter.GetRanks(), sorter.GetRanks() + count);
    }

    std::vector<uint32_t> Bits(std::initializer_list<int32_t> values)
    {
        std::vector<uint32_t> keys;
        for (int32_t v : values)
            keys.push_back(static_cast<uint32_t>(v));
        return keys;
    }

    // Equal keys must keep their index order: in the first case the two 3s at 1 and 3 come out as
    // 1, 3. The second and third cases sort the same bits, which as unsigned put -100 and -3 after
    // 9.
    TEST(IntegerKeys_GiveStableAscendingRanks)
    {
        struct Case
        {
            std::vector<uint32_t> keys;
            bool signedKeys;
            std::vector<uint32_t> ranks;
        };
        const Case cases[] = {
            {{5, 3, 9, 3, 0}, false, {4, 1, 3, 0, 2}},
            {Bits({5, -3, 9, -3, 0, -100}), true, {5, 1, 3, 4, 0, 2}},
            {Bits({5, -3, 9, -3, 0, -100}), false, {4, 0, 2, 5, 1, 3}},
            // Only the top byte differs; the low passes are skipped.
            {{0x03000000u, 0x01000000u, 0x02000000u}, false, {1, 2, 0}},
            {Bits({-1, -2147483647 - 1, 2147483647, 0}), true, {1, 0, 3, 2}},
            {{7}, false, {0}},
        };
        for (const Case& c : cases)
        {
            RadixSorter sorter;
            sorter.Sort(c.keys.data(), (uint32_t)c.keys.size(), c.signedKeys);
            CHECK(Ranks(sorter, c.keys.size()) == c.ranks);
        }
    }

    // The last pass fills negative buckets from their end, so equal negatives come out in reverse:
    // the two -2.0f at 1 and 5 give 5, 1. In the second case the lower passes order by magnitude
    // (1, 0, 2), and the sign pass turns that into 2, 0, 1.
    TEST(FloatKeys_AscendByValueAndReverseEqualNegatives)
    {
        struct Case
        {
            std::vector<float> keys;
            std::vector<uint32_t> ranks;
        };
        const Case cases[] = {
            {{1.5f, -2.0f, 0.0f, -0.5f, 3.0f, -2.0f}, {5, 1, 3, 2, 0, 4}},
            // All negative with one shared top byte: that pass still runs.
            {{-1.5f, -1.25f, -1.75f}, {2, 0, 1}},
            {{2.0f, 1.0f, 0.5f}, {2, 1, 0}},
        };
        for (const Case& c : cases)
        {
            RadixSorter sorter;
            sorter.Sort(c.keys.data(), (uint32_t)c.keys.size());
            CHECK(Ranks(sorter, c.keys.size()) == c.ranks);
        }
    }

    TEST(ChainedSorts_OrderByLastKeyThenEarlierOnes)
    {
        const uint32_t secondary[] = {1, 0, 1, 0};
        const uint32_t primary[] = {7, 7, 3, 3};
        RadixSorter sorter;
        // The first sort leaves 1, 3, 0, 2. The second takes the keys in that order, so the 3s
        // come out as 3, 2 and the 7s as 1, 0.
        sorter.Sort(secondary, 4).Sort(primary, 4);
        CHECK(Ranks(sorter, 4) == std::vector<uint32_t>({3, 2, 1, 0}));
    }

    TEST(RandomKeys_MatchAStableReferenceSort)
    {
        std::mt19937 random(12345);
        const uint32_t count = 2000;
        // b has 7 distinct values and c has 10 over 2000 keys, so ties are plentiful and the order
        // among them shows whether the earlier sorts survived.
        std::vector<uint32_t> a(count), b(count), c(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            a[i] = random();
            b[i] = random() % 7;          // one significant byte
            c[i] = (random() % 5) << 24;  // only the top byte, some negative as signed
            c[i] |= random() % 2 ? 0x80000000u : 0;
        }
        for (bool signedKeys : {false, true})
        {
            RadixSorter sorter;
            sorter.Sort(a.data(), count, signedKeys).Sort(b.data(), count, signedKeys).Sort(c.data(), count, signedKeys);

            std::vector<uint32_t> expected(count);
            std::iota(expected.begin(), expected.end(), 0u);
            auto less = [&](const std::vector<uint32_t>& k, uint32_t x, uint32_t y) {
                return signedKeys ? (int32_t)k[x] < (int32_t)k[y] : k[x] < k[y];
            };
            // The reference sorts by the same keys in the same order, least important first, and
            // relies on stability just as the chained sorter does.
            std::stable_sort(expected.begin(), expected.end(), [&](uint32_t x, uint32_t y) { return less(a, x, y); });
            std::stable_sort(expected.begin(), expected.end(), [&](uint32_t x, uint32_t y) { return less(b, x, y); });
            std::stable_sort(expected.begin(), expected.end(), [&](uint32_t x, uint32_t y) { return less(c, x, y); });
            CHECK(Ranks(sorter, count) == expected);
        }
    }

    // About a quarter of the keys are the same negative number. Their order among themselves is
    // left unchecked, since the sorter reverses equal negatives.
    TEST(RandomFloats_ComeOutAscending)
    {
        std::mt19937 random(99);
        std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
        std::vector<float> keys(1500);
        for (float& k : keys)
            k = random() % 4 == 0 ? -0.25f : value(random);
        RadixSorter sorter;
        sorter.Sort(keys.data(), (uint32_t)keys.size());
        std::vector<uint32_t> ranks = Ranks(sorter, keys.size());

        // Ascending keys alone would not prove a correct result, because one index repeated
        // throughout would pass too. Sorted ranks equal to 0, 1, 2 and so on show that each key
        // appears exactly once.
        std::vector<uint32_t> sortedRanks = ranks;
        std::sort(sortedRanks.begin(), sortedRanks.end());
        for (uint32_t i = 0; i < sortedRanks.size(); ++i)
            CHECK_EQUAL(i, sortedRanks[i]);
        for (size_t i = 1; i < ranks.size(); ++i)
            CHECK(keys[ranks[i - 1]] <= keys[ranks[i]]);
    }

    TEST(SortOfAnotherLength_StartsFromTheIdentity)
    {
        RadixSorter sorter;
        const uint32_t longer[] = {9, 8, 7, 6, 5, 4, 3, 2};
        sorter.Sort(longer, 8);

        // Kept ranks would start at key 7 of this three-key array.
        const uint32_t shorter[] = {2, 0, 1};
        sorter.Sort(shorter, 3);
        CHECK(Ranks(sorter, 3) == std::vector<uint32_t>({1, 2, 0}));

        // Equal lengths chain again: secondary (2, 0, 1), primary all equal.
        const uint32_t equal[] = {4, 4, 4};
        sorter.Sort(equal, 3);
        CHECK(Ranks(sorter, 3) == std::vector<uint32_t>({1, 2, 0}));

        // Five keys still fit the buffers allocated for eight, so nothing is reallocated and the
        // changed count alone brings back the identity.
        const uint32_t grown[] = {3, 1, 2, 0, 4};
        sorter.Sort(grown, 5);
        CHECK(Ranks(sorter, 5) == std::vector<uint32_t>({3, 1, 2, 0, 4}));
    }

    TEST(ResetIndices_DropsTheKeptOrder)
    {
        RadixSorter sorter;
        const uint32_t first[] = {1, 0};
        const uint32_t same[] = {5, 5};
        sorter.Sort(first, 2);
        // The first sort leaves 1, 0, and the count stays at 2, so without this call the equal
        // keys would keep that order.
        sorter.ResetIndices();
        sorter.Sort(same, 2);
        CHECK(Ranks(sorter, 2) == std::vector<uint32_t>({0, 1}));
    }
}
