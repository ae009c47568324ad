/*
 * Hands out short-lived blocks by advancing an atomic offset in the current memory block, and
 * takes m_Mutex just to switch blocks or set one going again. Allocate counts itself live, then
 * claims its range; if that runs past the end, SelectFreeBlock picks an empty block or adds one,
 * and AllocateOverflow serves the request when neither works. Deallocate finds the owning block
 * through the header. m_CurrentBlock is -1 while no block can be carved; it is read without the
 * lock but, once initialized, changed only under it.
 */
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Allocator/AllocatorPoisoning.h"
#include "Runtime/Allocator/AddressAlignment.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstring>
#include <new>

namespace
{
    ProfilerInformation gJobAllocGrow("JobAlloc.Grow", kGroupOther);
    ProfilerInformation gJobAllocOverflow("JobAlloc.Overflow", kGroupOther);

    const uint32_t kOverflowBit = 1;
    const int kOffsetShift = 9;
    // The offset to the allocation start is stored times 512 in 32 bits.
    const size_t kLargestAlignment = size_t(1) << 22;
    // Lets the requested size fit the header's 32-bit field even with the largest alignment added:
    // 0xFFFFFFFF - 4194304 = 4290772991 bytes.
    const size_t kLargestRequest = 0xFFFFFFFFu - kLargestAlignment;
    // Past any block and any sum of requests: no allocation fits a closed block.
    const size_t kClosedBlockUse = size_t(1) << 62;
}

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name)
    : BaseAllocator(name)
    , m_Blocks(nullptr)
    , m_CurrentBlock(-1)
    , m_BlockCount(0)
    , m_LiveOverflowBlocks(0)
    , m_OverflowBlocks(kMemDefault)
    , m_BlockSize(blockSize > 0 ? blockSize : 0)
    , m_MaxBlocks(maxBlocks < 0 ? 0 : (maxBlocks > kMaxBlocks ? kMaxBlocks : maxBlocks))
{
    if (m_MaxBlocks > 0)
        m_Blocks = static_cast<Block*>(MemoryManager::LowLevelAllocate(sizeof(Block) * size_t(m_MaxBlocks)));
    // Without a table every request overflows.
    if (m_Blocks == nullptr)
        m_MaxBlocks = 0;
    // The table is raw memory, so all its records are constructed in place. The destructor
    // therefore ends every record but frees memory just for the m_BlockCount blocks that got some.
    for (int i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block{nullptr, {0}, {0}};
    Mutex::AutoLock lock(m_Mutex);
    if (m_BlockSize > 0)
        SelectFreeBlock();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
        MemoryManager::LowLevelFree(m_Blocks[i].memory, size_t(m_BlockSize));
    for (int i = 0; i < m_MaxBlocks; ++i)
        m_Blocks[i].~Block();
    MemoryManager::LowLevelFree(m_Blocks, sizeof(Block) * size_t(m_MaxBlocks));
}

bool ThreadsafeLinearAllocator::SelectFreeBlock()
{
    const int current = m_CurrentBlock.load();
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        if (i == current || !CloseIfEmpty(m_Blocks[i]))
            continue;
        // Reset before the index is published: a thread may carve from the block as soon as it
        // reads the index.
        m_Blocks[i].used.store(0);
        int expected = m_CurrentBlock.load();
        while (!m_CurrentBlock.compare_exchange_weak(expected, i))
        {
        }
        return true;
    }
    if (count >= m_MaxBlocks)
        return false;
    char* memory = static_cast<char*>(MemoryManager::LowLevelAllocate(size_t(m_BlockSize)));
    if (memory == nullptr)
        return false;
    Block& block = m_Blocks[count];
    block.memory = memory;
    block.used.store(0);
    block.liveAllocations.store(0);
    // Counted only once the record is complete: Contains reads without the lock.
    m_BlockCount.fetch_add(1);
    m_CurrentBlock.store(count);
    return true;
}

ThreadsafeLinearAllocator::Header ThreadsafeLinearAllocator::ReadHeader(const void* block)
{
    Header header;
    memcpy(&header, static_cast<const char*>(block) - kHeaderSize, sizeof(header));
    return header;
}

