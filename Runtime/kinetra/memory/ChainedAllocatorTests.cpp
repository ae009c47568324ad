/*
 * Checks where the bump allocator places blocks and when it opens chunks, by comparing addresses
 * as integers and reading its chunk count and tail capacity. A last test covers alignment and null
 * handling in the heap allocator. Each case builds its own allocator, so no chain carries over
 * from one to the next.
 */
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>
#include <cstring>
#include <limits>

using kinetra::memory::ChainedAllocator;

namespace
{
inline std::uintptr_t ChainedTestAddress(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}
} // namespace

SUITE(KinetraChainedAllocator)
{
TEST(SmallRequests_BumpFromTheFirstChunksAlignedStart)
{
    ChainedAllocator allocator(4096);
    void* first = allocator.Allocate(8, 16);
    REQUIRE CHECK(first != nullptr);
    CHECK_EQUAL(0u, ChainedTestAddress(first) % 16);
    CHECK_EQUAL(allocator.GetTailDataStart(), static_cast<const void*>(first));
    CHECK_EQUAL(4096u, allocator.GetTailCapacity());
    void* second = allocator.Allocate(4, 4);
    // Eight bytes past a 16-aligned start is already a multiple of 4, so no padding goes in.
    CHECK_EQUAL(ChainedTestAddress(first) + 8, ChainedTestAddress(second));
    CHECK_EQUAL(1u, allocator.GetChunkCount());
}

TEST(LargeRequest_OpensAChunkOfSizePlusAlignSlack_AndServesTheNextRequest)
{
    ChainedAllocator allocator(4096);
    allocator.Allocate(8, 16);
    void* large = allocator.Allocate(10000, 16);
    REQUIRE CHECK(large != nullptr);
    CHECK_EQUAL(2u, allocator.GetChunkCount());
    // 10000 + 16 - 1, the request with its worst-case padding, which exceeds the default of 4096.
    CHECK_EQUAL(10015u, allocator.GetTailCapacity());
    void* next = allocator.Allocate(4, 4);
    // The large block needed no padding, so its 15 spare bytes follow it; this request counts as 4
    // + 3 = 7 and fits there.
    CHECK_EQUAL(ChainedTestAddress(large) + 10000, ChainedTestAddress(next));
    CHECK_EQUAL(2u, allocator.GetChunkCount());
    // Every byte of the whole capacity is writable behind the aligned start.
    memset(const_cast<void*>(allocator.GetTailDataStart()), 0xAB, allocator.GetTailCapacity());
}

TEST(Reserve_Table)
{
    struct Case
    {
        bool allocateFirst;
        std::size_t reserve;
        // Zero means that no allocation follows the reserve.
        std::size_t request;
        std::size_t chunksAfterReserve;
        std::size_t chunksAfterRequest;
        std::size_t tailCapacity;
    };
    const Case cases[] = {
        {false, 0, 0, 0, 0, 0},          // Reserve(0): nothing
        {false, 100, 85, 1, 1, 100},     // 85 + 15 fits in 100
        {false, 100, 100, 1, 2, 4096},   // 100 + 15 does not: a default chunk
        {true, 100, 0, 2, 2, 4096},      // a non-empty chain always starts a new chunk
        {true, 9000, 0, 2, 2, 9000},     // larger than the default size
    };
    for (const Case& c : cases)
    {
        ChainedAllocator allocator(4096);
        // This opens a 4096-byte chunk, so the reserve is no longer the first one and a small size
        // is raised to the default.
        if (c.allocateFirst)
            allocator.Allocate(16, 16);
        allocator.Reserve(c.reserve);
        CHECK_EQUAL(c.chunksAfterReserve, allocator.GetChunkCount());
        if (c.request != 0)
        {
            void* p = allocator.Allocate(c.request, 16);
            CHECK(p != nullptr);
            // An unchanged count means the request went into the reserved chunk, as its first
            // block.
            if (c.chunksAfterRequest == c.chunksAfterReserve)
                CHECK_EQUAL(allocator.GetTailDataStart(), static_cast<const void*>(p));
        }
        CHECK_EQUAL(c.chunksAfterRequest, allocator.GetChunkCount());
        CHECK_EQUAL(c.tailCapacity, allocator.GetTailCapacity());
    }
}

TEST(DeallocateAndRelease_LeaveAnEmptyReusableChain)
{
    ChainedAllocator allocator(256);
    void* p = allocator.Allocate(32, 16);
    allocator.Deallocate(p);
    allocator.Deallocate(nullptr);
    void* q = allocator.Allocate(4, 4);
    // The freed 32 bytes aren't reused: the next block starts right behind them.
    CHECK_EQUAL(ChainedTestAddress(p) + 32, ChainedTestAddress(q));
    allocator.ReleaseChunks();
    CHECK_EQUAL(0u, allocator.GetChunkCount());
    // Releasing drops the chunks but keeps the default size, from which the next request builds a
    // new first chunk.
    CHECK_EQUAL(256u, allocator.GetDefaultChunkSize());
    CHECK(allocator.Allocate(8, 8) != nullptr);
    CHECK_EQUAL(1u, allocator.GetChunkCount());
}

TEST(SizesThatWouldWrap_AreRefusedAndChangeNothing)
{
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    // The first two wrap once align - 1 is added. The third passes that check but is one more than
    // the largest capacity that still leaves room for the 24-byte header and 15 bytes of slack, so
    // NewChunk refuses it.
    const std::size_t sizes[] = {huge, huge - 8, huge - 24 - 15 + 1};
    for (std::size_t size : sizes)
    {
        ChainedAllocator allocator(4096);
        void* first = allocator.Allocate(8, 16);
        CHECK(allocator.Allocate(size, 16) == nullptr);
        allocator.Reserve(size);
        CHECK_EQUAL(1u, allocator.GetChunkCount());
        void* next = allocator.Allocate(8, 8);
        // The bump pointer hasn't moved, so the block lands directly behind the first as if
        // nothing had been asked in between.
        CHECK_EQUAL(ChainedTestAddress(first) + 8, ChainedTestAddress(next));
    }
}

TEST(KinetraAllocator_ForwardsToTheLabelledHeap)
{
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    void* p = allocator.Allocate(100, 32);
    REQUIRE CHECK(p != nullptr);
    CHECK_EQUAL(0u, ChainedTestAddress(p) % 32);
    memset(p, 1, 100);
    // Blocks from this allocator are released one by one, unlike those of the chain.
    allocator.Deallocate(p);
    allocator.Deallocate(nullptr);
}
}
