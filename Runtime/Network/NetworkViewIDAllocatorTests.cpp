/*
 * Checks the allocator that cuts view IDs out of numbered batches, where batch n of size s covers
 * the IDs from n*s to n*s+s-1. The tests set an allocator up with Clear, feed it on the server
 * path with what AllocateBatch returns or on the client path with bare batch numbers, then draw
 * IDs or ask for owners. Drawing from an empty pool gives the unassigned ID, which ends the loop
 * in the first test.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include <vector>

SUITE(NetworkViewIDAllocatorTests)
{
    TEST(Server_FirstBatchSkipsIDZeroLaterBatchesAreWhole)
    {
        NetworkViewIDAllocator allocator;
        allocator.Clear(50, 100, 0, -1);
        // Each call takes the next batch for player 0, so the two lines feed batches 0 and 1,
        // which span the IDs 0 to 99.
        allocator.FeedAvailableBatchOnServer(allocator.AllocateBatch(0));
        allocator.FeedAvailableBatchOnServer(allocator.AllocateBatch(0));
        std::vector<unsigned> ids;
        for (NetworkViewID id = allocator.AllocateViewID(); id != NetworkViewID::GetUnassignedViewID(); id = allocator.AllocateViewID())
        {
            CHECK(id.IsAllocatedID());
            ids.push_back(id.GetIDValue());
        }
        // Batch 0 gives 1 to 49 and batch 1 gives 50 to 99, so 49 + 50 = 99 IDs. Indexes 48 and 49
        // sit on either side of the border between the batches.
        REQUIRE CHECK_EQUAL(99u, ids.size());
        CHECK_EQUAL(1u, ids.front());
        CHECK_EQUAL(49u, ids[48]);
        CHECK_EQUAL(50u, ids[49]);
        CHECK_EQUAL(99u, ids.back());
        CHECK(allocator.GetAvailableBatches().empty());
    }

    TEST(CanAllocateBatch_StopsWhereIDsLoseTheirPackedForm)
    {
        // Batches of 10^8: the sixth would end past 536870911.
        NetworkViewIDAllocator allocator;
        allocator.Clear(100000000, 100, 0, -1);
        // Five batches end at 499999999, still under the limit; a sixth would run up to 599999999.
        for (int i = 0; i < 5; ++i)
        {
            REQUIRE CHECK(allocator.CanAllocateBatch());
            allocator.AllocateBatch(1);
        }
        CHECK(!allocator.CanAllocateBatch());
        NetworkViewID last;
        last.SetAllocatedID(5u * 100000000u - 1);
        CHECK(last.HasPackedForm());
    }

    TEST(ShouldRequestMoreBatches_CountsAvailableAndRequested)
    {
        struct Case { unsigned available; int requested; int expected; };
        // Expected is the shortfall against 100, rounded up to batches of 50, less the batches
        // already requested: 49 available lacks 51, so 2; 99 lacks 1, so 1; 0 with one request
        // under way leaves 1.
        const Case cases[] = {{0, 0, 2}, {49, 0, 2}, {50, 0, 1}, {100, 0, 0}, {0, 1, 1}, {0, 2, 0}, {99, 0, 1}};
        for (const Case& c : cases)
        {
            NetworkViewIDAllocator allocator;
            allocator.Clear(50, 100, 0, 1);
            // A client batch of 50, trimmed down to the available count.
            if (c.available > 0)
                allocator.FeedAvailableBatchOnClient(1);
            if (c.available > 50)
                allocator.FeedAvailableBatchOnClient(2);
            // Only whole batches can be fed, so the surplus is drawn off again: for 99 available,
            // two batches give 100 and one ID is taken.
            const unsigned fed = c.available > 50 ? 100 : (c.available > 0 ? 50 : 0);
            for (unsigned i = c.available; i < fed; ++i)
                allocator.AllocateViewID();
            allocator.m_RequestedBatches = c.requested;
            CHECK_EQUAL(c.expected, allocator.ShouldRequestMoreBatches());
        }
    }

    TEST(FindOwner_ServerByBatchClientByReceivedBatches)
    {
        NetworkViewIDAllocator server;
        server.Clear(50, 100, 0, -1);
        server.AllocateBatch(0);
        server.AllocateBatch(4);
        NetworkViewID id;
        struct Case { unsigned id; int owner; };
        // ID / 50 gives the batch: 49 falls in batch 0, 50 in batch 1, and 100 in batch 2, which
        // no player was given, hence -1.
        const Case serverCases[] = {{1, 0}, {49, 0}, {50, 4}, {99, 4}, {100, -1}};
        for (const Case& c : serverCases)
        {
            id.SetAllocatedID(c.id);
            CHECK_EQUAL(c.owner, server.FindOwner(id));
        }
        // Scene IDs do not come out of batches, so the owner is player 0 whatever the number.
        id.SetSceneID(500);
        CHECK_EQUAL(0, server.FindOwner(id));

        NetworkViewIDAllocator client;
        client.Clear(50, 100, 0, 4);
        client.FeedAvailableBatchOnClient(1);
        // A client knows only the batches it received itself. Other IDs count as player 0's, even
        // 100, for which the server above answers -1.
        const Case clientCases[] = {{50, 4}, {99, 4}, {1, 0}, {100, 0}};
        for (const Case& c : clientCases)
        {
            id.SetAllocatedID(c.id);
            CHECK_EQUAL(c.owner, client.FindOwner(id));
        }
        id = client.AllocateViewID();
        CHECK_EQUAL(50u, id.GetIDValue());
    }

    TEST(Clear_EmptiesEverythingAndRefusesAZeroBatchSize)
    {
        NetworkViewIDAllocator allocator;
        CHECK_EQUAL(50, allocator.GetBatchSize());
        CHECK_EQUAL(100, allocator.GetMinAvailableViewIDs());
        allocator.FeedAvailableBatchOnClient(3);
        allocator.m_RequestedBatches = 2;
        // A batch size of 0 is raised to 1. With a minimum of 1 and an empty pool, a single batch
        // of one ID then covers the shortfall.
        allocator.Clear(0, 1, 0, 1);
        CHECK_EQUAL(1, allocator.GetBatchSize());
        CHECK_EQUAL(0, allocator.m_RequestedBatches);
        CHECK(allocator.GetAvailableBatches().empty());
        CHECK_EQUAL(1, allocator.ShouldRequestMoreBatches());
        // Batch 0 of size 1 on the server holds nothing: ID 0 is never handed out.
        allocator.FeedAvailableBatchOnServer(allocator.AllocateBatch(0));
        CHECK(allocator.AllocateViewID() == NetworkViewID::GetUnassignedViewID());
    }
}
