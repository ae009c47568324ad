#pragma once
// Writes into a list of separately allocated 256-byte blocks, so that a
// growing stream never moves what it already holds. The blocks can be read
// back with MemoryCacherReadBlocks(GetCacheBlocks(), GetFileLength(), 256).
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/SerializationCaching/CacheWriterBase.h"
#include "Runtime/Utilities/dynamic_array.h"

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr unsigned long kBlockSize = 256;

    // Blocks are allocated 16-byte aligned under label.
    explicit BlockMemoryCacheWriter(const MemLabelId& label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Records the length and keeps exactly size / 256 + 1 blocks.
    bool CompleteWriting(unsigned long size) override;
    void LockCacheBlock(unsigned long block, unsigned char** begin, unsigned char** end) override;
    void UnlockCacheBlock(unsigned long) override { --m_LockCount; }
    unsigned long GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    // The length given to CompleteWriting (0 before).
    unsigned long GetFileLength() const override { return m_Length; }

    unsigned char** GetCacheBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    bool ResizeBlocks(size_t count);

    MemLabelId m_Label;
    unsigned long m_Length;
    int m_LockCount;
    dynamic_array<unsigned char*> m_Blocks;
};
