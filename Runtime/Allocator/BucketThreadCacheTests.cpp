#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/AllocatorTestHelpers.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sanitizer/asan_interface.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using allocatortest::kMB;
    // One 64 KB large block holds two chunks: 2 x 341 blocks of the 16-byte class.
    const size_t kSmallLargeBlock = 64 * 1024;
    const size_t kBlocksInSmallLargeBlock = 2 * 341;

    BucketAllocator* CreateAllocator(size_t largeBlockSize = 16 * kMB)
    {
        return NORVO_NEW(BucketAllocator, kMemDefault)("TestAlloc", 16, 8, largeBlockSize, 1);
    }

    void Destroy(BucketAllocator* allocator)
    {
        NORVO_DELETE(allocator, kMemDefault);
    }

    // 16-byte blocks until the allocator refuses.
    std::vector<void*> AllocateAll(BucketAllocator* allocator)
    {
        std::vector<void*> blocks;
        while (void* block = allocator->Allocate(16, 16))
        {
            blocks.push_back(block);
            if (blocks.size() > kBlocksInSmallLargeBlock)
                break;
        }
        return blocks;
    }

    void FreeAll(BucketAllocator* allocator, const std::vector<void*>& blocks)
    {
        for (void* block : blocks)
            allocator->Deallocate(block);
    }

    // Raised once by one thread, waited for by another.
    class Signal
    {
    public:
        void Raise() { m_Raised.store(true); }
        void Wait() const
        {
            while (!m_Raised.load())
                std::this_thread::yield();
        }

    private:
        std::atomic<bool> m_Raised{false};
    };

    class Barrier
    {
    public:
        explicit Barrier(unsigned count) : m_Count(count) {}
        void Wait()
        {
            const unsigned generation = m_Generation.load();
            if (m_Arrived.fetch_add(1) + 1 == m_Count)
            {
                m_Arrived.store(0);
                m_Generation.fetch_add(1);
                return;
            }
            while (m_Generation.load() == generation)
                std::this_thread::yield();
        }

    private:
        const unsigned m_Count;
        std::atomic<unsigned> m_Arrived{0};
        std::atomic<unsigned> m_Generation{0};
    };

    void* RunFunction(void* function)
    {
        (*static_cast<std::function<void()>*>(function))();
        return nullptr;
    }

    void RunHereOrOnAnotherThread(bool anotherThread, const std::function<void()>& function)
    {
        if (!anotherThread)
        {
            function();
            return;
        }
        std::thread thread(function);
        thread.join();
    }
}

// Every thread allocates a round of blocks of all classes, marked with who
// made them; then each frees another thread's round, the partner changing
// every round. Catches blocks handed out twice, lost or miscounted between
// the threads' caches and the shared lists.
struct CrossThreadFreeStress : MultiThreadedTestFixture
{
    static const unsigned kThreadCount = 8;
    static const int kBlocksPerRound = 600;
    static const int kRounds = 12;

    CrossThreadFreeStress()
        : MultiThreadedTestFixture(kThreadCount, -1)
        , allocator(CreateAllocator())
        , barrier(kThreadCount)
    {
        for (std::vector<uint32_t*>& blocks : published)
            blocks.resize(kBlocksPerRound);
    }
    ~CrossThreadFreeStress() override { Destroy(allocator); }

    static uint32_t Mark(unsigned thread, int round, int index) { return (thread << 24) | (uint32_t(round) << 16) | uint32_t(index); }

    void ThreadFunc(unsigned long threadIndex) override
    {
        const unsigned self = unsigned(threadIndex);
        for (int round = 0; round < kRounds; ++round)
        {
            for (int i = 0; i < kBlocksPerRound; ++i)
            {
                const size_t size = 8 + size_t(i * 7) % 121;
                uint32_t* block = static_cast<uint32_t*>(allocator->Allocate(size, 16));
                published[self][i] = block;
                if (block == nullptr)
                {
                    errors.fetch_add(1);
                    continue;
                }
                block[0] = Mark(self, round, i);
                block[1] = uint32_t(size);
            }
            barrier.Wait();
            const unsigned partner = (self + 1 + unsigned(round)) % kThreadCount;
            for (int i = 0; i < kBlocksPerRound; ++i)
            {
                uint32_t* block = published[partner][i];
                if (block == nullptr)
                    continue;
                if (block[0] != Mark(partner, round, i) || allocator->GetRequestedPtrSize(block) != block[1])
                    errors.fetch_add(1);
                allocator->Deallocate(block);
            }
            barrier.Wait();
        }
    }

    BucketAllocator* allocator;
    Barrier barrier;
    std::vector<uint32_t*> published[kThreadCount];
    std::atomic<int> errors{0};
};

