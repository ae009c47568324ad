#pragma once
// Converting and scaling images where at least one side has float or half
// pixels. Reached from prcore::BlitImage for every such blit that is not a
// plain same-format copy.
#include "Runtime/Graphics/GfxImage/BlitterInteger.h"

namespace prcore
{
    enum FloatFormat
    {
        TexFormatRFloat = 0,
        TexFormatRGFloat = 1,
        TexFormatRGBFloat = 2,
        TexFormatRGBAFloat = 3,
        TexFormatARGBFloat = 4,
        TexFormatRHalf = 5,
        TexFormatRGHalf = 6,
        TexFormatRGBAHalf = 7,
        kFloatFormatCount = 8,
        kFloatFormatNone = -1
    };
    FloatFormat GetFloatFormat(TextureFormat format);

    inline float GetValue1p0(float) { return 1.0f; }
    inline uint16_t GetValue1p0(uint16_t) { return 0x3C00; }

    void BlitImageFloat(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode);
    void BlitIntegerToFloat(const ImageReference& src, ImageReference& dst);
    void BlitFloatToInteger(const ImageReference& src, ImageReference& dst);
    // Four-float images of one format only; false when refused (logged).
    bool BlitBilinearFloat(const ImageReference& src, ImageReference& dst);
}
