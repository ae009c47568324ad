/*
 * Copies, converts, clears and flips images with integer pixels, and is the entry for blits of
 * float images and scaled blits, which it hands on. BlitImage copies rows of equal format directly
 * and otherwise takes a row function from a table indexed by source and destination format. Pairs
 * without a direct function go through ARGB8888 in a row buffer that BlitterRemapAny keeps between
 * rows. Frequent pairs have vector versions, chosen by what the processor supports, that compute
 * the same widening rules as the plain pixel codecs.
 */
#include "Runtime/Graphics/GfxImage/BlitterInteger.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/GfxImage/BlitterBytePermute.h"
#include "Runtime/Graphics/GfxImage/BlitterFloat.h"
#include "Runtime/Graphics/GfxImage/BlitterScaleSteps.h"
#include "Runtime/Graphics/GfxImage/BlitterStreamedRows.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstring>
#include <immintrin.h>

namespace prcore
{
    // Holds what each red, green and blue value adds to an intensity. The products are truncated
    // one by one, so white gives 76 + 149 + 29 = 254 and a sum always fits a byte. The fourth
    // column is 0.
    const uint8_t (&GetIntensityTable())[256][4]
    {
        struct Table
        {
            uint8_t entries[256][4];
            Table()
            {
                for (int i = 0; i < 256; ++i)
                {
                    float v = float(i);
                    entries[i][0] = uint8_t(v * 0.299f);
                    entries[i][1] = uint8_t(v * 0.587f);
                    entries[i][2] = uint8_t(v * 0.114f);
                    entries[i][3] = 0;
                }
            }
        };
        static const Table table;
        return table.entries;
    }

    namespace
    {
        struct Argb
        {
            uint8_t a, r, g, b;
        };

        // Widening repeats the top bits below the field so that the full range is reached: 15
        // gives 255, five-bit 16 gives 128 | 4 = 132, six-bit 32 gives 128 | 2 = 130. The argument
        // must hold only the bits of its field.
        inline uint8_t Widen4(uint32_t v) { return uint8_t(v * 17); }
        inline uint8_t Widen5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
        inline uint8_t Widen6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }
        // Building the value from bytes works at any address and reads little-endian pixels on any
        // host.
        inline uint16_t Load16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
        inline void Store16(uint8_t* p, uint32_t v)
        {
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
        }

        // Each pixel codec reads into and writes from 8-bit A, R, G, B; going
        // through 8 bits gives exactly the direct widen and narrow rules.
        struct I8
        {
            static constexpr int kBytes = 1;
            static Argb Load(const uint8_t* p) { return {255, p[0], p[0], p[0]}; }
            static void Store(uint8_t* p, Argb c)
            {
                const uint8_t (&t)[256][4] = GetIntensityTable();
                // Alpha is dropped. As the table truncates, intensity 255 loaded and stored again
                // through this codec comes back as 254.
                p[0] = uint8_t(t[c.r][0] + t[c.g][1] + t[c.b][2]);
            }
        };
        struct A8
        {
            static constexpr int kBytes = 1;
            // An alpha-only pixel loads as black, so converting Alpha8 to a colour format gives
            // zero colours, not white.
            static Argb Load(const uint8_t* p) { return {p[0], 0, 0, 0}; }
            static void Store(uint8_t* p, Argb c) { p[0] = c.a; }
        };
        struct RGB565
        {
            static constexpr int kBytes = 2;
            static Argb Load(const uint8_t* p)
            {
                // Red needs no mask, as v has only 16 bits. 0xF800 loads as alpha 255, red 255,
                // green 0, blue 0.
                uint32_t v = Load16(p);
                return {255, Widen5(v >> 11), Widen6((v >> 5) & 63), Widen5(v & 31)};
            }
            // Narrowing cuts off the low bits without rounding: red 128 is stored as 16 and loads
            // again as 132.
            static void Store(uint8_t* p, Argb c) { Store16(p, (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)); }
        };
        struct ARGB4444
        {
            static constexpr int kBytes = 2;
            static Argb Load(const uint8_t* p)
            {
                // Alpha is the top nibble: 0xF08C loads as alpha 255, red 0, green 136, blue 204.
                uint32_t v = Load16(p);
                return {Widen4(v >> 12), Widen4((v >> 8) & 15), Widen4((v >> 4) & 15), Widen4(v & 15)};
            }
            static void Store(uint8_t* p, Argb c) { Store16(p, (c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4)); }
        };
        struct RGBA4444
        {
            static constexpr int kBytes = 2;
            static Argb Load(const uint8_t* p)
            {
                // Alpha is the low nibble here, and the colours sit one nibble higher than in
                // ARGB4444.
                uint32_t v = Load16(p);
                return {Widen4(v & 15), Widen4(v >> 12), Widen4((v >> 8) & 15), Widen4((v >> 4) & 15)};
            }
            static void Store(uint8_t* p, Argb c) { Store16(p, (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | (c.a >> 4)); }
        };
        // Byte orders: the positions of A, R, G, B in memory (-1: absent).
        template<int IA, int IR, int IG, int IB, int N>
        struct Bytes
        {
            static constexpr int kBytes = N;
            static Argb Load(const uint8_t* p)
            {
                // The inner choice keeps the subscript from being negative in instantiations
                // without alpha, where the expression is still compiled.
                return {IA < 0 ? uint8_t(255) : p[IA < 0 ? 0 : IA], p[IR], p[IG], p[IB]};
            }
            static void Store(uint8_t* p, Argb c)
            {
                // Without alpha there is no byte to write, so the store is left out at compile
                // time.
                if constexpr (IA >= 0)
                    p[IA] = c.a;
                p[IR] = c.r;
                p[IG] = c.g;
                p[IB] = c.b;
            }
        };
        typedef Bytes<-1, 0, 1, 2, 3> RGB888;
        typedef Bytes<-1, 2, 1, 0, 3> BGR888;
        typedef Bytes<0, 1, 2, 3, 4> ARGB8888;
        typedef Bytes<0, 3, 2, 1, 4> ABGR8888;
        typedef Bytes<3, 2, 1, 0, 4> BGRA8888;
        typedef Bytes<3, 0, 1, 2, 4> RGBA8888;

