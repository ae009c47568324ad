#pragma once
// Byte-order reversal of the 2-, 4- and 8-byte values of data written on a
// machine of the other byte order.
#include <cstdint>
#include <cstring>
#include <type_traits>

// Reverses any 1-, 2-, 4- or 8-byte value in place; single bytes stay.
template<class T>
inline void SwapEndianBytes(T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8,
                  "only 1-, 2-, 4- and 8-byte values have a byte order");
    if constexpr (sizeof(T) == 2)
    {
        std::uint16_t word;
        std::memcpy(&word, &value, 2);
        word = __builtin_bswap16(word);
        std::memcpy(&value, &word, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        std::uint32_t word;
        std::memcpy(&word, &value, 4);
        word = __builtin_bswap32(word);
        std::memcpy(&value, &word, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        std::uint64_t word;
        std::memcpy(&word, &value, 8);
        word = __builtin_bswap64(word);
        std::memcpy(&value, &word, 8);
    }
}
