#pragma once
// Blocks from the aligned system heap, each behind a 16-byte header:
//   [size word: requested size * 2, +1 when padded] [owner word]
// A block aligned beyond 16 bytes sits further into its raw memory; the
// distance is then stored in the word before the header.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LiveBlockSet.h"
#include "Runtime/Threads/Mutex.h"

class AlignedMallocAllocator : public BaseAllocator
{
public:
    static const size_t kHeaderSize = 16;

    // Without profiler headers the owner word is still there but never offered.
    AlignedMallocAllocator(const char* name, bool keepsProfilerHeaders);

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* block, size_t size, int align) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) const override;
    size_t GetPtrSize(const void* block) const override;
    ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override;
    size_t GetRequestedPtrSize(const void* block) const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;
    size_t GetNumberOfAllocations() const override;

private:
    mutable Mutex m_Mutex;
    LiveBlockSet m_Blocks;
    bool m_KeepsProfilerHeaders;
};
