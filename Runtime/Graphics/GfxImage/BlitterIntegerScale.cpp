// Point and bilinear scaling of integer images: an optional remap of source
// rows into a working format, the stretcher in that format, and an optional
// remap of the scaled rows into the destination format.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/GfxImage/BlitterInteger.h"
#include "Runtime/Graphics/GfxImage/BlitterScaleSteps.h"
#include <algorithm>
#include <cstring>

namespace prcore
{
    namespace
    {
        // Nearest-pixel copy: the fraction of p is dropped, so with start 0 and step 0x8000
        // destination pixels 0 to 3 read source columns 0, 0, 1, 1. There is no bounds check;
        // start and step must keep the last position inside the source row.
        template<int N>
        void inner_stretch(const InnerInfo* info)
        {
            const uint8_t* src = static_cast<const uint8_t*>(info->src);
            uint8_t* dst = static_cast<uint8_t*>(info->dest);
            uint64_t p = info->start;
            for (uint32_t i = 0; i < info->count; ++i, p += info->step, dst += N)
                std::memcpy(dst, src + size_t(p >> 16) * N, N);
        }

        // Each kernel visits destination pixel i at p = start + i × step; the
        // right-hand column is read only when its weight is not zero, so the
        // last source column never reaches past its row.
        template<int Shift, class Filter>
        inline void ForEachBilinearPixel(const InnerInfo* info, Filter filter)
        {
            uint64_t p = info->start;
            for (uint32_t i = 0; i < info->count; ++i, p += info->step)
            {
                size_t x = size_t(p >> 16);
                // The weight is the top 16 - Shift bits of the fraction. For p = 0x18000, x is 1
                // and wx is 128 with Shift 8, 16 with Shift 11 and 8 with Shift 12. Lower bits are
                // discarded, so 0x100FF with Shift 8 has weight 0 and reads column 1 alone.
                uint32_t wx = uint32_t(p >> Shift) & ((1u << (16 - Shift)) - 1u);
                filter(i, x, wx == 0 ? x : x + 1, wx);
            }
        }

        // The weights sum to 256, so w = 0 returns a exactly and the result stays within 0..255.
        // It truncates: 10 and 21 at w = 128 give 3968 >> 8 = 15.
        inline uint32_t Lerp8(uint32_t a, uint32_t b, uint32_t w) { return (a * (256 - w) + b * w) >> 8; }

        template<int N>
        void inner_stretch_bytes_bilinear(const InnerInfo* info)
        {
            const uint8_t* up = static_cast<const uint8_t*>(info->src);
            const uint8_t* low = static_cast<const uint8_t*>(info->src2);
            uint8_t* dst = static_cast<uint8_t*>(info->dest);
            // fraction is below 65536, so wy is at most 255 and the lower row never gets the full
            // weight.
            uint32_t wy = info->fraction >> 8;
            ForEachBilinearPixel<8>(info, [&](uint32_t i, size_t x0, size_t x1, uint32_t wx) {
                for (int c = 0; c < N; ++c)
                {
                    // Both rows are blended horizontally first, then the two results vertically.
                    // Each stage truncates, so a channel can end up slightly below the exact
                    // value, by less than 2.
                    uint32_t top = Lerp8(up[x0 * N + c], up[x1 * N + c], wx);
                    uint32_t bottom = Lerp8(low[x0 * N + c], low[x1 * N + c], wx);
                    dst[size_t(i) * N + c] = uint8_t(Lerp8(top, bottom, wy));
                }
            });
        }

        void inner_stretch_i8_bilinear(const InnerInfo* info) { inner_stretch_bytes_bilinear<1>(info); }
        void inner_stretch_rgb888_bilinear(const InnerInfo* info) { inner_stretch_bytes_bilinear<3>(info); }

        // Two bytes per multiply: bytes 0 and 2, then 1 and 3, each in a
        // 16-bit field that holds the product.
        inline uint32_t LerpPairs(uint32_t a, uint32_t b, uint32_t w)
        {
            const uint32_t kEven = 0x00FF00FFu;
            // The largest product sum is 255 × 256 = 0xFF00, so no field carries into its
            // neighbour. The mask then removes the upper field's low bits that the shift moved
            // down. Fields 200 and 100 blended with 100 and 0 at w = 64 give 175 and 75.
            uint32_t even = (((a & kEven) * (256 - w) + (b & kEven) * w) >> 8) & kEven;
            // Bytes 1 and 3 are shifted down before multiplying; left in place, the top product
            // would overflow 32 bits.
            uint32_t odd = ((((a >> 8) & kEven) * (256 - w) + ((b >> 8) & kEven) * w) >> 8) & kEven;
            return even | odd << 8;
        }

