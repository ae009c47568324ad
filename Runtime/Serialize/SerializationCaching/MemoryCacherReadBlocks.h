#pragma once
// Reads blocks that are already in memory, such as those a
// BlockMemoryCacheWriter filled. The block pointers are borrowed.
#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(unsigned char** blocks, unsigned long length, unsigned long blockSize);

    void DirectRead(void* dst, unsigned long position, unsigned long size) override;
    void LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end) override;
    void UnlockCacheBlock(unsigned long) override {}
    unsigned long GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "none"; }
    bool IsMemoryStream() const override { return true; }
    unsigned long GetFileLength() const override { return m_Length; }
    void* GetAddressOfMemory() override;

private:
    unsigned char** m_Blocks;
    unsigned long m_Length;
    unsigned long m_BlockSize;
};
