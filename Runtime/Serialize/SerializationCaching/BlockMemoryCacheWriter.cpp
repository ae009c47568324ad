/*
 * Grows and shrinks a list of fixed-size blocks on demand: locking a block past the end allocates
 * up to it, and completing trims the list to the final length.
 */
#include "Runtime/Serialize/SerializationCaching/BlockMemoryCacheWriter.h"
#include "Runtime/Allocator/MemoryMacros.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(const MemLabelId& label)
    : m_Label(label), m_Length(0), m_LockCount(0), m_Blocks(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

bool BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        NORVO_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < count)
    {
        unsigned char* block = static_cast<unsigned char*>(NORVO_MALLOC_ALIGNED(m_Label, kBlockSize, 16));
        // Blocks added before the failure stay in the list and are freed later by the destructor
        // or a smaller resize.
        if (block == nullptr)
            return false;
        m_Blocks.push_back(block);
    }
    return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end)
{
    ++m_LockCount;
    if (block >= m_Blocks.size() && !ResizeBlocks(block + 1))
    {
        *begin = *end = nullptr;
        return;
    }
    *begin = m_Blocks[block];
    *end = *begin + kBlockSize;
}

bool BlockMemoryCacheWriter::CompleteWriting(unsigned long size)
{
    m_Length = size;
    // A size of 600 keeps 3 blocks; 512 also keeps 3, the last one holding no data.
    return ResizeBlocks(size / kBlockSize + 1);
}
