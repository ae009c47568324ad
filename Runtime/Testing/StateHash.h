#pragma once
// For tests: a 64-bit FNV-1a digest over the bytes of values, to tell
// whether two runs of a simulation ended in the very same state, bit for bit.
#include <cstddef>
#include <cstdint>
#include <type_traits>

class StateHash
{
public:
    StateHash& AddBytes(const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            m_Value = (m_Value ^ bytes[i]) * 1099511628211ULL;
        return *this;
    }

    // Padding bytes would hash as garbage: give plain values or arrays of them.
    template <class T>
    StateHash& Add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "hash the fields, not an object with a life of its own");
        return AddBytes(&value, sizeof(value));
    }

    uint64_t Value() const { return m_Value; }

private:
    uint64_t m_Value = 14695981039346656037ULL;
};
