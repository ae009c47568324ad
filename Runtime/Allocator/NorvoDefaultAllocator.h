#pragma once
// The simplest complete allocator: each block is one system-heap allocation
// with the allocation header in front; a page table over the address space
// answers Contains without touching memory. Serves as a custom allocator.
#include "Runtime/Allocator/AllocationPageTable.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

template<class LLAllocator>
class NorvoDefaultAllocator : public BaseAllocator
{
public:
    explicit NorvoDefaultAllocator(const char* name);

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* block, size_t size, int align) override;
    void Deallocate(void* block) override;
    // True for the user address of a live block only.
    bool Contains(const void* block) const override;
    size_t GetPtrSize(const void* block) const override { return GetRequestedPtrSize(block); }
    size_t GetRequestedPtrSize(const void* block) const override;
    ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override;

    // Bookkeeping counted per live block (the page tables come on top).
    static size_t GetOverheadSize(const void* block);
    static void* AddHeaderAndFooter(void* raw, size_t size, int align);

private:
    // Under the mutex. Registration fails only when a page table cannot be made.
    bool RegisterAllocation(const void* block, size_t size);
    void RegisterDeallocation(const void* block, size_t size, bool releaseEmptyTables = true);
    void UpdateBookKeeping();

    AllocationPageTable m_PageTable;
    mutable Mutex m_Mutex;
};