        template<class S, class D>
        void RemapRow(const InnerInfo* info)
        {
            // Each table pair using this gets its own loop, with the load of S and the store of D
            // joined through Argb.
            const uint8_t* src = static_cast<const uint8_t*>(info->src);
            uint8_t* dst = static_cast<uint8_t*>(info->dest);
            for (uint32_t i = 0; i < info->count; ++i, src += S::kBytes, dst += D::kBytes)
                D::Store(dst, S::Load(src));
        }

        // 32-bit orders as little-endian words: byte permutes by rotation and
        // byte swap, one pixel at a time where the processor has no byte
        // shuffles. A permute applied to the bytes 0, 1, 2, 3 gives the
        // shuffles their order.
        inline uint32_t Rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
        template<uint32_t (*Permute)(uint32_t)>
        void PermuteRow32(const InnerInfo* info)
        {
            // Each permute has its own static, so the processor is asked once per instantiation.
            // Null means the loop below does the work.
            static const auto shuffled =
                ProcessorHasAVX2() ? &PermuteRow32AVX2 : ProcessorHasSSSE3() ? &PermuteRow32SSSE3 : nullptr;
            const uint32_t count = info->count;
            if (shuffled != nullptr)
            {
                // Byte k of 0x03020100 holds k, so permuting it tells which source byte lands
                // where. Rotating left by 8 gives 0x02010003: byte 0 takes source byte 3, which
                // brings the alpha of RGBA to the front.
                shuffled(info->src, info->dest, count, Permute(0x03020100u));
                return;
            }
            const uint8_t* src = static_cast<const uint8_t*>(info->src);
            uint8_t* dst = static_cast<uint8_t*>(info->dest);
            for (uint32_t i = 0; i < count; ++i)
            {
                uint32_t v;
                // Copying the word in and out avoids any demand on the alignment of the rows.
                std::memcpy(&v, src + size_t(i) * 4, 4);
                v = Permute(v);
                std::memcpy(dst + size_t(i) * 4, &v, 4);
            }
        }
        // Words: ARGB a|r<<8|g<<16|b<<24, ABGR a|b<<8|g<<16|r<<24,
        // BGRA b|g<<8|r<<16|a<<24, RGBA r|g<<8|b<<16|a<<24.
        uint32_t RGBAToARGB(uint32_t v) { return Rotl(v, 8); }
        // Rotating left by 24 is rotating right by 8, the inverse of RGBAToARGB.
        uint32_t ARGBToRGBA(uint32_t v) { return Rotl(v, 24); }
        uint32_t BGRAToARGB(uint32_t v) { return __builtin_bswap32(v); }
        // Alpha and green, bytes 0 and 2, stay in place while bytes 1 and 3 change places:
        // 0x44332211 becomes 0x22334411. Applied twice it gives the start value, so it serves both
        // directions.
        uint32_t ARGBToABGR(uint32_t v) { return (v & 0x00FF00FFu) | ((v >> 16) & 0xFF00u) | ((v & 0xFF00u) << 16); }
        uint32_t ABGRToARGB(uint32_t v) { return ARGBToABGR(v); }
        uint32_t RGBAToABGR(uint32_t v) { return __builtin_bswap32(v); }
        uint32_t BGRAToABGR(uint32_t v) { return Rotl(v, 8); }

        inline uint32_t RGB565ToARGBWord(uint32_t v)
        {
            // Going through the codec keeps the one-by-one pixels in step with RGB565::Load. Blue
            // is cast before its shift by 24, as a promoted int could overflow into the sign bit.
            uint8_t pixel[2] = {uint8_t(v), uint8_t(v >> 8)};
            Argb c = RGB565::Load(pixel);
            return c.a | c.r << 8 | c.g << 16 | uint32_t(c.b) << 24;
        }

        // Four pixels per 16-byte store, the rest one by one.
        template<class Pack4>
        inline void StoreRowOf4(uint8_t* dst, uint32_t count, const Pack4& pack4)
        {
            // The index handed to Four and One counts from the start of the row, so pack4 finds
            // its own source pixels.
            uint32_t i = 0;
            for (; i + 4 <= count; i += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + size_t(i) * 4), pack4.Four(i));
            for (; i < count; ++i)
                pack4.One(i, dst + size_t(i) * 4);
        }

