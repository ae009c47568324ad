#pragma once
// Labelled allocation entry points. All engine allocations go through these;
// each forwards to the single memory manager (GetMemoryManager()).
#include "Runtime/Allocator/MemoryLabels.h"
#include <cstddef>
#include <new>
#include <utility>

class BaseAllocator;
struct ProfilerAllocationHeader;

// Option bit 0: the caller copes with failure; null comes back without the
// out-of-memory report.
enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1
};

// Sizes of 0 are served as 1 byte; requests whose size and alignment come
// within 64 KB of 4 GB are refused with null ("Overflow in memory allocator").
void* malloc_internal(size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line);
// Zero-filled; a count * size that wraps is refused like an oversized request.
void* calloc_internal(size_t count, size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line);
void* realloc_internal(void* block, size_t size, size_t align, const MemLabelId& label, int options, const char* file, int line);
void free_alloc_internal(void* block, const MemLabelId& label);
void free_internal(void* block);

// Owners (allocation roots) of the memory profiler. push_allocation_root
// returns whether it pushed; pop exactly when it did.
MemLabelId CreateMemLabel(MemLabelIdentifier identifier, ProfilerAllocationHeader* header);
MemLabelId CreateMemLabel(MemLabelIdentifier identifier, void* block);
MemLabelId SetCurrentMemoryOwner(const MemLabelId& label);
bool push_allocation_root(void* block, BaseAllocator* allocator, bool force);
void pop_allocation_root();
AllocationRootReference* get_current_allocation_root_reference_internal();
AllocationRootReference* get_root_reference(void* block, const MemLabelId& label);
void set_root_reference(void* block, size_t size, const MemLabelId& label, AllocationRootReference* owner);
void transfer_ownership(void* block, const MemLabelId& label, AllocationRootReference* owner);
void assign_allocation_root(void* block, size_t size, const MemLabelId& label, const char* areaName,
                            const char* objectName);
bool ValidateAllocatorIntegrity(const MemLabelId& label);

// Labelled operator new / delete. The plain global forms are replaced for the
// whole process (label NewDelete). Being noexcept, a failed allocation makes
// the new-expression yield null without running the constructor.
void* operator new(size_t size, const MemLabelId& label, int align, const char* file, int line) noexcept;
// Root form: the block becomes the root of a new owner (areaName, objectName)
// and is pushed as the thread's current root; pop it after construction.
void* operator new(size_t size, const MemLabelId& label, int align, const char* areaName, const char* objectName, const char* file, int line) noexcept;
void operator delete(void* p, const MemLabelId& label, int align, const char* file, int line) noexcept;
void operator delete(void* p, const MemLabelId& label, int align, const char* areaName, const char* objectName, const char* file, int line) noexcept;

#define NORVO_MALLOC(label, size) malloc_internal(size, 16, label, kAllocateOptionNone, __FILE__, __LINE__)
#define NORVO_MALLOC_ALIGNED(label, size, align) malloc_internal(size, align, label, kAllocateOptionNone, __FILE__, __LINE__)
#define NORVO_MALLOC_NULL(label, size) malloc_internal(size, 16, label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define NORVO_CALLOC(label, count, size) calloc_internal(count, size, 16, label, kAllocateOptionNone, __FILE__, __LINE__)
#define NORVO_REALLOC(label, block, size) realloc_internal(block, size, 16, label, kAllocateOptionNone, __FILE__, __LINE__)
#define NORVO_REALLOC_ALIGNED(label, block, size, align) realloc_internal(block, size, align, label, kAllocateOptionNone, __FILE__, __LINE__)
#define NORVO_FREE(label, block) free_alloc_internal(block, label)

#define NORVO_NEW(type, label) new (label, alignof(type) < 16 ? 16 : (int)alignof(type), __FILE__, __LINE__) type
#define NORVO_NEW_ALIGNED(type, label, align) new (label, align, __FILE__, __LINE__) type

// Root form: the new object becomes the owner of what its constructor
// allocates. Pair with pop_allocation_root() after construction; prefer the
// NORVO_NEW_AS_ROOT helper which does both.
#define NORVO_NEW_ROOT_PUSHED(type, label, areaName, objectName) \
    new (label, alignof(type) < 16 ? 16 : (int)alignof(type), areaName, objectName, __FILE__, __LINE__) type

template<class T, class... Args>
inline T* new_as_root_internal(const MemLabelId& label, const char* areaName, const char* objectName, const char* file, int line,
                               Args&&... args)
{
    T* object = new (label, alignof(T) < 16 ? 16 : (int)alignof(T), areaName, objectName, file, line) T(std::forward<Args>(args)...);
    pop_allocation_root();
    return object;
}

// Constructs the object as the root of a new owner, then pops that root:
// T* p = NORVO_NEW_AS_ROOT(T, kMemBaseObject, "Objects", "Name", constructor arguments...)
#define NORVO_NEW_AS_ROOT(type, label, areaName, objectName, ...) \
    new_as_root_internal<type>(label, areaName, objectName, __FILE__, __LINE__ __VA_OPT__(,) __VA_ARGS__)

template<class T>
inline void delete_internal(T* p, const MemLabelId& label)
{
    if (p == nullptr)
        return;
    p->~T();
    free_alloc_internal((void*)p, label);
}

#define NORVO_DELETE(ptr, label) do { delete_internal(ptr, label); ptr = nullptr; } while (0)
