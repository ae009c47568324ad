// The navigation module's start-up: every allocation of the navigation core
// is labelled as navigation memory, temporary ones from the thread's
// temporary allocator.
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Modules/StaticModules.h"

namespace
{
    // Blocks are 16-byte aligned, and running out of memory gives null, so a caller has to test
    // the result.
    void* NorvoDetourAlloc(int size)
    {
        return malloc_internal((size_t)size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    }

    void NorvoDetourFree(void* memory)
    {
        // The label has to match the one used for the allocation: blocks from NorvoDetourAlloc and
        // NorvoDetourRealloc end here, temporary ones in NorvoDetourFreeTemp.
        if (memory != nullptr)
            free_alloc_internal(memory, kMemAI);
    }

    void* NorvoDetourAllocTemp(int size)
    {
        return malloc_internal((size_t)size, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                               __LINE__);
    }

    void NorvoDetourFreeTemp(void* memory)
    {
        if (memory != nullptr)
            free_alloc_internal(memory, kMemTempAlloc);
    }

    void* NorvoDetourRealloc(void* memory, int size)
    {
        // Works on kMemAI blocks, so a block from NorvoDetourAllocTemp must not be passed in.
        return realloc_internal(memory, (size_t)size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                __LINE__);
    }
}

void RegisterModuleICalls_AI()
{
}

void InitializeModule_AI()
{
    // Both allocators share one signature, as do both free functions, so swapping a pair here
    // would still compile.
    dtAllocSetCustom(&NorvoDetourAlloc, &NorvoDetourFree, &NorvoDetourAllocTemp, &NorvoDetourFreeTemp,
                     &NorvoDetourRealloc);
}

void CleanupModule_AI()
{
    dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
}
