#pragma once
// The allocator of every JSON document, parse stack and print buffer: blocks
// of the calling thread's temporary memory, so a reader or writer lives and
// dies on one thread, nested in its other temporary allocations.
#include "Runtime/Allocator/MemoryMacros.h"
#include <cstddef>

class JSONAllocator
{
public:
    static const bool kNeedFree = true;

    void* Malloc(size_t size)
    {
        if (size == 0)
            return nullptr;
        return NORVO_MALLOC_ALIGNED(kMemTempAlloc, size, 16);
    }

    void* Realloc(void* block, size_t, size_t newSize)
    {
        if (newSize == 0)
        {
            Free(block);
            return nullptr;
        }
        return NORVO_REALLOC_ALIGNED(kMemTempAlloc, block, newSize, 16);
    }

    static void Free(void* block)
    {
        if (block != nullptr)
            NORVO_FREE(kMemTempAlloc, block);
    }

    bool operator==(const JSONAllocator&) const { return true; }
    bool operator!=(const JSONAllocator&) const { return false; }

    // Stateless: one shared instance serves every document.
    static JSONAllocator& Shared()
    {
        static JSONAllocator allocator;
        return allocator;
    }
};
