/*
 * Runs a DualThreadAllocator over fake tiers and checks which tier holds a block and when a queued
 * free is carried out. The fakes are a fixed arena for small blocks and two malloc heaps that
 * record live blocks and frees made off the main thread. They write real allocation headers,
 * because the allocator reads requested sizes from there. Worker threads are real, but RunOnWorker
 * joins them before it returns, so the checks see a settled state. The test thread has to be the
 * one CurrentThread takes for the main thread.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/DelayedPointerDeletionManager.h"
#include "Runtime/Allocator/DualThreadAllocator.h"
#include "Runtime/Threads/CurrentThread.h"
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{
    // A heap over the C library that writes the shared allocation header and
    // notes frees made off the main thread (a main-thread heap must see none).
    class FakeHeap : public BaseAllocator
    {
    public:
        explicit FakeHeap(const char* name) : BaseAllocator(name) {}
        ~FakeHeap() override
        {
            // Blocks a test left live are released through the raw pointer in their header, since
            // malloc did not return the user address.
            for (auto& entry : m_Live)
                std::free(AllocationHeader::GetHeader(entry.first)->GetAllocationPtr());
        }

        void* Allocate(size_t size, int align) override
        {
            // The raw size adds the header and alignment padding to the request; the map and the
            // total below record the request alone.
            void* raw = std::malloc(AllocationHeader::CalculateNeededAllocationSize(size, align));
            if (raw == nullptr)
                return nullptr;
            void* block = AllocationHeader::Init(raw, size, align);
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Live[block] = size;
            m_TotalAllocatedBytes += size;
            return block;
        }
        void* Reallocate(void* block, size_t size, int align) override
        {
            // The mutex is not held across this method: Allocate, GetPtrSize and Deallocate each
            // take it, and std::mutex cannot be locked twice by one thread.
            void* moved = Allocate(size, align);
            if (moved != nullptr && block != nullptr)
            {
                const size_t oldSize = GetPtrSize(block);
                memcpy(moved, block, oldSize < size ? oldSize : size);
                Deallocate(block);
            }
            return moved;
        }
        void Deallocate(void* block) override
        {
            // Counted before the lookup, so even a free of an unknown block is noticed. This runs
            // outside the lock, hence the atomic counter.
            if (!CurrentThread::IsMainThread())
                ++m_DeallocationsOffMainThread;
            std::lock_guard<std::mutex> lock(m_Mutex);
            auto found = m_Live.find(block);
            // Null and blocks of other tiers are not in the map and are left alone.
            if (found == m_Live.end())
                return;
            // The size has to be read before erase invalidates the iterator.
            m_TotalAllocatedBytes -= found->second;
            m_Live.erase(found);
            std::free(AllocationHeader::GetHeader(block)->GetAllocationPtr());
        }
        bool Contains(const void* block) const override
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Matches the exact user address of a live block; an address inside a block is not
            // found.
            return m_Live.count(const_cast<void*>(block)) != 0;
        }
        size_t GetPtrSize(const void* block) const override
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            auto found = m_Live.find(const_cast<void*>(block));
            return found == m_Live.end() ? 0 : found->second;
        }
        size_t GetRequestedPtrSize(const void* block) const override { return GetPtrSize(block); }
        ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override
        {
            return AllocationHeader::GetProfilerHeader(block);
        }
        size_t GetAllocatedMemorySize() const override
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            return m_TotalAllocatedBytes;
        }
        size_t GetLiveCount() const
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            return m_Live.size();
        }
        int GetDeallocationsOffMainThread() const { return m_DeallocationsOffMainThread.load(); }

    private:
        mutable std::mutex m_Mutex;
        std::unordered_map<void*, size_t> m_Live;
        std::atomic<int> m_DeallocationsOffMainThread{0};
    };

    // Small blocks of up to 128 bytes from one arena, each in a 160-byte slot.
    class FakeBucket : public BaseAllocator
    {
    public:
        // 160 bytes leave 32 beyond the largest block for header and padding. As a multiple of 16
        // the slot size also keeps the slot starts 16-aligned, like the arena.
        static constexpr size_t kSlotSize = 160;
        static constexpr size_t kSlotCount = 64;

        FakeBucket() : BaseAllocator("FakeBucket") {}

        void* Allocate(size_t size, int align) override
        {
            // Null makes DualThreadAllocator turn to its heaps; a full arena gives the same answer
            // below.
            if (size > 128 || align > 16)
                return nullptr;
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (size_t i = 0; i < kSlotCount; ++i)
            {
                if (!m_Used[i])
                {
                    m_Used[i] = true;
                    ++m_LiveCount;
                    return AllocationHeader::Init(m_Arena + i * kSlotSize, size, align);
                }
            }
            return nullptr;
        }
        void* Reallocate(void* block, size_t size, int align) override
        {
            if (size > 128 || align > 16)
                return nullptr;
            // Every slot has room for the full 128 bytes, so a resize rewrites the header in the
            // same slot and leaves the data where it is.
            return AllocationHeader::Init(AllocationHeader::GetHeader(block)->GetAllocationPtr(), size, align);
        }
        void Deallocate(void* block) override
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // The user address lies a little past the slot start, and the integer division drops
            // that offset: offset 336 / 160 gives slot 2, which starts at 320.
            const size_t slot = size_t(static_cast<char*>(block) - m_Arena) / kSlotSize;
            // A slot already free leaves the count alone, so it cannot go negative.
            if (m_Used[slot])
                --m_LiveCount;
            m_Used[slot] = false;
        }
        bool Contains(const void* block) const override
        {
            // The arena never moves, so a range test needs no lock. It also holds for addresses in
            // free slots.
            const char* p = static_cast<const char*>(block);
            return p >= m_Arena && p < m_Arena + sizeof(m_Arena);
        }
        // The usable size is 128 whatever was requested. Zero for a foreign block is what sends
        // DualThreadAllocator::GetPtrSize on to the heaps.
        size_t GetPtrSize(const void* block) const override { return Contains(block) ? 128 : 0; }
        size_t GetRequestedPtrSize(const void* block) const override
        {
            return AllocationHeader::GetHeader(block)->GetRequestedSize();
        }
        ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override
        {
            return AllocationHeader::GetProfilerHeader(block);
        }
        int GetLiveCount() const { return m_LiveCount.load(); }

    private:
        alignas(16) char m_Arena[kSlotSize * kSlotCount];
        bool m_Used[kSlotCount] = {};
        std::atomic<int> m_LiveCount{0};
        std::mutex m_Mutex;
    };

    template<class Body>
    void RunOnWorker(Body body)
    {
        // Joining here keeps variables the body captured by reference alive while it runs, and
        // makes what it wrote visible to the caller.
        std::thread worker(body);
        worker.join();
    }

    class DualFixture
    {
    public:
        DualFixture()
            : mainHeap("FakeMainHeap"), threadHeap("FakeThreadHeap"),
              allocator("TestDual", &bucket, &mainHeap, &threadHeap)
        {
        }

        uint32_t PendingCount()
        {
            DelayedPointerDeletionManager* manager = allocator.GetDelayedDeletionManager();
            // No queue yet counts as nothing pending.
            return manager ? manager->GetPendingCount() : 0;
        }

        FakeBucket bucket;
        FakeHeap mainHeap;
        FakeHeap threadHeap;
        // Declared last, so it is destroyed first, while the heaps that its destructor flushes
        // into still exist.
        DualThreadAllocator allocator;
    };
}

SUITE(DualThreadAllocatorTests)
{
    TEST_FIXTURE(DualFixture, DualThreadAllocator_WorkerFreeOfAMainBlockWaitsForTheMainThread)
    {
        // The expectations below swap if the test runs on a thread that counts as a worker.
        CHECK(CurrentThread::IsMainThread());
        // Flushed by a main-thread allocation above the bucket sizes, or by upkeep.
        enum Trigger { kHeapAllocation, kFrameUpkeep };
        for (Trigger trigger : {kHeapAllocation, kFrameUpkeep})
        {
            // 200 bytes exceed the 128-byte bucket limit, so the block comes from the main heap.
            void* block = allocator.Allocate(200, 16);
            CHECK(mainHeap.Contains(block));
            RunOnWorker([&] { allocator.Deallocate(block); });
            CHECK(mainHeap.Contains(block));
            CHECK_EQUAL(1u, PendingCount());

            // The bucket tier does not flush.
            void* small = allocator.Allocate(64, 16);
            CHECK(bucket.Contains(small));
            CHECK(mainHeap.Contains(block));

            // Stays null in the upkeep pass; freeing null at the end of the loop does nothing.
            void* next = nullptr;
            if (trigger == kHeapAllocation)
                next = allocator.Allocate(300, 16);
            else
                allocator.FrameMaintenance(false);
            CHECK(!mainHeap.Contains(block));
            CHECK_EQUAL(0u, PendingCount());
            allocator.Deallocate(small);
            allocator.Deallocate(next);
        }
        // The worker filled the queue, while the main thread made the actual frees.
        CHECK_EQUAL(0, mainHeap.GetDeallocationsOffMainThread());
        CHECK_EQUAL(0u, mainHeap.GetLiveCount());
    }

    TEST_FIXTURE(DualFixture, DualThreadAllocator_MainThreadFreesAWorkerBlockAtOnce)
    {
        void* block = nullptr;
        RunOnWorker([&] { block = allocator.Allocate(500, 16); });
        CHECK(threadHeap.Contains(block));
        CHECK(allocator.Contains(block));
        // The bucket answers 0 and the main heap does not hold the block, so the thread heap's
        // recorded 500 comes back.
        CHECK_EQUAL(500u, allocator.GetPtrSize(block));
        allocator.Deallocate(block);
        CHECK(!threadHeap.Contains(block));
        // The main thread freed straight into the locking heap, so no queue was created.
        CHECK(allocator.GetDelayedDeletionManager() == nullptr);
    }

    TEST_FIXTURE(DualFixture, DualThreadAllocator_PendingArrayGrowsFrom128To256Pointers)
    {
        std::vector<void*> blocks;
        // 129 blocks are one more than the first capacity of 128, and at 256 bytes each they
        // bypass the bucket.
        for (int i = 0; i < 129; ++i)
            blocks.push_back(allocator.Allocate(256, 16));
        uint32_t capacityAt128 = 0;
        RunOnWorker([&] {
            for (int i = 0; i < 129; ++i)
            {
                allocator.Deallocate(blocks[i]);
                // Index 127 is the 128th pointer: the array is full but has not grown. The next
                // free doubles it to 256.
                if (i == 127)
                    capacityAt128 = allocator.GetDelayedDeletionManager()->GetCapacity();
            }
        });
        CHECK_EQUAL(128u, capacityAt128);
        DelayedPointerDeletionManager* manager = allocator.GetDelayedDeletionManager();
        CHECK_EQUAL(256u, manager->GetCapacity());
        CHECK_EQUAL(129u, manager->GetPendingCount());
        // The array, in the other-thread heap, holds a full pointer per entry.
        CHECK_EQUAL(256 * sizeof(void*), threadHeap.GetAllocatedMemorySize());
        CHECK_EQUAL(129u, mainHeap.GetLiveCount());

        // Cleanup frees the 129 queued blocks, then the array, then the queue object, which the
        // three checks below confirm.
        allocator.FrameMaintenance(true);
        CHECK_EQUAL(0u, mainHeap.GetLiveCount());
        CHECK_EQUAL(0u, threadHeap.GetAllocatedMemorySize());
        CHECK(allocator.GetDelayedDeletionManager() == nullptr);
    }

    TEST_FIXTURE(DualFixture, DualThreadAllocator_SmallBlocksComeFromTheBucketOnAnyThread)
    {
        // Covers the four pairings of allocating and freeing thread.
        struct Case { bool allocateOnWorker; bool freeOnWorker; } cases[] = {
            {false, false}, {false, true}, {true, false}, {true, true},
        };
        for (const Case& c : cases)
        {
            void* block = nullptr;
            auto allocate = [&] { block = allocator.Allocate(100, 16); };
            auto release = [&] { allocator.Deallocate(block); };
            c.allocateOnWorker ? RunOnWorker(allocate) : allocate();
            CHECK(bucket.Contains(block));
            CHECK_EQUAL(1, bucket.GetLiveCount());
            c.freeOnWorker ? RunOnWorker(release) : release();
            CHECK_EQUAL(0, bucket.GetLiveCount());
        }
        // Bucket blocks are freed at once on either kind of thread, so even the cross-thread cases
        // created no queue.
        CHECK(allocator.GetDelayedDeletionManager() == nullptr);

        // Beyond the bucket tier's size or alignment the heaps serve.
        void* large = allocator.Allocate(129, 16);
        // 16 bytes would fit the bucket, but an alignment of 32 is above its limit of 16.
        void* aligned = allocator.Allocate(16, 32);
        CHECK(mainHeap.Contains(large));
        CHECK(mainHeap.Contains(aligned));
        allocator.Deallocate(large);
        allocator.Deallocate(aligned);
    }

    TEST_FIXTURE(DualFixture, DualThreadAllocator_WorkerReallocationMovesAMainBlockAndQueuesTheOld)
    {
        void* block = allocator.Allocate(300, 16);
        memset(block, 0x6B, 300);
        void* moved = nullptr;
        // The worker's heap does not hold the block, so it allocates 1000 bytes there, copies 300
        // and queues the old block.
        RunOnWorker([&] { moved = allocator.Reallocate(block, 1000, 16); });
        CHECK(threadHeap.Contains(moved));
        CHECK_EQUAL(1000u, allocator.GetRequestedPtrSize(moved));
        const unsigned char* bytes = static_cast<const unsigned char*>(moved);
        CHECK(bytes[0] == 0x6B && bytes[299] == 0x6B);
        CHECK(mainHeap.Contains(block));
        CHECK_EQUAL(1u, PendingCount());
        allocator.FrameMaintenance(false);
        CHECK(!mainHeap.Contains(block));
        allocator.Deallocate(moved);
    }

    TEST_FIXTURE(DualFixture, DualThreadAllocator_BucketBlockOutgrowingTheTierMovesToTheHeap)
    {
        void* block = allocator.Allocate(40, 16);
        memset(block, 0x21, 40);
        // 100 bytes still fit the slot, so the address does not change.
        CHECK_EQUAL(block, allocator.Reallocate(block, 100, 16));
        // 400 bytes leave the bucket: a main-heap block is allocated, the 128 usable bytes are
        // copied and the slot is freed.
        void* moved = allocator.Reallocate(block, 400, 16);
        CHECK(mainHeap.Contains(moved));
        CHECK_EQUAL(0, bucket.GetLiveCount());
        const unsigned char* bytes = static_cast<const unsigned char*>(moved);
        // Bytes 0 to 39 are the ones the test wrote, so the last of them is checked too.
        CHECK(bytes[0] == 0x21 && bytes[39] == 0x21);
        allocator.Deallocate(moved);
    }

    TEST_FIXTURE(DualFixture, DualThreadAllocator_HeaderAndStatisticsComeFromTheTiers)
    {
        void* mainBlock = allocator.Allocate(1000, 16);
        void* threadBlock = nullptr;
        RunOnWorker([&] { threadBlock = allocator.Allocate(3000, 16); });
        CHECK_EQUAL(1000u, allocator.GetRequestedPtrSize(mainBlock));
        CHECK_EQUAL(3000u, allocator.GetPtrSize(threadBlock));
        // The profiler header sits in the 8 bytes directly before the user address.
        CHECK_EQUAL(static_cast<void*>(static_cast<char*>(mainBlock) - 8), static_cast<void*>(allocator.GetProfilerHeader(mainBlock)));
        // The fake heaps count requested bytes: 1000 in the main heap and 3000 in the thread heap.
        CHECK_EQUAL(4000u, allocator.GetAllocatedMemorySize());
        CHECK_EQUAL(&mainHeap, allocator.GetCurrentAllocator());
        BaseAllocator* workerHeap = nullptr;
        RunOnWorker([&] { workerHeap = allocator.GetCurrentAllocator(); });
        CHECK_EQUAL(&threadHeap, workerHeap);
        allocator.Deallocate(mainBlock);
        allocator.Deallocate(threadBlock);
        CHECK_EQUAL(0u, allocator.GetAllocatedMemorySize());
    }
}
