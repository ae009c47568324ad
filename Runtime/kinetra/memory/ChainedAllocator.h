#pragma once
// A bump allocator over a chain of large heap chunks. Assets that own a
// constant blob build it inside one of these and drop all chunks at once;
// single records are never freed.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/kinetra/memory/Allocator.h"

#include <cstddef>

namespace kinetra
{
namespace memory
{
class ChainedAllocator : public Allocator
{
public:
    // The label's root reference is the owner's allocation root: every chunk is charged to it.
    explicit ChainedAllocator(std::size_t defaultChunkSize, const MemLabelId& label = kMemAnimation);
    virtual ~ChainedAllocator();

    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(std::size_t size, std::size_t align) override;
    void Deallocate(void* pointer) override;

    // Starts a chunk that holds size bytes, so a blob of that size is built in one chunk.
    void Reserve(std::size_t size);
    void ReleaseChunks();

    std::size_t GetDefaultChunkSize() const { return m_DefaultChunkSize; }
    void SetDefaultChunkSize(std::size_t size) { m_DefaultChunkSize = size; }

    // Inspection, for owners' statistics and tests.
    std::size_t GetChunkCount() const;
    std::size_t GetTailCapacity() const;
    const void* GetTailDataStart() const;

private:
    struct Chunk
    {
        Chunk* next;
        unsigned char* dataStart;
        std::size_t capacity;
    };
    static_assert(sizeof(Chunk) == 24, "a chunk header is three words");

    Chunk* NewChunk(std::size_t capacity);
    void Append(Chunk* chunk);

    MemLabelId m_Label;
    Chunk* m_Head;
    Chunk* m_Tail;
    unsigned char* m_Bump;
    std::size_t m_DefaultChunkSize;
};
} // namespace memory
} // namespace kinetra
