/*
 * Converts rows between float, half and 8-bit integer pixels, and scales four-float images
 * bilinearly. BlitImageFloat picks the route from the two formats, the sizes and the mode.
 * Conversions take their row functions from tables indexed by FloatFormat and built on first use;
 * integer pixels enter and leave as ARGB8888, with a second step for other integer formats.
 * Scaling needs 16-byte pixels of one format on both sides, so a scaled blit between integers and
 * floats goes through a temporary image. Scaling that is refused logs an error and leaves the
 * destination as it was.
 */
#include "Runtime/Graphics/GfxImage/BlitterFloat.h"
#include "Runtime/Graphics/GfxImage/BlitterScaleSteps.h"
#include "Runtime/Graphics/GfxImage/HalfFloat.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace prcore
{
    namespace
    {
        const char* const kOnlyRGBAMessage = "Bilinear floating-point blitter is only supported for RGBA float formats";
        const char* const kDifferentFormatsMessage =
            "Bilinear floating-point blitter is not supported for different pixel formats";

        // These overloads let one row template serve float and half components: the component type
        // picks the overload, and the arithmetic in between is done in float.
        inline float ToFloat(float v) { return v; }
        inline float ToFloat(uint16_t v) { return HalfToFloat(v); }
        inline void FromFloat(float v, float& out) { out = v; }
        inline void FromFloat(float v, uint16_t& out) { out = FloatToHalf(v); }

        // Component type and the memory index of R, G, B and A (-1: absent).
        template<class T, int Count, int R, int G, int B, int A>
        struct Layout
        {
            typedef T Component;
            static constexpr int kCount = Count;
            // The subscript is the channel (0 to 3 for R, G, B, A) and the value its place in the
            // pixel. ARGBFloat holds {1, 2, 3, 0}, so red is component 1 and alpha component 0.
            static constexpr int kIndex[4] = {R, G, B, A};
        };
        typedef Layout<float, 1, 0, -1, -1, -1> RFloat;
        typedef Layout<float, 2, 0, 1, -1, -1> RGFloat;
        typedef Layout<float, 3, 0, 1, 2, -1> RGBFloat;
        typedef Layout<float, 4, 0, 1, 2, 3> RGBAFloat;
        typedef Layout<float, 4, 1, 2, 3, 0> ARGBFloat;
        typedef Layout<uint16_t, 1, 0, -1, -1, -1> RHalf;
        typedef Layout<uint16_t, 2, 0, 1, -1, -1> RGHalf;
        typedef Layout<uint16_t, 4, 0, 1, 2, 3> RGBAHalf;

        template<class L>
        inline const typename L::Component* Components(const void* row, uint32_t i)
        {
            return static_cast<const typename L::Component*>(row) + size_t(i) * L::kCount;
        }

        // Channels matched by name; destination channels the source lacks get 1.
        template<class S, class D>
        void FloatToFloatRow(const InnerInfo* info)
        {
            typedef typename D::Component DT;
            DT* dst = static_cast<DT*>(info->dest);
            for (uint32_t i = 0; i < info->count; ++i, dst += D::kCount)
            {
                const typename S::Component* src = Components<S>(info->src, i);
                for (int c = 0; c < 4; ++c)
                {
                    if (D::kIndex[c] < 0)
                        continue;
                    // For RHalf to ARGBFloat, c = 0 converts red into dst[1], and c = 1, 2, 3
                    // write 1 into dst[2], dst[3] and dst[0]. The DT() argument only selects the
                    // overload, which gives 1.0f or the half 0x3C00.
                    if (S::kIndex[c] < 0)
                        dst[D::kIndex[c]] = GetValue1p0(DT());
                    else
                        FromFloat(ToFloat(src[S::kIndex[c]]), dst[D::kIndex[c]]);
                }
            }
        }

        // From ARGB8888 bytes A, R, G, B.
        template<class D>
        void IntegerToFloatRow(const InnerInfo* info)
        {
            // Indexed by channel in R, G, B, A order; alpha is byte 0 of the ARGB8888 pixel.
            static const int kByteOfChannel[4] = {1, 2, 3, 0};
            // Multiplying by the rounded reciprocal can differ in the last bit from dividing by
            // 255, and the tests compare exact results, so the two are not interchangeable.
            const float k = 1.0f / 255.0f;
            const uint8_t* src = static_cast<const uint8_t*>(info->src);
            typedef typename D::Component DT;
            DT* dst = static_cast<DT*>(info->dest);
            for (uint32_t i = 0; i < info->count; ++i, src += 4, dst += D::kCount)
                for (int c = 0; c < 4; ++c)
                    if (D::kIndex[c] >= 0)
                        FromFloat(float(src[kByteOfChannel[c]]) * k, dst[D::kIndex[c]]);
        }

        // The range checks come before the cast because converting an out-of-range float to
        // uint8_t is undefined. NaN needs its own test, since it fails both comparisons. 0.5 gives
        // 127.5 + 0.5 = 128; 1.0 gives 255.5, which truncates to 255.
        inline uint8_t FloatToByte(float v)
        {
            if (std::isnan(v) || v < 0.0f)
                return 0;
            if (v > 1.0f)
                return 255;
            float scaled = v * 255.0f;
            float rounded = scaled + 0.5f;
            return uint8_t(rounded);
        }

        // Into ARGB8888; channels the source lacks are 255.
        template<class S>
        void FloatToIntegerRow(const InnerInfo* info)
        {
            static const int kByteOfChannel[4] = {1, 2, 3, 0};
            uint8_t* dst = static_cast<uint8_t*>(info->dest);
            for (uint32_t i = 0; i < info->count; ++i, dst += 4)
            {
                const typename S::Component* src = Components<S>(info->src, i);
                for (int c = 0; c < 4; ++c)
                    dst[kByteOfChannel[c]] = S::kIndex[c] < 0 ? uint8_t(255) : FloatToByte(ToFloat(src[S::kIndex[c]]));
            }
        }

        // An empty type that only carries the layouts as a parameter pack, so the fill functions
        // can deduce them.
        template<class... L>
        struct LayoutList
        {
        };

        // The slots follow the enum values of FloatFormat, but the fill only counts positions in
        // the LayoutList. A new format therefore has to take the same place in the enum and in the
        // constructor's list.
        struct FloatTables
        {
            BlitterFunc integerToFloat[kFloatFormatCount];
            BlitterFunc floatToInteger[kFloatFormatCount];
            BlitterFunc floatToFloat[kFloatFormatCount][kFloatFormatCount] = {};

            template<class S, class... D>
            void FillRow(int s, LayoutList<D...>)
            {
                // The comma fold runs from left to right, so d steps along with D. The entry for
                // equal formats is null because BlitImage copies such rows itself when no scaling
                // is needed.
                int d = 0;
                ((floatToFloat[s][d] = (s == d ? nullptr : &FloatToFloatRow<S, D>), ++d), ...);
            }

            template<class... L>
            void Fill(LayoutList<L...> list)
            {
                // For the layout at position i this fills one slot in each of the two integer
                // tables and the whole row i of the float table, then moves on.
                int i = 0;
                ((integerToFloat[i] = &IntegerToFloatRow<L>, floatToInteger[i] = &FloatToIntegerRow<L>, FillRow<L>(i, list), ++i), ...);
            }

            FloatTables() { Fill(LayoutList<RFloat, RGFloat, RGBFloat, RGBAFloat, ARGBFloat, RHalf, RGHalf, RGBAHalf>()); }
        };

        const FloatTables& GetFloatTables()
        {
            // A local static is built on the first call, and the language makes that
            // initialization safe between threads.
            static const FloatTables tables;
            return tables;
        }

        bool IsFloatOrHalf(TextureFormat format) { return IsFloatTextureFormat(format) || IsHalfTextureFormat(format); }

        void ConvertFloatToFloat(const ImageReference& src, ImageReference& dst)
        {
            // Both formats must be float or half formats: kFloatFormatNone is -1 and would index
            // in front of the table. BlitImageFloat calls this only after checking both sides.
            FloatFormat s = GetFloatFormat(src.GetFormat()), d = GetFloatFormat(dst.GetFormat());
            BlitterRemapAny converter;
            converter.first = GetFloatTables().floatToFloat[s][d];
            BlitCopyWithBlitter(dst, src, converter);
        }
    }

    FloatFormat GetFloatFormat(TextureFormat format)
    {
        switch (format)
        {
            case kTexFormatRFloat: return TexFormatRFloat;
            case kTexFormatRGFloat: return TexFormatRGFloat;
            case kTexFormatRGBFloat: return TexFormatRGBFloat;
            case kTexFormatRGBAFloat: return TexFormatRGBAFloat;
            case kTexFormatARGBFloat: return TexFormatARGBFloat;
            case kTexFormatRHalf: return TexFormatRHalf;
            case kTexFormatRGHalf: return TexFormatRGHalf;
            case kTexFormatRGBAHalf: return TexFormatRGBAHalf;
            default: return kFloatFormatNone;
        }
    }

    // Covers the area common to both images without scaling. An ARGB32 source converts in one
    // step; other integer formats are first remapped into a row buffer of ARGB8888 pixels. Alpha8
    // value 51 becomes the bytes 51, 0, 0, 0 and then the RGBA floats 0, 0, 0, 0.2.
    void BlitIntegerToFloat(const ImageReference& src, ImageReference& dst)
    {
        FloatFormat d = GetFloatFormat(dst.GetFormat());
        if (d == kFloatFormatNone || GetInternalFormat(src.GetFormat()) == kInternalNone)
            return;
        BlitterRemapAny converter;
        BlitterFunc toFloat = GetFloatTables().integerToFloat[d];
        if (src.GetFormat() == kTexFormatARGB32)
            converter.first = toFloat;
        else
        {
            converter.twoStep = true;
            converter.first = GetIntegerBlitter(src.GetFormat(), kTexFormatARGB32, ImageReference::BLIT_COPY);
            converter.second = toFloat;
            // ConvertRow sizes its row buffer with this, so it has to match the 4 bytes of an
            // ARGB8888 pixel.
            converter.intermediateBytes = 4;
        }
        BlitCopyWithBlitter(dst, src, converter);
    }

    // The mirror of BlitIntegerToFloat: the float step comes first and the integer remap second.
    // An RGHalf pixel of 1.0 and 0.5 becomes the bytes 255, 255, 128, 255 and then the RGB565
    // fields 31, 32, 31.
    void BlitFloatToInteger(const ImageReference& src, ImageReference& dst)
    {
        FloatFormat s = GetFloatFormat(src.GetFormat());
        if (s == kFloatFormatNone || GetInternalFormat(dst.GetFormat()) == kInternalNone)
            return;
        BlitterRemapAny converter;
        BlitterFunc toInteger = GetFloatTables().floatToInteger[s];
        if (dst.GetFormat() == kTexFormatARGB32)
            converter.first = toInteger;
        else
        {
            converter.twoStep = true;
            converter.first = toInteger;
            converter.second = GetIntegerBlitter(kTexFormatARGB32, dst.GetFormat(), ImageReference::BLIT_COPY);
            converter.intermediateBytes = 4;
        }
        BlitCopyWithBlitter(dst, src, converter);
    }

    bool BlitBilinearFloat(const ImageReference& src, ImageReference& dst)
    {
        if (src.GetFormat() != dst.GetFormat())
        {
            ErrorString(kDifferentFormatsMessage);
            return false;
        }
        // The test is on size, so RGBA and ARGB floats both pass; the four components are blended
        // alike and their order does not matter.
        if (GetBytesPerPixel(src.GetFormat()) != 16)
        {
            ErrorString(kOnlyRGBAMessage);
            return false;
        }
        // Neither image may be empty, as a zero size would wrap in the "- 1" clamps below.
        // BlitImage returns early for empty images.
        const uint32_t srcWidth = uint32_t(src.GetWidth()), srcHeight = uint32_t(src.GetHeight());
        const uint32_t dstWidth = uint32_t(dst.GetWidth()), dstHeight = uint32_t(dst.GetHeight());
        ScaleAxis horizontal = BilinearScaleAxis(srcWidth, dstWidth);
        ScaleAxis vertical = BilinearScaleAxis(srcHeight, dstHeight);
        const float kFraction = 1.0f / 65536.0f;
        // Positions are 16.16 fixed point: the high part is the source row, the low 16 bits the
        // weight of the next one. In 32 bits the position would wrap at row 65536.
        uint64_t v = vertical.start;
        for (uint32_t y = 0; y < dstHeight; ++y, v += vertical.step)
        {
            size_t r0 = std::min<size_t>(size_t(v >> 16), srcHeight - 1);
            // On the last row the lower neighbour is the row itself, so nothing is read past the
            // image; x1 does the same for columns.
            size_t r1 = r0 + 1 < srcHeight ? r0 + 1 : r0;
            const float* upper = reinterpret_cast<const float*>(src.GetRowPtr(int(r0)));
            const float* lower = reinterpret_cast<const float*>(src.GetRowPtr(int(r1)));
            float* out = reinterpret_cast<float*>(dst.GetRowPtr(int(y)));
            float fy = float(v & 0xFFFF) * kFraction;
            uint64_t p = horizontal.start;
            for (uint32_t i = 0; i < dstWidth; ++i, p += horizontal.step, out += 4)
            {
                size_t x0 = std::min<size_t>(size_t(p >> 16), srcWidth - 1);
                size_t x1 = std::min<size_t>(x0 + 1, srcWidth - 1);
                float fx = float(p & 0xFFFF) * kFraction;
                for (int c = 0; c < 4; ++c)
                {
                    // Blends along x in both rows and then along y, without clamping, so values
                    // below 0 or above 1 survive. For 0 and 1 at fx = 0.5 the result is 0.5.
                    float top = upper[x0 * 4 + c] * (1.0f - fx) + upper[x1 * 4 + c] * fx;
                    float bottom = lower[x0 * 4 + c] * (1.0f - fx) + lower[x1 * 4 + c] * fx;
                    out[c] = top * (1.0f - fy) + bottom * fy;
                }
            }
        }
        return true;
    }

    void BlitImageFloat(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode)
    {
        const TextureFormat s = src.GetFormat(), d = dst.GetFormat();
        // Images of different size under a mode other than these two are not scaled; only their
        // common area is converted. Point scaling has no float route of its own and also ends in
        // the bilinear one.
        const bool scale = (src.GetWidth() != dst.GetWidth() || src.GetHeight() != dst.GetHeight()) &&
                           (mode == ImageReference::BLIT_POINT_SCALE || mode == ImageReference::BLIT_BILINEAR_SCALE);
        // An integer side without an internal format has no route to floats.
        if ((!IsFloatOrHalf(s) && GetInternalFormat(s) == kInternalNone) ||
            (!IsFloatOrHalf(d) && GetInternalFormat(d) == kInternalNone))
            return;
        if (IsFloatOrHalf(s) && IsFloatOrHalf(d))
        {
            // A scaled blit between two float formats is passed on even when they differ or are
            // too narrow, since BlitBilinearFloat logs the matching message. Half formats are
            // refused here.
            if (!scale)
                ConvertFloatToFloat(src, dst);
            else if (IsHalfTextureFormat(s) || IsHalfTextureFormat(d))
                ErrorString(s == d ? kOnlyRGBAMessage : kDifferentFormatsMessage);
            else
                BlitBilinearFloat(src, dst);
            return;
        }
        if (IsFloatOrHalf(s))
        {
            if (!scale)
            {
                BlitFloatToInteger(src, dst);
                return;
            }
            // Scaling comes first, in the source format, so the values are rounded to bytes only
            // once, after blending. An empty temporary ends the blit with the destination
            // unwritten.
            Image scaled(dst.GetWidth(), dst.GetHeight(), s);
            if (scaled.IsEmpty())
                return;
            if (IsHalfTextureFormat(s))
                ErrorString(kOnlyRGBAMessage);
            else if (BlitBilinearFloat(src, scaled))
                BlitFloatToInteger(scaled, dst);
            return;
        }
        if (!scale)
        {
            BlitIntegerToFloat(src, dst);
            return;
        }
        if (IsHalfTextureFormat(d))
        {
            ErrorString(kOnlyRGBAMessage);
            return;
        }
        // Here conversion comes first, at the source size and in the destination's format, so that
        // BlitBilinearFloat sees equal formats. A narrower destination such as RGFloat is refused
        // only in that last call.
        Image converted(src.GetWidth(), src.GetHeight(), d);
        if (converted.IsEmpty())
            return;
        BlitIntegerToFloat(src, converted);
        BlitBilinearFloat(converted, dst);
    }
}
