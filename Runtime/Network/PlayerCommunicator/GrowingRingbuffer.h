#pragma once
// A byte ring for one producer and one consumer that grows while the
// consumer lags: a chain of power-of-two blocks, each a circular buffer of
// its own, the next one appended only when the tail block is full. Read
// blocks are freed at once, so an idle ring holds its first 1 KiB. Each block
// is a mapping of its own (MappedBlock.h, whole pages): the producer's thread
// would otherwise keep the freed blocks' pages in its heap.
#include "Runtime/Allocator/MemoryLabels.h"
#include <atomic>
#include <cstdint>

class GrowingRingbuffer
{
public:
    enum { kFirstBlockSize = 1024 };

    explicit GrowingRingbuffer(uint32_t maxSize, MemLabelId label = kMemNetwork);
    ~GrowingRingbuffer();
    GrowingRingbuffer(const GrowingRingbuffer&) = delete;
    GrowingRingbuffer& operator=(const GrowingRingbuffer&) = delete;

    // Producer: where the next bytes go in one piece, and their commit.
    void* GetWritePtr(uint32_t& length);
    void WritePtrUpdate(uint32_t count);
    // Consumer: the bytes readable in one piece, and their commit.
    const void* GetReadPtr(uint32_t& length);
    void ReadPtrUpdate(uint32_t count);

    uint32_t GetMaxSize() const { return m_MaxSize; }
    uint32_t GetUsed() const { return m_Used.load(); }
    uint32_t GetFree() const { return m_MaxSize - m_Used.load(); }
    uint32_t GetCapacity() const { return m_Capacity.load(); }
    // The size of the block writes go to, for tests of the growth rule.
    uint32_t GetTailBlockSize() const;

private:
    struct Block;
    Block* NewBlock(uint32_t size);
    void FreeBlock(Block* block);
    // Appends a block when the tail is full and the ring may still grow.
    void GrowIfFull();

    const uint32_t m_MaxSize;
    const MemLabelId m_Label;
    std::atomic<uint32_t> m_Capacity;
    std::atomic<uint32_t> m_Used;
    Block* m_Head;  // consumer's
    Block* m_Tail;  // producer's
};
