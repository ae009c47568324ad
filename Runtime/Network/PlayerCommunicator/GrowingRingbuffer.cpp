#include "Runtime/Network/PlayerCommunicator/GrowingRingbuffer.h"
#include "Runtime/Allocator/MappedBlock.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <algorithm>
#include <new>

struct GrowingRingbuffer::Block
{
    uint8_t* data;
    uint32_t size;
    std::atomic<uint32_t> read;
    std::atomic<uint32_t> write;
    std::atomic<Block*> next;

    uint32_t Filled() const { return write.load() - read.load(); }
};

GrowingRingbuffer::GrowingRingbuffer(uint32_t maxSize, MemLabelId label)
    : m_MaxSize(maxSize), m_Label(label), m_Capacity(0), m_Used(0), m_Head(nullptr), m_Tail(nullptr)
{
    m_Head = m_Tail = NewBlock(kFirstBlockSize);
    if (m_Head != nullptr)
        m_Capacity.store(kFirstBlockSize);
}

GrowingRingbuffer::~GrowingRingbuffer()
{
    Block* block = m_Head;
    while (block != nullptr)
    {
        Block* next = block->next.load();
        FreeBlock(block);
        block = next;
    }
}

GrowingRingbuffer::Block* GrowingRingbuffer::NewBlock(uint32_t size)
{
    void* memory = NORVO_MALLOC_NULL(m_Label, sizeof(Block));
    void* data = MappedBlock::Allocate(size, m_Label);
    if (memory == nullptr || data == nullptr)
    {
        free_alloc_internal(memory, m_Label);
        MappedBlock::Free(data, size, m_Label);
        return nullptr;
    }
    Block* block = new (memory) Block();
    block->data = static_cast<uint8_t*>(data);
    block->size = size;
    block->read.store(0);
    block->write.store(0);
    block->next.store(nullptr);
    return block;
}

void GrowingRingbuffer::FreeBlock(Block* block)
{
    MappedBlock::Free(block->data, block->size, m_Label);
    block->~Block();
    free_alloc_internal(block, m_Label);
}

uint32_t GrowingRingbuffer::GetTailBlockSize() const { return m_Tail ? m_Tail->size : 0; }

void GrowingRingbuffer::GrowIfFull()
{
    if (m_Tail == nullptr || m_Tail->Filled() != m_Tail->size || m_Used.load() == m_MaxSize)
        return;
    // The largest power of two not above twice the capacity minus one.
    const uint64_t limit = uint64_t(m_Capacity.load()) * 2 - 1;
    uint32_t size = kFirstBlockSize;
    while (uint64_t(size) * 2 <= limit && size < 0x40000000u)
        size *= 2;
    Block* block = NewBlock(size);
    if (block == nullptr)
        return;  // tried again at the next write
    m_Capacity.fetch_add(size);
    m_Tail->next.store(block);
    m_Tail = block;
}

void* GrowingRingbuffer::GetWritePtr(uint32_t& length)
{
    length = 0;
    GrowIfFull();
    Block* block = m_Tail;
    if (block == nullptr)
        return nullptr;
    const uint32_t write = block->write.load();
    const uint32_t offset = write & (block->size - 1);
    length = std::min(block->size - offset, block->size - (write - block->read.load()));
    return block->data + offset;
}

void GrowingRingbuffer::WritePtrUpdate(uint32_t count)
{
    m_Tail->write.fetch_add(count);
    m_Used.fetch_add(count);
    GrowIfFull();
}

const void* GrowingRingbuffer::GetReadPtr(uint32_t& length)
{
    length = 0;
    Block* block = m_Head;
    if (block == nullptr)
        return nullptr;
    // A drained head with a successor gives way to it.
    Block* next = block->next.load();
    if (next != nullptr && block->Filled() == 0)
    {
        m_Capacity.fetch_sub(block->size);
        m_Head = next;
        FreeBlock(block);
        block = next;
    }
    const uint32_t read = block->read.load();
    const uint32_t offset = read & (block->size - 1);
    length = std::min(block->size - offset, block->write.load() - read);
    return block->data + offset;
}

void GrowingRingbuffer::ReadPtrUpdate(uint32_t count)
{
    Block* block = m_Head;
    block->read.fetch_add(count);
    m_Used.fetch_sub(count);
    Block* next = block->next.load();
    if (next != nullptr && block->Filled() == 0)
    {
        m_Capacity.fetch_sub(block->size);
        m_Head = next;
        FreeBlock(block);
    }
}
