#pragma once
// When a widening row skips the cache: long rows into word-aligned memory,
// whose destination would otherwise be read before it is written. Only
// whole 64-byte lines are streamed, so that the fence that ends a row waits
// for no partly written line.
#include <cstdint>

namespace prcore
{
    const uint32_t kStreamingRowPixels = 2048;
    const uintptr_t kCacheLineBytes = 64;
    // 32-bit pixels in one line.
    const uint32_t kCacheLinePixels = 16;

    inline bool StreamsRow(const uint8_t* dst, uint32_t count)
    {
        return count >= kStreamingRowPixels && (reinterpret_cast<uintptr_t>(dst) & 3) == 0;
    }

    // 32-bit pixels before the first destination word at a multiple of alignment.
    inline uint32_t PixelsBeforeAligned(const uint8_t* dst, uintptr_t alignment)
    {
        return uint32_t(((alignment - (reinterpret_cast<uintptr_t>(dst) & (alignment - 1))) & (alignment - 1)) / 4);
    }
}
