#pragma once
// Reads a byte array in 256-byte blocks. The array is borrowed and must not
// change while it is read.
#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr unsigned long kBlockSize = 256;

    explicit MemoryCacheReader(const dynamic_array<std::uint8_t>& data);

    void DirectRead(void* dst, unsigned long position, unsigned long size) override;
    // A block at or beyond the array's end has no memory (begin and end null).
    void LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end) override;
    void UnlockCacheBlock(unsigned long) override { --m_LockCount; }
    unsigned long GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    bool IsMemoryStream() const override { return true; }
    unsigned long GetFileLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override;

    int GetLockCount() const { return m_LockCount; }

private:
    const dynamic_array<std::uint8_t>& m_Data;
    int m_LockCount;
};
