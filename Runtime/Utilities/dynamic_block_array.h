/*
 * Stores elements in separately allocated blocks and keeps only the block pointers in a growable
 * array, so growth relocates pointers, not elements. Blocks are added on demand and stay allocated
 * when elements are removed, ready for reuse, until everything is freed.
 */
#pragma once
// A growable array kept in fixed blocks of BlockSize elements: elements never
// move while the array grows, so references to them stay valid until they
// are removed.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <new>
#include <utility>

template<typename T, size_t BlockSize>
class dynamic_block_array
{
    static_assert(BlockSize > 0, "blocks hold at least one element");

public:
    typedef T value_type;

    explicit dynamic_block_array(const MemLabelId& label = kMemDynamicArray) : m_Blocks(label), m_Label(label), m_Size(0) {}
    ~dynamic_block_array() { clear_and_free(); }
    // The blocks are owned through raw pointers, so a memberwise copy would free them twice.
    dynamic_block_array(const dynamic_block_array&) = delete;
    dynamic_block_array& operator=(const dynamic_block_array&) = delete;

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }

    T& operator[](size_t index) { return m_Blocks[index / BlockSize][index % BlockSize]; }
    const T& operator[](size_t index) const { return m_Blocks[index / BlockSize][index % BlockSize]; }
    // Needs a non-empty array; at size 0 the index would wrap around.
    T& back() { return (*this)[m_Size - 1]; }
    const T& back() const { return (*this)[m_Size - 1]; }

    // The value may be an element of this same array, since adding a block does not move it.
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    template<typename... Args>
    T& emplace_back(Args&&... args)
    {
        // True only when every allocated block is full. With BlockSize 4 and 2 blocks, size 8 adds
        // a third, and the new element goes to block 2, slot 0.
        if (m_Size == m_Blocks.size() * BlockSize)
            m_Blocks.push_back(static_cast<T*>(NORVO_MALLOC_ALIGNED(m_Label, sizeof(T) * BlockSize, alignof(T) < 16 ? 16 : alignof(T))));
        T* slot = &m_Blocks[m_Size / BlockSize][m_Size % BlockSize];
        new (slot) T(std::forward<Args>(args)...);
        // Counted only after construction, so a throwing constructor leaves no unbuilt element for
        // clear to destroy.
        ++m_Size;
        return *slot;
    }

    // New elements are value-initialised.
    void resize(size_t newSize)
    {
        while (m_Size > newSize)
            pop_back();
        while (m_Size < newSize)
            emplace_back();
    }

    void pop_back()
    {
        --m_Size;
        m_Blocks[m_Size / BlockSize][m_Size % BlockSize].~T();
    }

    void clear()
    {
        while (m_Size > 0)
            pop_back();
    }

    void clear_and_free()
    {
        // Elements live inside the blocks, so their destructors must run before the memory is
        // released.
        clear();
        for (T* block : m_Blocks)
            NORVO_FREE(m_Label, block);
        m_Blocks.clear_and_free();
    }

private:
    dynamic_array<T*> m_Blocks;
    MemLabelId m_Label;
    size_t m_Size;
};
