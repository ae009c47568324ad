/*
 * Checks the two structures behind the path search: a pool that finds or creates one node per
 * reference, and a queue that yields nodes by lowest total. The pool owns its nodes and has a
 * fixed capacity, while the queue only holds pointers to nodes kept elsewhere. Both need a
 * successful init before use, which is why the tests stop if it fails.
 */
#include "Runtime/AI/Internal/NavMesh/NavMeshNode.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <vector>

SUITE(NavMeshNodeTests)
{
    TEST(GetNode_SameReferenceGivesTheSameNodeOnce)
    {
        dtNodePool pool;
        REQUIRE CHECK(pool.init(8, 4));
        dtNode* a = pool.getNode(77);
        a->cost = 5;
        // Asking again finds the existing node, so the count stays at 1. findNode, by contrast,
        // never creates one and gives null for 78.
        CHECK(pool.getNode(77) == a);
        CHECK_EQUAL(1, pool.getNodeCount());
        CHECK(pool.findNode(77) == a);
        CHECK(pool.findNode(78) == nullptr);
        // Node indices start at 1, which leaves 0 free to mean no node.
        CHECK_EQUAL(1u, pool.getNodeIdx(a));
        CHECK(pool.getNodeAtIdx(1) == a);
        CHECK(pool.getNodeAtIdx(0) == nullptr);
    }

    TEST(Clear_ForgetsEveryReference)
    {
        dtNodePool pool;
        REQUIRE CHECK(pool.init(8, 4));
        pool.getNode(1);
        pool.getNode(2);
        pool.clear();
        CHECK(pool.findNode(1) == nullptr);
        CHECK_EQUAL(0, pool.getNodeCount());
        // Reference 2 was known before the clear, yet it must come back as a new node with its
        // fields at zero.
        dtNode* fresh = pool.getNode(2);
        CHECK_EQUAL(0u, fresh->parentAndFlags);
        CHECK_EQUAL(0.0F, fresh->total);
    }

    TEST(Pool_Of64_RefusesThe65thReference)
    {
        dtNodePool pool;
        REQUIRE CHECK(pool.init(64, 32));
        // The references differ only from bit 20 upwards, and 64 nodes over 32 buckets force some
        // to share one, so lookups have to tell colliding references apart.
        for (dtRef r = 1; r <= 64; ++r)
            CHECK(pool.getNode(r << 20) != nullptr);
        // A full pool answers null and evicts nothing; the loop after this confirms that all 64
        // nodes can still be found.
        CHECK(pool.getNode(65ull << 20) == nullptr);
        for (dtRef r = 1; r <= 64; ++r)
            CHECK_EQUAL(r << 20, pool.findNode(r << 20)->id);
    }

    TEST(Pool_SizesBeyondSixteenBitIndicesAreRefused)
    {
        dtNodePool pool;
        CHECK(!pool.init(65535, 1024));
        // Here the node count is fine and the hash size of 3, not a power of two, is refused.
        CHECK(!pool.init(16, 3));
        CHECK(dtAllocNavMeshQuery(nullptr, 65535) == nullptr);
        dtNavMeshQuery* query = dtAllocNavMeshQuery(nullptr, 4096);
        REQUIRE CHECK(query != nullptr);
        // The query picks the hash size itself: 4096 nodes give 1024 buckets, a quarter.
        CHECK_EQUAL(1024, query->getNodePool()->getHashSize());
        dtFreeNavMeshQuery(query);
        dtFreeNavMeshQuery(nullptr);
    }

    TEST(Queue_PopsInTotalOrder)
    {
        const float totals[] = {5, 3, 5, 1, 3, 9, 5, 0, 3};
        // Sized before the first push because the queue keeps pointers into this vector; growing
        // it later would leave them dangling.
        std::vector<dtNode> nodes(sizeof(totals) / sizeof(totals[0]));
        dtNodeQueue queue;
        REQUIRE CHECK(queue.init((int)nodes.size()));
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            nodes[i] = dtNode();
            nodes[i].total = totals[i];
            // The id records the position in totals, so the popped order can be traced back to the
            // values.
            nodes[i].id = i;
            queue.push(&nodes[i]);
        }
        std::vector<dtRef> order;
        while (!queue.empty())
            order.push_back(queue.pop()->id);
        CHECK_EQUAL(nodes.size(), order.size());
        for (size_t i = 1; i < order.size(); ++i)
            CHECK(nodes[order[i - 1]].total <= nodes[order[i]].total);
        // Totals 0 and 1 occur once each, at positions 7 and 3, so the first two pops are certain
        // whatever happens among equal ones.
        CHECK_EQUAL(7u, order[0]);
        CHECK_EQUAL(3u, order[1]);
    }

    TEST(Queue_EqualTotalsComeOutInPushOrder)
    {
        dtNode a = {}, b = {}, c = {};
        a.total = b.total = c.total = 2;
        dtNodeQueue queue;
        REQUIRE CHECK(queue.init(3));
        queue.push(&a);
        queue.push(&b);
        queue.push(&c);
        CHECK(queue.top() == &a);
        CHECK(queue.pop() == &a);
        CHECK(queue.pop() == &b);
        CHECK(queue.pop() == &c);
    }

    TEST(Queue_ModifyMovesALoweredNodeUp)
    {
        dtNode nodes[4] = {};
        const float totals[] = {1, 2, 3, 4};
        dtNodeQueue queue;
        REQUIRE CHECK(queue.init(4));
        for (int i = 0; i < 4; ++i)
        {
            nodes[i].total = totals[i];
            queue.push(&nodes[i]);
        }
        // Writing the total does not move the node in the queue; modify must follow before the
        // next pop. The order then becomes 0.5, 1, 2, 3.
        nodes[3].total = 0.5F;
        queue.modify(&nodes[3]);
        CHECK(queue.pop() == &nodes[3]);
        CHECK(queue.pop() == &nodes[0]);
    }
}
