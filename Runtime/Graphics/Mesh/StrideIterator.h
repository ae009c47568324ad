/*
 * Lets a loop read one channel out of interleaved or tightly packed vertices; no end is stored, so
 * the loop itself must count the elements.
 */
#pragma once
// A typed pointer that steps by a byte stride; null names an absent channel.
#include <cstddef>
#include <cstdint>

template<class T>
class StrideIterator
{
public:
    StrideIterator() = default;
    StrideIterator(const void* pointer, size_t stride) : m_Pointer(static_cast<const uint8_t*>(pointer)), m_Stride(stride) {}

    // Needs a non-null pointer aligned for T; the batching kernel copies bytes from GetPointer
    // instead.
    const T& operator*() const { return *reinterpret_cast<const T*>(m_Pointer); }
    const T* operator->() const { return reinterpret_cast<const T*>(m_Pointer); }
    StrideIterator& operator++()
    {
        m_Pointer += m_Stride;
        return *this;
    }
    const void* GetPointer() const { return m_Pointer; }
    size_t GetStride() const { return m_Stride; }
    bool IsNull() const { return m_Pointer == nullptr; }

private:
    const uint8_t* m_Pointer = nullptr;
    size_t m_Stride = 0;
};
