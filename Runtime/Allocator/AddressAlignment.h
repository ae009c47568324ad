#pragma once
// Rounding of addresses and sizes for the allocators.
#include <cstddef>
#include <cstdint>

// The smallest multiple of alignment (a power of two) not below value.
inline uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~uintptr_t(alignment - 1);
}
