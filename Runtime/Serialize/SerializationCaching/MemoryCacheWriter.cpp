#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include <cstring>

MemoryCacheWriter::MemoryCacheWriter(dynamic_array<std::uint8_t>& data)
    : m_Data(data), m_LockCount(0), m_KeepCapacity(data.capacity() != 0)
{
}

void MemoryCacheWriter::LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end)
{
    ++m_LockCount;
    const unsigned long needed = (block + 1) * kBlockSize;
    // Zeroed, not left as it comes: a writer that skips ahead (SetPosition)
    // leaves bytes inside the finished size that it never wrote.
    if (m_Data.size() < needed)
        m_Data.resize_initialized(needed, 0, true);
    if (m_Data.size() < needed)
    {
        // The array could not grow: no memory for this block.
        *begin = *end = nullptr;
        return;
    }
    *begin = m_Data.data() + block * kBlockSize;
    *end = *begin + kBlockSize;
}

bool MemoryCacheWriter::CompleteWriting(unsigned long size)
{
    if (size > m_Data.size())
        return false;
    m_Data.resize_uninitialized(size);
    // Cutting a reused array to fit would only have the next write grow it
    // again, copying the stream both ways.
    if (!m_KeepCapacity && m_Data.owns_data() && m_Data.capacity() > size)
    {
        dynamic_array<std::uint8_t> fitted(m_Data.get_memory_label());
        fitted.reserve(size);
        fitted.resize_uninitialized(size);
        if (size != 0)
            memcpy(fitted.data(), m_Data.data(), size);
        m_Data.swap(fitted);
    }
    return true;
}
