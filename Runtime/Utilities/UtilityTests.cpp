/*
 * Pins down the behaviour of the small containers and helpers: sorted sets and maps, in-place
 * duplicate removal, the linked list, the bitset, the fixed-size allocator and the integer math.
 * Each test builds its own objects and steps them through a sequence in which later expectations
 * depend on the state left by earlier calls, so inserting or moving a call changes the numbers
 * below it. Where an error is expected, it is announced before the call that logs it. CHECK does
 * not stop a test on failure, which is why several loops also bound their index by the actual
 * size.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FixedSizeAllocator.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/MathUtility.h"
#include "Runtime/Utilities/RemoveDuplicates.h"
#include "Runtime/Utilities/dynamic_bitset.h"
#include "Runtime/Utilities/vector_map.h"
#include "Runtime/Utilities/vector_set.h"
#include <string>
#include <vector>

namespace
{
    // Ordered by key alone: records with equal keys are equivalent.
    struct Stuff
    {
        int key;
        // Tells apart records that compare as equal, so a test can see which of them survived.
        int tag;
        bool operator<(const Stuff& other) const { return key < other.key; }
    };

    struct TestNode : public ListElement {};

    // Compares addresses and not contents: the list must hold these very nodes in this order. The
    // size is checked by size_slow and again by the walk, so the two must agree.
    void CheckList(List<TestNode>& list, const std::vector<TestNode*>& nodes)
    {
        CHECK_EQUAL(nodes.size(), list.size_slow());
        size_t c = 0;
        for (List<TestNode>::iterator i = list.begin(); i != list.end(); ++i, ++c)
            CHECK(c < nodes.size() && nodes[c] == &*i);
        // Catches a list that ends early; a list that is too long already fails in the loop, where
        // the bound also prevents a read past the vector.
        CHECK_EQUAL(nodes.size(), c);
    }
}

SUITE(UtilityTests)
{
    TEST(vector_set_AssignClearDuplicatesKeepsFirstOfEachKey)
    {
        // The tag is the position in the input. Keys 3 and 10 occur twice, at 2 and 3 and at 0 and
        // 5, so tags 2 and 0 must survive.
        const Stuff input[] = {{10, 0}, {11, 1}, {3, 2}, {3, 3}, {4, 4}, {10, 5}};
        vector_set<Stuff> set;
        set.assign_clear_duplicates(input, input + 6);
        const Stuff expected[] = {{3, 2}, {4, 4}, {10, 0}, {11, 1}};
        CHECK_EQUAL(4u, set.size());
        for (size_t i = 0; i < 4 && i < set.size(); ++i)
        {
            CHECK_EQUAL(expected[i].key, set[i].key);
            CHECK_EQUAL(expected[i].tag, set[i].tag);
        }
    }

    TEST(vector_set_InsertFindAndEraseKeepOrderAndUniqueness)
    {
        vector_set<int> set;
        const int values[] = {5, 1, 9, 5, 3, 1};
        // The second 5 and the second 1 are refused, which leaves four values.
        const bool inserted[] = {true, true, true, false, true, false};
        for (int i = 0; i < 6; ++i)
            CHECK_EQUAL(inserted[i], set.insert(values[i]).second);
        const std::vector<int> sorted(set.begin(), set.end());
        CHECK(sorted == std::vector<int>({1, 3, 5, 9}));
        CHECK(set.find(3) != set.end());
        CHECK(set.find(4) == set.end());
        // Erasing by key returns the number of elements removed, so repeating it gives 0 and is no
        // error.
        CHECK_EQUAL(1u, set.erase(3));
        CHECK_EQUAL(0u, set.erase(3));
        CHECK_EQUAL(0u, set.count(3));
        CHECK_EQUAL(3u, set.size());

        // Sorting and removing duplicates must also cope with no elements at all.
        vector_set<int> empty;
        empty.sort_clear_duplicates();
        CHECK(empty.empty());
    }

    TEST(vector_map_LooksUpByKeyAndKeepsExistingPairs)
    {
        vector_map<std::string, int> map;
        CHECK(map.insert(std::make_pair(std::string("b"), 2)).second);
        CHECK(map.insert(std::make_pair(std::string("a"), 1)).second);
        CHECK(!map.insert(std::make_pair(std::string("b"), 20)).second);
        // The refused insert must not overwrite the value: it stays 2, not 20.
        CHECK_EQUAL(2, map.find("b")->second);
        map["c"] = 3;
        // Reading a missing key through operator[] adds it with the value 0, so "d" counts towards
        // the size of 4 below.
        CHECK_EQUAL(0, map["d"]);
        CHECK_EQUAL(4u, map.size());
        // "a" was inserted after "b" but comes first, because iteration follows key order.
        CHECK_EQUAL("a", map.begin()->first);
        CHECK(map.find("z") == map.end());

        vector_map<int, int> remap;
        remap.push_unsorted(std::make_pair(7, 70));
        remap.push_unsorted(std::make_pair(2, 20));
        remap.push_unsorted(std::make_pair(7, 71));
        // The pairs were pushed out of order and with key 7 twice. Of equal keys the pair pushed
        // first is kept, so 7 maps to 70 and not 71.
        remap.sort_clear_duplicates();
        CHECK_EQUAL(2u, remap.size());
        CHECK_EQUAL(70, remap.find(7)->second);
    }

    TEST(remove_duplicates_CollapsesRunsInPlace)
    {
        // In every input equal values are adjacent, so one of each value is left.
        struct Case { std::vector<int> input; std::vector<int> expected; };
        const Case cases[] = {
            {{0, 0, 1, 5, 5, 5, 6}, {0, 1, 5, 6}},
            {{1, 2, 3}, {1, 2, 3}},
            {{1, 1, 2, 3}, {1, 2, 3}},
            {{4, 4, 4}, {4}},
            {{7}, {7}},
        };
        for (const Case& c : cases)
        {
            std::vector<int> data = c.input;
            int* end = remove_duplicates(data.data(), data.data() + data.size());
            // The result is the new end of the data. The vector keeps its size, and what lies
            // behind the new end is not checked.
            CHECK_EQUAL(c.expected.size(), (size_t)(end - data.data()));
            for (size_t i = 0; i < c.expected.size() && i < data.size(); ++i)
                CHECK_EQUAL(c.expected[i], data[i]);
        }
        // An empty range given by null pointers must come back as null.
        int* none = nullptr;
        CHECK(remove_duplicates(none, none) == nullptr);
    }

    TEST(List_LinksMovesAndSwapsNodes)
    {
        List<TestNode> a, b, c;
        CHECK_EQUAL(0u, b.size_slow());
        b.clear();
        CHECK_EQUAL(0u, b.size_slow());

        TestNode n[6];
        // The order in which list a must end up, although the nodes are linked in a different
        // order below.
        std::vector<TestNode*> nodes = {&n[0], &n[1], &n[2], &n[3], &n[4], &n[5]};
        b.swap(c);
        CHECK(b.empty() && c.empty());

        a.push_back(n[1]);
        // The iterator is built from the node itself. n[0] goes before n[1] at the front, and n[4]
        // later goes before n[5] in the same way.
        a.insert(List<TestNode>::iterator(&n[1]), n[0]);
        a.push_back(n[2]);
        a.push_back(n[3]);
        a.push_back(n[5]);
        a.insert(List<TestNode>::iterator(&n[5]), n[4]);
        CheckList(a, nodes);

        // Appending an empty list changes nothing; appending a full one, as b.append(a) does next,
        // moves its nodes and leaves the source empty.
        a.append(b);
        CHECK(b.empty());
        CheckList(a, nodes);
        b.append(a);
        CHECK_EQUAL(0u, a.size_slow());
        CheckList(b, nodes);
        // One side of this swap is empty; the swaps with d further down cover two filled lists.
        a.swap(b);
        CHECK_EQUAL(0u, b.size_slow());
        CheckList(a, nodes);

        TestNode m[3];
        std::vector<TestNode*> nodes2 = {&m[0], &m[1], &m[2]};
        List<TestNode> d;
        d.push_back(m[1]);
        d.push_front(m[0]);
        d.push_back(m[2]);
        CheckList(d, nodes2);

        a.swap(d);
        CheckList(a, nodes2);
        CheckList(d, nodes);
        a.swap(d);
        CheckList(a, nodes);
        CheckList(d, nodes2);

        // The nodes of d go behind those of a, giving 6 + 3 = 9 in the order of both vectors.
        a.append(d);
        std::vector<TestNode*> all = nodes;
        all.insert(all.end(), nodes2.begin(), nodes2.end());
        CheckList(a, all);
        CHECK(d.empty());
        // An emptied list is still usable.
        d.push_back(m[0]);
        CheckList(d, {&m[0]});
        // A node is in one list at a time: pushing m[0] onto d took it out of a, so 9 - 1 = 8
        // remain.
        CHECK_EQUAL(8u, a.size_slow());

        c.append(b);
        CHECK(c.empty() && b.empty());

        a.clear();
        // clear must also reset the links of the nodes it drops. m[0] is exempt because it is
        // still linked in d.
        for (TestNode* node : all)
            CHECK(node == &m[0] || (node->GetPrev() == nullptr && node->GetNext() == nullptr));
    }

    TEST(List_NodeEdgeCases)
    {
        List<TestNode> a, b;
        TestNode x, y;
        a.push_back(x);
        a.insert(List<TestNode>::iterator(&x), x);     // before itself: nothing
        CheckList(a, {&x});

        b.push_back(x);                                  // moves between lists
        CHECK(a.empty());
        CheckList(b, {&x});
        b.push_front(y);
        b.push_back(y);                                  // moves within the list
        CheckList(b, {&x, &y});

        {
            TestNode gone;
            // The temporary node sits between x and y until its scope ends.
            b.insert(List<TestNode>::iterator(&y), gone);
            CHECK_EQUAL(3u, b.size_slow());
        }
        CheckList(b, {&x, &y});                          // a destroyed node unlinks itself

        TestNode loose;
        ExpectLogMessageTriggeredByTest(LogType_Error, "before an element that is in no list");
        // The target has no list, so the insert is refused with an error. The check after it shows
        // that y was not unlinked from its old place first.
        b.insert(List<TestNode>::iterator(&loose), y);
        CheckList(b, {&x, &y});

        // erase returns the position after the removed node, which is the new beginning here.
        List<TestNode>::iterator next = b.erase(b.begin());
        CHECK(next == b.begin());
        CHECK(!x.IsInList());
        {
            // The list dies before its node. It must unlink x, or x would keep pointers into a
            // list that is gone.
            List<TestNode> scoped;
            scoped.push_back(x);
        }
        CHECK(!x.IsInList());
    }

    TEST(dynamic_bitset_BlocksRoundTripAndResizeKeepsBits)
    {
        dynamic_bitset bits(kMemDefault);
        bits.resize(6);
        // 41 is 32 + 8 + 1, so bits 0, 3 and 5 are set; bit 0 is the lowest bit of the block.
        const uint32_t word = 41;
        bits.from_block_range(&word, &word + 1);
        const bool expected[] = {true, false, false, true, false, true};
        for (int i = 0; i < 6; ++i)
            CHECK_EQUAL(expected[i], bits.test(i));
        uint32_t out = 0;
        bits.to_block_range(&out);
        CHECK_EQUAL(41u, out);

        // Bits past the size never show, whatever the blocks were set from.
        const uint32_t all = 0xFFFFFFFFu;
        bits.from_block_range(&all, &all + 1);
        bits.to_block_range(&out);
        // Only the six low bits remain of the full word, and 0x3F is 63.
        CHECK_EQUAL(0x3Fu, out);
        CHECK_EQUAL(6u, bits.count());
        CHECK(!bits.test(6));

        // The new bits 6 to 39 are filled with true and join the six already set, making 40. At 32
        // bits a block, 40 bits need two blocks.
        bits.resize(40, true);
        CHECK_EQUAL(2u, bits.num_blocks());
        CHECK_EQUAL(40u, bits.count());
        // Without a fill value the added bits are clear, so the count stays at 40 while 70 bits
        // need three blocks.
        bits.resize(70);
        CHECK_EQUAL(3u, bits.num_blocks());
        CHECK_EQUAL(40u, bits.count());
        CHECK(!bits.test(40));
        bits.reset(3);
        bits.set(100);                                   // outside: ignored
        // Of bits 0 to 4 only bit 3 was reset, so four are left.
        bits.resize(5);
        CHECK_EQUAL(4u, bits.count());
        bits.resize(33);
        CHECK_EQUAL(4u, bits.count());                   // cut bits do not come back

        // The copy owns its bits: clearing the original below must leave its four set bits alone.
        dynamic_bitset copy(bits);
        CHECK_EQUAL(33u, copy.size());
        CHECK(copy.test(4) && !copy.test(3));
        // clear zeroes the bits but keeps the size, whereas clear_and_free also gives up the
        // blocks.
        bits.clear();
        CHECK(bits.none());
        CHECK_EQUAL(33u, bits.size());
        CHECK_EQUAL(4u, copy.count());
        bits.clear_and_free();
        CHECK_EQUAL(0u, bits.num_blocks());
    }

    TEST(FixedSizeAllocator_HandsOutSlotsInOrderAndKeepsChunksOnReset)
    {
        FixedSizeAllocator<sizeof(int)> testalloc(kMemDefault);
        int* ptr1 = static_cast<int*>(testalloc.alloc());
        *ptr1 = 1;
        // A chunk holds 255 slots. These totals are in bytes, not slots: with a 4-byte int the
        // capacity is 1020.
        CHECK_EQUAL(255 * sizeof(int), testalloc.capacity());
        CHECK_EQUAL(254 * sizeof(int), testalloc.total_free());
        CHECK_EQUAL(sizeof(int), testalloc.total_allocated());
        int* ptr2 = static_cast<int*>(testalloc.alloc());
        *ptr2 = 2;
        CHECK_EQUAL(253 * sizeof(int), testalloc.total_free());
        CHECK_EQUAL(2 * sizeof(int), testalloc.total_allocated());
        CHECK_EQUAL(1, *ptr1);
        // Slots of a fresh chunk are handed out in address order with no gap.
        CHECK(ptr1 + 1 == ptr2);

        // The chunk is kept, so the capacity does not change and the next alloc returns the first
        // slot again.
        testalloc.reset();
        CHECK_EQUAL(255 * sizeof(int), testalloc.capacity());
        CHECK_EQUAL(255 * sizeof(int), testalloc.total_free());
        CHECK_EQUAL(0u, testalloc.total_allocated());
        CHECK(testalloc.alloc() == ptr1);
    }

    TEST(FixedSizeAllocator_ReusesFreedSlotsAndAddsChunksWhenFull)
    {
        FixedSizeAllocator<12> pool(kMemDefault);
        std::vector<unsigned char*> slots;
        // Uses up exactly one chunk, so that the next alloc needs a second.
        for (int i = 0; i < 255; ++i)
            slots.push_back(static_cast<unsigned char*>(pool.alloc()));
        CHECK_EQUAL(0u, pool.total_free());
        unsigned char* spill = static_cast<unsigned char*>(pool.alloc());
        CHECK_EQUAL(2 * 255 * 12u, pool.capacity());
        CHECK(spill != nullptr);

        pool.free(slots[10]);
        pool.free(slots[3]);
        // The second chunk has 254 slots left and the first has the two just freed: 256 * 12 =
        // 3072 bytes.
        CHECK_EQUAL((255 - 1 + 2) * 12u, pool.total_free());
        // The chunk being allocated from still has room; once it is full the
        // walk from the first chunk finds the freed slots, last freed first.
        for (int i = 0; i < 254; ++i)
            pool.alloc();
        CHECK(pool.alloc() == slots[3]);
        CHECK(pool.alloc() == slots[10]);
        CHECK_EQUAL(0u, pool.total_free());

        // The first two messages belong to the address outside the pool and to the one inside a
        // slot but not at its start. The third belongs to the free after reset. Freeing null logs
        // nothing.
        ExpectLogMessageTriggeredByTest(LogType_Error, "freeing memory that is not one of its slots");
        ExpectLogMessageTriggeredByTest(LogType_Error, "freeing memory that is not one of its slots");
        ExpectLogMessageTriggeredByTest(LogType_Error, "freeing a slot of a chunk that is wholly free");
        int stranger = 0;
        pool.free(&stranger);
        pool.free(slots[0] + 1);
        pool.free(nullptr);
        CHECK_EQUAL(0u, pool.total_free());

        pool.reset();
        // After reset no slot is in use, so this free is refused and the total stays at 2 * 255 *
        // 12 = 6120.
        pool.free(slots[0]);
        CHECK_EQUAL(2 * 255 * 12u, pool.total_free());
    }

    TEST(MathUtility_GreatestCommonDivisorAndLeastCommonMultiple)
    {
        // With a zero argument the divisor is the other number and the multiple is 0; for two
        // zeros both are 0, so the multiple must not divide by the divisor. In the last case the
        // plain product is 3 * 2^32, which does not fit in 32 bits.
        struct Case { uint32_t a, b, gcd, lcm; };
        const Case cases[] = {
            {15, 7, 1, 105}, {6, 4, 2, 12}, {4, 6, 2, 12}, {10, 20, 10, 20}, {20, 10, 10, 20},
            {15, 20, 5, 60}, {9, 9, 9, 9}, {1, 1, 1, 1},
            {0, 5, 5, 0}, {5, 0, 5, 0}, {0, 0, 0, 0},
            {65536, 65536 * 3, 65536, 65536 * 3},        // divides first: no overflow
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.gcd, GreatestCommonDivisor(c.a, c.b));
            CHECK_EQUAL(c.lcm, LeastCommonMultiple(c.a, c.b));
        }
    }
}