        // Gives the same bytes as the per-byte kernel would with N = 4. All four bytes are treated
        // alike, so one kernel serves every 8888 channel order.
        void inner_stretch_argb8888_bilinear(const InnerInfo* info)
        {
            const uint8_t* up = static_cast<const uint8_t*>(info->src);
            const uint8_t* low = static_cast<const uint8_t*>(info->src2);
            uint8_t* dst = static_cast<uint8_t*>(info->dest);
            uint32_t wy = info->fraction >> 8;
            // memcpy is used because a row pointer need not be aligned for a 32-bit read.
            auto load = [](const uint8_t* row, size_t x) {
                uint32_t v;
                std::memcpy(&v, row + x * 4, 4);
                return v;
            };
            ForEachBilinearPixel<8>(info, [&](uint32_t i, size_t x0, size_t x1, uint32_t wx) {
                uint32_t top = LerpPairs(load(up, x0), load(up, x1), wx);
                uint32_t bottom = LerpPairs(load(low, x0), load(low, x1), wx);
                uint32_t v = LerpPairs(top, bottom, wy);
                std::memcpy(dst + size_t(i) * 4, &v, 4);
            });
        }

        // Reads the low byte first whatever the host byte order; the kernel below stores its
        // result in the same order.
        inline uint32_t Load16(const uint8_t* row, size_t x) { return uint32_t(row[x * 2] | row[x * 2 + 1] << 8); }

        // 16-bit packings: every field filtered in its own width.
        template<int Shift, int FieldCount, const int* Shifts, const int* Widths>
        void inner_stretch_fields_bilinear(const InnerInfo* info)
        {
            const uint8_t* up = static_cast<const uint8_t*>(info->src);
            const uint8_t* low = static_cast<const uint8_t*>(info->src2);
            uint8_t* dst = static_cast<uint8_t*>(info->dest);
            // Shift 11 leaves 5 weight bits (one = 32), Shift 12 leaves 4 (one = 16). wy is cut by
            // the same Shift as wx, so both axes share this scale.
            const int weightBits = 16 - Shift;
            const uint32_t one = 1u << weightBits;
            uint32_t wy = info->fraction >> Shift;
            ForEachBilinearPixel<Shift>(info, [&](uint32_t i, size_t x0, size_t x1, uint32_t wx) {
                uint32_t a = Load16(up, x0), b = Load16(up, x1), c = Load16(low, x0), d = Load16(low, x1);
                uint32_t out = 0;
                for (int f = 0; f < FieldCount; ++f)
                {
                    uint32_t mask = (1u << Widths[f]) - 1u;
                    auto field = [&](uint32_t v) { return (v >> Shifts[f]) & mask; };
                    // A 5-bit field of 31 blended with 0 at wx = 8 gives 31 × 24 >> 5 = 23. Since
                    // the weights sum to one, a field never outgrows its width and can be ORed in
                    // without touching its neighbours.
                    uint32_t top = (field(a) * (one - wx) + field(b) * wx) >> weightBits;
                    uint32_t bottom = (field(c) * (one - wx) + field(d) * wx) >> weightBits;
                    out |= ((top * (one - wy) + bottom * wy) >> weightBits) << Shifts[f];
                }
                dst[size_t(i) * 2] = uint8_t(out);
                dst[size_t(i) * 2 + 1] = uint8_t(out >> 8);
            });
        }

        // Shifts and widths are paired by index. They are namespace-scope constants because their
        // addresses are passed as template arguments.
        constexpr int k565Shifts[3] = {11, 5, 0};
        constexpr int k565Widths[3] = {5, 6, 5};
        constexpr int k4444Shifts[4] = {12, 8, 4, 0};
        constexpr int k4444Widths[4] = {4, 4, 4, 4};

