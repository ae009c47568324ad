/*
 * Serves block locks and direct reads from a byte array already in memory: locks hand out pointers
 * into the array, while direct reads copy.
 */
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include <algorithm>
#include <cstring>

MemoryCacheReader::MemoryCacheReader(const dynamic_array<std::uint8_t>& data) : m_Data(data), m_LockCount(0)
{
}

void MemoryCacheReader::DirectRead(void* dst, unsigned long position, unsigned long size)
{
    // Only what the array holds; the rest reads as zeros.
    const unsigned long length = m_Data.size();
    // Comparing position first keeps the subtraction from wrapping. With 100 bytes held, 30 asked
    // at 90 copies 10 and zeroes 20.
    const unsigned long available = position < length ? std::min(size, length - position) : 0;
    if (available != 0)
        memcpy(dst, m_Data.data() + position, available);
    if (size > available)
        memset(static_cast<unsigned char*>(dst) + available, 0, size - available);
}

void MemoryCacheReader::LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end)
{
    // Counted before the range check, so locking an empty block counts too.
    ++m_LockCount;
    const unsigned long blockStart = block * kBlockSize;
    const unsigned long length = m_Data.size();
    if (blockStart >= length)
    {
        *begin = *end = nullptr;
        return;
    }
    // Readers never write through the block.
    *begin = const_cast<unsigned char*>(m_Data.data()) + blockStart;
    *end = *begin + std::min(length - blockStart, kBlockSize);
}

void* MemoryCacheReader::GetAddressOfMemory()
{
    return const_cast<unsigned char*>(m_Data.data());
}
