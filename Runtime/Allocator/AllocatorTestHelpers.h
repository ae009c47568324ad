#pragma once
// Sizes and checks the allocator tests share.
#include <cstddef>
#include <cstdint>

namespace allocatortest
{
    const size_t kKilobyte = 1024;
    const size_t kMB = 1024 * 1024;

    inline bool IsAligned(const void* block, size_t alignment)
    {
        return reinterpret_cast<uintptr_t>(block) % alignment == 0;
    }
}
