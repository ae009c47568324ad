/*
 * Sends the navigation code's memory requests to replaceable functions, or to the engine's
 * allocator under the kMemAI label where none is set. The array variants check the byte count
 * first and then use the plain ones.
 */
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstdint>

namespace
{
    void* DefaultAlloc(int size)
    {
        return malloc_internal((size_t)size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    }

    void DefaultFree(void* memory)
    {
        if (memory != nullptr)
            free_alloc_internal(memory, kMemAI);
    }

    void* DefaultRealloc(void* memory, int size)
    {
        return realloc_internal(memory, (size_t)size, 16, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    }

    dtAllocFunc sAllocFunc = nullptr;
    dtFreeFunc sFreeFunc = nullptr;
    dtAllocFunc sAllocTempFunc = nullptr;
    dtFreeFunc sFreeTempFunc = nullptr;
    dtReallocFunc sReallocFunc = nullptr;
}

// Blocks are freed by whichever function is set at that time, so install these before the first
// allocation and in matching pairs. A null entry falls back to the default on its own; the
// temporary functions do not fall back to the custom regular ones.
void dtAllocSetCustom(dtAllocFunc allocFunc, dtFreeFunc freeFunc, dtAllocFunc allocTempFunc, dtFreeFunc freeTempFunc,
                      dtReallocFunc reallocFunc)
{
    sAllocFunc = allocFunc;
    sFreeFunc = freeFunc;
    sAllocTempFunc = allocTempFunc;
    sFreeTempFunc = freeTempFunc;
    sReallocFunc = reallocFunc;
}

bool dtAllocIsCustom()
{
    return sAllocFunc != nullptr || sFreeFunc != nullptr || sAllocTempFunc != nullptr || sFreeTempFunc != nullptr ||
           sReallocFunc != nullptr;
}

void* dtAlloc(int size)
{
    if (size < 0)
        return nullptr;
    return sAllocFunc != nullptr ? sAllocFunc(size) : DefaultAlloc(size);
}

void* dtRealloc(void* memory, int size)
{
    // The old block is untouched here and still belongs to the caller.
    if (size < 0)
        return nullptr;
    return sReallocFunc != nullptr ? sReallocFunc(memory, size) : DefaultRealloc(memory, size);
}

void dtFree(void* memory)
{
    // A custom function receives null as well and must accept it.
    if (sFreeFunc != nullptr)
        sFreeFunc(memory);
    else
        DefaultFree(memory);
}

void* dtAllocTemp(int size)
{
    if (size < 0)
        return nullptr;
    return sAllocTempFunc != nullptr ? sAllocTempFunc(size) : DefaultAlloc(size);
}

void dtFreeTemp(void* memory)
{
    if (sFreeTempFunc != nullptr)
        sFreeTempFunc(memory);
    else
        DefaultFree(memory);
}

bool dtArrayBytes(size_t count, size_t elementSize, int& bytes)
{
    // Dividing avoids overflow in the check itself. With 4-byte elements the limit is 536870911;
    // one more would need 2147483648 bytes, too many for an int.
    if (elementSize != 0 && count > (size_t)INT32_MAX / elementSize)
        return false;
    bytes = (int)(count * elementSize);
    return true;
}

void* dtAllocArray(size_t count, size_t elementSize)
{
    int bytes = 0;
    return dtArrayBytes(count, elementSize, bytes) ? dtAlloc(bytes) : nullptr;
}

void* dtReallocArray(void* memory, size_t count, size_t elementSize)
{
    int bytes = 0;
    return dtArrayBytes(count, elementSize, bytes) ? dtRealloc(memory, bytes) : nullptr;
}
