#pragma once
// The five allocation hooks every allocation of the navigation core goes
// through. Until the navigation manager installs its own, the defaults
// allocate under kMemAI.
#include <cstddef>

typedef void* (*dtAllocFunc)(int size);
typedef void (*dtFreeFunc)(void* memory);
typedef void* (*dtReallocFunc)(void* memory, int size);

// Null hooks fall back to the defaults.
void dtAllocSetCustom(dtAllocFunc allocFunc, dtFreeFunc freeFunc, dtAllocFunc allocTempFunc, dtFreeFunc freeTempFunc,
                      dtReallocFunc reallocFunc);
// Whether an allocation hook is installed in place of the defaults.
bool dtAllocIsCustom();

void* dtAlloc(int size);
void* dtRealloc(void* memory, int size);
void dtFree(void* memory);
void* dtAllocTemp(int size);
void dtFreeTemp(void* memory);

// The hooks take an int byte size: an element count times its size is worked
// out in size_t and anything beyond INT32_MAX fails as out of memory.
bool dtArrayBytes(size_t count, size_t elementSize, int& bytes);
void* dtAllocArray(size_t count, size_t elementSize);
void* dtReallocArray(void* memory, size_t count, size_t elementSize);
