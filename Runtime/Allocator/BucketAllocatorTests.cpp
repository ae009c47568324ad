/*
 * Exercises BucketAllocator through its public calls: class choice, block spacing, alignment,
 * reallocation, ownership, counters, exhaustion and growth under threads. Single-threaded tests
 * build a small private allocator, compare sizes and addresses with values worked out from the
 * class rules, and delete it. The workload tests share AllocTestFunc, which fills four classes,
 * verifies what it wrote and frees the blocks; it runs either repeatedly on the calling thread or
 * on several threads at once. Workers report only through a shared atomic error count, which the
 * runner resets first and checks after the joins.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/POSIX/PlatformInfo.h"
#include "Runtime/Allocator/AllocatorTestHelpers.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace
{
    using allocatortest::kMB;
    using allocatortest::IsAligned;
    // The workload asks for 16, 32, 48 and 64 bytes, so an allocator given to it must serve sizes
    // up to at least 64.
    const int kClassCount = 4;
    const int kBlocksPerClass = 8192;

    int GetLogicalProcessorCount()
    {
        // sysconf answers -1 on failure; falling back to 1 keeps the sequential workload from
        // running zero passes and passing without testing anything.
        const long count = sysconf(_SC_NPROCESSORS_ONLN);
        return count > 0 ? int(count) : 1;
    }

    // Granularity is fixed at 16, so classCount alone sets the largest request: 4 classes reach 64
    // bytes, 8 reach 128. The caller owns the result and must release it with NORVO_DELETE under
    // the same kMemDefault label.
    BucketAllocator* CreateBucketAllocator(size_t classCount, size_t largeBlockSize, size_t maxLargeBlocks)
    {
        return NORVO_NEW(BucketAllocator, kMemDefault)("TestAlloc", 16, classCount, largeBlockSize, maxLargeBlocks);
    }

    // The player's configuration: 16 to 128 bytes.
    BucketAllocator* CreatePlayerBucketAllocator()
    {
        return CreateBucketAllocator(8, 16 * kMB, 1);
    }
}

struct BucketAllocatorFixture
{
    // Raised by workload threads; checked once they are joined.
    static std::atomic<int> s_Errors;
    // Not reset between tests, unlike s_Errors, so a token is not reused by a later run in the
    // same process.
    static std::atomic<int> s_NextToken;

    // Fills every class with 8192 blocks, then checks and frees them in the
    // same order. Each block also carries a token unique to this run, so two
    // runs handed one block at the same time are caught.
    static void* AllocTestFunc(void* argument)
    {
        // Taken as BaseAllocator so the same workload can also run on the memory manager's default
        // allocator.
        BaseAllocator* allocator = static_cast<BaseAllocator*>(argument);
        const int token = s_NextToken.fetch_add(1) + 1;
        dynamic_array<void*> allocations[kClassCount];
        // Slots start as null and a failed request stores null, so the checking loop below can
        // skip them; the failure has already been counted once.
        for (int i = 0; i < kClassCount; ++i)
            allocations[i].resize_initialized(kBlocksPerClass, nullptr);

        for (int i = 0; i < kClassCount; ++i)
        {
            for (int j = 0; j < kBlocksPerClass; ++j)
            {
                int* block = static_cast<int*>(allocator->Allocate((i + 1) * 16, 16));
                allocations[i][j] = block;
                if (block == nullptr)
                {
                    s_Errors.fetch_add(1);
                    continue;
                }
                // The two ints take 8 bytes and so fit even the 16-byte class. The product exposes
                // blocks mixed up within a run, but it repeats between runs (and is 0 throughout
                // class 0), so the token is what tells two threads apart.
                block[0] = i * j;
                block[1] = token;
            }
        }
        for (int i = 0; i < kClassCount; ++i)
        {
            for (int j = 0; j < kBlocksPerClass; ++j)
            {
                int* block = static_cast<int*>(allocations[i][j]);
                if (block == nullptr)
                    continue;
                if (block[0] != i * j || block[1] != token)
                    s_Errors.fetch_add(1);
                // Freeing starts only after the four classes are full, so 32768 blocks are held at
                // once and far more comes back than one magazine can take.
                allocator->Deallocate(block);
            }
        }
        return nullptr;
    }

    // Compares the allocated size with its starting value instead of 0, because the default
    // allocator already holds other blocks. Nothing else may change that allocator's total during
    // the run, or the last check fails.
    static void RunAllocatorTest(BaseAllocator* allocator, int threadCount)
    {
        const size_t allocatedBefore = allocator->GetAllocatedMemorySize();
        s_Errors = 0;
        Thread* threads = new Thread[threadCount];
        for (int i = 0; i < threadCount; ++i)
            threads[i].Run(AllocTestFunc, allocator, 0, -1);
        for (int i = 0; i < threadCount; ++i)
            threads[i].WaitForExit(false);
        // The thread array is created after the first size reading and deleted before the second,
        // so it cannot affect the comparison wherever its memory comes from.
        delete[] threads;
        CHECK_EQUAL(0, s_Errors.load());
        CHECK_EQUAL(allocatedBefore, allocator->GetAllocatedMemorySize());
    }

    // Repeats the workload on the calling thread, once per online processor. Later passes reuse
    // blocks freed by earlier ones, and each pass takes a new token, so stale contents are not
    // mistaken for its own.
    static void RunSequentially(BaseAllocator* allocator)
    {
        s_Errors = 0;
        for (int i = GetLogicalProcessorCount(); i > 0; --i)
            AllocTestFunc(allocator);
        CHECK_EQUAL(0, s_Errors.load());
    }
};

std::atomic<int> BucketAllocatorFixture::s_Errors(0);
std::atomic<int> BucketAllocatorFixture::s_NextToken(0);

SUITE(BucketAllocatorTest)
{
    // Each size is served from its class and counted at the class size.
    TEST_FIXTURE(BucketAllocatorFixture, Test_AllocateDeallocate)
    {
        BucketAllocator* testAlloc = CreateBucketAllocator(4, 32 * kMB, 1);
        // The class index is (size - 1) >> 4: 40 gives 39 >> 4 = 2, the third class, of 48 bytes.
        // Only one block is live at a time, so the allocated total must equal that single class
        // size.
        struct { size_t size; size_t classSize; } cases[] = {{1, 16}, {17, 32}, {40, 48}, {64, 64}};
        for (auto& c : cases)
        {
            void* ptr = testAlloc->Allocate(c.size, 16);
            CHECK(ptr != NULL);
            CHECK_EQUAL(c.classSize, testAlloc->GetAllocatedMemorySize());
            CHECK_EQUAL(c.classSize, testAlloc->GetPtrSize(ptr));
            CHECK_EQUAL(c.size, testAlloc->GetRequestedPtrSize(ptr));
            CHECK(testAlloc->TryDeallocate(ptr));
            CHECK_EQUAL(0u, testAlloc->GetAllocatedMemorySize());
        }
        // One step past the largest class: 79 >> 4 = 4, while the valid indices are 0 to 3. The
        // null result is then passed on to show that TryDeallocate disowns null.
        void* ptr = testAlloc->Allocate(80, 16);
        CHECK(ptr == NULL);
        CHECK(!testAlloc->TryDeallocate(ptr));
        NORVO_DELETE(testAlloc, kMemDefault);
    }

    TEST_FIXTURE(BucketAllocatorFixture, Test_Alignment)
    {
        BucketAllocator* testAlloc = CreateBucketAllocator(4, 32 * kMB, 1);
        for (int align : {2, 4, 8, 16})
        {
            void* ptr = testAlloc->Allocate(1, align);
            CHECK(ptr != NULL);
            CHECK(IsAligned(ptr, align));
        }
        NORVO_DELETE(testAlloc, kMemDefault);
    }

    TEST_FIXTURE(BucketAllocatorFixture, ClassesOfThePlayerConfiguration)
    {
        BucketAllocator* allocator = CreatePlayerBucketAllocator();
        // A classSize of 0 marks a request that must be refused. Size 0 still gets a 16-byte
        // block, alignments 32 and 0 are rejected, and size_t(-1) must not wrap round to a small
        // class.
        struct { size_t size; int align; size_t classSize; } cases[] = {
            {0, 16, 16}, {16, 16, 16}, {17, 16, 32}, {128, 16, 128},
            {129, 16, 0}, {16, 32, 0}, {16, 0, 0}, {size_t(-1), 16, 0},
        };
        for (auto& c : cases)
        {
            void* block = allocator->Allocate(c.size, c.align);
            CHECK_EQUAL(c.classSize == 0, block == nullptr);
            if (block == nullptr)
                continue;
            CHECK_EQUAL(c.classSize, allocator->GetPtrSize(block));
            CHECK(IsAligned(block, 16));
            allocator->Deallocate(block);
        }
        CHECK_EQUAL(0u, allocator->GetNumberOfAllocations());
        // Reserved size counts the whole large block, although the cases touched only a few of its
        // chunks.
        CHECK_EQUAL(16 * kMB, allocator->GetReservedMemorySize());
        NORVO_DELETE(allocator, kMemDefault);
    }

    // Sizes 0 and 1 both map to class index 0, which does not exist here, so the class count has
    // to be checked before any bucket is looked up.
    TEST_FIXTURE(BucketAllocatorFixture, AllocatorWithoutClassesRefusesEverything)
    {
        BucketAllocator* allocator = CreateBucketAllocator(0, 64 * 1024, 1);
        CHECK(allocator->Allocate(0, 16) == nullptr);
        CHECK(allocator->Allocate(1, 16) == nullptr);
        NORVO_DELETE(allocator, kMemDefault);
    }

    // Blocks of a fresh chunk follow each other at the real size.
    TEST_FIXTURE(BucketAllocatorFixture, BlocksAreSpacedByTheRealSize)
    {
        BucketAllocator* allocator = CreatePlayerBucketAllocator();
        // (16 + 38) & ~15 = 48 and (128 + 38) & ~15 = 160. The two sizes use different classes, so
        // each pair comes from a chunk not used before; recycled blocks need not be neighbours.
        struct { size_t size; size_t stride; } cases[] = {{16, 48}, {128, 160}};
        for (auto& c : cases)
        {
            CHECK_EQUAL(c.stride, BucketAllocator::GetRealBucketSize(c.size));
            char* first = static_cast<char*>(allocator->Allocate(c.size, 16));
            char* second = static_cast<char*>(allocator->Allocate(c.size, 16));
            CHECK_EQUAL(ptrdiff_t(c.stride), second - first);
            // Writing the whole block leaves its neighbour's header intact.
            memset(first, 0x5A, c.size);
            CHECK_EQUAL(c.size, allocator->GetRequestedPtrSize(second));
            allocator->Deallocate(first);
            allocator->Deallocate(second);
        }
        NORVO_DELETE(allocator, kMemDefault);
    }

    TEST_FIXTURE(BucketAllocatorFixture, ReallocateKeepsBlocksThatStillFitAndMovesOthers)
    {
        BucketAllocator* allocator = CreatePlayerBucketAllocator();
        char* block = static_cast<char*>(allocator->Allocate(20, 16));
        for (int i = 0; i < 20; ++i)
            block[i] = char(i + 1);

        // 20 and 30 bytes both belong to the 32-byte class, so the address stays and only the
        // recorded request size changes. 40 bytes needs the 48-byte class and forces a move.
        CHECK_EQUAL((void*)block, allocator->Reallocate(block, 30, 16));
        CHECK_EQUAL(30u, allocator->GetRequestedPtrSize(block));
        CHECK_EQUAL(32u, allocator->GetAllocatedMemorySize());

        char* moved = static_cast<char*>(allocator->Reallocate(block, 40, 16));
        CHECK(moved != nullptr && moved != block);
        CHECK_EQUAL(48u, allocator->GetPtrSize(moved));
        // 48 and not 80: the old 32-byte block must have been freed by the move.
        CHECK_EQUAL(48u, allocator->GetAllocatedMemorySize());
        for (int i = 0; i < 20; ++i)
            CHECK_EQUAL(i + 1, int(moved[i]));

        // Too large for any class: null, and the block stays.
        CHECK(allocator->Reallocate(moved, 200, 16) == nullptr);
        CHECK_EQUAL(48u, allocator->GetAllocatedMemorySize());
        // Null here means success: size 0 frees the block, as the total of 0 confirms, whereas the
        // null for 200 bytes left it allocated.
        CHECK(allocator->Reallocate(moved, 0, 16) == nullptr);
        CHECK_EQUAL(0u, allocator->GetAllocatedMemorySize());
        NORVO_DELETE(allocator, kMemDefault);
    }

    TEST_FIXTURE(BucketAllocatorFixture, HeaderAndOwnerWordSitBeforeTheBlock)
    {
        BucketAllocator* allocator = CreatePlayerBucketAllocator();
        char* block = static_cast<char*>(allocator->Allocate(100, 16));
        CHECK_EQUAL(100u, allocator->GetRequestedPtrSize(block));
        // The owner word is the 8 bytes directly before the user block, and it must start out with
        // no root reference.
        CHECK_EQUAL((void*)(block - 8), (void*)allocator->GetProfilerHeader(block));
        CHECK(allocator->GetProfilerHeader(block)->rootReference == nullptr);
        allocator->Deallocate(block);
        NORVO_DELETE(allocator, kMemDefault);
    }

    TEST_FIXTURE(BucketAllocatorFixture, ForeignAddressesAreNotBucketBlocks)
    {
        BucketAllocator* allocator = CreatePlayerBucketAllocator();
        int local = 0;
        void* heap = NORVO_MALLOC(kMemDefault, 16);
        // Null needs no special case in the range test: subtracting the large block's start from 0
        // wraps to a huge unsigned value, which is not below the block's size.
        for (void* foreign : {(void*)&local, heap, (void*)nullptr})
        {
            CHECK(!allocator->Contains(foreign));
            CHECK_EQUAL(0u, allocator->GetPtrSize(foreign));
            CHECK(!allocator->TryDeallocate(foreign));
        }
        NORVO_FREE(kMemDefault, heap);
        NORVO_DELETE(allocator, kMemDefault);
    }

    TEST_FIXTURE(BucketAllocatorFixture, PeakRemembersTheHighestUse)
    {
        BucketAllocator* allocator = CreatePlayerBucketAllocator();
        void* blocks[3];
        for (void*& block : blocks)
            block = allocator->Allocate(10, 16);
        void* large = allocator->Allocate(100, 16);
        for (void* block : blocks)
            allocator->Deallocate(block);
        CHECK_EQUAL(1u, allocator->GetNumberOfAllocations());
        CHECK_EQUAL(112u, allocator->GetAllocatedMemorySize());
        // Four blocks are live together before the three small ones go: 3 x 16 + 112 = 160 bytes.
        // The 100-byte request counts as its class size, 112.
        CHECK_EQUAL(3u * 16 + 112, allocator->GetPeakAllocatedMemorySize());
        allocator->Deallocate(large);
        NORVO_DELETE(allocator, kMemDefault);
    }

    // One 64 KB large block holds chunks 1 and 2 only: 2 x 341 blocks of
    // 16 bytes. Then every class that needs a chunk gives up for good, while
    // freed blocks are still served.
    // Three large blocks filled to exhaustion: blocks of each are the
    // allocator's, and only they.
    TEST_FIXTURE(BucketAllocatorFixture, BlocksOfEveryLargeBlockAreContained)
    {
        BucketAllocator* allocator = CreateBucketAllocator(8, 64 * 1024, 3);
        dynamic_array<void*> blocks(kMemDynamicArray);
        // Ends because the allocator may add at most three large blocks. Blocks outside the first
        // one take the loop in Contains instead of its quick first test.
        while (void* block = allocator->Allocate(16, 16))
            blocks.push_back(block);
        // REQUIRE ends the test on failure, before blocks[0] is read.
        REQUIRE CHECK(allocator->GetReservedMemorySize() >= 3 * 64 * 1024);
        char* lowest = static_cast<char*>(blocks[0]);
        char* highest = lowest;
        for (void* block : blocks)
        {
            CHECK(allocator->Contains(block));
            lowest = std::min(lowest, static_cast<char*>(block));
            highest = std::max(highest, static_cast<char*>(block));
        }
        // The blocks span more than one large block.
        CHECK(size_t(highest - lowest) >= 64 * 1024);
        for (void* block : blocks)
            CHECK(allocator->TryDeallocate(block));
        CHECK_EQUAL(0u, allocator->GetAllocatedMemorySize());
        NORVO_DELETE(allocator, kMemDefault);
    }

    TEST_FIXTURE(BucketAllocatorFixture, ExhaustedClassesReturnNull)
    {
        BucketAllocator* allocator = CreateBucketAllocator(8, 64 * 1024, 1);
        // Blocks begin 16 bytes into a chunk, 48 apart: (16384 - 16 - 48) / 48 + 1 = 341 per
        // chunk, 682 for two chunks.
        const int expectedBlocks = 2 * ((16 * 1024 - 16 - 48) / 48 + 1);
        dynamic_array<void*> blocks(kMemDynamicArray);
        while (void* block = allocator->Allocate(16, 16))
        {
            blocks.push_back(block);
            // Stops one block past the expected count, so an allocator that ignores its limit
            // fails the size check instead of looping on.
            if (blocks.size() > size_t(expectedBlocks))
                break;
        }
        CHECK_EQUAL(size_t(expectedBlocks), blocks.size());
        CHECK(allocator->Allocate(16, 16) == nullptr);
        // The 32-byte class never got a chunk. It is asked twice so that both the failed attempt
        // to grow and a request after it are seen to return null.
        CHECK(allocator->Allocate(32, 16) == nullptr);
        CHECK(allocator->Allocate(32, 16) == nullptr);

        allocator->Deallocate(blocks.back());
        blocks.pop_back();
        // A 1-byte request shares the 16-byte class, so it can be served by the block just freed.
        // That pointer was popped from the list first, otherwise the final loop could free one
        // address twice.
        void* again = allocator->Allocate(1, 16);
        CHECK(again != nullptr);
        blocks.push_back(again);
        for (void* block : blocks)
            allocator->Deallocate(block);
        CHECK_EQUAL(0u, allocator->GetAllocatedMemorySize());
        NORVO_DELETE(allocator, kMemDefault);
    }

    TEST_FIXTURE(BucketAllocatorFixture, Test_AllocateDeallocateSequential)
    {
        BucketAllocator* allocator = CreateBucketAllocator(4, 64 * kMB, 8);
        RunSequentially(allocator);
        NORVO_DELETE(allocator, kMemDefault);
    }

    TEST_FIXTURE(BucketAllocatorFixture, Test_DefaultAllocateDeallocateSequential)
    {
        RunSequentially(GetMemoryManager().GetAllocator(kMemDefault));
    }

    TEST_FIXTURE(BucketAllocatorFixture, Test_AllocateDeallocateConcurrent)
    {
        BucketAllocator* allocator = CreateBucketAllocator(4, 64 * kMB, 8);
        RunAllocatorTest(allocator, systeminfo::GetPhysicalProcessorCount());
        NORVO_DELETE(allocator, kMemDefault);
    }

    TEST_FIXTURE(BucketAllocatorFixture, Test_DefaultAllocateDeallocateConcurrent)
    {
        RunAllocatorTest(GetMemoryManager().GetAllocator(kMemDefault), systeminfo::GetPhysicalProcessorCount());
    }

    // Each run needs 2.4 MB, three of the 1 MB large blocks: classes and
    // large blocks grow while other threads allocate.
    TEST_FIXTURE(BucketAllocatorFixture, ConcurrentGrowthAcrossLargeBlocks)
    {
        BucketAllocator* allocator = CreateBucketAllocator(4, 1 * kMB, 64);
        RunAllocatorTest(allocator, 8);
        // One run takes 8192 x (48 + 64 + 80 + 96) = 2359296 bytes, more than two large blocks
        // hold, so three are needed even if the threads happen to run one after another.
        CHECK(allocator->GetReservedMemorySize() >= 3 * kMB);
        CHECK_EQUAL(0u, allocator->GetNumberOfAllocations());
        NORVO_DELETE(allocator, kMemDefault);
    }
}
