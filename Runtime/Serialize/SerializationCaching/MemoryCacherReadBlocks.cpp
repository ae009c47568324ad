/*
 * Serves reads over a table of equally sized memory blocks: DirectRead hands the reader itself to
 * ReadFileCache, and LockCacheBlock turns a block index into the bytes valid there.
 */
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include <algorithm>

MemoryCacherReadBlocks::MemoryCacherReadBlocks(unsigned char** blocks, unsigned long length, unsigned long blockSize)
    : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
{
}

void MemoryCacherReadBlocks::DirectRead(void* dst, unsigned long position, unsigned long size)
{
    ReadFileCache(*this, dst, position, size);
}

void MemoryCacherReadBlocks::LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end)
{
    // With a length of 600 and blocks of 256, block 2 starts at 512 and ends after min(88, 256) =
    // 88 bytes; block 3 starts at 768 and gets null.
    const unsigned long blockStart = block * m_BlockSize;
    if (blockStart >= m_Length)
    {
        *begin = *end = nullptr;
        return;
    }
    *begin = m_Blocks[block];
    *end = *begin + std::min(m_Length - blockStart, m_BlockSize);
}

void* MemoryCacherReadBlocks::GetAddressOfMemory()
{
    return m_Blocks != nullptr ? m_Blocks[0] : nullptr;
}