SUITE(BucketThreadCacheTests)
{
    // Blocks cross threads both ways: the counts stay exact wherever a block
    // was cached.
    TEST(BlocksFreedOnAnotherThreadAreCountedOnce)
    {
        BucketAllocator* allocator = CreateAllocator();
        for (bool allocateOnWorker : {false, true})
        {
            std::vector<void*> blocks;
            size_t classBytes = 0;
            RunHereOrOnAnotherThread(allocateOnWorker, [&] {
                for (size_t size = 1; size <= 128; size += 9)
                {
                    blocks.push_back(allocator->Allocate(size, 16));
                    classBytes += (size + 15) & ~size_t(15);
                }
            });
            CHECK_EQUAL(blocks.size(), allocator->GetNumberOfAllocations());
            CHECK_EQUAL(classBytes, allocator->GetAllocatedMemorySize());

            RunHereOrOnAnotherThread(!allocateOnWorker, [&] { FreeAll(allocator, blocks); });
            CHECK_EQUAL(0u, allocator->GetNumberOfAllocations());
            CHECK_EQUAL(0u, allocator->GetAllocatedMemorySize());
        }
        Destroy(allocator);
    }

    // A thread takes every block of a class into its cache and frees them;
    // other threads get them all again once that cache is given back,
    // however the thread gives it back.
    TEST(CachedBlocksComeBackWhenTheThreadCleansUpOrEnds)
    {
        enum Ending { kPlainThreadEnds, kEngineThreadEnds, kCleanupWhileAlive };
        for (Ending ending : {kPlainThreadEnds, kEngineThreadEnds, kCleanupWhileAlive})
        {
            BucketAllocator* allocator = CreateAllocator(kSmallLargeBlock);
            Signal cleanedUp;
            Signal counted;
            size_t workerBlocks = 0;
            std::function<void()> body = [&] {
                std::vector<void*> blocks = AllocateAll(allocator);
                workerBlocks = blocks.size();
                FreeAll(allocator, blocks);
                if (ending == kCleanupWhileAlive)
                {
                    allocator->ThreadCleanup();
                    cleanedUp.Raise();
                    counted.Wait();
                }
            };

            std::thread plain;
            if (ending == kEngineThreadEnds)
            {
                Thread engine;
                engine.Run(RunFunction, &body);
                engine.WaitForExit(false);
            }
            else
            {
                plain = std::thread(body);
                if (ending == kCleanupWhileAlive)
                    cleanedUp.Wait();
                else
                    plain.join();
            }

            CHECK_EQUAL(kBlocksInSmallLargeBlock, workerBlocks);
            std::vector<void*> blocks = AllocateAll(allocator);
            CHECK_EQUAL(kBlocksInSmallLargeBlock, blocks.size());
            FreeAll(allocator, blocks);
            counted.Raise();
            if (plain.joinable())
                plain.join();
            CHECK_EQUAL(0u, allocator->GetNumberOfAllocations());
            Destroy(allocator);
        }
    }

    // Left out of the race tree: a thread the forked child starts meets
    // ThreadSanitizer's copied thread table ("dup thread with used id"),
    // also when the test runs alone.
    // A forked child has only the forking thread: the caches of the others
    // lie in stacks the child's own threads reuse, so the child must neither
    // count them nor reach them while its threads come and go and it exits.
#if !defined(__SANITIZE_THREAD__)
    TEST(ForkedChild_KeepsOnlyTheForkingThreadsCache)
    {
        BucketAllocator* allocator = CreateAllocator(kSmallLargeBlock);
        Signal holding;
        Signal release;
        std::thread holder([&] {
            void* block = allocator->Allocate(16, 16);
            allocator->Deallocate(block);
            holding.Raise();
            release.Wait();
        });
        holding.Wait();
        void* own = allocator->Allocate(16, 16);
        allocator->Deallocate(own);
        CHECK_EQUAL(2, BucketThreadCache::CountCachingThreads(*allocator));

        const logtest::ChildResult child = logtest::RunInChildProcess([allocator] {
            const int cachingAfterFork = BucketThreadCache::CountCachingThreads(*allocator);
            for (int round = 0; round < 4; ++round)
            {
                std::thread passing([allocator] {
                    void* block = allocator->Allocate(16, 16);
                    allocator->Deallocate(block);
                });
                passing.join();
            }
            allocator->ThreadCleanup();
            printf("caching after fork %d, after clean-up %d\n", cachingAfterFork,
                   BucketThreadCache::CountCachingThreads(*allocator));
            fflush(stdout);
            // Cached again, so that the exit's clean-up unlinks it. What the
            // vanished threads registered leaks in the child by nature: it
            // ends after the threads' clean-up, before the leak check.
            void* again = allocator->Allocate(16, 16);
            allocator->Deallocate(again);
            atexit([] { _exit(0); });
            exit(0);
        });
        CHECK_EQUAL(0, child.signal);
        CHECK_EQUAL(0, child.exitCode);
        CHECK_EQUAL("caching after fork 1, after clean-up 0\n", child.output);

        release.Raise();
        holder.join();
        CHECK_EQUAL(0u, allocator->GetNumberOfAllocations());
        Destroy(allocator);
    }
#endif

    // Blocks another thread handed out before the fork stay live in the
    // child, which may free them: they stay counted there, at every size the
    // threads' caches keep, however many the other thread has not yet folded
    // into the shared counts.
    TEST(ForkedChild_CountsTheBlocksOtherThreadsHandedOut)
    {
        BucketAllocator* allocator = CreateAllocator();
        const size_t sizes[] = {16, 32, 128};
        std::vector<void*> held;
        Signal holding;
        Signal release;
        std::thread holder([&] {
            for (size_t size : sizes)
                for (int i = 0; i < 5; ++i)
                    held.push_back(allocator->Allocate(size, 16));
            holding.Raise();
            release.Wait();
        });
        holding.Wait();
        const size_t heldBytes = allocator->GetAllocatedMemorySize();
        REQUIRE CHECK_EQUAL(15u, allocator->GetNumberOfAllocations());
        REQUIRE CHECK_EQUAL(5u * (16 + 32 + 128), heldBytes);

        const logtest::ChildResult child = logtest::RunInChildProcess([allocator, &held] {
            printf("%zu blocks, %zu bytes, peak %zu", allocator->GetNumberOfAllocations(), allocator->GetAllocatedMemorySize(),
                   allocator->GetPeakAllocatedMemorySize());
            for (void* block : held)
                allocator->Deallocate(block);
            printf("; freed: %zu blocks, %zu bytes\n", allocator->GetNumberOfAllocations(), allocator->GetAllocatedMemorySize());
        });
        CHECK_EQUAL(0, child.signal);
        CHECK_EQUAL(0, child.exitCode);
        char expected[128];
        snprintf(expected, sizeof(expected), "15 blocks, %zu bytes, peak %zu; freed: 0 blocks, 0 bytes\n", heldBytes, heldBytes);
        CHECK_EQUAL(std::string(expected), child.output);

        release.Raise();
        holder.join();
        FreeAll(allocator, held);
        CHECK_EQUAL(0u, allocator->GetNumberOfAllocations());
        Destroy(allocator);
    }

    // A thread whose end-of-thread clean-up is registered before its first
    // allocation (as the script runtime's threads have it) still gives its
    // cache back when it ends.
    TEST(ThreadEndRegisteredBeforeTheFirstBlock_StillGivesTheCacheBack)
    {
        BucketAllocator* allocator = CreateAllocator(kSmallLargeBlock);
        size_t workerBlocks = 0;
        std::thread worker([&] {
            MemoryManager::RegisterThreadEnd();
            std::vector<void*> blocks = AllocateAll(allocator);
            workerBlocks = blocks.size();
            FreeAll(allocator, blocks);
        });
        worker.join();

        CHECK_EQUAL(kBlocksInSmallLargeBlock, workerBlocks);
        std::vector<void*> blocks = AllocateAll(allocator);
        CHECK_EQUAL(kBlocksInSmallLargeBlock, blocks.size());
        FreeAll(allocator, blocks);
        CHECK_EQUAL(0u, allocator->GetNumberOfAllocations());
        Destroy(allocator);
    }

    // The memory manager's clean-up of a thread gives back the thread's cache
    // of the small-block tier, with everything the clean-up itself frees.
    TEST(ManagerThreadCleanupGivesTheSmallBlockCacheBack)
    {
        BucketAllocator* bucket = GetMemoryManager().GetBucketAllocator();
        CHECK(bucket != nullptr);
        if (bucket == nullptr)
            return;
        int cachingWhileAlive = 0;
        int cachingAfterCleanup = 0;
        std::function<void()> body = [&] {
            NORVO_FREE(kMemDefault, NORVO_MALLOC(kMemDefault, 16));
            cachingWhileAlive = bucket->GetThreadCacheCount();
            GetMemoryManager().ThreadCleanup();
            cachingAfterCleanup = bucket->GetThreadCacheCount();
            // The thread wrapper cleans up once more as the thread ends.
            GetMemoryManager().ThreadInitialize(0);
        };
        const int cachingBefore = bucket->GetThreadCacheCount();
        Thread thread;
        thread.Run(RunFunction, &body);
        thread.WaitForExit(false);
        CHECK_EQUAL(cachingBefore + 1, cachingWhileAlive);
        CHECK_EQUAL(cachingBefore, cachingAfterCleanup);
        CHECK_EQUAL(cachingBefore, bucket->GetThreadCacheCount());
    }

    TEST_FIXTURE(CrossThreadFreeStress, EightThreadsFreeEachOthersBlocks)
    {
        Run();
        CHECK_EQUAL(0, errors.load());
        CHECK_EQUAL(0u, allocator->GetNumberOfAllocations());
        CHECK_EQUAL(0u, allocator->GetAllocatedMemorySize());
        CHECK(allocator->GetPeakAllocatedMemorySize() > 0);
        CHECK_EQUAL(0, allocator->GetThreadCacheCount());
    }

    // A thread still holds a cache of an allocator that is destroyed; the
    // next allocator in the same slot starts it afresh, and the thread's end
    // touches neither the old allocator nor the new one's counts.
    TEST(ThreadOutlivingAnAllocatorStartsAfreshWithItsSuccessor)
    {
        BucketAllocator* first = CreateAllocator();
        BucketAllocator* second = nullptr;
        Signal firstUsed;
        Signal secondReady;
        size_t countedBySecond = 0;
        std::thread worker([&] {
            first->Deallocate(first->Allocate(16, 16));
            firstUsed.Raise();
            secondReady.Wait();
            void* block = second->Allocate(16, 16);
            countedBySecond = second->GetNumberOfAllocations();
            second->Deallocate(block);
        });
        firstUsed.Wait();
        CHECK_EQUAL(1, first->GetThreadCacheCount());
        const int slot = first->GetCacheSlot();
        Destroy(first);
        second = CreateAllocator();
        CHECK_EQUAL(slot, second->GetCacheSlot());
        secondReady.Raise();
        worker.join();
        CHECK_EQUAL(1u, countedBySecond);
        CHECK_EQUAL(0, second->GetThreadCacheCount());
        CHECK_EQUAL(0u, second->GetNumberOfAllocations());
        Destroy(second);
    }

    // With every cache slot taken an allocator still serves, counts and
    // refuses as before, from its shared lists alone.
    TEST(AllocatorsBeyondTheCacheSlotsUseTheSharedLists)
    {
        std::vector<BucketAllocator*> allocators;
        while (allocators.size() <= size_t(BucketThreadCache::kSlotCount))
        {
            allocators.push_back(CreateAllocator(kSmallLargeBlock));
            if (allocators.back()->GetCacheSlot() < 0)
                break;
        }
        BucketAllocator* uncached = allocators.back();
        CHECK_EQUAL(-1, uncached->GetCacheSlot());
        for (int pass = 0; pass < 2; ++pass)
        {
            std::vector<void*> blocks = AllocateAll(uncached);
            CHECK_EQUAL(kBlocksInSmallLargeBlock, blocks.size());
            CHECK_EQUAL(kBlocksInSmallLargeBlock, uncached->GetNumberOfAllocations());
            // A fresh chunk comes off in address order.
            if (pass == 0)
                CHECK_EQUAL(ptrdiff_t(BucketAllocator::GetRealBucketSize(16)), static_cast<char*>(blocks[1]) - static_cast<char*>(blocks[0]));
            FreeAll(uncached, blocks);
            CHECK_EQUAL(0u, uncached->GetNumberOfAllocations());
        }
        CHECK_EQUAL(kBlocksInSmallLargeBlock * 16, uncached->GetPeakAllocatedMemorySize());
        CHECK_EQUAL(0, uncached->GetThreadCacheCount());
        for (BucketAllocator* allocator : allocators)
            Destroy(allocator);
    }

#if defined(__SANITIZE_ADDRESS__)
    // A free block is poisoned while it waits in the thread's cache; the
    // bytes past the class size stay poisoned while the block is in use.
    TEST(FreeBlocksArePoisonedWhileCached)
    {
        BucketAllocator* allocator = CreateAllocator();
        char* block = static_cast<char*>(allocator->Allocate(20, 16));
        CHECK(__asan_region_is_poisoned(block, 32) == nullptr);
        CHECK(__asan_address_is_poisoned(block + 32));
        allocator->Deallocate(block);
        CHECK(__asan_address_is_poisoned(block));
        CHECK_EQUAL(static_cast<void*>(block), allocator->Allocate(30, 16));
        CHECK(__asan_region_is_poisoned(block, 32) == nullptr);
        allocator->Deallocate(block);
        Destroy(allocator);
    }

    TEST(UseOfACachedBlockAfterItsFreeIsReported)
    {
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            BucketAllocator* allocator = CreateAllocator();
            volatile char* block = static_cast<char*>(allocator->Allocate(16, 16));
            allocator->Deallocate(const_cast<char*>(block));
            block[0] = 1;
        });
        CHECK(child.exitCode != 0);
        CHECK(child.output.find("use-after-poison") != std::string::npos);
    }
#endif
}
