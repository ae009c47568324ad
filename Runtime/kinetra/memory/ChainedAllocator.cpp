/*
 * Serves requests by moving a bump pointer through the newest chunk of a linked list, opening
 * another chunk when the rest of that one is too small. Only the tail is allocated from: once a
 * chunk is appended, the bytes left in the one before it stay unused until ReleaseChunks walks the
 * list from the head and frees the lot. When a chunk can't be had, the chain stays as it was, so
 * earlier pointers remain valid.
 */
#include "Runtime/kinetra/memory/ChainedAllocator.h"

#include "Runtime/Allocator/AddressAlignment.h"
#include "Runtime/Allocator/MemoryMacros.h"

#include <cstdint>
#include <limits>

namespace kinetra
{
namespace memory
{
namespace
{
const std::size_t kChainedChunkSlack = 15;
const std::size_t kChainedSizeMax = std::numeric_limits<std::size_t>::max();

inline unsigned char* ChainedAlignUp(unsigned char* p, std::size_t align)
{
    return reinterpret_cast<unsigned char*>(AlignUp(reinterpret_cast<std::uintptr_t>(p), align));
}
} // namespace

ChainedAllocator::ChainedAllocator(std::size_t defaultChunkSize, const MemLabelId& label)
    : m_Label(label), m_Head(nullptr), m_Tail(nullptr), m_Bump(nullptr), m_DefaultChunkSize(defaultChunkSize)
{
}

ChainedAllocator::~ChainedAllocator()
{
    ReleaseChunks();
}

ChainedAllocator::Chunk* ChainedAllocator::NewChunk(std::size_t capacity)
{
    // Header + 15 + capacity must not wrap.
    if (capacity > kChainedSizeMax - sizeof(Chunk) - kChainedChunkSlack)
        return nullptr;
    // Asks for null on exhaustion, which Allocate hands to its caller.
    void* block = malloc_internal(sizeof(Chunk) + kChainedChunkSlack + capacity, 16, m_Label,
                                  kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (block == nullptr)
        return nullptr;
    Chunk* chunk = static_cast<Chunk*>(block);
    chunk->next = nullptr;
    // The 24-byte header ends 8 bytes past a 16-byte boundary, so the start moves up by 8 and 7
    // slack bytes remain behind the capacity.
    chunk->dataStart = ChainedAlignUp(reinterpret_cast<unsigned char*>(chunk + 1), 16);
    chunk->capacity = capacity;
    return chunk;
}

void ChainedAllocator::Append(Chunk* chunk)
{
    if (m_Tail != nullptr)
        m_Tail->next = chunk;
    else
        m_Head = chunk;
    m_Tail = chunk;
    m_Bump = chunk->dataStart;
}

void* ChainedAllocator::Allocate(std::size_t size, std::size_t align)
{
    // Zero would make align - 1 wrap in the sums below.
    if (align == 0)
        align = 1;
    // The fit test asks for align - 1 spare bytes; that sum must not wrap.
    if (size > kChainedSizeMax - (align - 1))
        return nullptr;
    // Worst case for any bump position: 100 bytes at 16 count as 115, even if the pointer is
    // already aligned.
    const std::size_t needed = size + align - 1;

    if (m_Tail == nullptr)
    {
        Chunk* first = NewChunk(m_DefaultChunkSize);
        if (first == nullptr)
            return nullptr;
        Append(first);
    }
    // Compare what is left rather than pointers, so a huge request cannot wrap the address.
    const std::size_t left = std::size_t(m_Tail->dataStart + m_Tail->capacity - m_Bump);
    if (needed > left)
    {
        Chunk* chunk = NewChunk(needed > m_DefaultChunkSize ? needed : m_DefaultChunkSize);
        if (chunk == nullptr)
            return nullptr;
        Append(chunk);
    }
    unsigned char* result = ChainedAlignUp(m_Bump, align);
    // Advances past the block only, so spare bytes not used as padding stay available to the next
    // request.
    m_Bump = result + size;
    return result;
}

void ChainedAllocator::Deallocate(void*)
{
}

void ChainedAllocator::Reserve(std::size_t size)
{
    if (size == 0)
        return;
    // The caller's size must include align - 1 spare bytes for the blob to stay in this chunk.
    const std::size_t capacity = (m_Tail == nullptr || size > m_DefaultChunkSize) ? size : m_DefaultChunkSize;
    Chunk* chunk = NewChunk(capacity);
    // A failure isn't reported; the next Allocate works on with the existing chain.
    if (chunk != nullptr)
        Append(chunk);
}

void ChainedAllocator::ReleaseChunks()
{
    Chunk* chunk = m_Head;
    while (chunk != nullptr)
    {
        // Read before the free, since the link lies inside the freed block.
        Chunk* next = chunk->next;
        free_alloc_internal(chunk, m_Label);
        chunk = next;
    }
    m_Head = nullptr;
    m_Tail = nullptr;
    m_Bump = nullptr;
}

std::size_t ChainedAllocator::GetChunkCount() const
{
    std::size_t count = 0;
    for (const Chunk* chunk = m_Head; chunk != nullptr; chunk = chunk->next)
        ++count;
    return count;
}

std::size_t ChainedAllocator::GetTailCapacity() const
{
    return m_Tail != nullptr ? m_Tail->capacity : 0;
}

const void* ChainedAllocator::GetTailDataStart() const
{
    return m_Tail != nullptr ? m_Tail->dataStart : nullptr;
}
} // namespace memory
} // namespace kinetra
