/*
 * Checks that the connection records handed to playable nodes are counted, resized and reused
 * correctly, both on pools local to a test and through real nodes on the process pool. A record
 * belongs to a bucket that sets its port capacity, 4 << bucket for buckets 0 to 4, and a node that
 * outgrows it is moved to the next bucket. Freed records may stay with the thread that freed them,
 * so the later tests control which thread runs and when it ends. Tests with a local pool free what
 * they took before calling ClearUnsafe.
 */
#include "Runtime/Director/Core/ConnectionPool.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"

#include <UnitTest++/UnitTest++.h>

#include <latch>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{
    // Nodes without script objects on the process pool, freed with the fixture.
    struct PooledGraph
    {
        Playable& Make()
        {
            // The vector holds pointers, so the returned reference stays valid when later calls
            // make the vector reallocate.
            nodes.emplace_back(new Playable());
            return *nodes.back();
        }
        std::vector<std::unique_ptr<Playable>> nodes;
    };

    // A thread caches records for the first pool it uses; the test runner's
    // thread already serves the process pool, so cache checks run on a new one.
    template <typename Body> void OnFreshThread(Body body)
    {
        std::thread thread(body);
        // Joining before the return lets bodies capture the test's locals by reference.
        thread.join();
    }
}

SUITE(ConnectionPoolTests)
{
    TEST(FreshPool_CreatesOnDemand_GrowthRefillsTheDryBucket_RecordsAreRecycled)
    {
        DirectorConnectionPool pool;
        // The pool starts without records, so this one is made on the spot and leaves bucket 0
        // with none free, which NeedsGrowth then reports.
        ConnectionList* first = pool.Allocate(0);
        CHECK_EQUAL(1, pool.NumInFlightConnections());
        CHECK(pool.NeedsGrowth());
        pool.GrowEmptyBuckets();
        CHECK_EQUAL(1, pool.CountFree(0));
        CHECK(!pool.NeedsGrowth());
        CHECK_EQUAL(1, pool.NumInFlightConnections());

        first->m_Inputs.push_back(PlayableConnection{1.0f, nullptr});
        first->m_Outputs.push_back(PlayableConnection{0.0f, nullptr});
        pool.Free(first);
        CHECK_EQUAL(0, pool.NumInFlightConnections());
        // Last freed, first handed out again, emptied.
        ConnectionList* again = pool.Allocate(0);
        // Two records are free before this allocation, the grown one and first; getting first back
        // shows the last-in, first-out order.
        CHECK(again == first);
        CHECK_EQUAL(0u, again->m_Inputs.size());
        CHECK_EQUAL(0u, again->m_Outputs.size());
        CHECK_EQUAL(4u, again->m_Inputs.capacity());
        pool.Free(again);
        pool.ClearUnsafe();
    }

    TEST(SwitchBucket_MovesPortsUpOneBucket_LastBucketDoublesInPlace)
    {
        DirectorConnectionPool pool;
        struct Case
        {
            int bucket;
            size_t capacityAfter;
            bool sameRecord;
        };
        // Capacities are twice those of the starting bucket: bucket 2 goes from 16 to 32. Bucket 4
        // has no successor, so its record keeps its address and grows from 64 to 128.
        const Case cases[] = {{0, 8, false}, {1, 16, false}, {2, 32, false}, {3, 64, false}, {4, 128, true}};
        for (const Case& test : cases)
        {
            ConnectionList* record = pool.Allocate(test.bucket);
            // Made-up addresses, compared but not followed by this test; marker + i differs per
            // port, so a swapped or lost entry shows.
            Playable* const marker = reinterpret_cast<Playable*>(uintptr_t(0x1000));
            for (int i = 0; i < 3; ++i)
                record->m_Inputs.push_back(PlayableConnection{0.25f * float(i), marker + i});
            record->m_Outputs.push_back(PlayableConnection{0.0f, marker});
            ConnectionList* switched = pool.SwitchBucket(record);
            CHECK_EQUAL(test.sameRecord, switched == record);
            CHECK_EQUAL(test.capacityAfter, switched->m_Inputs.capacity());
            CHECK_EQUAL(std::min(test.bucket + 1, 4), switched->m_Bucket);
            // A wrong size ends the test here, before the loop indexes the entries.
            REQUIRE CHECK_EQUAL(3u, switched->m_Inputs.size());
            for (int i = 0; i < 3; ++i)
            {
                CHECK_EQUAL(0.25f * float(i), switched->m_Inputs[size_t(i)].weight);
                CHECK(switched->m_Inputs[size_t(i)].playable == marker + i);
            }
            CHECK(switched->m_Outputs.size() == 1 && switched->m_Outputs[0].playable == marker);
            // The returned record is the one to free: for buckets 0 to 3 it replaces the one
            // passed in, which SwitchBucket has already given back, as the zero count after the
            // loop shows.
            pool.Free(switched);
        }
        CHECK_EQUAL(0, pool.NumInFlightConnections());
        pool.ClearUnsafe();
    }

    TEST_FIXTURE(PooledGraph, Appends_MoveThroughTheBuckets_KeepingEveryInputAndWeight)
    {
        Playable& root = Make();
        struct Case
        {
            int inputs;
            int bucket;
        };
        // A record of bucket b holds (4 << b) - 1 inputs before it is switched.
        const Case cases[] = {{3, 0}, {4, 1}, {7, 1}, {8, 2}, {16, 3}, {32, 4}, {100, 4}};
        // Carries over between the cases, so one root grows from 3 to 100 inputs and passes
        // through all five buckets.
        int made = 0;
        for (const Case& test : cases)
        {
            for (; made < test.inputs; ++made)
            {
                Playable& input = Make();
                // -1 for both ports appends, so the new input lands at index made.
                CHECK(Playable::Connect(&input, &root, -1, -1));
                root.SetInputWeight(made, 0.5f + float(made));
            }
            // The 8th input exceeds the 7 that bucket 1 takes, so root is then in bucket 2; 100
            // inputs stay in bucket 4 because its storage has doubled to 128.
            CHECK_EQUAL(test.bucket, root.GetConnections().m_Bucket);
            REQUIRE CHECK_EQUAL(size_t(test.inputs), root.GetInputs().size());
            for (int i = 0; i < test.inputs; ++i)
            {
                CHECK(root.GetInputs()[size_t(i)].playable == nodes[size_t(i) + 1].get());
                CHECK_EQUAL(0.5f + float(i), root.GetInputs()[size_t(i)].weight);
            }
        }
        CHECK(root.GetOutputs().size() == 1);
    }

    TEST_FIXTURE(PooledGraph, LastBucketWith63Inputs_NextAppendDoublesItsCapacityInPlace)
    {
        Playable& root = Make();
        for (int i = 0; i < 63; ++i)
            Playable::Connect(&Make(), &root, -1, -1);
        // Taken before the 64th append: an equal address afterwards proves that the record grew in
        // place.
        const ConnectionList* record = &root.GetConnections();
        CHECK_EQUAL(4, record->m_Bucket);
        CHECK_EQUAL(64u, record->m_Inputs.capacity());
        Playable::Connect(&Make(), &root, -1, -1);
        CHECK(record == &root.GetConnections());
        CHECK_EQUAL(128u, root.GetInputs().capacity());
        CHECK_EQUAL(64u, root.GetInputs().size());
    }

    TEST(CreateAndDestroy_InFlightCountReturnsToItsFormerValue)
    {
        DirectorConnectionPool& pool = DirectorManager::GetConnectionPool();
        // The whole process shares this pool, so the test compares with the count found here, not
        // with zero.
        const int before = pool.NumInFlightConnections();
        {
            std::vector<std::unique_ptr<Playable>> nodes;
            for (int i = 0; i < 50; ++i)
                nodes.emplace_back(new Playable());
            for (int i = 1; i < 50; ++i)
                Playable::Connect(nodes[size_t(i)].get(), nodes[0].get(), -1, -1);
            // This node has no inputs, and clearing it must not release its record.
            nodes[1]->ClearInputs();
            // 50 nodes, 50 records, although nodes[0] with its 49 inputs climbed to bucket 4: a
            // switch trades one record for another.
            CHECK_EQUAL(before + 50, pool.NumInFlightConnections());
        }
        CHECK_EQUAL(before, pool.NumInFlightConnections());
    }

    TEST(FourThreads_AllocateSwitchAndFree_CountersStayExact)
    {
        DirectorConnectionPool pool;
        const int kThreads = 4, kRounds = 2000;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back([&pool] {
                for (int round = 0; round < kRounds; ++round)
                {
                    ConnectionList* record = pool.Allocate(0);
                    record->m_Inputs.push_back(PlayableConnection{1.0f, nullptr});
                    // round % 5 gives 0 to 4 switches, so records end in all five buckets, and
                    // four rounds in five free into another bucket than they took from.
                    for (int step = 0; step < round % 5; ++step)
                        record = pool.SwitchBucket(record);
                    pool.Free(record);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        CHECK_EQUAL(0, pool.NumInFlightConnections());
        for (int bucket = 0; bucket < kConnectionBucketCount; ++bucket)
        {
            CHECK_EQUAL(0, pool.GetInFlightCount(bucket));
            // Created equals free only if no record was lost or counted twice, including those the
            // ended threads had cached.
            CHECK_EQUAL(pool.GetCreatedCount(bucket), pool.CountFree(bucket));
        }
        pool.ClearUnsafe();
    }

    TEST(RecordsKeptByOneThread_CountAsFree_AndSpillToTheSharedListWhenTheCacheFills)
    {
        DirectorConnectionPool pool;
        OnFreshThread(
            [&pool]
            {
                struct Case
                {
                    int taken;
                };
                // Below, at and well past what one thread keeps for itself.
                const Case cases[] = {{3}, {8}, {40}};
                for (const Case& test : cases)
                {
                    std::vector<ConnectionList*> records;
                    for (int i = 0; i < test.taken; ++i)
                        records.push_back(pool.Allocate(0));
                    CHECK_EQUAL(test.taken, pool.NumInFlightConnections());
                    for (ConnectionList* record : records)
                        pool.Free(record);
                    // A record in the thread's own cache counts as free, not as in flight.
                    CHECK_EQUAL(0, pool.NumInFlightConnections());
                    CHECK_EQUAL(0, pool.GetInFlightCount(0));
                    CHECK_EQUAL(pool.GetCreatedCount(0), pool.CountFree(0));
                    // Taken again, every record is a distinct one of those made.
                    std::set<ConnectionList*> again;
                    for (int i = 0; i < test.taken; ++i)
                        again.insert(pool.Allocate(0));
                    // The set drops duplicates, so a record handed out twice would make it smaller
                    // than taken.
                    CHECK_EQUAL(size_t(test.taken), again.size());
                    CHECK_EQUAL(test.taken, pool.NumInFlightConnections());
                    for (ConnectionList* record : again)
                        pool.Free(record);
                }
                pool.ClearUnsafe();
                CHECK_EQUAL(0, pool.CountFree(0));
                CHECK_EQUAL(0, pool.NumInFlightConnections());
            });
    }

    TEST(Growth_SeesRecordsAThreadKeeps_AndOnlyRefillsBucketsWithNoneAnywhere)
    {
        DirectorConnectionPool pool;
        OnFreshThread(
            [&pool]
            {
                ConnectionList* kept = pool.Allocate(0);
                ConnectionList* held = pool.Allocate(1);
                pool.Free(kept);
                // kept is back in this thread's cache while held is still out, so it is bucket 1
                // that asks for growth.
                CHECK(pool.NeedsGrowth());
                pool.GrowEmptyBuckets();
                // Bucket 0 still has the record this thread keeps; bucket 1 ran dry.
                CHECK_EQUAL(1, pool.CountFree(0));
                CHECK_EQUAL(1, pool.GetCreatedCount(0));
                CHECK_EQUAL(1, pool.CountFree(1));
                CHECK_EQUAL(2, pool.GetCreatedCount(1));
                CHECK_EQUAL(1, pool.NumInFlightConnections());
                pool.Free(held);
                pool.ClearUnsafe();
            });
    }

    TEST(AThreadThatEnds_GivesItsRecordsBack_AndOneOutlivingItsPoolMovesToTheNext)
    {
        DirectorConnectionPool later;
        // Held by pointer so that it can be destroyed while the worker still runs.
        std::unique_ptr<DirectorConnectionPool> first(new DirectorConnectionPool());
        // firstUsed tells the test that the worker has filled its cache; firstGone tells the
        // worker that the pool is destroyed.
        std::latch firstUsed(1), firstGone(1);
        std::thread worker(
            [&]
            {
                ConnectionList* a = first->Allocate(0);
                ConnectionList* b = first->Allocate(2);
                first->Free(a);
                first->Free(b);
                firstUsed.count_down();
                firstGone.wait();
                // Its cache served a pool that is gone; it now serves this one.
                ConnectionList* c = later.Allocate(0);
                ConnectionList* d = later.Allocate(0);
                later.Free(c);
                later.Free(d);
            });
        firstUsed.wait();
        // The worker still runs and keeps both records.
        CHECK_EQUAL(0, first->NumInFlightConnections());
        CHECK_EQUAL(1, first->CountFree(0));
        CHECK_EQUAL(1, first->CountFree(2));
        first->ClearUnsafe();
        CHECK_EQUAL(0, first->CountFree(0));
        CHECK_EQUAL(0, first->CountFree(2));
        first.reset();
        // Released after the reset, so the worker's next Allocate finds its former pool gone.
        firstGone.count_down();
        worker.join();
        CHECK_EQUAL(0, later.NumInFlightConnections());
        CHECK_EQUAL(2, later.CountFree(0));
        // The ended thread's records are on the shared list: another thread reuses
        // them.
        std::thread reuser(
            [&later]
            {
                ConnectionList* c = later.Allocate(0);
                ConnectionList* d = later.Allocate(0);
                later.Free(c);
                later.Free(d);
            });
        reuser.join();
        // Still two: had the records been lost with the ended thread, reuser would have had to
        // create new ones.
        CHECK_EQUAL(2, later.GetCreatedCount(0));
        CHECK_EQUAL(0, later.NumInFlightConnections());
        later.ClearUnsafe();
    }
}
