#pragma once
// One process-wide pool of fixed-size blocks per block size, named
// "mempoolalloc", growing in 32 KB bubbles. Made on first use; the static
// pools' clean-up frees it at shutdown. Unrelated containers on any thread
// share a pool, so each block taken or given back holds the pool's lock.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryPool.h"
#include <mutex>

template<int BlockSize>
struct memory_pool_impl
{
    static void* Allocate()
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        return get_pool().Allocate();
    }

    static void Deallocate(void* block)
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        get_pool().Deallocate(block);
    }

private:
    static MemoryPool& get_pool()
    {
        static MemoryPool* pool = [] {
            MemoryPool* made = NORVO_NEW(MemoryPool, kMemPoolAlloc)(true, "mempoolalloc", BlockSize, 32 * 1024);
            MemoryPool::RegisterStaticMemoryPool(made);
            return made;
        }();
        return *pool;
    }

    // Constant-initialised and never torn down: containers freed during
    // static destruction still find it.
    static constinit inline std::mutex s_Lock;
};
