#pragma once
// Writes into a growable byte array in 256-byte blocks; the array holds the
// bytes written once CompleteWriting has cut it to size. The array is
// borrowed. An array that comes with storage is being reused and keeps its
// capacity; one that comes empty is the result to keep and is fitted.
#include "Runtime/Serialize/SerializationCaching/CacheWriterBase.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr unsigned long kBlockSize = 256;

    explicit MemoryCacheWriter(dynamic_array<std::uint8_t>& data);

    // Sets the array's size to exactly size; a fresh array lets go of spare
    // capacity.
    bool CompleteWriting(unsigned long size) override;
    // Grows the array to hold the block (capacity at least doubling).
    void LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end) override;
    void UnlockCacheBlock(unsigned long) override { --m_LockCount; }
    unsigned long GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    unsigned long GetFileLength() const override { return m_Data.size(); }

    int GetLockCount() const { return m_LockCount; }

private:
    dynamic_array<std::uint8_t>& m_Data;
    int m_LockCount;
    // The array had storage when handed over.
    bool m_KeepCapacity;
};
