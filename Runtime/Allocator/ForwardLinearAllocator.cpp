#include "Runtime/Allocator/ForwardLinearAllocator.h"
#include "Runtime/Allocator/AddressAlignment.h"
#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
    const size_t kBlockAlignment = 16;
}

ForwardLinearAllocator::ForwardLinearAllocator(size_t blockSize, MemLabelId label)
    : m_Blocks(kMemPoolAlloc)
    , m_BlockSize(blockSize)
    , m_Label(label)
{
}

ForwardLinearAllocator::~ForwardLinearAllocator()
{
    for (Block& block : m_Blocks)
        NORVO_FREE(block.label, block.start);
}

ForwardLinearAllocator::Block* ForwardLinearAllocator::AddBlock(size_t size)
{
    char* start = static_cast<char*>(NORVO_MALLOC_ALIGNED(m_Label, size, kBlockAlignment));
    if (start == nullptr)
        return nullptr;
    m_Blocks.push_back(Block{start, start, size, m_Label});
    return &m_Blocks.back();
}

void* ForwardLinearAllocator::allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    Block* block = m_Blocks.empty() ? nullptr : &m_Blocks.back();
    uintptr_t start = block ? AlignUp(reinterpret_cast<uintptr_t>(block->current), alignment) : 0;
    const uintptr_t end = block ? reinterpret_cast<uintptr_t>(block->start) + block->size : 0;
    if (block == nullptr || start > end || end - start < size)
    {
        // A fresh block is 16-aligned; a wider alignment needs room to align.
        size_t needed = size + (alignment > kBlockAlignment ? alignment - kBlockAlignment : 0);
        block = AddBlock(needed > m_BlockSize ? needed : m_BlockSize);
        if (block == nullptr)
            return nullptr;
        start = AlignUp(reinterpret_cast<uintptr_t>(block->start), alignment);
    }
    block->current = reinterpret_cast<char*>(start + size);
    return reinterpret_cast<void*>(start);
}
