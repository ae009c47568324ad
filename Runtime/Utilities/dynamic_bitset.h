/*
 * Packs bits into a heap array owned by the object and freed with the label it was allocated
 * under. Resizing and loading from words both end by masking the last block, and counting, copying
 * and later growth rely on that mask instead of checking for stray bits themselves. Reads and
 * writes of single bits are range-checked, so an empty set with no storage can be queried without
 * touching memory.
 */
#pragma once
// A bit set whose size is chosen at run time, in labelled 32-bit blocks.
// Bit i is bit i mod 32 of block i / 32; bits past the size are always clear.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/BitUtility.h"
#include <cstdint>
#include <cstring>

class dynamic_bitset
{
public:
    typedef uint32_t block_type;
    static constexpr size_t kBitsPerBlock = 32;

    dynamic_bitset() : dynamic_bitset(kMemDefault) {}
    explicit dynamic_bitset(const MemLabelId& label)
        : m_Label(SetCurrentMemoryOwner(label)), m_Blocks(nullptr), m_BitCount(0), m_BlockCount(0) {}
    dynamic_bitset(size_t bitCount, const MemLabelId& label) : dynamic_bitset(label) { resize(bitCount); }

    // Delegating first gives a valid empty object under the source's label, which the assignment
    // then fills.
    dynamic_bitset(const dynamic_bitset& other) : dynamic_bitset(other.m_Label) { *this = other; }
    dynamic_bitset(dynamic_bitset&& other) noexcept
        : m_Label(other.m_Label), m_Blocks(other.m_Blocks), m_BitCount(other.m_BitCount), m_BlockCount(other.m_BlockCount)
    {
        // The source is left an empty set, so its destructor cannot free the blocks that now
        // belong to this object.
        other.m_Blocks = nullptr;
        other.m_BitCount = 0;
        other.m_BlockCount = 0;
    }
    ~dynamic_bitset() { clear_and_free(); }

    dynamic_bitset& operator=(const dynamic_bitset& other)
    {
        if (this == &other)
            return *this;
        // The target keeps its own label; only size and bits are copied.
        resize(other.m_BitCount);
        // The sizes still differ if resize could not allocate; copying then would write past the
        // old blocks, so the old content stays.
        if (m_BitCount == other.m_BitCount && m_BlockCount != 0)
            memcpy(m_Blocks, other.m_Blocks, m_BlockCount * sizeof(block_type));
        return *this;
    }
    dynamic_bitset& operator=(dynamic_bitset&& other) noexcept
    {
        if (this != &other)
        {
            clear_and_free();
            // The label moves along with the blocks, because they are later freed through m_Label.
            m_Label = other.m_Label;
            m_Blocks = other.m_Blocks;
            m_BitCount = other.m_BitCount;
            m_BlockCount = other.m_BlockCount;
            other.m_Blocks = nullptr;
            other.m_BitCount = 0;
            other.m_BlockCount = 0;
        }
        return *this;
    }

    size_t size() const { return m_BitCount; }
    bool empty() const { return m_BitCount == 0; }
    size_t num_blocks() const { return m_BlockCount; }
    const MemLabelId& get_memory_label() const { return m_Label; }

