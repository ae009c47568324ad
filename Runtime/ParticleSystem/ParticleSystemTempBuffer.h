#pragma once
// Scratch memory of one call: on the stack while the block and its
// alignment slack fit in 1999 bytes, else from the temporary allocator.
#include "Runtime/Allocator/MemoryMacros.h"
#include <cstddef>
#include <cstdint>

class ParticleSystemTempBuffer
{
public:
    enum { kStackLimit = 1999, kAlignment = 16 };

    explicit ParticleSystemTempBuffer(size_t bytes)
    {
        if (bytes + kAlignment - 1 <= kStackLimit)
            m_Data = m_Stack;
        else
            m_Data = m_Heap = NORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, kAlignment);
    }
    ~ParticleSystemTempBuffer()
    {
        if (m_Heap != nullptr)
            NORVO_FREE(kMemTempAlloc, m_Heap);
    }
    ParticleSystemTempBuffer(const ParticleSystemTempBuffer&) = delete;
    ParticleSystemTempBuffer& operator=(const ParticleSystemTempBuffer&) = delete;

    template<class T>
    T* As() const { return static_cast<T*>(m_Data); }
    bool IsOnHeap() const { return m_Heap != nullptr; }

private:
    alignas(kAlignment) uint8_t m_Stack[kStackLimit - (kAlignment - 1)];
    void* m_Data = nullptr;
    void* m_Heap = nullptr;
};
