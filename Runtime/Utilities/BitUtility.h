#pragma once
// Bit counts of unsigned words.
#include <bit>
#include <cstdint>

// Number of set bits, 0 to 32.
inline int BitsInMask(uint32_t mask)
{
    return std::popcount(mask);
}

// Number of set bits, 0 to 64.
inline int BitsInMask64(uint64_t mask)
{
    return std::popcount(mask);
}

// Index of the highest set bit; -1 for 0.
inline int HighestBit(uint32_t mask)
{
    return mask == 0 ? -1 : 31 - std::countl_zero(mask);
}
