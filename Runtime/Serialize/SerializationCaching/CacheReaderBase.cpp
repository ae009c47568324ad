/*
 * Copies a byte range out of a source block by block, locking one block at a time and filling with
 * zeros whatever a block does not hold.
 */
#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstring>

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void ReadFileCache(CacheReaderBase& source, void* dst, unsigned long position, unsigned long size)
{
    // Without this, readEnd - 1 would wrap around for an empty read at position 0.
    if (size == 0)
        return;
    const unsigned long blockSize = source.GetCacheSize();
    const unsigned long readEnd = position + size;
    unsigned char* out = static_cast<unsigned char*>(dst);
    // Using the last byte read, not readEnd, avoids locking a block that is not needed: with
    // 256-byte blocks, bytes 250 to 255 touch only block 0.
    for (unsigned long block = position / blockSize; block <= (readEnd - 1) / blockSize; ++block)
    {
        unsigned char* begin = nullptr;
        unsigned char* end = nullptr;
        source.LockCacheBlock(block, &begin, &end);
        const unsigned long blockStart = block * blockSize;
        const unsigned long from = std::max(position, blockStart);
        const unsigned long to = std::min(readEnd, blockStart + blockSize);
        // A block may hold fewer bytes than the block size (the source's last
        // one); what it lacks reads as zeros.
        const unsigned long held = begin != nullptr ? blockStart + static_cast<unsigned long>(end - begin) : blockStart;
        // The outer max covers a block that ends before the read starts: nothing is copied and all
        // of its part becomes zeros.
        const unsigned long copyEnd = std::max(from, std::min(to, held));
        if (copyEnd > from)
            memcpy(out + (from - position), begin + (from - blockStart), copyEnd - from);
        if (to > copyEnd)
            memset(out + (copyEnd - position), 0, to - copyEnd);
        source.UnlockCacheBlock(block);
    }
}
