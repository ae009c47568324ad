#pragma once
// The system heap as a policy for the allocators that take their pools and
// large blocks from it; it goes through the memory manager's low-level entry
// points, never through labels.
#include <cstddef>

struct LowLevelAllocator
{
    static void* Malloc(size_t size);
    static void* Realloc(void* block, size_t size, size_t oldSize);
    static void Free(void* block, size_t size);
};
