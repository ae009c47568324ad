#pragma once
// The system-heap policy of the heap allocators: every call goes to the
// memory manager's low-level entry points, never back through a label.
#include "Runtime/Allocator/MemoryManager.h"
#include <cstddef>

class LowLevelAllocator
{
public:
    static void* Malloc(size_t size) { return MemoryManager::LowLevelAllocate(size); }
    static void* Realloc(void* block, size_t newSize, size_t oldSize) { return MemoryManager::LowLevelReallocate(block, newSize, oldSize); }
    static void Free(void* block, size_t size) { MemoryManager::LowLevelFree(block, size); }
};
