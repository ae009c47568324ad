/*
 * Serves each allocation from its own mmap region and relies on page protection to turn stray
 * accesses into faults. Allocate picks a placement from a running counter, writes a header in
 * front of the block, records the mapping in a table and only then seals the outer pages.
 * Deallocate and Contains look the address up in that table first, while the size and owner
 * lookups read the header directly and so need a live block. One mutex covers the table and the
 * usage totals; the placement counter is atomic and advances outside it.
 */
#include "Runtime/Allocator/DebugAllocator.h"
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
    // Below this the owner word in front of an end-placed block could reach
    // into the read-only first page.
    const size_t kMinimumAlignment = 16;
    // An 8-byte owner word at -24 ends at -16, clear of the 12-byte header, and stays 8-aligned
    // because blocks are at least 16-aligned.
    const size_t kEndPlacedOwnerDistance = 24;

    uint16_t Saturated16(size_t value) { return value > 0xFFFF ? 0xFFFF : uint16_t(value); }
    // Both helpers need a power-of-two align, since the mask clears the low bits: AlignUp(100, 8)
    // gives 104.
    uintptr_t AlignDown(uintptr_t value, size_t align) { return value & ~uintptr_t(align - 1); }
    uintptr_t AlignUp(uintptr_t value, size_t align) { return AlignDown(value + align - 1, align); }
}

DebugAllocator::DebugAllocator(const char* name)
    : BaseAllocator(name)
    , m_PlacementCounter(1)
    , m_PageSize(size_t(sysconf(_SC_PAGESIZE)))
{
}

DebugAllocatorHeader* DebugAllocator::GetHeader(const void* block)
{
    return reinterpret_cast<DebugAllocatorHeader*>(const_cast<char*>(static_cast<const char*>(block)) - sizeof(DebugAllocatorHeader));
}

// Called with m_Mutex held. A 100-byte block in a 12288-byte mapping adds 12188 to the bookkeeping
// total.
void DebugAllocator::RegisterAllocation(const DebugAllocatorHeader* header, size_t mappingSize)
{
    m_TotalAllocatedBytes += header->size;
    m_BookKeepingMemoryUsage += mappingSize - header->size;
    if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_TotalAllocatedBytes;
    m_NumAllocations += 1;
    m_TotalReservedBytes += mappingSize;
}

void DebugAllocator::RegisterDeallocation(const DebugAllocatorHeader* header, size_t mappingSize)
{
    m_TotalAllocatedBytes -= header->size;
    m_BookKeepingMemoryUsage -= mappingSize - header->size;
    m_NumAllocations -= 1;
    m_TotalReservedBytes -= mappingSize;
}

void* DebugAllocator::Allocate(size_t size, int align)
{
    const size_t alignment = size_t(align) < kMinimumAlignment ? kMinimumAlignment : size_t(align);
    const size_t page = m_PageSize;
    size_t padded;
    // The header stores the size in 32 bits, so larger requests fail here. With 4096-byte pages,
    // 100 bytes aligned to 16 pad to 12419 and round down to 12288, which still leaves room for
    // both outer pages, the block, its header and its owner word.
    if (size > UINT32_MAX || __builtin_add_overflow(size, alignment + 3 * page + 15, &padded))
        return nullptr;
    const size_t mappingSize = AlignDown(padded, page);

    void* mapping = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    madvise(mapping, mappingSize, MADV_WILLNEED);

    const uintptr_t start = reinterpret_cast<uintptr_t>(mapping);
    const uintptr_t end = start + mappingSize;
    // The counter starts at 1, so the first block draws 2 (even, start-placed) and the second
    // draws 3 (odd, end-placed).
    const uint32_t placement = m_PlacementCounter.fetch_add(1) + 1;
    const bool endPlaced = (placement & 1) != 0;
    const uintptr_t address = endPlaced ? AlignDown(end - page - size, alignment) : AlignUp(start + page, alignment);
    void* block = reinterpret_cast<void*>(address);

    DebugAllocatorHeader* header = GetHeader(block);
    header->size = uint32_t(size);
    header->offset = Saturated16(address - start);
    header->overhead = Saturated16(mappingSize - size);
    header->marker = DebugAllocatorHeader::kMarker + (endPlaced ? DebugAllocatorHeader::kEndPlacedBit : 0);
    // Size and marker must already be set, because they decide where the owner word lies.
    GetProfilerHeader(block)->rootReference = nullptr;

    bool recorded;
    {
        Mutex::AutoLock lock(m_Mutex);
        recorded = m_Mappings.Insert(block, GuardedMappingTable::Mapping{mapping, mappingSize});
        if (recorded)
            RegisterAllocation(header, mappingSize);
    }
    if (!recorded)
    {
        munmap(mapping, mappingSize);
        return nullptr;
    }

    // Sealing comes last: the header of a start-placed block usually sits in the first page and
    // could not be written afterwards.
    mprotect(mapping, page, PROT_READ);
    mprotect(reinterpret_cast<void*>(end - page), page, PROT_NONE);
    return block;
}

void DebugAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    GuardedMappingTable::Mapping mapping;
    {
        Mutex::AutoLock lock(m_Mutex);
        // An address missing from the table, such as one already freed, returns before its header
        // is touched.
        if (!m_Mappings.Erase(block, &mapping))
            return;
        RegisterDeallocation(GetHeader(block), mapping.size);
    }
    // Kept mapped but inaccessible: any later access faults.
    madvise(mapping.start, mapping.size, MADV_DONTNEED);
    mprotect(mapping.start, mapping.size, PROT_NONE);
}

void* DebugAllocator::Reallocate(void* block, size_t size, int align)
{
    // The old block is released only after the copy, so a failed allocation leaves it intact with
    // the caller.
    void* newBlock = Allocate(size, align);
    if (block == nullptr || newBlock == nullptr)
        return newBlock;
    size_t oldSize = GetRequestedPtrSize(block);
    memcpy(newBlock, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return newBlock;
}

bool DebugAllocator::Contains(const void* block) const
{
    Mutex::AutoLock lock(m_Mutex);
    // Only a live block's header is known to be readable.
    return m_Mappings.Find(block, nullptr) && GetHeader(block)->HasMarker();
}

size_t DebugAllocator::GetRequestedPtrSize(const void* block) const
{
    return GetHeader(block)->size;
}

ProfilerAllocationHeader* DebugAllocator::GetProfilerHeader(const void* block) const
{
    const DebugAllocatorHeader* header = GetHeader(block);
    uintptr_t address = reinterpret_cast<uintptr_t>(block);
    uintptr_t owner = header->IsEndPlaced() ? address - kEndPlacedOwnerDistance : AlignUp(address + header->size, 8);
    return reinterpret_cast<ProfilerAllocationHeader*>(owner);
}
