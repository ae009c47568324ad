/*
 * Handles what the inline fast path passes on: full stacks, frees below the top, resizing and
 * upkeep. Requests that do not fit go to the job allocator, and their sizes feed a running count
 * and a peak. Once the stack is empty and the count is back at zero, ManageSize adds the peak to
 * the block size and starts over with a larger block. Entry headers link each entry to the one
 * below, which is what walking and unwinding follow.
 */
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include <bit>
#include <cstring>

namespace
{
    const size_t kMegabyte = 1024 * 1024;

    // Overflow blocks come from the job allocator with at least its alignment.
    int OverflowAlignment(int align)
    {
        // Rounds up to a multiple of 16 by filling the low four bits: 64 gives (63 | 15) + 1 = 64,
        // and 40 gives (39 | 15) + 1 = 48.
        return align <= 16 ? 16 : ((align - 1) | 15) + 1;
    }

    BaseAllocator* OverflowAllocator()
    {
        return GetMemoryManager().GetAllocator(kMemTempJobAlloc);
    }
}

// The later initialisers read m_Block, which works because it is declared first. A refused block
// leaves size 0, so Allocate's size >= m_BlockSize test holds even for a request of 0 bytes.
StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name)
    , m_Block(static_cast<char*>(MemoryManager::LowLevelAllocate(blockSize)))
    , m_BlockSize(m_Block ? blockSize : 0)
    , m_Top(nullptr)
    , m_TopEnd(m_Block)
    , m_OverflowBytes(0)
    , m_PeakOverflowBytes(0)
    , m_EntryCount(0)
{
    // Without a block every request overflows, which still serves it.
    m_TotalReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    MemoryManager::LowLevelFree(m_Block, m_BlockSize);
}

void* StackAllocator::AllocateOverflow(size_t size, int align)
{
    BaseAllocator* overflow = OverflowAllocator();
    void* block = overflow ? overflow->Allocate(size, OverflowAlignment(align)) : nullptr;
    // Counts the overflow allocator's own figure, not the requested size, because
    // DeallocateOverflow subtracts that same figure and the count must return to zero.
    if (block != nullptr)
        UpdateShortFall(int64_t(overflow->GetPtrSize(block)));
    return block;
}

bool StackAllocator::TryDeallocateBelowTop(void* block)
{
    if (block == nullptr)
        return true;
    if (!IsInBlock(block))
    {
        DeallocateOverflow(block);
        return true;
    }
    // A second free would count the entry off twice. Its space comes back
    // when the top unwinds past it.
    if (!IsFreed(block))
        ReleaseEntry(block);
    return true;
}

void StackAllocator::DeallocateOverflow(void* block)
{
    BaseAllocator* overflow = OverflowAllocator();
    if (overflow == nullptr)
        return;
    // The size has to be read before the block is given back.
    UpdateShortFall(-int64_t(overflow->GetPtrSize(block)));
    overflow->Deallocate(block);
}

void* StackAllocator::Reallocate(void* block, size_t size, int align)
{
    if (block == nullptr)
        return Allocate(size, align);
    if (!IsInBlock(block))
        return ReallocateOverflow(block, size, align);

    const size_t oldSize = GetEntrySize(block);
    const bool aligned = align <= 1 || reinterpret_cast<uintptr_t>(block) % size_t(align) == 0;
    const size_t roomAtTop = size_t(m_Block + m_BlockSize - static_cast<char*>(block));
    // A shrink fits anywhere, but growth in place needs the top entry, since any other has a
    // neighbour above it. A top at offset 96 of a 4096-byte block may grow to 4000 bytes.
    if (aligned && (size <= oldSize || (block == m_Top && size <= roomAtTop)))
    {
        EntryHeader* header = HeaderOf(block);
        MarkAllocatorBlockLive(block, size);
        // Keeps the freed bit and replaces the size. This must come before m_TopEnd is set,
        // because EndOf reads the size from this word.
        header->sizeWord = uint64_t(size) * 2 | (header->sizeWord & 1);
        if (block == m_Top)
            m_TopEnd = EndOf(block);
        m_TotalAllocatedBytes = m_TotalAllocatedBytes - oldSize + size;
        if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
            m_PeakAllocatedBytes = m_TotalAllocatedBytes;
        return block;
    }

    // When this fails the old entry is untouched and still belongs to the caller. After a move
    // within the stack the old entry lies below the new top, so its space returns only when the
    // top unwinds.
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return moved;
}

