/*
 * Checks from a single thread which AtomicList calls succeed for a given first node and tag, and
 * what the list holds afterwards. The fixture supplies an empty list at tag 0 and three nodes.
 * Interference by another thread is imitated by an extra call between a snapshot and its use.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Threads/AtomicList.h"
#include "Runtime/Threads/AtomicStressTestCommon.h"

namespace
{
    struct AtomicListFixture
    {
        AtomicListFixture()
        {
            list.Init();
            for (int i = 0; i < 3; ++i)
                nodes[i] = AllocateTestNode(i + 1);
        }
        ~AtomicListFixture()
        {
            // The list never frees nodes, so all three are freed here whether or not they are
            // still linked.
            for (AtomicNode* node : nodes)
                FreeTestNode(node);
        }

        AtomicList list;
        AtomicNode* nodes[3];
    };
}

SUITE(AtomicListTests)
{
    TEST_FIXTURE(AtomicListFixture, AddPutsTheChainInFrontOnlyWhileTheTagMatches)
    {
        CHECK(list.Add(nodes[0], nodes[0], 0));
        // Add links only the last node to the old front, so the chain's inner link must be set
        // beforehand. The list then runs nodes[1], nodes[2], nodes[0].
        nodes[1]->Link(nodes[2]);
        CHECK(list.Add(nodes[1], nodes[2], 0));
        CHECK_EQUAL(nodes[1], list.Peek());
        CHECK_EQUAL(nodes[0], nodes[2]->Next());
        CHECK_EQUAL(0, list.Tag());

        AtomicNode* spare = AllocateTestNode(9);
        CHECK(!list.Add(spare, spare, 1));
        CHECK_EQUAL(nodes[1], list.Peek());
        CHECK_EQUAL(0, list.Tag());
        FreeTestNode(spare);
    }

    // Touch closes the list for the old tag and hands its nodes over.
    TEST_FIXTURE(AtomicListFixture, TouchEmptiesTheListUnderTheNewTag)
    {
        list.Reset(nullptr, 6);
        CHECK(list.Add(nodes[0], nodes[0], 6));
        CHECK_EQUAL(nodes[0], list.Touch(7));
        int tag = 0;
        CHECK_EQUAL((AtomicNode*)nullptr, list.Load(tag));
        CHECK_EQUAL(7, tag);
        CHECK(!list.Add(nodes[1], nodes[1], 6));
        CHECK_EQUAL((AtomicNode*)nullptr, list.Peek());
    }

    TEST_FIXTURE(AtomicListFixture, ClearSucceedsOnlyOnTheStateItNames)
    {
        CHECK(list.Add(nodes[0], nodes[0], 0));
        int tag = 0;
        AtomicNode* first = list.Load(tag);
        // Another thread adds in between: the snapshot is stale.
        CHECK(list.Add(nodes[1], nodes[1], 0));
        // The tag is still 0, so it is the changed first node alone that makes this fail.
        CHECK_EQUAL((AtomicNode*)nullptr, list.Clear(first, tag));
        CHECK_EQUAL(nodes[1], list.Peek());

        first = list.Load(tag);
        CHECK_EQUAL(nodes[1], list.Clear(first, tag));
        CHECK_EQUAL((AtomicNode*)nullptr, list.Peek());
        CHECK_EQUAL(1, list.Tag());
    }

    // The interface tag is 32 bits wide and wraps there.
    TEST_FIXTURE(AtomicListFixture, TagsWrapAtThirtyTwoBits)
    {
        list.Reset(nodes[0], -1);
        CHECK_EQUAL(-1, list.Tag());
        CHECK_EQUAL(nodes[0], list.Clear(nodes[0], -1));
        CHECK_EQUAL(0, list.Tag());
        // Tag() cuts the word to 32 bits and would show 0 even after a carry into the upper half;
        // Add compares all 64 bits, so it proves the wrap.
        CHECK(list.Add(nodes[1], nodes[1], 0));
    }
}
