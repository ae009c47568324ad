/*
 * Allocates blocks from the heap policy, writes a header in front of each and records the user
 * address in the page table. The header gives back size, padding and raw pointer when a block is
 * freed or resized, so the table only has to answer whether an address is live. The mutex guards
 * the table and the counters and is not held during calls to the heap policy. A block therefore
 * has to leave the table before its memory goes back to the heap, where another thread may receive
 * the same address.
 */
#pragma once
// Member definitions of NorvoDefaultAllocator, for the units that instantiate
// it with a system-heap policy.
#include "Runtime/Allocator/NorvoDefaultAllocator.h"
#include "Runtime/Allocator/AllocationHeader.h"
#include <cstring>

template<class LLAllocator>
NorvoDefaultAllocator<LLAllocator>::NorvoDefaultAllocator(const char* name)
    : BaseAllocator(name)
{
}

template<class LLAllocator>
size_t NorvoDefaultAllocator<LLAllocator>::GetOverheadSize(const void* /*block*/)
{
    // Header plus the worst padding of a 16-aligned block.
    return AllocationHeader::CalculateNeededAllocationSize(0, 16);
}

template<class LLAllocator>
void* NorvoDefaultAllocator<LLAllocator>::AddHeaderAndFooter(void* raw, size_t size, int align)
{
    return AllocationHeader::Init(raw, size, align);
}

template<class LLAllocator>
void NorvoDefaultAllocator<LLAllocator>::UpdateBookKeeping()
{
    // Computed afresh from the block count and the table bytes, so it must run after each change
    // to either.
    m_BookKeepingMemoryUsage = m_NumAllocations * GetOverheadSize(nullptr) + m_PageTable.GetTableBytes();
}

template<class LLAllocator>
bool NorvoDefaultAllocator<LLAllocator>::RegisterAllocation(const void* block, size_t size)
{
    // The insert comes before the counters, so a failure leaves them as they were. The bookkeeping
    // is still recounted, to include whatever table bytes the attempt left behind.
    if (!m_PageTable.Insert(block))
    {
        UpdateBookKeeping();
        return false;
    }
    m_TotalAllocatedBytes += size;
    m_NumAllocations += 1;
    if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_TotalAllocatedBytes;
    // Uses the fixed overhead, not the block's real padding, so that RegisterDeallocation can
    // subtract exactly the same amount.
    m_TotalReservedBytes += size + GetOverheadSize(block);
    UpdateBookKeeping();
    return true;
}

template<class LLAllocator>
void NorvoDefaultAllocator<LLAllocator>::RegisterDeallocation(const void* block, size_t size, bool releaseEmptyTables)
{
    m_PageTable.Erase(block, releaseEmptyTables);
    m_TotalAllocatedBytes -= size;
    m_NumAllocations -= 1;
    m_TotalReservedBytes -= size + GetOverheadSize(block);
    UpdateBookKeeping();
}

template<class LLAllocator>
void* NorvoDefaultAllocator<LLAllocator>::Allocate(size_t size, int align)
{
    const size_t rawSize = AllocationHeader::CalculateNeededAllocationSize(size, align);
    // A needed size that is not larger than the request means the addition wrapped around; such a
    // request gets null without asking the heap.
    void* raw = rawSize > size ? LLAllocator::Malloc(rawSize) : nullptr;
    if (raw == nullptr)
        return nullptr;
    void* block = AddHeaderAndFooter(raw, size, align);

    bool registered;
    {
        Mutex::AutoLock lock(m_Mutex);
        registered = RegisterAllocation(block, size);
    }
    if (!registered)
    {
        // No counter has changed at this point, so returning the raw memory undoes the whole
        // allocation.
        LLAllocator::Free(raw, rawSize);
        return nullptr;
    }
    return block;
}

