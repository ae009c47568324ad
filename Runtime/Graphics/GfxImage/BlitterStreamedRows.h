#pragma once
// When a widening row skips the cache: long rows into word-aligned memory,
// whose destination would otherwise be read before it is written. Only
// whole 64-byte lines are streamed, so that the fence that ends a row waits
// for no partly written line.
#include <cstddef>
#include <cstdint>
#include <xmmintrin.h>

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

    // A row into 32-bit pixels from source pixels `sourceBytes` wide:
    // `cached(src, dst, count)` takes the head up to the first whole line and
    // the tail, `lines(src, dst, count)` streams whole lines between them and
    // returns the pixels it did. Short rows go through the cache whole.
    template<class Cached, class Lines>
    inline void StreamWholeLines(const uint8_t* src, uint8_t* dst, uint32_t count, size_t sourceBytes, Cached cached,
                                 Lines lines)
    {
        uint32_t done = 0;
        if (StreamsRow(dst, count))
        {
            const uint32_t head = PixelsBeforeAligned(dst, kCacheLineBytes);
            cached(src, dst, head);
            done = head + lines(src + head * sourceBytes, dst + size_t(head) * 4, count - head);
            _mm_sfence();
        }
        cached(src + done * sourceBytes, dst + size_t(done) * 4, count - done);
    }
}
