#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/AllocatorTestHelpers.h"
#include "Runtime/Allocator/DynamicHeapAllocatorImpl.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
    using allocatortest::kMB;
    // A quarter of this is 1 MB, the size at which the heap stops searching older pools, so the
    // quarter-pool test depends on the ratio between this and kMB.
    const size_t kPoolSize = 4 * 1024 * 1024;

    // A system heap that has nothing to give.
    struct ExhaustedLowLevelAllocator
    {
        // The static functions take the place of LowLevelAllocator as the heap's template
        // argument. With null from both Malloc and Realloc the heap can't obtain a pool or a
        // separate block, so its failure path runs without using up real memory.
        static void* Malloc(size_t) { return nullptr; }
        static void* Realloc(void*, size_t, size_t) { return nullptr; }
        static void Free(void*, size_t) {}
    };

    // Serves blocks of up to 128 bytes with alignment up to 16 from a fixed
    // arena, as the bucket allocator does; enough to see the heap route to it.
    class ArenaBucketAllocator : public BaseAllocator
    {
    public:
        // 128 bytes of payload plus 32 for what AllocationHeader puts in front. As a multiple of
        // 16 it also keeps each slot start aligned to 16, given the arena's own alignment.
        static const size_t kSlotSize = 160;
        static const size_t kSlots = 16;
        ArenaBucketAllocator() : BaseAllocator("TestBuckets") {}

        // Hands out slots in order and does not reuse them: m_Used only grows, so after 16
        // successful calls each further request gets null, even if blocks were freed. Null means
        // "not mine", and the heap then serves the request itself.
        void* Allocate(size_t size, int align) override
        {
            if (size > 128 || align > 16 || m_Used == kSlots)
                return nullptr;
            m_NumAllocations += 1;
            return AllocationHeader::Init(m_Arena + kSlotSize * m_Used++, size, align);
        }
        // Rewrites the header within the same slot, so a fitting resize stays in the block's slot.
        // A size over 128 or an alignment over 16 gives null and leaves the block untouched, which
        // lets the heap copy the data out before freeing it.
        void* Reallocate(void* block, size_t size, int align) override
        {
            return size <= 128 && align <= 16 ? AllocationHeader::Init(AllocationHeader::GetHeader(block)->GetAllocationPtr(), size, align) : nullptr;
        }
        // Only the count goes down; the slot stays used. The tests read this count to see whether
        // the heap gave a block back here.
        void Deallocate(void*) override { m_NumAllocations -= 1; }
        // The range is half open: the first arena byte belongs, the address just past the last
        // slot does not. The heap relies on this answer to tell bucket blocks from its own.
        bool Contains(const void* block) const override
        {
            return block >= m_Arena && block < m_Arena + sizeof(m_Arena);
        }
        // Reports the full 128 bytes a slot can serve, whatever was asked for, and 0 for an
        // address outside the arena. A 64-byte block therefore has a size of 128 here but a
        // requested size of 64.
        size_t GetPtrSize(const void* block) const override { return Contains(block) ? 128 : 0; }
        size_t GetRequestedPtrSize(const void* block) const override { return AllocationHeader::GetHeader(block)->GetRequestedSize(); }
        ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override { return AllocationHeader::GetProfilerHeader(block); }

    private:
        alignas(16) unsigned char m_Arena[kSlotSize * kSlots];
        size_t m_Used = 0;
    };

    // Gives each test a fresh heap with 4 MB pools, a split limit of 1024 bytes, locking on and no
    // bucket allocator. The destructor body runs before the heap member is destroyed, so integrity
    // is checked on the state the test left behind, including blocks still live.
    struct HeapFixture
    {
        HeapFixture() : heap(kPoolSize, 1024, true, nullptr, "TestHeap") {}
        ~HeapFixture()
        {
            CHECK(heap.CheckIntegrity());
        }
        // Writes exactly the requested bytes, so Holds can later prove that they survived. A
        // failed allocation is passed on as null without being written to.
        void* Fill(size_t size, unsigned char value)
        {
            void* block = heap.Allocate(size, 16);
            if (block != nullptr)
                memset(block, value, size);
            return block;
        }
        DynamicHeapAllocator<LowLevelAllocator> heap;
    };

    // Stops at the first byte that differs. A size of 0 gives true without reading the block.
    bool Holds(const void* block, size_t size, unsigned char value)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(block);
        for (size_t i = 0; i < size; ++i)
        {
            if (bytes[i] != value)
                return false;
        }
        return true;
    }
}


