#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/AllocationRootPool.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace
{
    std::vector<void*> LiveRecords(const AllocationRootPool& pool)
    {
        std::vector<void*> live;
        pool.ForEachLive([&](AllocationRootReference* record) { live.push_back(record); });
        return live;
    }

    struct Named
    {
        char payload[24];
    };
}

SUITE(AllocationRootPoolTests)
{
    TEST(Records_ListedOnceEachInAddressOrder_AcrossChunks)
    {
        AllocationRootPool pool;
        const size_t count = AllocationRootPool::kSlotsPerChunk * 3 + 7;
        std::vector<void*> acquired;
        for (size_t i = 0; i < count; ++i)
            acquired.push_back(pool.Acquire());
        CHECK_EQUAL(count, pool.GetLiveCount());
        CHECK_EQUAL(4u, pool.GetChunkCount());
        CHECK_EQUAL(count, std::set<void*>(acquired.begin(), acquired.end()).size());
        for (void* record : acquired)
            CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(record) % 16);

        // Release every third record: the rest are listed, sorted, once each.
        std::vector<void*> kept;
        for (size_t i = 0; i < count; ++i)
        {
            if (i % 3 == 0)
                pool.Release(acquired[i]);
            else
                kept.push_back(acquired[i]);
        }
        std::sort(kept.begin(), kept.end());
        CHECK_EQUAL(kept.size(), pool.GetLiveCount());
        CHECK(LiveRecords(pool) == kept);

        // Released slots are reused before the pool grows.
        const size_t released = count - kept.size();
        for (size_t i = 0; i < released; ++i)
            pool.Acquire();
        CHECK_EQUAL(4u, pool.GetChunkCount());
        CHECK_EQUAL(count, pool.GetLiveCount());
        std::vector<void*> all = acquired;
        std::sort(all.begin(), all.end());
        CHECK(LiveRecords(pool) == all);
    }

    TEST(ProfilerRoots_MadeAndDestroyedOnManyThreads_LeaveTheRootSetAsItWas)
    {
        MemoryProfiler& profiler = *MemoryProfiler::s_MemoryProfiler;
        const size_t rootsBefore = profiler.GetRootCount();
        const int kThreads = 4;
        const int kRoots = 1500;
        std::vector<std::vector<Named*>> survivors(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                std::vector<Named*> objects;
                for (int i = 0; i < kRoots; ++i)
                {
                    objects.push_back(NORVO_NEW_AS_ROOT(Named, kMemBaseObject, "Objects", nullptr));
                    // Destroy in bursts, out of creation order.
                    if (i % 5 == 4)
                    {
                        for (int k = 0; k < 4; ++k)
                        {
                            NORVO_DELETE(objects[objects.size() - 2], kMemBaseObject);
                            objects.erase(objects.end() - 2);
                        }
                    }
                }
                survivors[t] = objects;
            });
        for (std::thread& thread : threads)
            thread.join();

        std::set<AllocationRootReference*> expected;
        for (const std::vector<Named*>& objects : survivors)
            for (Named* object : objects)
                expected.insert(get_root_reference(object, kMemBaseObject));
        CHECK_EQUAL(size_t(kThreads * kRoots / 5), expected.size());
        CHECK_EQUAL(rootsBefore + expected.size(), profiler.GetRootCount());

        std::vector<AllocationRootReference*> listed;
        profiler.ForEachRoot([&](AllocationRootReference* root) { listed.push_back(root); });
        CHECK(std::is_sorted(listed.begin(), listed.end()));
        CHECK_EQUAL(profiler.GetRootCount(), listed.size());
        size_t found = 0;
        for (AllocationRootReference* root : listed)
            found += expected.count(root);
        CHECK_EQUAL(expected.size(), found);
        for (AllocationRootReference* root : expected)
            CHECK(root->GetReferenceCount() == 1 && root->GetSize() == sizeof(Named));

        for (const std::vector<Named*>& objects : survivors)
            for (Named* object : objects)
                NORVO_DELETE(object, kMemBaseObject);
        CHECK_EQUAL(rootsBefore, profiler.GetRootCount());
    }
}
