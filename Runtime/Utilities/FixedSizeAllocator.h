/*
 * Hands out slots from a singly linked list of chunks, each with its own free list threaded
 * through the unused slots. Two remembered chunks, the last one allocated from and the last one
 * freed into, spare most calls a walk along the list. Chunks go back to the heap only in the
 * destructor, which runs no destructors for objects still in the slots. Nothing here locks, so
 * callers sharing an allocator between threads must do so themselves.
 */
#pragma once
// Allocator of N-byte objects from labelled chunks of 255 slots. A free slot's
// first byte holds the index of the next free slot, so the bookkeeping costs
// two bytes per chunk.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstddef>
#include <cstdint>

template<size_t N>
class FixedSizeAllocator
{
    static_assert(N >= 1, "a slot must hold the free-list byte");

public:
    // Slot indexes 0 to 254 and a free count of up to 255 each fit in one byte.
    static constexpr size_t kSlotsPerChunk = 255;

    explicit FixedSizeAllocator(const MemLabelId& label)
        : m_First(nullptr), m_AllocChunk(nullptr), m_FreeChunk(nullptr), m_Label(SetCurrentMemoryOwner(label)) {}
    ~FixedSizeAllocator()
    {
        for (Chunk* c = m_First; c != nullptr;)
        {
            // Read before the chunk is freed, as the link lies inside it.
            Chunk* next = c->next;
            free_alloc_internal(c, m_Label);
            c = next;
        }
    }
    FixedSizeAllocator(const FixedSizeAllocator&) = delete;
    FixedSizeAllocator& operator=(const FixedSizeAllocator&) = delete;

    // Null only when a new chunk cannot be allocated.
    void* alloc()
    {
        // Slots freed in other chunks are not looked at until this chunk is full; the search then
        // starts from the first chunk, so they are reused before a new one is made.
        if (m_AllocChunk == nullptr || m_AllocChunk->freeCount == 0)
        {
            Chunk* last = nullptr;
            Chunk* c = m_First;
            while (c != nullptr && c->freeCount == 0)
            {
                last = c;
                c = c->next;
            }
            if (c == nullptr)
            {
                c = NewChunk();
                if (c == nullptr)
                    return nullptr;
                // The search ran to the end, so last is the tail, or null when there are no chunks
                // yet.
                if (last != nullptr)
                    last->next = c;
                else
                    m_First = c;
                m_FreeChunk = c;
            }
            m_AllocChunk = c;
        }
        Chunk* c = m_AllocChunk;
        unsigned char* slot = c->slots + c->firstFree * N;
        // The link must be read before the caller overwrites the slot. For the last free slot the
        // value means nothing, and freeCount reaching 0 keeps it from being used.
        c->firstFree = *slot;
        --c->freeCount;
        return slot;
    }

    // Null is ignored; a pointer this allocator did not hand out is reported
    // and left alone.
    void free(void* pointer)
    {
        if (pointer == nullptr)
            return;
        Chunk* c = m_FreeChunk != nullptr && Holds(m_FreeChunk, pointer) ? m_FreeChunk : FindChunk(pointer);
        // With N = 8, a pointer 24 bytes into the chunk is slot 3; one at 25 is inside a slot and
        // is refused.
        size_t offset = c != nullptr ? static_cast<unsigned char*>(pointer) - c->slots : 0;
        if (c == nullptr || offset % N != 0)
        {
            ErrorString("FixedSizeAllocator: freeing memory that is not one of its slots");
            return;
        }
        if (c->freeCount == kSlotsPerChunk)
        {
            ErrorString("FixedSizeAllocator: freeing a slot of a chunk that is wholly free");
            return;
        }
        *static_cast<unsigned char*>(pointer) = c->firstFree;
        // The freed slot becomes the head of its chunk's list, so it is the next one handed out
        // from that chunk.
        c->firstFree = (unsigned char)(offset / N);
        ++c->freeCount;
        m_FreeChunk = c;
    }

    // Every slot becomes free; the chunks stay allocated.
    void reset()
    {
        // Pointers handed out earlier must not be used after this: their slots will be given out
        // again, and relinking overwrites first bytes.
        for (Chunk* c = m_First; c != nullptr; c = c->next)
            InitializeChunk(c);
        m_AllocChunk = m_First;
        m_FreeChunk = m_First;
    }

    // In bytes.
    size_t capacity() const
    {
        size_t chunks = 0;
        for (Chunk* c = m_First; c != nullptr; c = c->next)
            ++chunks;
        return chunks * kSlotsPerChunk * N;
    }
    size_t total_free() const
    {
        size_t slots = 0;
        for (Chunk* c = m_First; c != nullptr; c = c->next)
            slots += c->freeCount;
        return slots * N;
    }
    size_t total_allocated() const { return capacity() - total_free(); }

private:
    struct Chunk
    {
        // First in the chunk, so slot 0 has the chunk's 16-byte alignment. Slot i lies i * N bytes
        // further: with N = 24, slot 1 is aligned to 8 only.
        unsigned char slots[kSlotsPerChunk * N];
        Chunk* next;
        unsigned char firstFree;
        unsigned char freeCount;
    };

    Chunk* NewChunk()
    {
        Chunk* c = static_cast<Chunk*>(malloc_internal(sizeof(Chunk), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        if (c == nullptr)
            return nullptr;
        c->next = nullptr;
        InitializeChunk(c);
        return c;
    }

    static void InitializeChunk(Chunk* c)
    {
        c->firstFree = 0;
        c->freeCount = (unsigned char)kSlotsPerChunk;
        // Links 0 to 1, up to 253 to 254. Slot 254 gets no link, since freeCount marks the end of
        // the list.
        for (size_t i = 0; i + 1 < kSlotsPerChunk; ++i)
            c->slots[i * N] = (unsigned char)(i + 1);
    }

    static bool Holds(const Chunk* c, const void* pointer)
    {
        uintptr_t p = reinterpret_cast<uintptr_t>(pointer);
        uintptr_t start = reinterpret_cast<uintptr_t>(c->slots);
        return p >= start && p < start + sizeof(c->slots);
    }

    Chunk* FindChunk(const void* pointer) const
    {
        for (Chunk* c = m_First; c != nullptr; c = c->next)
            if (Holds(c, pointer))
                return c;
        return nullptr;
    }

    Chunk* m_First;
    Chunk* m_AllocChunk;
    Chunk* m_FreeChunk;
    MemLabelId m_Label;
};
