#pragma once
// One process-wide pool of fixed-size blocks per block size, named
// "mempoolalloc", growing in 32 KB bubbles. Made on first use; the static
// pools' clean-up frees it at shutdown. Not thread-safe, like MemoryPool.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryPool.h"

template<int BlockSize>
struct memory_pool_impl
{
    static MemoryPool& get_pool()
    {
        static MemoryPool* pool = [] {
            MemoryPool* made = NORVO_NEW(MemoryPool, kMemPoolAlloc)(true, "mempoolalloc", BlockSize, 32 * 1024);
            MemoryPool::RegisterStaticMemoryPool(made);
            return made;
        }();
        return *pool;
    }
};
