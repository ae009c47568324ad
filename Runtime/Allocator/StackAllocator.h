#pragma once
// Scratch memory of one thread: a bump allocator over one contiguous block,
// freed mostly in reverse order. Each entry is preceded by a 16-byte header
// [previous top][size word: requested size * 2, +1 once freed]; the header
// ends a header space of h bytes, h the smallest multiple of the alignment
// that is at least 16 (alignments are powers of two, and below 16 are served
// as 16). Entries freed out of order give their space back when the top
// unwinds past them.
//
// Allocation and release of the top are inline: they are the whole cost of
// TempAlloc's common case.
//
// A full stack is not a failure: the request goes to the TempJobAlloc
// allocator, and the next upkeep that finds the stack empty regrows it so the
// overflow does not repeat.
#include "Runtime/Allocator/AllocatorPoisoning.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include <cstddef>
#include <cstdint>

class StackAllocator final : public BaseAllocator
{
public:
    static constexpr size_t kEntryHeaderSize = 16;

    // The block comes from the system heap; block size = reserved bytes.
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* block, size_t size, int align) override;
    void Deallocate(void* block) override { TryDeallocate(block); }
    // Always true: whatever is not a stack entry is taken for an overflow block.
    bool TryDeallocate(void* block) override;
    bool Contains(const void* block) const override;
    size_t GetPtrSize(const void* block) const override;
    size_t GetRequestedPtrSize(const void* block) const override { return GetPtrSize(block); }
    size_t GetNumberOfAllocations() const override { return m_EntryCount; }
    size_t GetBookKeepingMemorySize() const override { return m_EntryCount * kEntryHeaderSize; }
    ProfilerAllocationHeader* GetProfilerHeader(const void*) const override { return nullptr; }
    void WalkAllocations(AllocationWalkCallback callback) const override;
    void FrameMaintenance(bool cleanup) override;

    // The regrowth of FrameMaintenance on its own.
    void ManageSize();
    // Whether the TempJobAlloc allocator holds the block.
    bool IsOverflowAllocation(const void* block) const;
    // Resizes the block; only while the stack holds no entry.
    void SetBlockSize(size_t size);
    void UpdateShortFall(int64_t delta);

    bool IsEmpty() const { return m_Top == nullptr; }
    void* GetTop() const { return m_Top; }
    bool IsInBlock(const void* block) const
    {
        const char* p = static_cast<const char*>(block);
        return p >= m_Block && p < m_Block + m_BlockSize;
    }
    size_t GetBlockSize() const { return m_BlockSize; }
    int64_t GetOverflowBytes() const { return m_OverflowBytes; }
    int64_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }

    // The size word of any stack entry, whichever stack holds it.
    static size_t GetEntrySize(const void* block) { return size_t(HeaderOf(block)->sizeWord >> 1); }
    // The block size regrowth picks for a target: powers of two up to 2 MB,
    // then whole megabytes.
    static size_t GrownBlockSize(size_t target);

private:
    struct EntryHeader
    {
        void* previousTop;
        uint64_t sizeWord;
    };

    static EntryHeader* HeaderOf(const void* block)
    {
        return reinterpret_cast<EntryHeader*>(const_cast<char*>(static_cast<const char*>(block)) - kEntryHeaderSize);
    }
    static bool IsFreed(const void* block) { return (HeaderOf(block)->sizeWord & 1) != 0; }
    static char* EndOf(void* entry) { return static_cast<char*>(entry) + GetEntrySize(entry); }
    void ReleaseEntry(void* block);
    bool TryDeallocateBelowTop(void* block);
    void* AllocateOverflow(size_t size, int align);
    void DeallocateOverflow(void* block);
    void* ReallocateOverflow(void* block, size_t size, int align);

    char* m_Block;
    size_t m_BlockSize;
    void* m_Top;
    // The end of the top entry (the block start when empty): saves
    // allocation a dependent read of the top's header.
    char* m_TopEnd;
    int64_t m_OverflowBytes;
    int64_t m_PeakOverflowBytes;
    // Live entries. Kept apart from the base's byte count: the compiler pairs
    // adjacent counter updates into one 16-byte access, which cannot take its
    // value from the two 8-byte stores allocation made and stalls each free.
    size_t m_EntryCount;
};

inline void* StackAllocator::Allocate(size_t size, int align)
{
    const size_t alignment = align > int(kEntryHeaderSize) ? size_t(align) : kEntryHeaderSize;
    const uintptr_t mask = alignment - 1;
    const uintptr_t candidate = (reinterpret_cast<uintptr_t>(m_TopEnd) + mask) & ~mask;
    const size_t offset = candidate - reinterpret_cast<uintptr_t>(m_Block);
    // The header space is the alignment itself, so the entry spans
    // alignment + size rounded up to the alignment.
    if (size >= m_BlockSize || offset + ((alignment + size + mask) & ~mask) > m_BlockSize)
        return AllocateOverflow(size, align);

    char* block = m_Block + offset + alignment;
    // Space unwound earlier is poisoned, the header's too.
    MarkAllocatorBlockLive(block - kEntryHeaderSize, kEntryHeaderSize + size);
    EntryHeader* header = HeaderOf(block);
    header->previousTop = m_Top;
    header->sizeWord = uint64_t(size) * 2;
    m_Top = block;
    m_TopEnd = block + size;
    m_EntryCount += 1;
    m_TotalAllocatedBytes += size;
    if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_TotalAllocatedBytes;
    return block;
}

inline bool StackAllocator::TryDeallocate(void* block)
{
    if (block != m_Top || block == nullptr)
        return TryDeallocateBelowTop(block);
    ReleaseEntry(block);
    // Unwind over the entries below that were freed out of order.
    void* top = block;
    do
        top = HeaderOf(top)->previousTop;
    while (top != nullptr && IsFreed(top));
    m_Top = top;
    m_TopEnd = top ? EndOf(top) : m_Block;
    return true;
}

inline void StackAllocator::ReleaseEntry(void* block)
{
    EntryHeader* header = HeaderOf(block);
    MarkAllocatorBlockFreed(block, size_t(header->sizeWord >> 1));
    m_TotalAllocatedBytes -= size_t(header->sizeWord >> 1);
    m_EntryCount -= 1;
    header->sizeWord |= 1;
}
