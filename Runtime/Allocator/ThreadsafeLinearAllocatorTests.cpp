/*
 * Checks the linear job allocator in two ways: ten threads at once stamp and verify their blocks,
 * and single-threaded tests walk small allocators through exact fill levels. The fill levels rest
 * on one sum: a request at alignment 16 takes size + 27 bytes of a block. Every test but the first
 * builds its own allocator; the first goes through the memory manager's entry points. Overflow
 * lands in an allocator shared with the rest of the process, so its statistics are compared with a
 * reading taken beforehand.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/AllocatorTestHelpers.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Thread.h"
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ThreadsafeLinearAllocatorTestsDetail
{
    using allocatortest::IsAligned;
    const int kMegabyte = 1024 * 1024;

    // One round of 16, each with 4 bytes added, is 640463 bytes, so a thread's 50 blocks come to
    // 1922976 bytes and do not fit one 1 MB block.
    const size_t kBlockSizes[16] = {1234, 345, 763, 34768, 343, 2345, 45643, 85335,
                                    3453, 7843, 2346, 437, 3475, 23789, 423743, 4537};

    // Threads allocating and freeing job memory at once, first in first out.
    // Without an allocator the blocks go through the entry points under
    // kMemTempJobAlloc. Each block carries its thread and index at both ends,
    // so blocks handed out twice show up.
    template<int ThreadCount>
    class LinearAllocationTest
    {
    public:
        static const int kBlocksPerIteration = 50;

        explicit LinearAllocationTest(BaseAllocator* allocator = nullptr, int iterations = 200)
            : m_Allocator(allocator), m_Iterations(iterations)
        {
        }

        // All threads are started before any is waited for, so that they can overlap. m_Starts is
        // a member because each running thread keeps reading its entry.
        void RunTest()
        {
            for (int i = 0; i < ThreadCount; ++i)
            {
                m_Starts[i] = {this, i};
                m_Threads[i].Run(RunThread, &m_Starts[i], 4 * 1024 * 1024, -1);
            }
            for (Thread& thread : m_Threads)
                thread.WaitForExit(true);
        }

        int GetFailedChecks() const { return m_FailedChecks.load(); }

    private:
        struct Start
        {
            LinearAllocationTest* test;
            int threadIndex;
        };

        void* Allocate(size_t size)
        {
            if (m_Allocator)
                return m_Allocator->Allocate(size, 16);
            return malloc_internal(size, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        }

        void Free(void* block)
        {
            if (m_Allocator)
                m_Allocator->Deallocate(block);
            else
                free_alloc_internal(block, kMemTempJobAlloc);
        }

        // Holds all 50 blocks of an iteration at once and verifies each just before freeing it, so
        // that overlapping ranges have had time to overwrite each other.
        static void* RunThread(void* data)
        {
            Start* start = static_cast<Start*>(data);
            LinearAllocationTest* test = start->test;
            void* blocks[kBlocksPerIteration];
            for (int iteration = 0; iteration < test->m_Iterations; ++iteration)
            {
                for (int i = 0; i < kBlocksPerIteration; ++i)
                {
                    // The extra 4 bytes make room for the tag. The smallest block has 343 + 4 =
                    // 347 bytes, with the index in bytes 0 to 3 and the tag in 343 to 346. That
                    // end is not aligned for an int, hence memcpy.
                    const size_t size = kBlockSizes[i % 16] + 4;
                    // i stays below 50, so no two blocks share a tag: thread 3 writes 3007 into
                    // its block 7.
                    const int tag = start->threadIndex * 1000 + i;
                    blocks[i] = test->Allocate(size);
                    if (blocks[i] == nullptr)
                        continue;
                    memcpy(blocks[i], &i, sizeof(i));
                    memcpy(static_cast<char*>(blocks[i]) + size - sizeof(tag), &tag, sizeof(tag));
                }
                for (int i = 0; i < kBlocksPerIteration; ++i)
                {
                    const size_t size = kBlockSizes[i % 16] + 4;
                    // A null block leaves both at -1, which matches no index, so a failed
                    // allocation counts as a failed check.
                    int value = -1, tag = -1;
                    if (blocks[i] != nullptr)
                    {
                        memcpy(&value, blocks[i], sizeof(value));
                        memcpy(&tag, static_cast<char*>(blocks[i]) + size - sizeof(tag), sizeof(tag));
                    }
                    if (value != i || tag != start->threadIndex * 1000 + i)
                        test->m_FailedChecks.fetch_add(1);
                    test->Free(blocks[i]);
                }
            }
            return nullptr;
        }

        BaseAllocator* m_Allocator;
        int m_Iterations;
        Thread m_Threads[ThreadCount];
        Start m_Starts[ThreadCount];
        std::atomic<int> m_FailedChecks{0};
    };

    BaseAllocator& OverflowAllocator()
    {
        return *GetMemoryManager().GetAllocator(kMemTempOverflow);
    }

    // Records the names of the profiler samples opened while installed.
    class ProfilerSampleRecorder
    {
    public:
        // The names are static and outlive earlier recorders. This body runs after m_Recording is
        // initialized, so anything recorded in between is dropped as well.
        ProfilerSampleRecorder() { Names().clear(); }

        // Static because the hook is a plain function with no recorder to write to; two recorders
        // at once would share the list.
        static std::vector<std::string>& Names()
        {
            static std::vector<std::string> names;
            return names;
        }
        static int Count(const char* name)
        {
            int count = 0;
            for (const std::string& recorded : Names())
                count += recorded == name;
            return count;
        }

    private:
        static void RecordName(ProfilerInformation* information, const Object*)
        {
            Names().push_back(information->name);
        }
        // Declared before m_Recording, which is given its address: members are destroyed in
        // reverse order, so the hooks outlive the ScopedHook.
        const ProfilerHooks m_Hooks = {&RecordName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        ScopedHook<const ProfilerHooks*> m_Recording{gProfilerHooks, &m_Hooks};
    };
}

SUITE(ThreadsafeLinearAllocator)
{
    using namespace ThreadsafeLinearAllocatorTestsDetail;

    TEST(ThreadsafeLinearAllocator_NewDelete)
    {
        LinearAllocationTest<10> test;
        test.RunTest();
        CHECK_EQUAL(0, test.GetFailedChecks());
    }

    TEST(ThreadsafeLinearAllocator_TenThreadsShareOneAllocator)
    {
        // The job allocator's own set, and small blocks that make threads
        // switch blocks and overflow all the time.
        struct Case { int blockSize; int maxBlocks; } cases[] = {{kMegabyte, 64}, {64 * 1024, 4}};
        for (const Case& c : cases)
        {
            // With 64 KB blocks the requests of 85339 and 423747 bytes overflow at once, while the
            // other sizes compete for four blocks.
            ThreadsafeLinearAllocator allocator(c.blockSize, c.maxBlocks, "TestJobAlloc");
            LinearAllocationTest<10> test(&allocator, 40);
            test.RunTest();
            CHECK_EQUAL(0, test.GetFailedChecks());
            CHECK_EQUAL(0u, allocator.GetAllocatedMemorySize());
            CHECK(allocator.GetBlockCount() <= c.maxBlocks);
        }
    }

    TEST(ThreadsafeLinearAllocator_HeaderMarksLiveAndFreedBlocks)
    {
        ThreadsafeLinearAllocator allocator(kMegabyte, 4, "TestJobAlloc");
        // At size + alignment + 11 bytes each, the five need 28, 127, 1043, 99 and 5267, in all
        // 6564, so the first block holds them and the reserved size stays at 1 MB.
        struct Case { size_t size; int align; } cases[] = {{1, 16}, {100, 16}, {1000, 32}, {24, 64}, {5000, 256}};
        std::vector<void*> blocks;
        for (const Case& c : cases)
        {
            void* block = allocator.Allocate(c.size, c.align);
            CHECK(IsAligned(block, size_t(c.align)));
            CHECK(allocator.Contains(block));
            CHECK(!ThreadsafeLinearAllocator::IsOverflowAllocation(block));
            CHECK_EQUAL(c.size, allocator.GetPtrSize(block));
            CHECK_EQUAL(ThreadsafeLinearAllocator::kLiveMarker, ThreadsafeLinearAllocator::GetMarker(block));
            memset(block, 0xEE, c.size);
            blocks.push_back(block);
        }
        CHECK_EQUAL(size_t(kMegabyte), allocator.GetReservedMemorySize());
        for (void* block : blocks)
        {
            // Filling one block never reaches another's header.
            CHECK_EQUAL(ThreadsafeLinearAllocator::kLiveMarker, ThreadsafeLinearAllocator::GetMarker(block));
            allocator.Deallocate(block);
            CHECK_EQUAL(ThreadsafeLinearAllocator::kFreedMarker, ThreadsafeLinearAllocator::GetMarker(block));
        }
        CHECK_EQUAL(0u, allocator.GetAllocatedMemorySize());
    }

    TEST(ThreadsafeLinearAllocator_RequestsThatDoNotFitABlockGoToTempOverflow)
    {
        ThreadsafeLinearAllocator allocator(kMegabyte, 4, "TestJobAlloc");
        // With alignment 16 a request needs size + 27 bytes; a block holds 1 MB.
        struct Case { size_t size; bool overflows; } cases[] = {
            {size_t(kMegabyte) - 28, false}, {size_t(kMegabyte) - 27, true}, {size_t(kMegabyte), true}, {size_t(4 * kMegabyte), true},
        };
        // The first case takes 1048575 bytes, one short of the block. Freeing it does not reset
        // the offset, but the later cases are too large for any block and never look at it.
        for (const Case& c : cases)
        {
            const size_t overflowBytesBefore = OverflowAllocator().GetAllocatedMemorySize();
            void* block = allocator.Allocate(c.size, 16);
            CHECK(block != nullptr);
            CHECK_EQUAL(c.overflows, ThreadsafeLinearAllocator::IsOverflowAllocation(block));
            // Not an exact sum, because the heap request also covers the header and alignment
            // padding.
            CHECK_EQUAL(c.overflows, OverflowAllocator().GetAllocatedMemorySize() >= overflowBytesBefore + c.size);
            CHECK_EQUAL(size_t(kMegabyte), allocator.GetReservedMemorySize());
            CHECK_EQUAL(c.size, allocator.GetPtrSize(block));
            memset(block, 0x5A, c.size);
            allocator.Deallocate(block);
            CHECK_EQUAL(overflowBytesBefore, OverflowAllocator().GetAllocatedMemorySize());
        }
    }

    TEST(ThreadsafeLinearAllocator_PinnedBlocksOverflowUntilOneEmpties)
    {
        ThreadsafeLinearAllocator allocator(4096, 2, "TestJobAlloc");
        // Three requests of 2000 bytes fill one block and start the next.
        void* first = allocator.Allocate(2000, 16);
        // Each takes 2027 bytes. The first two end at 2027 and 4054 in block 0; the third would
        // end at 6081, past 4096, so it and the fourth go to block 1.
        void* second = allocator.Allocate(2000, 16);
        void* third = allocator.Allocate(2000, 16);
        void* fourth = allocator.Allocate(2000, 16);
        CHECK_EQUAL(2, allocator.GetBlockCount());
        CHECK(!ThreadsafeLinearAllocator::IsOverflowAllocation(third));

        // Both blocks are pinned and the maximum is reached.
        void* overflow = allocator.Allocate(2000, 16);
        // The request would end at 6081 in block 1 and fails there. Block 0 has two live
        // allocations and a third block is not allowed, so the current index becomes -1.
        CHECK(ThreadsafeLinearAllocator::IsOverflowAllocation(overflow));
        CHECK_EQUAL(-1, allocator.GetCurrentBlock());
        CHECK_EQUAL(2, allocator.GetBlockCount());

        // The first block empties while none is current: carved again from its start.
        allocator.Deallocate(second);
        // The second of two frees takes the live count to 0, resets the offset and makes block 0
        // current. The next request thus gets the same address as first, and the later free of
        // first releases that new allocation.
        allocator.Deallocate(first);
        CHECK_EQUAL(first, allocator.Allocate(2000, 16));
        CHECK_EQUAL(2, allocator.GetBlockCount());

        allocator.Deallocate(first);
        allocator.Deallocate(third);
        allocator.Deallocate(fourth);
        allocator.Deallocate(overflow);
    }

    TEST(ThreadsafeLinearAllocator_EmptiedBlockIsReusedWhenTheCurrentOneFills)
    {
        ThreadsafeLinearAllocator allocator(4096, 4, "TestJobAlloc");
        void* first = allocator.Allocate(3000, 16);
        // At 3027 bytes each, the second would end at 6054, past 4096, so it starts block 1.
        void* second = allocator.Allocate(3000, 16);
        CHECK_EQUAL(1, allocator.GetCurrentBlock());
        // Block 1 is current, so this free leaves block 0 empty but not yet reset.
        allocator.Deallocate(first);
        // Block 1 fills up: block 0 is free again and is chosen before a new one.
        void* third = allocator.Allocate(3000, 16);
        CHECK_EQUAL(first, third);
        CHECK_EQUAL(0, allocator.GetCurrentBlock());
        CHECK_EQUAL(2, allocator.GetBlockCount());
        allocator.Deallocate(second);
        allocator.Deallocate(third);
    }

    TEST(ThreadsafeLinearAllocator_ReallocateKeepsLargeEnoughBlocksAndMovesOthers)
    {
        ThreadsafeLinearAllocator allocator(kMegabyte, 4, "TestJobAlloc");
        void* block = allocator.Allocate(200, 16);
        memset(block, 0x42, 200);
        CHECK_EQUAL(block, allocator.Reallocate(block, 100, 16));
        // The stored size stays what was asked first.
        CHECK_EQUAL(200u, allocator.GetPtrSize(block));

        void* grown = allocator.Reallocate(block, 5000, 16);
        CHECK(grown != block);
        CHECK_EQUAL(5000u, allocator.GetPtrSize(grown));
        CHECK_EQUAL(ThreadsafeLinearAllocator::kFreedMarker, ThreadsafeLinearAllocator::GetMarker(block));
        const unsigned char* bytes = static_cast<const unsigned char*>(grown);
        bool copied = true;
        for (int i = 0; i < 200; ++i)
            copied = copied && bytes[i] == 0x42;
        CHECK(copied);

        void* overflowed = allocator.Reallocate(grown, size_t(2 * kMegabyte), 16);
        CHECK(ThreadsafeLinearAllocator::IsOverflowAllocation(overflowed));
        // Byte 199 is the last of the original 200, carried through both moves.
        CHECK_EQUAL(0x42, static_cast<const unsigned char*>(overflowed)[199]);
        allocator.Deallocate(overflowed);
    }

    TEST(ThreadsafeLinearAllocator_SecondFreeIsRefused)
    {
        ThreadsafeLinearAllocator allocator(4096, 2, "TestJobAlloc");
        void* first = allocator.Allocate(100, 16);
        void* second = allocator.Allocate(100, 16);
        allocator.Deallocate(first);
        ExpectLogMessageTriggeredByTest(LogType_Assert, "Freeing a TempJobAlloc block that is not live");
        // Refused because of the freed marker. Counted again, it would take the live count from 1
        // to 0 and open the block to reuse under second.
        allocator.Deallocate(first);
        // The block still counts the live second allocation.
        CHECK(allocator.GetAllocatedMemorySize() > 0);
        allocator.Deallocate(second);
        CHECK_EQUAL(0u, allocator.GetAllocatedMemorySize());
    }

    TEST(ThreadsafeLinearAllocator_GrowthAndOverflowAreProfiled)
    {
        ThreadsafeLinearAllocator allocator(4096, 2, "TestJobAlloc");
        ProfilerSampleRecorder recorder;
        // The constructor already made block 0, so this needs no switch and records no growth.
        void* first = allocator.Allocate(3000, 16);
        CHECK_EQUAL(0, ProfilerSampleRecorder::Count("JobAlloc.Grow"));
        void* second = allocator.Allocate(3000, 16);
        CHECK_EQUAL(1, ProfilerSampleRecorder::Count("JobAlloc.Grow"));
        CHECK_EQUAL(0, ProfilerSampleRecorder::Count("JobAlloc.Overflow"));
        // 8027 bytes exceed a 4096-byte block, so this goes straight to overflow without trying to
        // switch blocks.
        void* large = allocator.Allocate(8000, 16);
        CHECK_EQUAL(1, ProfilerSampleRecorder::Count("JobAlloc.Overflow"));
        allocator.Deallocate(first);
        allocator.Deallocate(second);
        allocator.Deallocate(large);
    }
}
