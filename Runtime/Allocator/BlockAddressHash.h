#pragma once
// Hash of a block address for the allocator's open-addressing tables.
#include <cstddef>
#include <cstdint>

// Blocks are 16-aligned: drop the constant bits before mixing. Serves for an
// address and for its complement alike.
inline size_t HashBlockAddress(uintptr_t address)
{
    uint64_t x = static_cast<uint64_t>(address >> 4);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<size_t>(x);
}