        void inner_stretch_rgb565_bilinear(const InnerInfo* info)
        {
            inner_stretch_fields_bilinear<11, 3, k565Shifts, k565Widths>(info);
        }
        void inner_stretch_argb4444_bilinear(const InnerInfo* info)
        {
            inner_stretch_fields_bilinear<12, 4, k4444Shifts, k4444Widths>(info);
        }

        // Picks the format in which the stretcher runs. Equal formats need no remap at all.
        TextureFormat ChooseWorkingFormat(const ImageReference& src, const ImageReference& dst, ImageReference::BlitMode mode)
        {
            TextureFormat s = src.GetFormat(), d = dst.GetFormat();
            if (s == d)
                return s;
            // Remaps the shorter row. Going from 512 to 128 pixels wide, it stretches in the
            // source format and converts 128 pixels per row; when the destination is as wide or
            // wider, source rows are converted first.
            if (mode == ImageReference::BLIT_POINT_SCALE)
                return src.GetWidth() > dst.GetWidth() ? s : d;
            // The order is a preference: the first entry that matches either side wins, so formats
            // 3 and 4 work in 4 whichever is the source.
            static const TextureFormat kBilinearOrder[] = {5, 1000, 14, 4, 3, 8, 7, 2, 13, 1, 1001};
            for (TextureFormat candidate : kBilinearOrder)
                if (candidate == s || candidate == d)
                    return candidate;
            return kTexFormatNone;
        }

        // The converted upper and lower source rows, each remembering its index.
        struct CachedRow
        {
            // Points into the block shared by all temporary rows, so a CachedRow owns nothing and
            // can be swapped freely.
            uint8_t* pixels;
            int64_t index;
        };
    }

    // Copying whole pixels needs only their size, not their channels. Sizes other than 1 to 4 give
    // null.
    BlitterFunc GetPointStretcher(int bytesPerPixel)
    {
        switch (bytesPerPixel)
        {
            case 1: return &inner_stretch<1>;
            case 2: return &inner_stretch<2>;
            case 3: return &inner_stretch<3>;
            case 4: return &inner_stretch<4>;
            default: return nullptr;
        }
    }

    // Formats are grouped by field layout, not channel order, because the kernels filter each
    // field alike.
    BlitterFunc GetBilinearKernel(InternalFormat format)
    {
        switch (format)
        {
            case TexFormatI8:
            case TexFormatA8: return &inner_stretch_i8_bilinear;
            case TexFormatRGB565: return &inner_stretch_rgb565_bilinear;
            case TexFormatRGB888:
            case TexFormatBGR888: return &inner_stretch_rgb888_bilinear;
            case TexFormatARGB4444:
            case TexFormatRGBA4444: return &inner_stretch_argb4444_bilinear;
            case TexFormatARGB8888:
            case TexFormatABGR8888:
            case TexFormatBGRA8888:
            case TexFormatRGBA8888: return &inner_stretch_argb8888_bilinear;
            default: return nullptr;
        }
    }

