/*
 * Reorders the bytes of 32-bit pixels, a row at a time, with SSSE3 or AVX2 shuffles. Each
 * instruction set has a cached routine for any count and a streaming routine for whole cache
 * lines; PermuteRow hands the pair to StreamWholeLines, which calls them for the parts of the row.
 * The wide loops pass their leftovers down, from AVX2 to SSSE3 to the scalar loop, so all paths
 * follow the same order value.
 */
#include "Runtime/Graphics/GfxImage/BlitterBytePermute.h"
#include "Runtime/Graphics/GfxImage/BlitterStreamedRows.h"
#include <cstddef>
#include <immintrin.h>

namespace prcore
{
    namespace
    {
        inline void PermuteOneByOne(const uint8_t* src, uint8_t* dst, uint32_t count, uint32_t order)
        {
            // Only the low two bits of each order byte count. Order 0x03000102 gives 2, 1, 0, 3,
            // so the bytes 10 20 30 40 become 30 20 10 40.
            const unsigned b0 = order & 3, b1 = (order >> 8) & 3, b2 = (order >> 16) & 3, b3 = (order >> 24) & 3;
            for (uint32_t i = 0; i < count; ++i, src += 4, dst += 4)
            {
                // Read whole first: a conversion in place overwrites its source.
                const uint8_t p[4] = {src[0], src[1], src[2], src[3]};
                dst[0] = p[b0];
                dst[1] = p[b1];
                dst[2] = p[b2];
                dst[3] = p[b3];
            }
        }

        // The order repeated for the four pixels of 16 bytes.
        __attribute__((target("ssse3"))) inline __m128i ShuffleMask(uint32_t order)
        {
            // Adds each pixel's offset to its indices: 0x03000102 becomes 2 1 0 3, 6 5 4 7 and so
            // on up to 15. Masking the order first matters because the shuffle writes zero for an
            // index byte with its top bit set.
            return _mm_add_epi8(_mm_set1_epi32(int(order & 0x03030303u)),
                                _mm_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12));
        }