template<class LLAllocator>
void NorvoDefaultAllocator<LLAllocator>::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // Everything needed from the header is read now, because it lies in the memory about to be
    // freed.
    const AllocationHeader* header = AllocationHeader::GetHeader(block);
    const size_t size = header->GetRequestedSize();
    void* raw = header->GetAllocationPtr();
    const size_t rawSize = reinterpret_cast<char*>(block) - reinterpret_cast<char*>(raw) + size;
    {
        Mutex::AutoLock lock(m_Mutex);
        RegisterDeallocation(block, size);
    }
    LLAllocator::Free(raw, rawSize);
}

template<class LLAllocator>
void* NorvoDefaultAllocator<LLAllocator>::Reallocate(void* block, size_t size, int align)
{
    if (block == nullptr)
        return Allocate(size, align);

    const AllocationHeader* header = AllocationHeader::GetHeader(block);
    const size_t oldPadding = header->GetPadding();
    const size_t oldSize = header->GetRequestedSize();
    // The owner and the old sizes are taken before Realloc, which may release the memory that
    // holds this header.
    AllocationRootReference* owner = header->GetProfilerHeader()->rootReference;
    void* raw = header->GetAllocationPtr();
    const size_t oldRawSize = oldPadding + AllocationHeader::kHeaderSize + oldSize;
    // The data stays at the old padding until it is moved, so the new raw
    // memory must reach that far even when the alignment shrinks.
    size_t rawSize = AllocationHeader::CalculateNeededAllocationSize(size, align);
    if (rawSize <= size)
        return nullptr;
    // Example: with an old padding of 208 and a new size of 1000 the data can end beyond byte
    // 1208, while alignment 16 by itself asks for about 1031.
    if (rawSize < oldPadding + AllocationHeader::kHeaderSize + size)
        rawSize = oldPadding + AllocationHeader::kHeaderSize + size;

    {
        // The block stays registered under its old address until the system
        // heap has answered, and the tables are reserved first, so that
        // neither outcome can fail to register.
        Mutex::AutoLock lock(m_Mutex);
        if (!m_PageTable.ReserveTables())
        {
            UpdateBookKeeping();
            return nullptr;
        }
        // Taken out before the heap is called, since a successful Realloc may free the old address
        // for another thread to register. Until the block is registered again, Contains answers
        // false for it. Passing false keeps emptied tables for that registration.
        RegisterDeallocation(block, oldSize, false);
    }

    void* newRaw = LLAllocator::Realloc(raw, rawSize, oldRawSize);
    if (newRaw == nullptr)
    {
        // A failed realloc leaves the old memory valid, so the block returns to the table and the
        // counters under its old address and size.
        Mutex::AutoLock lock(m_Mutex);
        RegisterAllocation(block, oldSize);
        return nullptr;
    }

    unsigned char* bytes = static_cast<unsigned char*>(newRaw);
    const size_t newPadding = AllocationHeader::PaddingFor(newRaw, align);
    // The new address may need a different padding. The ranges can overlap, hence memmove, and the
    // move must precede the new header, which could otherwise overwrite data still at its old
    // place.
    if (newPadding != oldPadding)
        memmove(bytes + newPadding + AllocationHeader::kHeaderSize, bytes + oldPadding + AllocationHeader::kHeaderSize,
                oldSize < size ? oldSize : size);
    void* newBlock = AddHeaderAndFooter(newRaw, size, align);
    AllocationHeader::GetHeader(newBlock)->GetProfilerHeader()->rootReference = owner;

    Mutex::AutoLock lock(m_Mutex);
    RegisterAllocation(newBlock, size);
    // Makes up for the release held back above, now that the new address is registered.
    m_PageTable.ReleaseEmptyTables(block);
    UpdateBookKeeping();
    return newBlock;
}

template<class LLAllocator>
bool NorvoDefaultAllocator<LLAllocator>::Contains(const void* block) const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_PageTable.Contains(block);
}

template<class LLAllocator>
size_t NorvoDefaultAllocator<LLAllocator>::GetRequestedPtrSize(const void* block) const
{
    return AllocationHeader::GetHeader(block)->GetRequestedSize();
}

template<class LLAllocator>
ProfilerAllocationHeader* NorvoDefaultAllocator<LLAllocator>::GetProfilerHeader(const void* block) const
{
    return AllocationHeader::GetProfilerHeader(block);
}
