#pragma once
// The atlas keeps glyphs never wider than tall: a wide one is stored turned
// a quarter, out[x'][y'] = image[rows - 1 - y'][width - 1 - x'] with
// out rows of `rows` bytes. Turned in 8 x 8 tiles (one transpose each, the
// source rows read bottom up and the tile's rows stored bottom up), the
// rest pixel by pixel.
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextRenderingPrivate
{
    inline void CopyGlyphTurnedUpright(const std::uint8_t* image, unsigned int width, unsigned int rows,
                                       unsigned int pitch, std::uint8_t* out)
    {
        const auto outAt = [&](unsigned int x, unsigned int y) -> std::uint8_t& {
            return out[size_t(width - 1 - x) * rows + (rows - 1 - y)];
        };
#if defined(__SSE2__)
        const unsigned int tiledWidth = width & ~7u, tiledRows = rows & ~7u;
        for (unsigned int y0 = 0; y0 < tiledRows; y0 += 8)
        {
            for (unsigned int x0 = 0; x0 < tiledWidth; x0 += 8)
            {
                const auto row = [&](unsigned int line) {
                    return _mm_loadl_epi64(
                        reinterpret_cast<const __m128i*>(image + size_t(y0 + 7 - line) * pitch + x0));
                };
                const __m128i a0 = _mm_unpacklo_epi8(row(0), row(1)), a1 = _mm_unpacklo_epi8(row(2), row(3));
                const __m128i a2 = _mm_unpacklo_epi8(row(4), row(5)), a3 = _mm_unpacklo_epi8(row(6), row(7));
                const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
                const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
                const __m128i columns[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2),
                                            _mm_unpacklo_epi32(b1, b3), _mm_unpackhi_epi32(b1, b3)};
                // Column k of the tile (source x0 + k) is out row width - 1 - x0 - k.
                std::uint8_t* first = out + size_t(width - 1 - x0) * rows + (rows - 8 - y0);
                for (unsigned int k = 0; k < 8; k += 2)
                {
                    const __m128i pair = columns[k / 2];
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(first - size_t(k) * rows), pair);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(first - size_t(k + 1) * rows),
                                     _mm_unpackhi_epi64(pair, pair));
                }
            }
        }
#else
        const unsigned int tiledWidth = 0, tiledRows = 0;
#endif
        for (unsigned int y = 0; y < rows; ++y)
        {
            for (unsigned int x = y < tiledRows ? tiledWidth : 0; x < width; ++x)
                outAt(x, y) = image[size_t(y) * pitch + x];
        }
    }
}