        // Four pixels per step into the cache, the rest one by one.
        __attribute__((target("ssse3"))) void PermuteCachedSSSE3(const uint8_t* src, uint8_t* dst, uint32_t count,
                                                                 uint32_t order)
        {
            const __m128i mask = ShuffleMask(order);
            uint32_t i = 0;
            for (; i + 4 <= count; i += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + size_t(i) * 4),
                                 _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + size_t(i) * 4)), mask));
            // At most three pixels are left. This call takes the plain order, not the shuffle
            // mask.
            PermuteOneByOne(src + size_t(i) * 4, dst + size_t(i) * 4, count - i, order);
        }

        // Eight pixels per step. The 256-bit shuffle works within each 128-bit half, so both
        // halves get the same mask with indices 0 to 15. Up to seven leftover pixels go to the
        // SSSE3 routine.
        __attribute__((target("avx2"))) void PermuteCachedAVX2(const uint8_t* src, uint8_t* dst, uint32_t count, uint32_t order)
        {
            const __m256i mask = _mm256_broadcastsi128_si256(ShuffleMask(order));
            uint32_t i = 0;
            for (; i + 8 <= count; i += 8)
                _mm256_storeu_si256(
                    reinterpret_cast<__m256i*>(dst + size_t(i) * 4),
                    _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + size_t(i) * 4)), mask));
            PermuteCachedSSSE3(src + size_t(i) * 4, dst + size_t(i) * 4, count - i, order);
        }

        // Whole 64-byte lines of a line-aligned destination; returns the pixels done.
        __attribute__((target("ssse3"))) uint32_t PermuteLinesSSSE3(const uint8_t* src, uint8_t* dst, uint32_t count,
                                                                    uint32_t order)
        {
            const __m128i mask = ShuffleMask(order);
            uint32_t i = 0;
            for (; i + kCacheLinePixels <= count; i += kCacheLinePixels)
            {
                const __m128i* in = reinterpret_cast<const __m128i*>(src + size_t(i) * 4);
                __m128i* out = reinterpret_cast<__m128i*>(dst + size_t(i) * 4);
                // Streaming stores bypass the cache and need a 16-byte aligned address, which the
                // line-aligned destination provides; the source may be unaligned. The four stores
                // cover 64 bytes, so kCacheLinePixels has to be 16.
                _mm_stream_si128(out, _mm_shuffle_epi8(_mm_loadu_si128(in), mask));
                _mm_stream_si128(out + 1, _mm_shuffle_epi8(_mm_loadu_si128(in + 1), mask));
                _mm_stream_si128(out + 2, _mm_shuffle_epi8(_mm_loadu_si128(in + 2), mask));
                _mm_stream_si128(out + 3, _mm_shuffle_epi8(_mm_loadu_si128(in + 3), mask));
            }
            return i;
        }

        // As the SSSE3 version, with two 32-byte stores per line, which need 32-byte alignment.
        // Pixels beyond the last whole line are not written; the return value tells the caller
        // where to go on.
        __attribute__((target("avx2"))) uint32_t PermuteLinesAVX2(const uint8_t* src, uint8_t* dst, uint32_t count,
                                                                  uint32_t order)
        {
            const __m256i mask = _mm256_broadcastsi128_si256(ShuffleMask(order));
            uint32_t i = 0;
            for (; i + kCacheLinePixels <= count; i += kCacheLinePixels)
            {
                const __m256i* in = reinterpret_cast<const __m256i*>(src + size_t(i) * 4);
                __m256i* out = reinterpret_cast<__m256i*>(dst + size_t(i) * 4);
                _mm256_stream_si256(out, _mm256_shuffle_epi8(_mm256_loadu_si256(in), mask));
                _mm256_stream_si256(out + 1, _mm256_shuffle_epi8(_mm256_loadu_si256(in + 1), mask));
            }
            return i;
        }

        // Shared signatures let PermuteRow take either instruction set's pair. Both routines of a
        // pair must permute identically, or a row would change where one takes over from the
        // other.
        typedef void (*CachedPermuteRow)(const uint8_t*, uint8_t*, uint32_t, uint32_t);
        typedef uint32_t (*StreamedPermuteLines)(const uint8_t*, uint8_t*, uint32_t, uint32_t);

        // The lambdas carry the order along, since the callbacks receive only source, destination
        // and count.
        inline void PermuteRow(const void* source, void* dest, uint32_t count, uint32_t order, CachedPermuteRow cached,
                               StreamedPermuteLines lines)
        {
            StreamWholeLines(
                static_cast<const uint8_t*>(source), static_cast<uint8_t*>(dest), count, 4,
                [&](const uint8_t* src, uint8_t* dst, uint32_t n) { cached(src, dst, n, order); },
                [&](const uint8_t* src, uint8_t* dst, uint32_t n) { return lines(src, dst, n, order); });
        }
    }

    bool ProcessorHasSSSE3()
    {
        // A function-level static, so the processor is queried on the first call only.
        static const bool has = __builtin_cpu_supports("ssse3");
        return has;
    }

    // Does not test the processor itself: the caller must know that SSSE3 is present, or the
    // shuffle is an illegal instruction.
    void PermuteRow32SSSE3(const void* src, void* dest, uint32_t count, uint32_t order)
    {
        PermuteRow(src, dest, count, order, &PermuteCachedSSSE3, &PermuteLinesSSSE3);
    }

    // Needs AVX2 in the same way; ProcessorHasSSSE3 does not answer that question.
    void PermuteRow32AVX2(const void* src, void* dest, uint32_t count, uint32_t order)
    {
        PermuteRow(src, dest, count, order, &PermuteCachedAVX2, &PermuteLinesAVX2);
    }
}
