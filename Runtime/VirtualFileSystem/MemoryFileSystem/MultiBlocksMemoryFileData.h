#pragma once
// File bytes in equal blocks allocated on first write, so that a growing
// file never moves its content. A block never written costs one null table
// entry and reads as zeros.
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"
#include <cstddef>

class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static const uint32_t kDefaultBlockSize = 8192;

    MultiBlocksMemoryFileData(MemLabelId label, uint32_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    // Up to one block: the first block itself; longer: a copy that Unlock
    // frees. False (and no lock held) when the copy cannot be allocated.
    bool Lock(void** outPointer) override;
    void Unlock(void* pointer) override;
    uint64_t Read(uint64_t offset, uint64_t count, void* buffer) const override;
    // All of count, unless memory runs out or the end passes what a block
    // table can address; then the bytes stored before that.
    uint64_t Write(uint64_t offset, uint64_t count, const void* source) override;
    // Bytes below the new length keep their values; bytes a longer length
    // adds read as zeros.
    void SetLength(uint64_t length) override;
    uint64_t Size() const override;

    uint32_t BlockSize() const { return m_BlockSize; }

private:
    bool AdjustBlocksCount(uint64_t count);
    uint64_t BlocksFor(uint64_t length) const { return length / m_BlockSize + (length % m_BlockSize != 0); }

    uint32_t m_BlockSize;
    uint8_t** m_Blocks;
    size_t m_BlockCount;
    size_t m_BlockCapacity;
    uint64_t m_Length;
    mutable Mutex m_Mutex;
};