        // Sixteen pixels per step with byte shuffles where the processor has
        // them; each 16-byte load reads 4 bytes past its 4 pixels, so the last
        // pixels of a row go the plain way.
        __attribute__((target("ssse3"))) uint32_t RGB888ToARGB8888Shuffled(const uint8_t* src, uint8_t* dst, uint32_t count)
        {
            // An index of -1 makes the shuffle write a zero byte. That leaves the low byte of each
            // word free for the alpha, which is then ORed in.
            const __m128i shuffle = _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
            const __m128i alpha = _mm_set1_epi32(0xFF);
            uint32_t i = 0;
            // Each step takes four pixels, 12 bytes, but loads 16. Five remaining pixels are only
            // 15 bytes, so at least six must be left: a row of 6 does one step and leaves 2 to the
            // caller.
            for (; i + 6 <= count; i += 4)
            {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + size_t(i) * 3));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + size_t(i) * 4), _mm_or_si128(_mm_shuffle_epi8(v, shuffle), alpha));
            }
            return i;
        }

        // Whole 64-byte lines of a line-aligned destination, sixteen pixels
        // from three 16-byte loads that read no byte past them; returns the
        // pixels done.
        __attribute__((target("ssse3"))) uint32_t RGB888ToARGB8888Lines(const uint8_t* src, uint8_t* dst, uint32_t count)
        {
            const __m128i shuffle = _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
            const __m128i alpha = _mm_set1_epi32(0xFF);
            uint32_t i = 0;
            // One step turns 48 source bytes into 64 destination bytes. A remainder shorter than a
            // line is left to the caller.
            for (; i + kCacheLinePixels <= count; i += kCacheLinePixels)
            {
                const __m128i* in = reinterpret_cast<const __m128i*>(src + size_t(i) * 3);
                const __m128i v0 = _mm_loadu_si128(in), v1 = _mm_loadu_si128(in + 1), v2 = _mm_loadu_si128(in + 2);
                __m128i* out = reinterpret_cast<__m128i*>(dst + size_t(i) * 4);
                // The streaming stores need a 16-byte aligned destination. The four vectors start
                // at source bytes 0, 12, 24 and 36, the first bytes of pixels 0, 4, 8 and 12; the
                // two alignments and the final shift bring those bytes to the front for the shared
                // shuffle.
                _mm_stream_si128(out, _mm_or_si128(_mm_shuffle_epi8(v0, shuffle), alpha));
                _mm_stream_si128(out + 1, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(v1, v0, 12), shuffle), alpha));
                _mm_stream_si128(out + 2, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(v2, v1, 8), shuffle), alpha));
                _mm_stream_si128(out + 3, _mm_or_si128(_mm_shuffle_epi8(_mm_srli_si128(v2, 4), shuffle), alpha));
            }
            return i;
        }

        // RGB24 rows widened to ARGB words through the cache, four pixels
        // from three words.
        void RGB888ToARGB8888Cached(const uint8_t* src, uint8_t* dst, uint32_t count)
        {
            struct Pack
            {
                const uint8_t* src;
                void One(uint32_t i, uint8_t* out) const
                {
                    const uint8_t* p = src + size_t(i) * 3;
                    uint32_t v = 0xFFu | uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24;
                    std::memcpy(out, &v, 4);
                }
                __m128i Four(uint32_t i) const
                {
                    uint32_t w[3];
                    // Copies exactly the 12 bytes of four pixels, so this way can run up to the
                    // very end of a row.
                    std::memcpy(w, src + size_t(i) * 3, 12);
                    // The words hold R0 G0 B0 R1, then G1 B1 R2 G2, then B2 R3 G3 B3, low byte
                    // first. The shifts move each colour to bytes 1 to 3 of its pixel and push the
                    // neighbours' bytes out; o1, for example, takes R1 from the first word and G1
                    // and B1 from the second.
                    uint32_t o0 = 0xFFu | w[0] << 8;
                    uint32_t o1 = 0xFFu | (w[0] >> 24) << 8 | w[1] << 16;
                    uint32_t o2 = 0xFFu | (w[1] >> 16) << 8 | w[2] << 24;
                    uint32_t o3 = 0xFFu | (w[2] & 0xFFFFFF00u);
                    // The arguments run from the highest lane to the lowest, hence the reversed
                    // order.
                    return _mm_set_epi32(int(o3), int(o2), int(o1), int(o0));
                }
            };
            // The shuffled loop leaves at least the last two pixels of a nonempty row. Both
            // pointers are moved on by what is done, as Pack counts its pixels from 0 again.
            const uint32_t done = ProcessorHasSSSE3() ? RGB888ToARGB8888Shuffled(src, dst, count) : 0;
            StoreRowOf4(dst + size_t(done) * 4, count - done, Pack{src + size_t(done) * 3});
        }

        // Long rows stream their whole lines where the processor has byte shuffles.
        void RGB888ToARGB8888(const InnerInfo* info)
        {
            const uint8_t* src = static_cast<const uint8_t*>(info->src);
            uint8_t* dst = static_cast<uint8_t*>(info->dest);
            if (!ProcessorHasSSSE3())
            {
                RGB888ToARGB8888Cached(src, dst, info->count);
                return;
            }
            // The 3 is the size of a source pixel in bytes. The cached function handles pixels
            // that do not form whole aligned lines, the other one the lines themselves.
            StreamWholeLines(src, dst, info->count, 3, RGB888ToARGB8888Cached, RGB888ToARGB8888Lines);
        }

        // How far ahead of the widening the source is fetched on long rows.
        const size_t kPrefetchSourceBytes = 1024;

        inline void RGB565ToARGB8888OneByOne(const uint8_t* src, uint8_t* dst, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                uint32_t v = RGB565ToARGBWord(Load16(src + size_t(i) * 2));
                std::memcpy(dst + size_t(i) * 4, &v, 4);
            }
        }

        // The field widenings by multiplication: the 5-bit r times 33 << 6
        // puts (r << 3 | r >> 2) in the high byte, the low byte becomes alpha;
        // the high 16 bits of g << 5 times 65 << 7 and of b << 11 times 33 << 3
        // are (g << 2 | g >> 4) and (b << 3 | b >> 2).
        inline void WidenRGB565(__m128i v, __m128i& lowFour, __m128i& highFour)
        {
            // Red 16 times 2112 is 33792, or 0x8400, whose high byte 0x84 is 132 as Widen5 gives.
            // The largest product, 31 * 2112 = 65472, still fits 16 bits. The OR overwrites the
            // leftover low byte with alpha 255.
            const __m128i alphaRed =
                _mm_or_si128(_mm_mullo_epi16(_mm_srli_epi16(v, 11), _mm_set1_epi16(33 << 6)), _mm_set1_epi16(0xFF));
            // Green is used where it stands, at bit 5: for 32 the product is 1024 * 8320, and its
            // high 16 bits are 130.
            const __m128i green = _mm_mulhi_epu16(_mm_and_si128(v, _mm_set1_epi16(0x07E0)), _mm_set1_epi16(65 << 7));
            // The shift by 11 pushes red and green out of the lane. Blue 16 becomes 32768, and
            // 32768 * 264 has 132 in its high 16 bits.
            const __m128i blue = _mm_mulhi_epu16(_mm_slli_epi16(v, 11), _mm_set1_epi16(33 << 3));
            const __m128i greenBlue = _mm_or_si128(green, _mm_slli_epi16(blue, 8));
            // The pairs have alpha and green in their low bytes, so interleaving them gives A, R,
            // G, B in memory.
            lowFour = _mm_unpacklo_epi16(alphaRed, greenBlue);
            highFour = _mm_unpackhi_epi16(alphaRed, greenBlue);
        }

        // The same on sixteen pixels; the 64-bit quarters are reordered first
        // so that the per-lane interleaves give pixels 0-7 and 8-15.
        __attribute__((target("avx2"))) inline void WidenRGB565(__m256i v, __m256i& lowEight, __m256i& highEight)
        {
            // 0xD8 puts the quarters in the order 0, 2, 1, 3. The low interleave takes the lower
            // quarter of each 128-bit lane, which are then quarters 0 and 1, the first eight
            // pixels.
            v = _mm256_permute4x64_epi64(v, 0xD8);
            const __m256i alphaRed =
                _mm256_or_si256(_mm256_mullo_epi16(_mm256_srli_epi16(v, 11), _mm256_set1_epi16(33 << 6)), _mm256_set1_epi16(0xFF));
            const __m256i green =
                _mm256_mulhi_epu16(_mm256_and_si256(v, _mm256_set1_epi16(0x07E0)), _mm256_set1_epi16(65 << 7));
            const __m256i blue = _mm256_mulhi_epu16(_mm256_slli_epi16(v, 11), _mm256_set1_epi16(33 << 3));
            const __m256i greenBlue = _mm256_or_si256(green, _mm256_slli_epi16(blue, 8));
            lowEight = _mm256_unpacklo_epi16(alphaRed, greenBlue);
            highEight = _mm256_unpackhi_epi16(alphaRed, greenBlue);
        }

        // Eight pixels per step, then four, then one by one; streamed rows
        // are whole 64-byte aligned lines.
        template<bool Stream>
        void RGB565ToARGB8888Eights(const uint8_t* src, uint8_t* dst, uint32_t count)
        {
            // With Stream the destination must be 16-byte aligned. RGB565ToARGB8888RowSSE2 passes
            // whole lines there, so no pixels are left for the unstreamed tail.
            uint32_t i = 0;
            for (; i + 8 <= count; i += 8)
            {
                __m128i low, high;
                if constexpr (Stream)
                {
                    // The address is 512 pixels ahead and may lie past the end of the row; a
                    // prefetch is only a hint and does not fault.
                    _mm_prefetch(reinterpret_cast<const char*>(src + size_t(i) * 2 + kPrefetchSourceBytes), _MM_HINT_T0);
                    WidenRGB565(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + size_t(i) * 2)), low, high);
                    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + size_t(i) * 4), low);
                    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + size_t(i) * 4 + 16), high);
                }
                else
                {
                    WidenRGB565(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + size_t(i) * 2)), low, high);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + size_t(i) * 4), low);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + size_t(i) * 4 + 16), high);
                }
            }
            // At most seven pixels are left. This load reads just 8 bytes, four pixels, so it
            // cannot run past the row; the high half of the result is not used.
            if (i + 4 <= count)
            {
                __m128i low, high;
                WidenRGB565(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + size_t(i) * 2)), low, high);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + size_t(i) * 4), low);
                i += 4;
            }
            RGB565ToARGB8888OneByOne(src + size_t(i) * 2, dst + size_t(i) * 4, count - i);
        }

        // Sixteen pixels, one 64-byte line, per step; returns the pixels done.
        template<bool Stream>
        __attribute__((target("avx2"))) uint32_t RGB565ToARGB8888Sixteens(const uint8_t* src, uint8_t* dst, uint32_t count)
        {
            // Fewer than sixteen remaining pixels are not touched, and the caller has to finish
            // them from the returned position.
            uint32_t i = 0;
            for (; i + 16 <= count; i += 16)
            {
                __m256i low, high;
                if constexpr (Stream)
                {
                    _mm_prefetch(reinterpret_cast<const char*>(src + size_t(i) * 2 + kPrefetchSourceBytes), _MM_HINT_T0);
                    WidenRGB565(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + size_t(i) * 2)), low, high);
                    // These stores need a 32-byte aligned destination, which a line-aligned row
                    // has.
                    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + size_t(i) * 4), low);
                    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + size_t(i) * 4 + 32), high);
                }
                else
                {
                    WidenRGB565(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + size_t(i) * 2)), low, high);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + size_t(i) * 4), low);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + size_t(i) * 4 + 32), high);
                }
            }
            return i;
        }

        void RGB565ToARGB8888(const InnerInfo* info)
        {
            // The choice is made on the first call and kept. The AVX2 version must not run where
            // the processor lacks those instructions.
            static const auto row = ProcessorHasAVX2() ? &RGB565ToARGB8888RowAVX2 : &RGB565ToARGB8888RowSSE2;
            row(info->src, info->dest, info->count);
        }

        struct RemapTable
        {
            // Indexed by source, then destination. Null marks a pair without a direct function,
            // for which CreateRemapAnyBlitter goes through ARGB8888.
            BlitterFunc entries[kInternalFormatCount][kInternalFormatCount] = {};

            template<class S, class D>
            void Set(InternalFormat s, InternalFormat d)
            {
                entries[s][d] = &RemapRow<S, D>;
            }

            RemapTable()
            {
                // The listed formats each have an entry into ARGB8888 and one out of it, and the
                // two-step conversion depends on that. A new format needs both, or a null function
                // would be taken as a step.
                Set<I8, RGB565>(TexFormatI8, TexFormatRGB565);
                Set<I8, RGB888>(TexFormatI8, TexFormatRGB888);
                Set<I8, ARGB4444>(TexFormatI8, TexFormatARGB4444);
                Set<I8, ARGB8888>(TexFormatI8, TexFormatARGB8888);
                Set<A8, ARGB8888>(TexFormatA8, TexFormatARGB8888);
                Set<RGB565, I8>(TexFormatRGB565, TexFormatI8);
                Set<RGB565, RGB888>(TexFormatRGB565, TexFormatRGB888);
                Set<RGB565, ARGB4444>(TexFormatRGB565, TexFormatARGB4444);
                // Set directly because this pair has its own vector row; the codecs' RemapRow
                // would give the same pixels one at a time.
                entries[TexFormatRGB565][TexFormatARGB8888] = &RGB565ToARGB8888;
                Set<RGB565, BGR888>(TexFormatRGB565, TexFormatBGR888);
                Set<RGB888, I8>(TexFormatRGB888, TexFormatI8);
                Set<RGB888, RGB565>(TexFormatRGB888, TexFormatRGB565);
                Set<RGB888, ARGB4444>(TexFormatRGB888, TexFormatARGB4444);
                entries[TexFormatRGB888][TexFormatARGB8888] = &RGB888ToARGB8888;
                Set<ARGB4444, I8>(TexFormatARGB4444, TexFormatI8);
                Set<ARGB4444, RGB565>(TexFormatARGB4444, TexFormatRGB565);
                Set<ARGB4444, RGB888>(TexFormatARGB4444, TexFormatRGB888);
                Set<ARGB4444, ARGB8888>(TexFormatARGB4444, TexFormatARGB8888);
                Set<ARGB4444, ABGR8888>(TexFormatARGB4444, TexFormatABGR8888);
                Set<ARGB8888, I8>(TexFormatARGB8888, TexFormatI8);
                Set<ARGB8888, A8>(TexFormatARGB8888, TexFormatA8);
                Set<ARGB8888, RGB565>(TexFormatARGB8888, TexFormatRGB565);
                Set<ARGB8888, RGB888>(TexFormatARGB8888, TexFormatRGB888);
                Set<ARGB8888, ARGB4444>(TexFormatARGB8888, TexFormatARGB4444);
                Set<ARGB8888, BGR888>(TexFormatARGB8888, TexFormatBGR888);
                entries[TexFormatARGB8888][TexFormatABGR8888] = &PermuteRow32<ARGBToABGR>;
                Set<ARGB8888, RGBA4444>(TexFormatARGB8888, TexFormatRGBA4444);
                // Reversing four bytes is its own inverse, so the function named for the other
                // direction fits here too.
                entries[TexFormatARGB8888][TexFormatBGRA8888] = &PermuteRow32<BGRAToARGB>;
                entries[TexFormatARGB8888][TexFormatRGBA8888] = &PermuteRow32<ARGBToRGBA>;
                Set<BGR888, ARGB8888>(TexFormatBGR888, TexFormatARGB8888);
                entries[TexFormatABGR8888][TexFormatARGB8888] = &PermuteRow32<ABGRToARGB>;
                Set<RGBA4444, ARGB8888>(TexFormatRGBA4444, TexFormatARGB8888);
                Set<RGBA4444, ABGR8888>(TexFormatRGBA4444, TexFormatABGR8888);
                entries[TexFormatBGRA8888][TexFormatARGB8888] = &PermuteRow32<BGRAToARGB>;
                entries[TexFormatBGRA8888][TexFormatABGR8888] = &PermuteRow32<BGRAToABGR>;
                entries[TexFormatRGBA8888][TexFormatARGB8888] = &PermuteRow32<RGBAToARGB>;
                entries[TexFormatRGBA8888][TexFormatABGR8888] = &PermuteRow32<RGBAToABGR>;
            }
        };

        const RemapTable& GetRemapTable()
        {
            static const RemapTable table;
            return table;
        }

        // Bits set in keepMask stay as they are and the rest come from fill. Since fill is ORed
        // in, it must have no bits inside keepMask, which ClearImage ensures.
        template<class T>
        void inner_clear(uint8_t* row, uint32_t count, uint32_t fill, uint32_t keepMask)
        {
            for (uint32_t i = 0; i < count; ++i, row += sizeof(T))
            {
                T v;
                std::memcpy(&v, row, sizeof(T));
                // The cast cuts the 32-bit masks down to the pixel, so the high ones in keepMask
                // do no harm for 1-byte and 2-byte pixels.
                v = T(fill | (v & keepMask));
                std::memcpy(row, &v, sizeof(T));
            }
        }

        // A 3-byte pixel as a 24-bit little-endian value.
        void inner_clear24(uint8_t* row, uint32_t count, uint32_t fill, uint32_t keepMask)
        {
            for (uint32_t i = 0; i < count; ++i, row += 3)
            {
                // The top byte of v is zero, so the keep bits above bit 23 have no effect.
                uint32_t v = row[0] | row[1] << 8 | row[2] << 16;
                v = fill | (v & keepMask);
                row[0] = uint8_t(v);
                row[1] = uint8_t(v >> 8);
                row[2] = uint8_t(v >> 16);
            }
        }

        void ConvertCommonArea(const ImageReference& src, ImageReference& dst, BlitterRemapAny& converter)
        {
            // Takes the smaller size on each axis and starts at the first row and pixel. If a row
            // fails for lack of memory the rest is skipped, while the rows before it remain
            // converted.
            int rows = std::min(src.GetHeight(), dst.GetHeight());
            uint32_t count = uint32_t(std::min(src.GetWidth(), dst.GetWidth()));
            for (int y = 0; y < rows; ++y)
                if (!converter.ConvertRow(dst.GetRowPtr(y), src.GetRowPtr(y), count))
                    return;
        }
    }

    bool ProcessorHasAVX2()
    {
        // Asked once and remembered. Code built for AVX2 may run only when this is true, as the
        // instructions would otherwise be illegal.
        static const bool has = __builtin_cpu_supports("avx2");
        return has;
    }

    void RGB565ToARGB8888RowSSE2(const void* source, void* dest, uint32_t count)
    {
        const uint8_t* src = static_cast<const uint8_t*>(source);
        uint8_t* dst = static_cast<uint8_t*>(dest);
        // The lambda gives the streamed loop the form StreamWholeLines takes, a function that
        // returns the pixels done. It rounds down to whole lines first: 37 pixels give 32.
        StreamWholeLines(src, dst, count, 2, RGB565ToARGB8888Eights<false>, [](const uint8_t* from, uint8_t* to, uint32_t n) {
            const uint32_t lines = n & ~(kCacheLinePixels - 1);
            RGB565ToARGB8888Eights<true>(from, to, lines);
            return lines;
        });
    }

    // Sixteen pixels per step; the last fifteen or fewer go the SSE2 way.
    __attribute__((target("avx2"))) void RGB565ToARGB8888RowAVX2(const void* source, void* dest, uint32_t count)
    {
        const uint8_t* src = static_cast<const uint8_t*>(source);
        uint8_t* dst = static_cast<uint8_t*>(dest);
        // Streaming stores need alignment, so only rows accepted here use them; the others go
        // through the cache below.
        if (StreamsRow(dst, count))
        {
            StreamWholeLines(src, dst, count, 2, RGB565ToARGB8888Eights<false>, RGB565ToARGB8888Sixteens<true>);
            return;
        }
        // For 37 pixels the wide loop does 32, and the SSE2 function does the other 5 as four and
        // one.
        const uint32_t done = RGB565ToARGB8888Sixteens<false>(src, dst, count);
        RGB565ToARGB8888Eights<false>(src + size_t(done) * 2, dst + size_t(done) * 4, count - done);
    }

    // Float and half formats, like others not listed, give kInternalNone. Callers use that as the
    // sign that there is no integer channel layout to work with.
    InternalFormat GetInternalFormat(TextureFormat format)
    {
        switch (format)
        {
            case kTexFormatIntensity8: return TexFormatI8;
            case kTexFormatAlpha8: return TexFormatA8;
            case kTexFormatRGB565: return TexFormatRGB565;
            case kTexFormatRGB24: return TexFormatRGB888;
            case kTexFormatARGB4444: return TexFormatARGB4444;
            case kTexFormatARGB32: return TexFormatARGB8888;
            case kTexFormatBGR24: return TexFormatBGR888;
            case kTexFormatABGR32: return TexFormatABGR8888;
            case kTexFormatRGBA4444: return TexFormatRGBA4444;
            case kTexFormatBGRA32: return TexFormatBGRA8888;
            case kTexFormatRGBA32: return TexFormatRGBA8888;
            default: return kInternalNone;
        }
    }

    int GetBytesPerPixel(TextureFormat format)
    {
        // Indexed by InternalFormat, so the sizes have to stay in the order of that enum.
        static const int kInternalBytes[kInternalFormatCount] = {0, 1, 1, 2, 3, 0, 2, 4, 3, 4, 2, 4, 4};
        InternalFormat internal = GetInternalFormat(format);
        if (internal != kInternalNone)
            return kInternalBytes[internal];
        // Formats without an internal one, the float formats among them, get their size here;
        // BlitBilinearFloat relies on that for its 16-byte test.
        return GetBytesFromTextureFormat(format);
    }

    // In copy mode the result can be null even for two known formats, when the pair has no direct
    // entry. BlitterFloat.cpp asks only for pairs with ARGB32 on one side, which the table holds.
    // The scale modes ignore dst.
    BlitterFunc GetIntegerBlitter(TextureFormat src, TextureFormat dst, ImageReference::BlitMode mode)
    {
        switch (mode)
        {
            case ImageReference::BLIT_COPY:
            {
                InternalFormat s = GetInternalFormat(src), d = GetInternalFormat(dst);
                if (s == kInternalNone || d == kInternalNone)
                    return nullptr;
                return GetRemapTable().entries[s][d];
            }
            case ImageReference::BLIT_POINT_SCALE:
                // Chosen by pixel size alone, whereas the bilinear kernel below is chosen by
                // format.
                return GetPointStretcher(GetBytesPerPixel(src));
            case ImageReference::BLIT_BILINEAR_SCALE:
                return GetBilinearKernel(GetInternalFormat(src));
            default:
                return nullptr;
        }
    }

    TextureFormat DefaultIntegerBlitFormat(ImageReference::BlitMode)
    {
        // The mode makes no difference: ARGB32 is the format the remap table can reach from and
        // turn into its other formats.
        return kTexFormatARGB32;
    }

    void CreateRemapAnyBlitter(TextureFormat src, TextureFormat dst, BlitterRemapAny& out)
    {
        // Clears what an earlier use left behind. The old buffer must go, because its capacity
        // counts pixels of the earlier intermediate size.
        out.Release();
        out.twoStep = false;
        out.first = out.second = nullptr;
        out.intermediateBytes = 0;
        InternalFormat s = GetInternalFormat(src), d = GetInternalFormat(dst);
        if (s == kInternalNone || d == kInternalNone)
            return;
        const RemapTable& table = GetRemapTable();
        if (table.entries[s][d] != nullptr)
        {
            out.first = table.entries[s][d];
            return;
        }
        // RGBA4444 to RGB565, for example, has no direct entry and becomes RGBA4444 to ARGB8888
        // and then ARGB8888 to RGB565.
        out.twoStep = true;
        out.first = table.entries[s][TexFormatARGB8888];
        out.second = table.entries[TexFormatARGB8888][d];
        out.intermediateBytes = 4;
    }

    // Runs one row through the first step, or through both with the buffer in between. It returns
    // false only when the buffer cannot be allocated, and dest is then untouched. The step
    // functions must be set, as they are called without a check.
    bool BlitterRemapAny::ConvertRow(void* dest, const void* src, uint32_t count)
    {
        if (!twoStep)
        {
            InnerInfo info = {dest, src, nullptr, count, 0, 0, 0};
            first(&info);
            return true;
        }
        // The buffer grows only when a row is longer than those before, so rows of one image share
        // a single allocation.
        if (capacity < count)
        {
            // The old contents are not needed, so the buffer is freed before the new one is
            // requested. Release also resets the capacity, which keeps the object consistent if
            // the allocation fails.
            Release();
            buffer = static_cast<uint8_t*>(NORVO_MALLOC_NULL(kMemNewDelete, (size_t(count) + 1) * size_t(intermediateBytes)));
            if (buffer == nullptr)
                return false;
            // Counted in pixels, not bytes, and set only once the memory is there.
            capacity = count;
        }
        InnerInfo toIntermediate = {buffer, src, nullptr, count, 0, 0, 0};
        first(&toIntermediate);
        InnerInfo fromIntermediate = {dest, buffer, nullptr, count, 0, 0, 0};
        second(&fromIntermediate);
        return true;
    }

    void BlitterRemapAny::Release()
    {
        // Resetting both fields makes a second call harmless and lets ConvertRow allocate afresh.
        if (buffer != nullptr)
            NORVO_FREE(kMemNewDelete, buffer);
        buffer = nullptr;
        capacity = 0;
    }

    void BlitCopyWithBlitter(ImageReference& dst, const ImageReference& src, BlitterRemapAny& converter)
    {
        // The check comes first because ConvertRow calls its functions unconditionally; an
        // unusable converter leaves the destination unchanged.
        if (converter.IsValid())
            ConvertCommonArea(src, dst, converter);
    }

    void BlitImage(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode)
    {
        // Makes sure the intensity table exists before any row is converted to I8.
        GetIntensityTable();
        if (src.IsEmpty() || dst.IsEmpty())
            return;
        bool convert = src.GetFormat() != dst.GetFormat();
        // Images of different size under BLIT_COPY count as unscaled, and only their common area
        // is transferred.
        bool scale = (src.GetWidth() != dst.GetWidth() || src.GetHeight() != dst.GetHeight()) &&
                     (mode == ImageReference::BLIT_POINT_SCALE || mode == ImageReference::BLIT_BILINEAR_SCALE);
        if (!convert && !scale)
        {
            int rows = std::min(src.GetHeight(), dst.GetHeight());
            // Covers only pixel bytes, so row padding in the destination stays as it is. The rows
            // must not overlap, as memcpy does not allow it.
            size_t bytes = size_t(std::min(src.GetWidth(), dst.GetWidth())) * size_t(GetBytesPerPixel(src.GetFormat()));
            for (int y = 0; y < rows; ++y)
                std::memcpy(dst.GetRowPtr(y), src.GetRowPtr(y), bytes);
            return;
        }
        // Has to come before the remap below: float and half formats have no internal format, so
        // the integer table offers them no route.
        if (IsHalfTextureFormat(src.GetFormat()) || IsFloatTextureFormat(src.GetFormat()) ||
            IsHalfTextureFormat(dst.GetFormat()) || IsFloatTextureFormat(dst.GetFormat()))
        {
            BlitImageFloat(src, dst, mode);
            return;
        }
        if (!scale)
        {
            BlitterRemapAny converter;
            CreateRemapAnyBlitter(src.GetFormat(), dst.GetFormat(), converter);
            BlitCopyWithBlitter(dst, src, converter);
            return;
        }
        ScaleIntegerImage(src, dst, mode);
    }

    void BlitImage(const ImageReference& src, ImageReference& dst, int x, int y)
    {
        // Clips the placed source to the destination. With x = -2, a source width of 5 and a
        // destination width of 10, x0 is 0 and x1 is 3: three pixels are drawn, starting at source
        // pixel 2. The sums are 64-bit so that x plus a width cannot overflow.
        int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
        int64_t x1 = std::min<int64_t>(int64_t(x) + src.GetWidth(), dst.GetWidth());
        int64_t y1 = std::min<int64_t>(int64_t(y) + src.GetHeight(), dst.GetHeight());
        // The source lies wholly outside, or one image has no extent.
        if (x1 - x0 <= 0 || y1 - y0 <= 0)
            return;
        int width = int(x1 - x0), height = int(y1 - y0);
        int dstBytes = GetBytesPerPixel(dst.GetFormat()), srcBytes = GetBytesPerPixel(src.GetFormat());
        // The parts are views of the same pixel memory. They keep the full row stride of their
        // images, so moving to the next row still works although the parts are narrower.
        ImageReference dstPart(width, height, dst.GetRowBytes(), dst.GetFormat(),
                               dst.GetRowPtr(int(y0)) + size_t(x0) * size_t(dstBytes));
        // y0 - y and x0 - x are the source rows and pixels cut off by a negative position; both
        // are 0 otherwise.
        ImageReference srcPart(width, height, src.GetRowBytes(), src.GetFormat(),
                               src.GetRowPtr(int(y0 - y)) + size_t(x0 - x) * size_t(srcBytes));
        BlitImage(srcPart, dstPart, ImageReference::BLIT_COPY);
    }

    void ClearImage(ImageReference& image, const ColorRGBA32& color, ImageReference::ClearMode mode)
    {
        TextureFormat format = image.GetFormat();
        // Tested before emptiness, so an empty float image logs the error as well.
        if (IsHalfTextureFormat(format) || IsFloatTextureFormat(format))
        {
            ErrorString("Clearing float images not supported in player");
            return;
        }
        // Without an internal format the channel layout is unknown.
        if (image.IsEmpty() || GetInternalFormat(format) == kInternalNone)
            return;
        const TextureFormatInfo& info = GetTextureFormatInfo(format);
        // Collects the bits that may change. With neither flag set it stays 0, and the pixels are
        // rewritten with their own values.
        uint32_t writeMask = 0;
        if (mode & ImageReference::CLEAR_COLOR)
            writeMask |= info.red.mask | info.green.mask | info.blue.mask;
        if (mode & ImageReference::CLEAR_ALPHA)
            writeMask |= info.alpha.mask;
        // Keeps the top bits of the 8-bit value and moves them to the channel: 200 in a 5-bit
        // channel becomes 200 >> 3 = 25. A channel the format lacks adds nothing.
        auto place = [](const TextureChannelInfo& channel, uint8_t value) {
            return channel.mask == 0 ? 0u : (uint32_t(value) >> (8 - channel.bits)) << channel.shift;
        };
        // Masking removes the channels that are not being cleared, because the clear loops OR this
        // value over the kept bits.
        uint32_t fill = (place(info.red, color.r) | place(info.green, color.g) | place(info.blue, color.b) |
                         place(info.alpha, color.a)) & writeMask;
        // Bits that belong to no channel are kept too.
        uint32_t keep = ~writeMask;
        uint32_t count = uint32_t(image.GetWidth());
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            uint8_t* row = image.GetRowPtr(y);
            switch (GetBytesPerPixel(format))
            {
                case 1: inner_clear<uint8_t>(row, count, fill, keep); break;
                case 2: inner_clear<uint16_t>(row, count, fill, keep); break;
                case 3: inner_clear24(row, count, fill, keep); break;
                case 4: inner_clear<uint32_t>(row, count, fill, keep); break;
                default: return;
            }
        }
    }

    void FlipImageY(ImageReference& image)
    {
        if (image.IsEmpty())
            return;
        TextureFormat format = image.GetFormat();
        int pixelBytes = GetBytesPerPixel(format);
        // Integer pixels are swapped whole; wider ones only for float and half formats.
        if (pixelBytes <= 0 || (pixelBytes > 4 && !IsHalfTextureFormat(format) && !IsFloatTextureFormat(format)))
            return;
        // Only the pixel bytes of a row are swapped; padding behind them stays where it is.
        size_t bytes = size_t(image.GetWidth()) * size_t(pixelBytes);
        int height = image.GetHeight();
        // Swaps row k with its mirror row in place, and stopping at half the height keeps pairs
        // from being swapped back. With five rows, 0 and 4 and then 1 and 3 change places, and row
        // 2 stays.
        for (int k = 0; k < height / 2; ++k)
        {
            uint8_t* a = image.GetRowPtr(k);
            uint8_t* b = image.GetRowPtr(height - 1 - k);
            std::swap_ranges(a, a + bytes, b);
        }
    }
}
