#include "Runtime/Allocator/AlignedMallocAllocator.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
    struct BlockHeader
    {
        size_t sizeWord;
        ProfilerAllocationHeader owner;
    };
    static_assert(sizeof(BlockHeader) == AlignedMallocAllocator::kHeaderSize, "header keeps blocks 16-aligned");

    BlockHeader* HeaderOf(const void* block)
    {
        return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) - sizeof(BlockHeader));
    }

    size_t OffsetOf(const void* block)
    {
        if ((HeaderOf(block)->sizeWord & 1) == 0)
            return sizeof(BlockHeader);
        return reinterpret_cast<const size_t*>(HeaderOf(block))[-1];
    }

    bool IsPowerOfTwo(size_t value) { return value != 0 && (value & (value - 1)) == 0; }
}

AlignedMallocAllocator::AlignedMallocAllocator(const char* name, bool keepsProfilerHeaders)
    : BaseAllocator(name)
    , m_KeepsProfilerHeaders(keepsProfilerHeaders)
{
}

void* AlignedMallocAllocator::Allocate(size_t size, int align)
{
    // The header in front of the block sets the smallest alignment.
    size_t alignment = align < (int)sizeof(BlockHeader) ? sizeof(BlockHeader) : (size_t)align;
    if (!IsPowerOfTwo(alignment) || size > (SIZE_MAX >> 1) - alignment)
        return nullptr;

    // The offset equals the alignment, so the block keeps the raw alignment
    // and a padded block has room for its offset word.
    size_t offset = alignment;
    void* raw = nullptr;
    if (posix_memalign(&raw, alignment, offset + size) != 0)
        return nullptr;
    char* block = static_cast<char*>(raw) + offset;
    BlockHeader* header = HeaderOf(block);
    bool padded = offset > sizeof(BlockHeader);
    header->sizeWord = (size << 1) | (padded ? 1 : 0);
    header->owner.rootReference = nullptr;
    if (padded)
        reinterpret_cast<size_t*>(header)[-1] = offset;

    Mutex::AutoLock lock(m_Mutex);
    if (!m_Blocks.Insert(block))
    {
        std::free(raw);
        return nullptr;
    }
    ++m_NumAllocations;
    m_TotalAllocatedBytes += size;
    m_TotalReservedBytes += offset + size;
    m_BookKeepingMemoryUsage = m_NumAllocations * sizeof(BlockHeader) + m_Blocks.GetTableBytes();
    if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_TotalAllocatedBytes;
    return block;
}

void* AlignedMallocAllocator::Reallocate(void* block, size_t size, int align)
{
    void* newBlock = Allocate(size, align);
    if (newBlock == nullptr)
        return nullptr;
    size_t oldSize = GetRequestedPtrSize(block);
    memcpy(newBlock, block, oldSize < size ? oldSize : size);
    Deallocate(block);
    return newBlock;
}

void AlignedMallocAllocator::Deallocate(void* block)
{
    size_t offset;
    {
        Mutex::AutoLock lock(m_Mutex);
        // Only headers of blocks known to be ours are read.
        if (!m_Blocks.Erase(block))
            return;
        size_t size = GetRequestedPtrSize(block);
        offset = OffsetOf(block);
        --m_NumAllocations;
        m_TotalAllocatedBytes -= size;
        m_TotalReservedBytes -= offset + size;
        m_BookKeepingMemoryUsage = m_NumAllocations * sizeof(BlockHeader) + m_Blocks.GetTableBytes();
    }
    std::free(static_cast<char*>(block) - offset);
}

bool AlignedMallocAllocator::Contains(const void* block) const
{
    if (block == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    return m_Blocks.Contains(block);
}

size_t AlignedMallocAllocator::GetPtrSize(const void* block) const
{
    return GetRequestedPtrSize(block);
}

ProfilerAllocationHeader* AlignedMallocAllocator::GetProfilerHeader(const void* block) const
{
    return m_KeepsProfilerHeaders ? &HeaderOf(block)->owner : nullptr;
}

size_t AlignedMallocAllocator::GetRequestedPtrSize(const void* block) const
{
    return HeaderOf(block)->sizeWord >> 1;
}

size_t AlignedMallocAllocator::GetAllocatedMemorySize() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_TotalAllocatedBytes;
}

size_t AlignedMallocAllocator::GetReservedMemorySize() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_TotalReservedBytes;
}

size_t AlignedMallocAllocator::GetPeakAllocatedMemorySize() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_PeakAllocatedBytes;
}

size_t AlignedMallocAllocator::GetBookKeepingMemorySize() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BookKeepingMemoryUsage;
}

size_t AlignedMallocAllocator::GetNumberOfAllocations() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_NumAllocations;
}