void ThreadsafeLinearAllocator::WriteHeader(void* block, const Header& header)
{
    memcpy(static_cast<char*>(block) - kHeaderSize, &header, sizeof(header));
}

void* ThreadsafeLinearAllocator::WriteAllocation(char* start, size_t size, int align, uint32_t blockBits)
{
    // The header's room is added before rounding up, so it always fits in front of the block. From
    // address 4096 with alignment 64, 4108 rounds up to 4160: the offset is 64 and the header
    // takes 4148 to 4159.
    char* block = reinterpret_cast<char*>(AlignUp(reinterpret_cast<uintptr_t>(start) + kHeaderSize, size_t(align)));
    // Freed blocks are not poisoned: blocks of several threads share shadow
    // granules here, whose updates would race.
    MarkAllocatorBlockLive(start, size_t(block - start) + size);
    const uint32_t offset = uint32_t(block - start);
    // Offset 16 in block 3 packs to 16 * 512 + 3 * 2 = 8198; Deallocate shifts and masks both back
    // out.
    WriteHeader(block, Header{uint32_t(size), (offset << kOffsetShift) | blockBits, kLiveMarker});
    return block;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, int align)
{
    if (align < 1)
        align = 1;
    if (size > kLargestRequest || size_t(align) > kLargestAlignment)
        return nullptr;
    // Covers the worst padding, since the start of the range is not known yet: 2000 bytes at
    // alignment 16 need 2000 + 16 + 11 = 2027.
    const size_t need = size + size_t(align) + kHeaderSize - 1;
    int current = m_CurrentBlock.load();
    if (need >= size_t(m_BlockSize) || current < 0)
        return AllocateOverflow(need, size, align);

    for (;;)
    {
        Block& block = m_Blocks[current];
        // Counted live before any room is claimed: the other way round, CloseIfEmpty could see no
        // allocation and let the block be reused under this one.
        block.liveAllocations.fetch_add(1);
        // The addition gives each thread a range of its own. In a 4096-byte block, needs of 2027
        // end at 2027 and 4054; a third ends at 6081 and fails.
        const size_t end = block.used.fetch_add(need) + need;
        if (end <= size_t(m_BlockSize))
            return WriteAllocation(block.memory + end - need, size, align, uint32_t(current) << 1);

        bool exhausted = false;
        {
            PROFILER_AUTO(gJobAllocGrow);
            block.liveAllocations.fetch_sub(1);
            Mutex::AutoLock lock(m_Mutex);
            // Another thread may have switched blocks while this one waited for the lock; then
            // nothing is selected and the loop tries the new current block.
            if (m_CurrentBlock.load() == current && !SelectFreeBlock())
            {
                int expected = current;
                exhausted = m_CurrentBlock.compare_exchange_strong(expected, -1);
            }
        }
        current = m_CurrentBlock.load();
        if (exhausted || current < 0)
            return AllocateOverflow(need, size, align);
    }
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t need, size_t size, int align)
{
    PROFILER_AUTO(gJobAllocOverflow);
    // Raised before the block is listed and lowered after it is unlisted, so Contains can skip the
    // list and its lock when this is zero.
    m_LiveOverflowBlocks.fetch_add(1);
    // Silent: the manager reports a failure of the whole request once.
    char* start = static_cast<char*>(malloc_internal(need, 16, kMemTempOverflow, kAllocateOptionReturnNullIfOutOfMemory,
                                                     __FILE__, __LINE__));
    if (start == nullptr)
    {
        m_LiveOverflowBlocks.fetch_sub(1);
        return nullptr;
    }
    void* block = WriteAllocation(start, size, align, kOverflowBit);
    Mutex::AutoLock lock(m_OverflowMutex);
    m_OverflowBlocks.push_back(block);
    return block;
}

void ThreadsafeLinearAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    Header header = ReadHeader(block);
    if (header.marker != kLiveMarker)
    {
        // A second free would release a block other allocations may share.
        AssertString("Freeing a TempJobAlloc block that is not live");
        return;
    }
    // Marked before the live count drops: afterwards another thread may carve this memory again,
    // and the write would land in its data.
    header.marker = kFreedMarker;
    WriteHeader(block, header);

    if (header.info & kOverflowBit)
    {
        {
            Mutex::AutoLock lock(m_OverflowMutex);
            for (size_t i = 0; i < m_OverflowBlocks.size(); ++i)
            {
                if (m_OverflowBlocks[i] == block)
                {
                    // Unlisted before the memory is freed; otherwise the heap could hand the
                    // address to someone else while Contains still claimed it. The list has no
                    // order, so the last entry fills the gap.
                    m_OverflowBlocks[i] = m_OverflowBlocks.back();
                    m_OverflowBlocks.pop_back();
                    break;
                }
            }
        }
        free_alloc_internal(static_cast<char*>(block) - (header.info >> kOffsetShift), kMemTempOverflow);
        m_LiveOverflowBlocks.fetch_sub(1);
        return;
    }

    const int index = int((header.info >> 1) & 0xFF);
    // With a current block in place, an emptied one just waits for SelectFreeBlock. At -1 Allocate
    // no longer calls that, so the free that empties a block makes it current. The index is tested
    // again under the lock because another free may have got there first.
    if (m_Blocks[index].liveAllocations.fetch_sub(1) - 1 != 0 || m_CurrentBlock.load() != -1)
        return;
    // The block just emptied while every block was pinned: carve it again.
    Mutex::AutoLock lock(m_Mutex);
    if (m_CurrentBlock.load() == -1 && CloseIfEmpty(m_Blocks[index]))
    {
        m_Blocks[index].used.store(0);
        m_CurrentBlock.store(index);
    }
}

bool ThreadsafeLinearAllocator::CloseIfEmpty(Block& block)
{
    if (block.liveAllocations.load() != 0)
        return false;
    // A thread that read this block as the current one before it was
    // switched away may still take room in it between that check and a
    // reset: closed first, no such allocation fits, and one that did is
    // seen live after it.
    block.used.store(kClosedBlockUse);
    return block.liveAllocations.load() == 0;
}

void* ThreadsafeLinearAllocator::Reallocate(void* block, size_t size, int align)
{
    if (block == nullptr)
        return Allocate(size, align);
    const size_t storedSize = ReadHeader(block).size;
    // A block that is large enough and aligned stays, so a size of 0 frees nothing. If a move
    // fails, the old block is still live.
    if (storedSize >= size && (align <= 1 || reinterpret_cast<uintptr_t>(block) % size_t(align) == 0))
        return block;
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, block, storedSize < size ? storedSize : size);
    Deallocate(block);
    return moved;
}

bool ThreadsafeLinearAllocator::Contains(const void* block) const
{
    const char* p = static_cast<const char*>(block);
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        if (p >= m_Blocks[i].memory && p < m_Blocks[i].memory + m_BlockSize)
            return true;
    }
    if (m_LiveOverflowBlocks.load() <= 0)
        return false;
    Mutex::AutoLock lock(m_OverflowMutex);
    for (const void* overflowBlock : m_OverflowBlocks)
    {
        if (overflowBlock == block)
            return true;
    }
    return false;
}

size_t ThreadsafeLinearAllocator::GetRequestedPtrSize(const void* block) const
{
    return ReadHeader(block).size;
}

uint32_t ThreadsafeLinearAllocator::GetMarker(const void* block)
{
    return ReadHeader(block).marker;
}

bool ThreadsafeLinearAllocator::IsOverflowAllocation(const void* block)
{
    return (ReadHeader(block).info & kOverflowBit) != 0;
}

// Counts whole carved ranges, header and padding included, and freed ones too until their block is
// empty. Overflow blocks are not part of the sum.
size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    const int count = m_BlockCount.load();
    for (int i = 0; i < count; ++i)
    {
        if (m_Blocks[i].liveAllocations.load() == 0)
            continue;
        // Failed attempts leave the counter past the block's end.
        const size_t used = m_Blocks[i].used.load();
        total += used < size_t(m_BlockSize) ? used : size_t(m_BlockSize);
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return size_t(m_BlockCount.load()) * size_t(m_BlockSize);
}
