#pragma once
// The header the default, dynamic-heap and bucket allocators write in front
// of each block, from the start r of the raw memory they obtained:
//   padding, p bytes (0xAA; when p > 0 its last 8 bytes hold p)
//   8 bytes  size word: requested size * 2, plus 1 when p > 0
//   8 bytes  owner word (profiler header), null when unowned
//   the user block at r + p + 16
// p = (align - 1) & -(r + 16), the smallest count that aligns the block.
#include "Runtime/Profiler/ProfilerAllocationHeader.h"
#include <cstddef>
#include <cstdint>
#include <cstring>

class AllocationHeader
{
public:
    static constexpr size_t kHeaderSize = 16;
    static constexpr unsigned char kPaddingByte = 0xAA;

    // Raw bytes a request of size bytes with alignment align needs.
    static constexpr size_t CalculateNeededAllocationSize(size_t size, int align) { return size + size_t(align) + kHeaderSize - 1; }

    static size_t PaddingFor(const void* raw, int align)
    {
        return size_t(align - 1) & (0 - (reinterpret_cast<uintptr_t>(raw) + kHeaderSize));
    }

    // Writes padding and size word; returns the user block. The owner word is
    // cleared here and set when the block is registered.
    static void* Init(void* raw, size_t size, int align)
    {
        unsigned char* r = static_cast<unsigned char*>(raw);
        const size_t p = PaddingFor(raw, align);
        if (p > 0)
        {
            memset(r, kPaddingByte, p);
            uint64_t padding = p;
            memcpy(r + p - sizeof(padding), &padding, sizeof(padding));
        }
        AllocationHeader* header = reinterpret_cast<AllocationHeader*>(r + p);
        header->StoreSizeWord(uint64_t(size) * 2 + (p > 0 ? 1 : 0));
        header->m_ProfilerHeader.rootReference = nullptr;
        return r + p + kHeaderSize;
    }

    // Init for a raw start the alignment needs no padding for.
    static void* InitUnpadded(void* raw, size_t size)
    {
        AllocationHeader* header = static_cast<AllocationHeader*>(raw);
        header->StoreSizeWord(uint64_t(size) * 2);
        header->m_ProfilerHeader.rootReference = nullptr;
        return static_cast<unsigned char*>(raw) + kHeaderSize;
    }

    static AllocationHeader* GetHeader(const void* block)
    {
        return reinterpret_cast<AllocationHeader*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(block)) - kHeaderSize);
    }

    size_t GetRequestedSize() const { return size_t(m_SizeWord >> 1); }
    bool HasPadding() const { return (m_SizeWord & 1) != 0; }
    size_t GetPadding() const
    {
        if (!HasPadding())
            return 0;
        uint64_t padding;
        memcpy(&padding, reinterpret_cast<const unsigned char*>(this) - sizeof(padding), sizeof(padding));
        return size_t(padding);
    }
    // The raw start the allocator obtained.
    void* GetAllocationPtr() const
    {
        return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(this)) - GetPadding();
    }
    ProfilerAllocationHeader* GetProfilerHeader() { return &m_ProfilerHeader; }
    const ProfilerAllocationHeader* GetProfilerHeader() const { return &m_ProfilerHeader; }
    // Blocks whose owner word sits just in front of them.
    static ProfilerAllocationHeader* GetProfilerHeader(const void* block) { return GetHeader(block)->GetProfilerHeader(); }

private:
    // A bucket block's first word is a lock-free list's link while it is
    // free: a thread that lost the race for the block may still read it as
    // the block is handed out. An atomic store (a plain move) keeps that race
    // defined.
    void StoreSizeWord(uint64_t word) { __atomic_store_n(&m_SizeWord, word, __ATOMIC_RELAXED); }

    uint64_t m_SizeWord;
    ProfilerAllocationHeader m_ProfilerHeader;
};

static_assert(sizeof(AllocationHeader) == AllocationHeader::kHeaderSize, "header is two 8-byte words");