SUITE(DynamicHeapAllocatorTests)
{
    // The reserved size after each step tells which pool was used: 900 opens the first pool, 1100
    // opens a second because it is over the limit, then 700 and 5000 fit into those two and add
    // nothing.
    TEST_FIXTURE(HeapFixture, SplitLimit_KeepsSmallAndLargeRequestsInSeparatePools)
    {
        // 900 + 31 rounds to 944, below the limit; 1100 + 31 rounds to 1152.
        struct { size_t size; size_t reservedAfter; } steps[] = {
            {900, kPoolSize}, {1100, 2 * kPoolSize}, {700, 2 * kPoolSize}, {5000, 2 * kPoolSize},
        };
        std::vector<void*> blocks;
        for (auto& step : steps)
        {
            blocks.push_back(heap.Allocate(step.size, 16));
            CHECK_EQUAL(step.reservedAfter, heap.GetReservedMemorySize());
        }
        // Emptying the small pool releases it alone.
        heap.Deallocate(blocks[0]);
        heap.Deallocate(blocks[2]);
        // Blocks 0 and 2 (900 and 700 bytes) were the small pool's only ones. Had the 700-byte
        // block been placed with the large ones, that pool would still hold 1100 and 5000, but the
        // small pool would have gone one free earlier.
        CHECK_EQUAL(kPoolSize, heap.GetReservedMemorySize());
        heap.Deallocate(blocks[1]);
        heap.Deallocate(blocks[3]);
        CHECK_EQUAL(0u, heap.GetReservedMemorySize());
    }

    // An unlocked heap serves and takes back pooled blocks without its
    // mutex: the same requests and frees on a locked twin leave every count
    // equal at every step, with more pools than one look-up table starts
    // with, blocks freed in no order, pools going and coming back.
    TEST(UnlockedHeap_CountsAsTheLockedOneOverManyPools)
    {
        // Small pools make the heap need many of them quickly. A quarter is 16384 bytes, so the
        // 15000-byte requests are still below it while the 40000-byte ones are above it.
        const size_t poolSize = 64 * 1024;
        DynamicHeapAllocator<LowLevelAllocator> unlocked(poolSize, 1024, false, nullptr, "Unlocked");
        DynamicHeapAllocator<LowLevelAllocator> locked(poolSize, 1024, true, nullptr, "Locked");
        // The fixed seed makes each run repeat the same sequence of requests and frees.
        std::mt19937 random(99);
        const size_t sizes[] = {1, 24, 200, 900, 1500, 6000, 15000, 40000};
        // Each pair holds the unlocked heap's block first and its locked twin second. They must be
        // made and freed together, or the counters would differ for reasons that have nothing to
        // do with locking.
        std::vector<std::pair<void*, void*>> live;
        bool countsAgree = true, found = true;
        // Folds each comparison into one flag that stays false after the first mismatch, so a
        // difference at any of the 4000 steps survives to the check after the loop without a
        // report per step.
        auto compare = [&] {
            countsAgree = countsAgree && unlocked.GetAllocatedMemorySize() == locked.GetAllocatedMemorySize() &&
                          unlocked.GetNumberOfAllocations() == locked.GetNumberOfAllocations() &&
                          unlocked.GetReservedMemorySize() == locked.GetReservedMemorySize() &&
                          unlocked.GetBookKeepingMemorySize() == locked.GetBookKeepingMemorySize();
        };
        size_t mostReserved = 0;
        for (int step = 0; step < 4000; ++step)
        {
            // Mostly growing for the first half, mostly shrinking after.
            const bool grow = live.empty() || random() % 100 < (step < 2000 ? 70u : 25u);
            if (grow)
            {
                const size_t size = sizes[random() % (sizeof(sizes) / sizeof(sizes[0]))];
                void* a = unlocked.Allocate(size, 16);
                void* b = locked.Allocate(size, 16);
                // REQUIRE ends the test on failure, so the memset below is not reached with a null
                // block.
                REQUIRE CHECK(a != nullptr && b != nullptr);
                memset(a, 0x5A, size);
                live.emplace_back(a, b);
            }
            else
            {
                const size_t at = random() % live.size();
                // Must run before the free below, while both blocks are still live. Comparing the
                // usable sizes shows that the twins rounded the request alike, not just that their
                // totals match.
                found = found && unlocked.Contains(live[at].first) &&
                        unlocked.GetPtrSize(live[at].first) == locked.GetPtrSize(live[at].second);
                CHECK(unlocked.TryDeallocate(live[at].first));
                locked.Deallocate(live[at].second);
                // Fills the gap with the last pair and shortens the vector, so removal costs the
                // same at any position. Order is lost, which suits frees in random order; if the
                // pair is itself the last, it is simply popped.
                live[at] = live.back();
                live.pop_back();
            }
            compare();
            mostReserved = std::max(mostReserved, unlocked.GetReservedMemorySize());
        }
        CHECK(countsAgree);
        CHECK(found);
        // Guards the test itself: the peak must pass 12 * 65536 = 786432 bytes, or the run would
        // have stayed too small to exercise many pools.
        CHECK(mostReserved > 12 * poolSize);
        CHECK(unlocked.CheckIntegrity());
        for (const std::pair<void*, void*>& blocks : live)
        {
            unlocked.Deallocate(blocks.first);
            locked.Deallocate(blocks.second);
        }
        compare();
        CHECK(countsAgree);
        CHECK_EQUAL(0u, unlocked.GetReservedMemorySize());
        CHECK_EQUAL(0u, unlocked.GetAllocatedMemorySize());
        int local = 0;
        // A stack address belongs to no pool or block, so the look-up must answer no, and
        // TryDeallocate must report false instead of freeing. The heap is empty by now, which
        // covers the look-up with no pools left.
        CHECK(!unlocked.Contains(&local));
        CHECK(!unlocked.TryDeallocate(&local));
    }

    TEST_FIXTURE(HeapFixture, PooledBlocksCountTheirUsableSize)
    {
        void* block = heap.Allocate(1024, 16);
        // The counter goes by what the block can hold, 1040 bytes, not by the 1024 requested. It
        // has to match GetPtrSize, since the same amount must be taken off again on free.
        CHECK_EQUAL(1040u, heap.GetAllocatedMemorySize());
        CHECK_EQUAL(1040u, heap.GetPtrSize(block));
        CHECK_EQUAL(1024u, heap.GetRequestedPtrSize(block));
        CHECK_EQUAL(AllocationHeader::CalculateNeededAllocationSize(0, 16), heap.GetBookKeepingMemorySize());
        CHECK_EQUAL(1u, heap.GetNumberOfAllocations());
        // The profiler header occupies the 8 bytes directly before the user address, so it can be
        // found from the block pointer alone.
        CHECK(heap.GetProfilerHeader(block) == reinterpret_cast<ProfilerAllocationHeader*>(static_cast<char*>(block) - 8));
        heap.Deallocate(block);
        CHECK_EQUAL(0u, heap.GetAllocatedMemorySize());
        CHECK_EQUAL(0u, heap.GetBookKeepingMemorySize());
        // The peak keeps its value after the free, unlike the current counters around it, which
        // drop to zero.
        CHECK_EQUAL(1040u, heap.GetPeakAllocatedMemorySize());
        CHECK_EQUAL(0u, heap.GetReservedMemorySize());
    }

    // The steps build on each other, because each reserved size assumes the pools as the previous
    // requests left them. Requests just under a quarter pool may search older pools; from a
    // quarter up only the active pool is tried, and a miss gives the block its own memory.
    TEST_FIXTURE(HeapFixture, QuarterPoolRequests_NeverWalkThePoolsOrMakeOne)
    {
        // Three such blocks take 3 MB + 96 KB of a 4 MB pool. The rest is under 1 MB, so a fourth
        // can't fit.
        const size_t almostQuarter = kMB - 1;  // rounds to 1 MB + 32 KB
        void* a1 = heap.Allocate(almostQuarter, 16);
        void* a2 = heap.Allocate(almostQuarter, 16);
        void* a3 = heap.Allocate(almostQuarter, 16);
        CHECK_EQUAL(kPoolSize, heap.GetReservedMemorySize());
        // The fourth does not fit the first pool: a second pool becomes active.
        void* b1 = heap.Allocate(almostQuarter, 16);
        void* b2 = heap.Allocate(almostQuarter, 16);
        void* b3 = heap.Allocate(almostQuarter, 16);
        CHECK_EQUAL(2 * kPoolSize, heap.GetReservedMemorySize());
        heap.Deallocate(a1);  // the first pool now has room for one more

        // 1 MB: the full active pool cannot take it; the first pool is not tried.
        void* quarter = heap.Allocate(kMB, 16);
        // Growth by exactly 1 MB, not by a 4 MB pool, is the sign that the request got a block of
        // its own.
        CHECK_EQUAL(2 * kPoolSize + kMB, heap.GetReservedMemorySize());
        // 1 MB - 1: the walk finds the first pool's room.
        void* walked = heap.Allocate(almostQuarter, 16);
        CHECK_EQUAL(2 * kPoolSize + kMB, heap.GetReservedMemorySize());
        // Both pools full now: a new pool.
        void* fresh = heap.Allocate(almostQuarter, 16);
        CHECK_EQUAL(3 * kPoolSize + kMB, heap.GetReservedMemorySize());
        // 1 MB fits the new active pool.
        void* pooledQuarter = heap.Allocate(kMB, 16);
        CHECK_EQUAL(3 * kPoolSize + kMB, heap.GetReservedMemorySize());
        // A whole pool's size is always a block of its own.
        void* whole = heap.Allocate(kPoolSize, 16);
        // Three pools plus this 4 MB block and the earlier 1 MB one: 12 + 4 + 1 = 17 MB.
        CHECK_EQUAL(4 * kPoolSize + kMB, heap.GetReservedMemorySize());
        CHECK_EQUAL(kPoolSize, heap.GetPtrSize(whole));

        // a1 is left out because it was already freed above. The list mixes pooled and separate
        // blocks, so Contains and Deallocate have to recognise both kinds.
        for (void* block : {a2, a3, b1, b2, b3, quarter, walked, fresh, pooledQuarter, whole})
        {
            CHECK(heap.Contains(block));
            heap.Deallocate(block);
        }
        CHECK_EQUAL(0u, heap.GetReservedMemorySize());
        CHECK_EQUAL(0u, heap.GetAllocatedMemorySize());
        CHECK_EQUAL(0u, heap.GetBookKeepingMemorySize());
        CHECK_EQUAL(0u, heap.GetNumberOfAllocations());
    }

    // Growing in place needs a free neighbour directly after the block, so the test frees
    // whichever of the two blocks has the higher address and grows the other. Both are filled with
    // 0x11, so the survivor's expected content is the same either way.
    TEST_FIXTURE(HeapFixture, Reallocate_GrowsInPlaceIntoAFreeSuccessorElseMoves)
    {
        // Of two blocks carved in turn, the one at the lower address has the
        // other as its successor; the fence keeps both off the pool's free rest.
        unsigned char* first = static_cast<unsigned char*>(Fill(2000, 0x11));
        unsigned char* second = static_cast<unsigned char*>(Fill(2000, 0x11));
        void* fence = Fill(2000, 0x33);
        unsigned char* a = first < second ? first : second;
        heap.Deallocate(first < second ? second : first);

        unsigned char* grown = static_cast<unsigned char*>(heap.Reallocate(a, 3500, 16));
        CHECK(grown == a);
        CHECK(Holds(grown, 2000, 0x11));
        CHECK(heap.GetPtrSize(grown) >= 3500);
        // Extends the pattern over the grown part, so the next check covers all 3500 bytes that
        // the move has to copy and not just the original 2000.
        memset(grown, 0x11, 3500);

        // Now the successor is too small: the data moves.
        size_t allocatedBefore = heap.GetAllocatedMemorySize();
        unsigned char* moved = static_cast<unsigned char*>(heap.Reallocate(grown, 9000, 16));
        CHECK(moved != grown);
        CHECK(Holds(moved, 3500, 0x11));
        CHECK(heap.GetAllocatedMemorySize() > allocatedBefore);
        // The moved block and the fence. A count of 3 would mean that the old place was not given
        // back after the copy.
        CHECK_EQUAL(2u, heap.GetNumberOfAllocations());

        heap.Deallocate(moved);
        heap.Deallocate(fence);
        CHECK_EQUAL(0u, heap.GetAllocatedMemorySize());
        CHECK_EQUAL(0u, heap.GetReservedMemorySize());
    }

    // Each case starts and ends with an empty heap, so the zero counts at the bottom of the loop
    // belong to that case alone. The cases cover moves within pools, between a pool and a separate
    // block in both directions, and changes of alignment.
    TEST_FIXTURE(HeapFixture, Reallocate_KeepsDataAcrossKindsAndAlignments)
    {
        struct { size_t from; int fromAlign; size_t to; int toAlign; } cases[] = {
            {500, 16, 700, 16},          // pooled, grows
            {700, 256, 600, 16},         // alignment shrinks: the data sits at a larger padding
            {600, 16, 800, 4096},        // alignment grows
            {5000, 16, kPoolSize, 16},   // pooled to a block of its own
            {kPoolSize, 16, 3000, 64},   // and back
            {kPoolSize, 16, kPoolSize + 4096, 16},
        };
        for (auto& c : cases)
        {
            unsigned char* block = static_cast<unsigned char*>(heap.Allocate(c.from, c.fromAlign));
            REQUIRE CHECK(block != nullptr);
            // Since 7 is odd, the pattern repeats only after 256 bytes, so data copied from a
            // wrong offset shows up. A shift of 240 bytes, the gap between alignments 16 and 256,
            // changes each value by 240 * 7 mod 256 = 144.
            for (size_t i = 0; i < c.from; ++i)
                block[i] = (unsigned char)(i * 7);
            unsigned char* result = static_cast<unsigned char*>(heap.Reallocate(block, c.to, c.toAlign));
            REQUIRE CHECK(result != nullptr);
            CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(result) % c.toAlign);
            CHECK_EQUAL(c.to, heap.GetRequestedPtrSize(result));
            bool kept = true;
            // Only the smaller of the two sizes can be compared: bytes past the old size were
            // never written, and bytes past the new size are no longer part of the block.
            for (size_t i = 0; i < (c.from < c.to ? c.from : c.to); ++i)
                kept = kept && result[i] == (unsigned char)(i * 7);
            CHECK(kept);
            heap.Deallocate(result);
            CHECK_EQUAL(0u, heap.GetAllocatedMemorySize());
            CHECK_EQUAL(0u, heap.GetReservedMemorySize());
        }
        // A null block makes Reallocate act as Allocate, and a size of 0 makes it free the block
        // and return null. The count goes back to 1, not 0, because the block from the null call
        // is still live.
        CHECK(heap.Reallocate(nullptr, 64, 16) != nullptr);
        CHECK_EQUAL(1u, heap.GetNumberOfAllocations());
        void* block = heap.Allocate(64, 16);
        CHECK(heap.Reallocate(block, 0, 16) == nullptr);
        CHECK_EQUAL(1u, heap.GetNumberOfAllocations());
    }

    // Ownership has two rules. Any address inside a live pool counts, even where no block is live,
    // while a separate block is known only by its exact user address, so 16 bytes further in is
    // already not found.
    TEST_FIXTURE(HeapFixture, Contains_AnswersForPoolsAndUserAddressesOfOwnBlocks)
    {
        // Both in the large-block list's pool, which the second keeps alive.
        unsigned char* gone = static_cast<unsigned char*>(heap.Allocate(300000, 16));
        unsigned char* pooled = static_cast<unsigned char*>(heap.Allocate(2000, 16));
        unsigned char* large = static_cast<unsigned char*>(heap.Allocate(kPoolSize, 16));
        heap.Deallocate(gone);
        int local = 0;
        CHECK(heap.Contains(pooled));
        CHECK(heap.Contains(gone + 200000));  // pool memory, no live block
        CHECK(heap.Contains(large));
        CHECK(!heap.Contains(large + 16));
        CHECK(!heap.Contains(&local));
        CHECK(!heap.TryDeallocate(&local));
        // Null counts as handled, so the answer is true although nothing is freed. A foreign
        // address gives false.
        CHECK(heap.TryDeallocate(nullptr));
        CHECK(heap.TryDeallocate(large));
        CHECK(!heap.Contains(large));
        // This was the last block in its pool, so the pool is released and the same address, found
        // a moment ago, must no longer be recognised.
        heap.Deallocate(pooled);
        CHECK(!heap.Contains(pooled));
    }

    // The look-ups run on a thread other than the one that allocated, without a mutex. The join
    // comes before the results are read and before the block is freed, so the heap does not change
    // while the reader uses it.
    TEST(Contains_FromAnotherThreadOnAnUnlockedHeap)
    {
        DynamicHeapAllocator<LowLevelAllocator> heap(kPoolSize, 0, false, nullptr, "MainOnlyHeap");
        void* block = heap.Allocate(300, 16);
        bool found = false;
        size_t size = 0;
        std::thread reader([&] {
            found = heap.Contains(block);
            size = heap.GetPtrSize(block);
        });
        reader.join();
        CHECK(found);
        CHECK(size >= 300);
        heap.Deallocate(block);
    }

    TEST(SizeOverflow_IsRefusedWithAnError)
    {
        DynamicHeapAllocator<LowLevelAllocator> heap(kPoolSize, 0, true, nullptr, "TestHeap");
        // The expectation has to be in place before the call that logs the error. Adding the 31
        // bytes of header and padding to SIZE_MAX - 20 would wrap round to 10, so without the
        // check a tiny block would be returned for a huge request.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Size overflow in allocator.");
        CHECK(heap.Allocate(SIZE_MAX - 20, 16) == nullptr);
        CHECK_EQUAL(0u, heap.GetNumberOfAllocations());
    }

    // At 10 MB the request is larger than a 4 MB pool and goes for a separate block, which is why
    // the messages speak of a large allocation. Each of the four probes logs one line and the
    // final failure adds a fifth.
    TEST(ExhaustedSystemHeap_ProbesFourTimesThenGivesNullWithTheMutexReleased)
    {
        DynamicHeapAllocator<ExhaustedLowLevelAllocator> heap(kPoolSize, 0, true, nullptr, "TestHeap");
        std::vector<logtest::CapturedLine> lines;
        {
            // The capture lives only in this scope, so the lines are copied out before it ends and
            // the checks below run with capturing over.
            logtest::LogCapture capture;
            CHECK(heap.Allocate(10 * kMB, 16) == nullptr);
            lines = capture.Lines();
        }
        const char* expected[] = {
            "DynamicHeapAllocator allocation probe 1 failed - Could not get memory for large allocation 10485760.\n",
            "DynamicHeapAllocator allocation probe 2 failed - Could not get memory for large allocation 10485760.\n",
            "DynamicHeapAllocator allocation probe 3 failed - Could not get memory for large allocation 10485760.\n",
            "DynamicHeapAllocator allocation probe 4 failed - Could not get memory for large allocation 10485760.\n",
            "DynamicHeapAllocator out of memory - Could not get memory for large allocation 10485760!\n",
        };
        // Ends the test on a wrong count, so the loop below can't index past the captured lines.
        REQUIRE CHECK_EQUAL(5u, lines.size());
        for (size_t i = 0; i < 5; ++i)
            CHECK_EQUAL(expected[i], lines[i].text);

        // Another thread can still take the heap's mutex.
        bool answered = false;
        // A separate thread is needed, as the one that ran the failed call might be allowed to
        // take the mutex again. If the mutex were still held, the join would wait for good;
        // otherwise the foreign address gives false and answered becomes true.
        std::thread other([&] { answered = !heap.Contains(&answered); });
        other.join();
        CHECK(answered);
        CHECK_EQUAL(0u, heap.GetReservedMemorySize());
    }

    TEST(BucketAllocator_ServesWhatItCanAndTakesItsBlocksBack)
    {
        // Declared before the heap, which holds a pointer to it, so it is destroyed after the
        // heap.
        ArenaBucketAllocator buckets;
        DynamicHeapAllocator<LowLevelAllocator> heap(kPoolSize, 0, true, &buckets, "TestHeap");
        // Each request after the first breaks just one bucket limit: alignment 32 is over 16, and
        // 129 bytes is one over 128. Both must fall through to the heap's own memory.
        unsigned char* small = static_cast<unsigned char*>(heap.Allocate(64, 16));
        void* aligned = heap.Allocate(64, 32);
        void* big = heap.Allocate(129, 16);
        CHECK(buckets.Contains(small));
        CHECK(!buckets.Contains(aligned));
        CHECK(!buckets.Contains(big));
        CHECK(heap.Contains(small));
        CHECK_EQUAL(128u, heap.GetPtrSize(small));

        // Growing past the buckets moves the block into the heap.
        memset(small, 0x77, 64);
        unsigned char* grown = static_cast<unsigned char*>(heap.Reallocate(small, 1000, 16));
        CHECK(!buckets.Contains(grown));
        CHECK(Holds(grown, 64, 0x77));
        // The bucket slot must be given back once the data has moved. The count would stay at 1 if
        // the heap copied the block and forgot the original.
        CHECK_EQUAL(0u, buckets.GetNumberOfAllocations());

        void* again = heap.Allocate(16, 16);
        CHECK(heap.TryDeallocate(again));
        CHECK_EQUAL(0u, buckets.GetNumberOfAllocations());
        for (void* block : {aligned, big, static_cast<void*>(grown)})
            heap.Deallocate(block);
        CHECK_EQUAL(0u, heap.GetNumberOfAllocations());
    }

    // Each thread fills its blocks with its own number, so a block handed to two threads or
    // overwritten by a neighbour is noticed when it is checked before its free. A lost counter
    // update would leave the totals at the end off zero.
    TEST(LockedHeap_SharedByFourThreadsCountsExactly)
    {
        DynamicHeapAllocator<LowLevelAllocator> heap(kMB, 512, true, nullptr, "SharedHeap");
        // The threads only add to this atomic; the checks are made by the main thread after the
        // joins.
        std::atomic<int> damagedBlocks(0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            // The thread number is captured by value because the loop variable changes while the
            // threads run; the heap and the damage count are shared by reference.
            threads.emplace_back([&heap, &damagedBlocks, t] {
                std::mt19937 random(t + 1);
                std::vector<std::pair<unsigned char*, size_t>> live;
                for (int i = 0; i < 2000; ++i)
                {
                    if (live.size() < 40 && random() % 3 != 0)
                    {
                        // Mostly 16 to 2015 bytes, with about one in sixteen drawn from a range up
                        // to 300015. That spans both sides of the 512-byte split limit and of the
                        // 262144-byte quarter pool.
                        size_t size = 16 + random() % (random() % 16 == 0 ? 300000 : 2000);
                        unsigned char* block = static_cast<unsigned char*>(heap.Allocate(size, 16));
                        memset(block, t, size);
                        live.emplace_back(block, size);
                    }
                    else if (!live.empty())
                    {
                        size_t index = random() % live.size();
                        if (!Holds(live[index].first, live[index].second, (unsigned char)t))
                            damagedBlocks += 1;
                        heap.Deallocate(live[index].first);
                        live[index] = live.back();
                        live.pop_back();
                    }
                }
                for (auto& entry : live)
                    heap.Deallocate(entry.first);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        CHECK_EQUAL(0, damagedBlocks.load());
        CHECK(heap.CheckIntegrity());
        CHECK_EQUAL(0u, heap.GetNumberOfAllocations());
        CHECK_EQUAL(0u, heap.GetAllocatedMemorySize());
        CHECK_EQUAL(0u, heap.GetReservedMemorySize());
    }

    // Runs the two walker callbacks on a bare TLSF heap, where the block sizes are known exactly.
    // Slot n counts sizes from 2^n up to 2^(n+1) - 1, and the last slot also takes everything
    // larger.
    TEST(BlockCountWalkers_FillAHistogramByPowerOfTwo)
    {
        alignas(16) static unsigned char region[64 * 1024];
        tlsf_t tlsf = tlsf_create(region, sizeof(region));
        void* a = tlsf_malloc(tlsf, 100);
        void* b = tlsf_malloc(tlsf, 3000);
        int used[8] = {};
        int freeCounts[8] = {};
        // Carries the array and its length through the walk's user pointer; the length of 8 makes
        // slot 7 the last one.
        TlsfBlockHistogram usedHistogram{used, 8};
        TlsfBlockHistogram freeHistogram{freeCounts, 8};
        tlsf_walk_heap(tlsf, DynamicHeapAllocator<LowLevelAllocator>::UsedBlockCount, &usedHistogram);
        tlsf_walk_heap(tlsf, DynamicHeapAllocator<LowLevelAllocator>::FreeBlockCount, &freeHistogram);
        // 100 bytes are rounded up to 112, which lies between 64 and 127 and so lands in slot 6.
        // 3008 would belong in slot 11 and is put in slot 7 instead.
        CHECK_EQUAL(1, used[6]);  // 112 bytes
        CHECK_EQUAL(1, used[7]);  // 3008 bytes, clamped
        // What remains of the 64 KB region is a single free block of roughly 60 KB, also clamped
        // to the last slot.
        CHECK_EQUAL(1, freeCounts[7]);
        tlsf_free(tlsf, a);
        tlsf_free(tlsf, b);
    }
}
