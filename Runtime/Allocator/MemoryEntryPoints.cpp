// Provisional entry points over the C heap; the memory manager replaces them.
#include "Runtime/Allocator/MemoryMacros.h"
#include <cstdlib>
#include <cstring>

namespace
{
    struct Header { size_t size; void* owner; };
    static_assert(sizeof(Header) == 16, "header keeps 16-byte alignment");

    void* Alloc(size_t size)
    {
        void* raw = nullptr;
        if (posix_memalign(&raw, 16, size + sizeof(Header)) != 0)
            return nullptr;
        Header* h = static_cast<Header*>(raw);
        h->size = size;
        h->owner = nullptr;
        return h + 1;
    }
    void Free(void* p)
    {
        if (p)
            std::free(static_cast<Header*>(p) - 1);
    }
}

void* malloc_internal(size_t size, size_t, const MemLabelId&, int, const char*, int) { return Alloc(size == 0 ? 1 : size); }
void* calloc_internal(size_t count, size_t size, size_t, const MemLabelId&, int, const char*, int)
{
    void* p = Alloc(count * size);
    if (p) memset(p, 0, count * size);
    return p;
}
void* realloc_internal(void* block, size_t size, size_t, const MemLabelId&, int, const char*, int)
{
    void* p = Alloc(size);
    if (p && block)
    {
        size_t old = (static_cast<Header*>(block) - 1)->size;
        memcpy(p, block, old < size ? old : size);
        Free(block);
    }
    return p;
}
void free_alloc_internal(void* block, const MemLabelId&) { Free(block); }
void free_internal(void* block) { Free(block); }

MemLabelId CreateMemLabel(MemLabelIdentifier identifier, ProfilerAllocationHeader*) { return MemLabelId{identifier, nullptr}; }
MemLabelId CreateMemLabel(MemLabelIdentifier identifier, void*) { return MemLabelId{identifier, nullptr}; }
MemLabelId SetCurrentMemoryOwner(const MemLabelId& label) { return label; }
bool push_allocation_root(void*, BaseAllocator*, bool) { return false; }
void pop_allocation_root() {}
AllocationRootReference* get_current_allocation_root_reference_internal() { return nullptr; }
AllocationRootReference* get_root_reference(void*, const MemLabelId&) { return nullptr; }
void set_root_reference(void*, size_t, const MemLabelId&, AllocationRootReference*) {}
void transfer_ownership(void*, const MemLabelId&, AllocationRootReference*) {}
void assign_allocation_root(void*, size_t, const MemLabelId&, const char*, const char*) {}
bool ValidateAllocatorIntegrity(const MemLabelId&) { return true; }

void* operator new(size_t size, const MemLabelId& label, int align, const char* file, int line)
{
    return malloc_internal(size, align, label, 0, file, line);
}
void* operator new(size_t size, const MemLabelId& label, int align, const char*, const char*, const char* file, int line)
{
    return malloc_internal(size, align, label, 0, file, line);
}
void operator delete(void* p, const MemLabelId& label, int, const char*, int) { free_alloc_internal(p, label); }
void operator delete(void* p, const MemLabelId& label, int, const char*, const char*, const char*, int) { free_alloc_internal(p, label); }
