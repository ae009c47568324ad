#pragma once
// Per-channel conversions between gamma (sRGB) and linear colour space. Both
// map 1 to exactly 1, and values above 1 follow a plain power curve so that
// high-range colours stay monotonic.
#include "Runtime/Math/Color.h"
#include <cmath>

inline float GammaToLinearSpace(float value)
{
    if (value <= 0.04045F)
        return value / 12.92F;
    if (value < 1.0F)
        return std::pow((value + 0.055F) / 1.055F, 2.4F);
    if (value == 1.0F)
        return 1.0F;
    return std::pow(value, 2.2F);
}

inline float LinearToGammaSpace(float value)
{
    if (value <= 0.0F)
        return 0.0F;
    if (value <= 0.0031308F)
        return value * 12.92F;
    if (value < 1.0F)
        return 1.055F * std::pow(value, 0.4166667F) - 0.055F;
    if (value == 1.0F)
        return 1.0F;
    return std::pow(value, 0.45454547F);
}

// Red, green and blue converted, alpha as it is.
inline ColorRGBAf GammaToLinearSpace(const ColorRGBAf& color)
{
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}
