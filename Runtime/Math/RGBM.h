#pragma once
// RGBM: a high-range colour in 8-bit texels, the alpha byte holding a shared
// multiplier of the three channels.
#include "Runtime/Math/Color.h"
#include <cstdint>

// The value is the range multiplier: the largest value a channel can hold.
enum RGBMRanges : int32_t
{
    kRGBMRange5 = 5,
};

ColorRGBA32 EncodeRGBM(const ColorRGBAf& color, RGBMRanges range);
ColorRGBAf DecodeRGBM(const ColorRGBA32& color, RGBMRanges range);

// One channel of a packed pixel decoded in integers and left at its place:
// min(channel · rangeTimesAlpha / 510, 255) << shift, where the caller passes
// the range times the pixel's alpha byte.
inline uint32_t DecodeRGBMChannel(uint32_t pixel, uint32_t rangeTimesAlpha, uint32_t mask, uint32_t shift)
{
    uint32_t value = rangeTimesAlpha * ((pixel & mask) >> shift) / 510;
    if (value > 255)
        value = 255;
    return value << shift;
}
