#include "Runtime/Math/RGBM.h"
#include <cmath>

namespace
{
    // Also maps NaN to 0, so that broken input cannot reach the integer cast.
    uint8_t QuantizeRGBMChannel(float value)
    {
        if (!(value > 0.0F))
            return 0;
        if (value > 1.0F)
            return 255;
        return (uint8_t)(value * 255.0F + 0.5F);
    }
}

ColorRGBA32 EncodeRGBM(const ColorRGBAf& color, RGBMRanges range)
{
    const float invRange = 1.0F / (float)range;
    const float r = color.r * invRange;
    const float g = color.g * invRange;
    const float b = color.b * invRange;

    // The floor keeps the multiplier from reaching 0 for black.
    float multiplier = 0.02F;
    if (b > multiplier)
        multiplier = b;
    if (g > multiplier)
        multiplier = g;
    if (r > multiplier)
        multiplier = r;
    // Rounding up in float matters: 0.2f · 255 is 51 in float but ceils to 52
    // when the product is taken in double.
    const float scaled = multiplier * 255.0F;
    multiplier = std::ceil(scaled) / 255.0F;

    return ColorRGBA32(QuantizeRGBMChannel(r / multiplier), QuantizeRGBMChannel(g / multiplier),
                       QuantizeRGBMChannel(b / multiplier), QuantizeRGBMChannel(multiplier));
}

ColorRGBAf DecodeRGBM(const ColorRGBA32& color, RGBMRanges range)
{
    const float k = (float)range * (float)color.a / 65025.0F;
    return ColorRGBAf((float)color.r * k, (float)color.g * k, (float)color.b * k, 1.0F);
}