    // Keeps the existing bits; new bits take value. On failed allocation
    // (already reported) the set is unchanged.
    void resize(size_t bitCount, bool value = false)
    {
        // Rounds up to whole blocks: 33 bits give (33 + 31) / 32 = 2 blocks, 64 bits also give 2,
        // and 0 bits give none.
        size_t blockCount = (bitCount + kBitsPerBlock - 1) / kBitsPerBlock;
        if (blockCount != m_BlockCount)
        {
            block_type* blocks = nullptr;
            if (blockCount != 0)
            {
                blocks = static_cast<block_type*>(malloc_internal(blockCount * sizeof(block_type), alignof(block_type),
                                                                  m_Label, kAllocateOptionNone, __FILE__, __LINE__));
                // Nothing has been modified yet, so returning here leaves the old blocks and both
                // counts intact.
                if (blocks == nullptr)
                    return;
                size_t kept = blockCount < m_BlockCount ? blockCount : m_BlockCount;
                if (kept != 0)
                    memcpy(blocks, m_Blocks, kept * sizeof(block_type));
                // Added blocks start at zero; when shrinking, kept equals blockCount and this
                // clears nothing.
                memset(blocks + kept, 0, (blockCount - kept) * sizeof(block_type));
            }
            free_alloc_internal(m_Blocks, m_Label);
            m_Blocks = blocks;
            m_BlockCount = blockCount;
        }
        size_t oldCount = m_BitCount;
        // Must come before the loop below, since set ignores indices at or above m_BitCount.
        m_BitCount = bitCount;
        if (value)
        {
            for (size_t i = oldCount; i < bitCount; ++i)
                set(i);
        }
        // Matters when shrinking within a block: going from 40 to 35 bits keeps 2 blocks, and bits
        // 35 to 39 must be cleared or a later growth would bring them back.
        clear_unused_bits();
    }

    bool test(size_t bit) const
    {
        // The range check comes first, so m_Blocks is not read when it is null. Bit 37 is read as
        // block 1 shifted right by 5.
        return bit < m_BitCount && (m_Blocks[bit / kBitsPerBlock] >> (bit % kBitsPerBlock) & 1u) != 0;
    }
    bool operator[](size_t bit) const { return test(bit); }

    // Bits outside the set are ignored.
    void set(size_t bit, bool value = true)
    {
        if (bit >= m_BitCount)
            return;
        block_type mask = block_type(1) << (bit % kBitsPerBlock);
        if (value)
            m_Blocks[bit / kBitsPerBlock] |= mask;
        else
            m_Blocks[bit / kBitsPerBlock] &= ~mask;
    }
    void reset(size_t bit) { set(bit, false); }

    // Every bit to 0; the size stays.
    void clear()
    {
        if (m_BlockCount != 0)
            memset(m_Blocks, 0, m_BlockCount * sizeof(block_type));
    }
    // Size 0 and no storage.
    void clear_and_free()
    {
        free_alloc_internal(m_Blocks, m_Label);
        m_Blocks = nullptr;
        m_BitCount = 0;
        m_BlockCount = 0;
    }

    // Sums whole blocks without masking the last one, which is correct only while the bits past
    // the size are clear.
    size_t count() const
    {
        size_t total = 0;
        for (size_t i = 0; i < m_BlockCount; ++i)
            total += BitsInMask(m_Blocks[i]);
        return total;
    }
    bool any() const { return count() != 0; }
    bool none() const { return !any(); }

    // Sets the blocks from consecutive words, from block 0 up; blocks the
    // words do not reach become 0, words past the last block are ignored.
    template<typename InputIterator>
    void from_block_range(InputIterator first, InputIterator last)
    {
        size_t i = 0;
        for (; i < m_BlockCount && first != last; ++i, ++first)
            m_Blocks[i] = *first;
        for (; i < m_BlockCount; ++i)
            m_Blocks[i] = 0;
        // The last input word may carry bits past the size, which count would otherwise include.
        clear_unused_bits();
    }

    // Writes all blocks, from block 0 up.
    template<typename OutputIterator>
    void to_block_range(OutputIterator out) const
    {
        // The output needs room for num_blocks() words.
        for (size_t i = 0; i < m_BlockCount; ++i)
            *out++ = m_Blocks[i];
    }

    // Null when the set has no blocks; the pointer goes stale once a resize changes the block
    // count.
    const block_type* blocks() const { return m_Blocks; }

private:
    void clear_unused_bits()
    {
        // Zero means the last block is full, or there is none, so nothing needs masking. With 35
        // bits, used is 3 and the mask is 7.
        size_t used = m_BitCount % kBitsPerBlock;
        if (used != 0)
            m_Blocks[m_BlockCount - 1] &= (block_type(1) << used) - 1;
    }

    MemLabelId m_Label;
    block_type* m_Blocks;
    size_t m_BitCount;
    size_t m_BlockCount;
};
