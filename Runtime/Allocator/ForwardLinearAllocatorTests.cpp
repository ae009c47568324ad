#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/ForwardLinearAllocator.h"
#include <cstdint>

SUITE(ForwardLinearAllocatorTests)
{
    TEST(Allocate_BumpsThroughABlockAligningEachRequest)
    {
        ForwardLinearAllocator allocator(1024, kMemDefault);
        char* first = static_cast<char*>(allocator.allocate(3, 8));
        char* second = static_cast<char*>(allocator.allocate(10, 8));
        char* third = static_cast<char*>(allocator.allocate(1, 1));
        char* fourth = static_cast<char*>(allocator.allocate(4, 16));
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(first) % 16);
        CHECK_EQUAL(8, second - first);
        CHECK_EQUAL(18, third - first);
        CHECK_EQUAL(32, fourth - first);
        CHECK_EQUAL(1u, allocator.GetBlockCount());
    }

    TEST(Allocate_StartsANewBlockWhenTheRequestDoesNotFit)
    {
        ForwardLinearAllocator allocator(1024, kMemDefault);
        char* first = static_cast<char*>(allocator.allocate(1000, 16));
        char* second = static_cast<char*>(allocator.allocate(100, 16));
        CHECK(first != nullptr && second != nullptr);
        CHECK_EQUAL(2u, allocator.GetBlockCount());
        CHECK_EQUAL(1024u, allocator.GetBlockSize(1));
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(second) % 16);

        // Larger than the default block size: a block of exactly its size.
        char* large = static_cast<char*>(allocator.allocate(5000, 16));
        CHECK_EQUAL(3u, allocator.GetBlockCount());
        CHECK_EQUAL(5000u, allocator.GetBlockSize(2));
        large[4999] = 1;

        // Wider than the blocks' own alignment still lands aligned.
        char* wide = static_cast<char*>(allocator.allocate(2000, 256));
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(wide) % 256);
        wide[1999] = 1;
    }
}
