#pragma once
// 16.16 fixed-point positions of the scalers, in 64 bits.
#include "Runtime/Graphics/GfxImage/BlitterInteger.h"
#include <cstdint>

namespace prcore
{
    struct ScaleAxis
    {
        uint64_t start;
        uint64_t step;
    };

    // Centre of each destination pixel.
    inline ScaleAxis PointScaleAxis(uint32_t sourceSize, uint32_t destSize)
    {
        uint64_t step = (uint64_t(sourceSize) << 16) / destSize;
        return {step >> 1, step};
    }

    // Shrinking samples the centre minus half a pixel; otherwise the first and
    // last destination pixels land on the first and last source pixels.
    inline ScaleAxis BilinearScaleAxis(uint32_t sourceSize, uint32_t destSize)
    {
        if (destSize < sourceSize)
        {
            uint64_t step = (uint64_t(sourceSize) << 16) / destSize;
            return {(step >> 1) - 0x8000, step};
        }
        uint64_t divisor = destSize > 1 ? destSize - 1 : 1;
        return {0, ((uint64_t(sourceSize) << 16) - 0x10000) / divisor};
    }

    // The scaling stage of BlitImage for integer formats.
    void ScaleIntegerImage(const ImageReference& src, ImageReference& dst, ImageReference::BlitMode mode);
    // Nearest stretcher for 1-4 bytes per pixel; none for other sizes.
    BlitterFunc GetPointStretcher(int bytesPerPixel);
    // The bilinear kernel of an internal format; none for formats without one.
    BlitterFunc GetBilinearKernel(InternalFormat format);
}