void* StackAllocator::ReallocateOverflow(void* block, size_t size, int align)
{
    BaseAllocator* overflow = OverflowAllocator();
    if (overflow == nullptr)
        return nullptr;
    // Read first, because the old pointer may no longer be valid after the call. A failed call
    // leaves the count as it was.
    const size_t oldSize = overflow->GetPtrSize(block);
    void* moved = overflow->Reallocate(block, size, OverflowAlignment(align));
    if (moved != nullptr)
        UpdateShortFall(int64_t(overflow->GetPtrSize(moved)) - int64_t(oldSize));
    return moved;
}

bool StackAllocator::Contains(const void* block) const
{
    // A zero-size top entry can sit exactly at the block's end, which IsInBlock excludes; this
    // comparison still finds it.
    if (block == m_Top && block != nullptr)
        return true;
    if (m_Top != nullptr && IsInBlock(block))
        return true;
    return IsOverflowAllocation(block);
}

bool StackAllocator::IsOverflowAllocation(const void* block) const
{
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr && overflow->Contains(block);
}

size_t StackAllocator::GetPtrSize(const void* block) const
{
    // An address that neither test claims is read as a stack entry, which also covers entries of
    // another thread's stack. It must therefore have an entry header in front of it.
    if (!IsInBlock(block) && IsOverflowAllocation(block))
        return OverflowAllocator()->GetPtrSize(block);
    return GetEntrySize(block);
}

void StackAllocator::WalkAllocations(AllocationWalkCallback callback) const
{
    // The link is read after the callback returns, so the callback must leave the entry's header
    // intact.
    for (void* entry = m_Top; entry != nullptr; entry = HeaderOf(entry)->previousTop)
    {
        if (!IsFreed(entry))
            callback(entry, GetEntrySize(entry), nullptr, 0);
    }
}

void StackAllocator::UpdateShortFall(int64_t delta)
{
    // A TempJobAlloc block freed here that this stack never handed out would
    // drive the count negative and block regrowth for good.
    m_OverflowBytes += delta;
    if (m_OverflowBytes < 0)
        m_OverflowBytes = 0;
    // The peak is the most that was out at one time, not a sum: two 100 KB blocks used one after
    // the other leave it at 100 KB.
    if (m_OverflowBytes > m_PeakOverflowBytes)
        m_PeakOverflowBytes = m_OverflowBytes;
}

size_t StackAllocator::GrownBlockSize(size_t target)
{
    if (target <= 2 * kMegabyte)
        return std::bit_ceil(target < 1 ? size_t(1) : target);
    return (target + kMegabyte - 1) / kMegabyte * kMegabyte;
}

void StackAllocator::FrameMaintenance(bool)
{
    ManageSize();
}

void StackAllocator::ManageSize()
{
    // Live entries point into the old block, so it can be replaced only when there are none. A
    // peak of zero means nothing has overflowed since the last growth.
    if (m_Top != nullptr || m_OverflowBytes != 0 || m_PeakOverflowBytes <= 0)
        return;
    const size_t newSize = GrownBlockSize(m_BlockSize + size_t(m_PeakOverflowBytes));
    // Take the new block first: when the system refuses, the old one stays.
    char* newBlock = static_cast<char*>(MemoryManager::LowLevelAllocate(newSize));
    if (newBlock == nullptr)
        return;
    MemoryManager::LowLevelFree(m_Block, m_BlockSize);
    m_Block = newBlock;
    m_TopEnd = newBlock;
    m_BlockSize = newSize;
    m_TotalReservedBytes = newSize;
    m_OverflowBytes = 0;
    m_PeakOverflowBytes = 0;
}

void StackAllocator::SetBlockSize(size_t size)
{
    if (m_Top != nullptr)
    {
        ErrorString("The temporary allocator's block can only be resized while it holds no allocations");
        return;
    }
    // One byte cannot hold even a 16-byte header, so every request then overflows.
    if (size == 0)
        size = 1;
    char* resized = static_cast<char*>(MemoryManager::LowLevelReallocate(m_Block, size, m_BlockSize));
    if (resized == nullptr)
        return;
    m_Block = resized;
    m_TopEnd = resized;
    m_BlockSize = size;
    m_TotalReservedBytes = size;
}
