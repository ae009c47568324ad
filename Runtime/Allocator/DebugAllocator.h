#pragma once
// Diagnostic allocator: every block gets its own mapping of whole pages with
// a read-only first page and an inaccessible last page. Blocks alternate
// between ending right before the last page (overruns fault) and starting
// right after the first (underruns fault). Freed mappings stay mapped but
// inaccessible, so a use after free faults too; they are never reused.
//
// Ownership is answered from a table of live mappings, so Contains and
// ValidateIntegrity never read an address that is not a live block.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/GuardedMappingTable.h"
#include "Runtime/Threads/Mutex.h"
#include <atomic>
#include <cstdint>

// The 12 bytes just in front of each block.
struct DebugAllocatorHeader
{
    static const uint32_t kMarker = 0xD09F00D0;
    // Added to the marker for a block placed against the end of its mapping.
    static const uint32_t kEndPlacedBit = 1;

    uint32_t size;
    uint16_t offset;    // mapping start to block, saturated at 0xFFFF
    uint16_t overhead;  // mapping size - size, saturated at 0xFFFF
    uint32_t marker;

    bool IsEndPlaced() const { return (marker & kEndPlacedBit) != 0; }
    bool HasMarker() const { return (marker & ~0xFu) == kMarker; }
};
static_assert(sizeof(DebugAllocatorHeader) == 12, "the header is three 32-bit words");

class DebugAllocator : public BaseAllocator
{
public:
    explicit DebugAllocator(const char* name);

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* block, size_t size, int align) override;
    void Deallocate(void* block) override;
    bool Contains(const void* block) const override;
    bool ValidateIntegrity(const void* block) const override { return Contains(block); }
    size_t GetPtrSize(const void* block) const override { return GetRequestedPtrSize(block); }
    size_t GetRequestedPtrSize(const void* block) const override;
    // 24 bytes before an end-placed block, the first 8-aligned address after
    // a start-placed one.
    ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override;

    size_t GetPageSize() const { return m_PageSize; }

private:
    static DebugAllocatorHeader* GetHeader(const void* block);
    void RegisterAllocation(const DebugAllocatorHeader* header, size_t mappingSize);
    void RegisterDeallocation(const DebugAllocatorHeader* header, size_t mappingSize);

    mutable Mutex m_Mutex;
    std::atomic<uint32_t> m_PlacementCounter;
    size_t m_PageSize;
    GuardedMappingTable m_Mappings;
};
