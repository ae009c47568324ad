#pragma once
// The pixel engine under the image layer: row functions chosen once per blit
// from tables indexed by internal pixel format. Conversions without a direct
// row function go through ARGB8888; channels widen by bit replication and
// narrow by truncation.
#include "Runtime/Graphics/Image.h"
#include <cstddef>
#include <cstdint>

namespace prcore
{
    enum InternalFormat
    {
        kInternalNone = 0,
        TexFormatI8 = 1,
        TexFormatA8 = 2,
        TexFormatRGB565 = 3,
        TexFormatRGB888 = 4,
        TexFormatARGB4444 = 6,
        TexFormatARGB8888 = 7,
        TexFormatBGR888 = 8,
        TexFormatABGR8888 = 9,
        TexFormatRGBA4444 = 10,
        TexFormatBGRA8888 = 11,
        TexFormatRGBA8888 = 12,
        kInternalFormatCount = 13
    };

    // One row's job. Positions are 16.16 fixed point, kept in 64 bits so that
    // sizes of 32768 pixels and more neither wrap nor read outside rows.
    struct InnerInfo
    {
        void* dest;
        const void* src;
        // Bilinear scaling: the lower source row.
        const void* src2;
        uint32_t count;
        uint64_t start;
        uint64_t step;
        // Bilinear scaling: the low 16 bits of the vertical position.
        uint32_t fraction;
    };
    typedef void (*BlitterFunc)(const InnerInfo* info);

    // A converter between two formats: one row function, or two through an
    // intermediate row that is allocated on first use and grows only.
    struct BlitterRemapAny
    {
        bool twoStep = false;
        BlitterFunc first = nullptr;
        BlitterFunc second = nullptr;
        uint8_t* buffer = nullptr;
        size_t capacity = 0;
        int intermediateBytes = 0;

        BlitterRemapAny() = default;
        BlitterRemapAny(const BlitterRemapAny&) = delete;
        BlitterRemapAny& operator=(const BlitterRemapAny&) = delete;
        ~BlitterRemapAny() { Release(); }

        // False when the formats have no route between them.
        bool IsValid() const { return first != nullptr && (!twoStep || second != nullptr); }
        // False when the intermediate row could not be allocated.
        bool ConvertRow(void* dest, const void* src, uint32_t count);
        void Release();
    };

    InternalFormat GetInternalFormat(TextureFormat format);
    // Internal table sizes for integer formats, the float table's for float
    // and half ones, else the public table's.
    int GetBytesPerPixel(TextureFormat format);

    // Intensity weights per byte value: trunc(i × 0.299), trunc(i × 0.587),
    // trunc(i × 0.114), 0.
    const uint8_t (&GetIntensityTable())[256][4];

    // Mode 0: the direct remap, or none. Mode 1: the nearest stretcher for
    // src's pixel size. Mode 2: src's bilinear kernel.
    BlitterFunc GetIntegerBlitter(TextureFormat src, TextureFormat dst, ImageReference::BlitMode mode);
    TextureFormat DefaultIntegerBlitFormat(ImageReference::BlitMode mode);
    void CreateRemapAnyBlitter(TextureFormat src, TextureFormat dst, BlitterRemapAny& out);

    void BlitImage(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode);
    void BlitImage(const ImageReference& src, ImageReference& dst, int x, int y);
    void ClearImage(ImageReference& image, const ColorRGBA32& color, ImageReference::ClearMode mode);
    void FlipImageY(ImageReference& image);

    // RGB565 rows to ARGB8888 words by each wide path, equal to the
    // per-pixel rule; the remap takes the AVX2 one where the processor has it.
    bool ProcessorHasAVX2();
    void RGB565ToARGB8888RowSSE2(const void* src, void* dest, uint32_t count);
    void RGB565ToARGB8888RowAVX2(const void* src, void* dest, uint32_t count);

    // Converts the common top-left area row by row.
    void BlitCopyWithBlitter(ImageReference& dst, const ImageReference& src, BlitterRemapAny& converter);
}