    // Nothing is reported to the caller: without a route or the temporary rows it returns with dst
    // unchanged. With equal formats and a stretcher for them, it reads and writes the images
    // directly and allocates no rows.
    void ScaleIntegerImage(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode)
    {
        const bool bilinear = mode == ImageReference::BLIT_BILINEAR_SCALE;
        TextureFormat working = ChooseWorkingFormat(src, dst, mode);
        BlitterFunc stretcher = GetIntegerBlitter(working, working, mode);
        if (stretcher == nullptr)
        {
            // Both fallback stretchers handle four-byte pixels, so the default format must have
            // that size.
            working = DefaultIntegerBlitFormat(mode);
            stretcher = bilinear ? GetBilinearKernel(TexFormatARGB8888) : GetPointStretcher(4);
        }

        // A format without a route to the working format is left alone: no
        // row of either image is touched.
        const bool hasPre = src.GetFormat() != working, hasPost = working != dst.GetFormat();
        // Their destructors free the intermediate rows on every return path.
        BlitterRemapAny pre, post;
        if (hasPre)
        {
            CreateRemapAnyBlitter(src.GetFormat(), working, pre);
            if (!pre.IsValid())
                return;
        }
        if (hasPost)
        {
            CreateRemapAnyBlitter(working, dst.GetFormat(), post);
            if (!post.IsValid())
                return;
        }

        const size_t workingBytes = size_t(GetBytesPerPixel(working));
        // One size serves all temporary rows: the widest one needed plus a spare pixel. With both
        // remaps, 100 pixels to 300 at four bytes gives 301 × 4 = 1204 bytes per row.
        const size_t rowPixels = std::max(hasPre ? size_t(src.GetWidth()) : 0, hasPost ? size_t(dst.GetWidth()) : 0) + 1;
        const size_t rowBytes = rowPixels * workingBytes;
        const size_t rowCount = (hasPre ? 1 : 0) + (hasPre && bilinear ? 1 : 0) + (hasPost ? 1 : 0);
        uint8_t* block = nullptr;
        if (rowCount != 0)
        {
            block = static_cast<uint8_t*>(NORVO_MALLOC_NULL(kMemNewDelete, rowCount * rowBytes));
            if (block == nullptr)
                return;
        }
        uint8_t* next = block;
        // Index -1 marks a row not yet converted. In point mode rowB keeps it, so the swap below
        // is never taken there.
        CachedRow rowA = {nullptr, -1}, rowB = {nullptr, -1};
        if (hasPre)
        {
            rowA.pixels = next;
            next += rowBytes;
            if (bilinear)
            {
                rowB.pixels = next;
                next += rowBytes;
            }
        }
        uint8_t* rowP = hasPost ? next : nullptr;

        const uint32_t srcWidth = uint32_t(src.GetWidth()), srcHeight = uint32_t(src.GetHeight());
        const uint32_t dstWidth = uint32_t(dst.GetWidth()), dstHeight = uint32_t(dst.GetHeight());
        // Vertical positions are clamped in the loop but horizontal ones are not, so this axis
        // itself must stay within the source row.
        ScaleAxis horizontal = bilinear ? BilinearScaleAxis(srcWidth, dstWidth) : PointScaleAxis(srcWidth, dstWidth);
        ScaleAxis vertical = bilinear ? BilinearScaleAxis(srcHeight, dstHeight) : PointScaleAxis(srcHeight, dstHeight);

        uint64_t v = vertical.start;
        for (uint32_t y = 0; y < dstHeight; ++y, v += vertical.step)
        {
            // Past the last row the position is clamped and r1 repeats r0. With 4 source rows and
            // v = 0x38000, both are 3 and the row blends with itself.
            int64_t r0 = std::min<int64_t>(int64_t(v >> 16), int64_t(srcHeight) - 1);
            int64_t r1 = r0 + 1 < int64_t(srcHeight) ? r0 + 1 : r0;
            const uint8_t* upper;
            const uint8_t* lower;
            if (!hasPre)
            {
                upper = src.GetRowPtr(int(r0));
                lower = src.GetRowPtr(int(r1));
            }
            else
            {
                if (rowA.index != r0)
                {
                    // Moving from rows 4 and 5 to 5 and 6, the old lower row becomes the upper one
                    // and only row 6 is converted. The upper row must be settled first; refilling
                    // rowB earlier would overwrite row 5 while it is still needed.
                    if (rowB.index == r0)
                        std::swap(rowA, rowB);
                    else if (!pre.ConvertRow(rowA.pixels, src.GetRowPtr(int(r0)), srcWidth))
                        break;
                    rowA.index = r0;
                }
                if (bilinear && rowB.index != r1)
                {
                    if (!pre.ConvertRow(rowB.pixels, src.GetRowPtr(int(r1)), srcWidth))
                        break;
                    rowB.index = r1;
                }
                upper = rowA.pixels;
                lower = bilinear ? rowB.pixels : rowA.pixels;
            }
            // The stretcher writes straight into dst unless a remap follows; then rowP is reused
            // for each row. Point stretchers ignore the lower row and the fraction.
            InnerInfo info = {hasPost ? static_cast<void*>(rowP) : dst.GetRowPtr(int(y)),
                              upper,
                              lower,
                              dstWidth,
                              horizontal.start,
                              horizontal.step,
                              uint32_t(v & 0xFFFF)};
            stretcher(&info);
            if (hasPost && !post.ConvertRow(dst.GetRowPtr(int(y)), rowP, dstWidth))
                break;
        }
        // A failed conversion breaks out of the loop to here, so the block is released then too;
        // rows already written stay in dst.
        if (block != nullptr)
            NORVO_FREE(kMemNewDelete, block);
    }
}
