#pragma once
// Short-lived working memory of one function: small requests use a buffer on
// the caller's stack, larger ones come from the thread's temporary allocator
// and are given back when the buffer goes out of scope.
#include "Runtime/Allocator/MemoryMacros.h"
#include <cstddef>

class ScratchBuffer
{
public:
    // Requests whose size plus alignment slack stays within this many bytes
    // are served from the stack.
    enum { kMaxStackBytes = 1999, kAlignment = 16, kStackCapacity = kMaxStackBytes - (kAlignment - 1) };

    explicit ScratchBuffer(size_t bytes)
        : m_Heap(nullptr)
    {
        if (bytes + (kAlignment - 1) > kMaxStackBytes)
            m_Heap = malloc_internal(bytes, kAlignment, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    }
    ~ScratchBuffer()
    {
        if (m_Heap != nullptr)
            free_alloc_internal(m_Heap, kMemTempAlloc);
    }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    void* Get() { return m_Heap != nullptr ? m_Heap : m_Stack; }
    template<typename T> T* As() { return static_cast<T*>(Get()); }
    bool IsOnStack() const { return m_Heap == nullptr; }

private:
    void* m_Heap;
    alignas(kAlignment) unsigned char m_Stack[kStackCapacity];
};
