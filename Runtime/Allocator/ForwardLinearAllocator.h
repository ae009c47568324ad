#pragma once
// Bump allocator over a list of large blocks for short-lived containers:
// nothing is given back one allocation at a time; the blocks go with the
// allocator. Not thread-safe.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

class ForwardLinearAllocator
{
public:
    ForwardLinearAllocator(size_t blockSize, MemLabelId label);
    ~ForwardLinearAllocator();
    ForwardLinearAllocator(const ForwardLinearAllocator&) = delete;
    ForwardLinearAllocator& operator=(const ForwardLinearAllocator&) = delete;

    // alignment is a power of two; blocks start 16-aligned. Null when a new
    // block cannot be had.
    void* allocate(size_t size, size_t alignment = 16);
    void deallocate(void* /*block*/) {}

    size_t GetBlockCount() const { return m_Blocks.size(); }
    size_t GetBlockSize(size_t index) const { return m_Blocks[index].size; }

private:
    struct Block
    {
        char* start;
        char* current;
        size_t size;
        MemLabelId label;
    };

    Block* AddBlock(size_t size);

    dynamic_array<Block> m_Blocks;  // under kMemPoolAlloc with the owner current at construction
    size_t m_BlockSize;
    MemLabelId m_Label;
};
