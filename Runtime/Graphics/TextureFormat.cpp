#include "Runtime/Graphics/TextureFormat.h"
#include <cstddef>

int GetBytesFromTextureFormat(TextureFormat format)
{
    switch (format)
    {
        case 1: return 1;
        case 2: case 7: case 9: case 13: case 15: case 21: return 2;
        case 3: case 8: return 3;
        case 4: case 5: case 14: case 16: case 18: return 4;
        case 17: case 19: return 8;
        case 23: return 12;
        case 6: case 20: return 16;
        default: return 0;
    }
}

bool IsFloatTextureFormat(TextureFormat format)
{
    return format == 6 || format == 18 || format == 19 || format == 20 || format == 23;
}

bool IsHalfTextureFormat(TextureFormat format)
{
    return format >= 15 && format <= 17;
}

int GetBytesPerPixelOfFormat(TextureFormat format)
{
    if (format == kTexFormatABGR32)
        return 4;
    if (format == kTexFormatIntensity8)
        return 1;
    return GetBytesFromTextureFormat(format);
}

uint32_t GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    if (width <= 0)
        return 0;
    uint64_t bytes = uint64_t(width) * uint64_t(GetBytesPerPixelOfFormat(format));
    return bytes > 0x7FFFFFFFu ? 0 : uint32_t(bytes);
}

namespace
{
    constexpr TextureChannelInfo Int(uint32_t bits, uint32_t shift)
    {
        return {bits, shift, ((1u << bits) - 1u) << shift};
    }
    constexpr TextureChannelInfo Comp(uint32_t index) { return {1, index, 1u << index}; }
    constexpr TextureChannelInfo kNone = {0, 0, 0};
    constexpr uint32_t kInt = kTextureFormatKindInteger;
    constexpr uint32_t kFloat = kTextureFormatKindFloat;
    constexpr uint32_t kHalf = kTextureFormatKindHalf;

    //                                           kind    bpp lum alpha     red       green      blue
    constexpr TextureFormatInfo kAlpha8 =       {kInt,   1, 0, Int(8, 0), kNone, kNone, kNone};
    constexpr TextureFormatInfo kARGB4444 =     {kInt,   2, 0, Int(4, 12), Int(4, 8), Int(4, 4), Int(4, 0)};
    constexpr TextureFormatInfo kRGB24 =        {kInt,   3, 0, kNone, Int(8, 0), Int(8, 8), Int(8, 16)};
    constexpr TextureFormatInfo kRGBA32 =       {kInt,   4, 0, Int(8, 24), Int(8, 0), Int(8, 8), Int(8, 16)};
    constexpr TextureFormatInfo kARGB32 =       {kInt,   4, 0, Int(8, 0), Int(8, 8), Int(8, 16), Int(8, 24)};
    constexpr TextureFormatInfo kRGB565 =       {kInt,   2, 0, kNone, Int(5, 11), Int(6, 5), Int(5, 0)};
    constexpr TextureFormatInfo kBGR24 =        {kInt,   3, 0, kNone, Int(8, 16), Int(8, 8), Int(8, 0)};
    constexpr TextureFormatInfo kRGBA4444 =     {kInt,   2, 0, Int(4, 0), Int(4, 12), Int(4, 8), Int(4, 4)};
    constexpr TextureFormatInfo kBGRA32 =       {kInt,   4, 0, Int(8, 24), Int(8, 16), Int(8, 8), Int(8, 0)};
    constexpr TextureFormatInfo kABGR32 =       {kInt,   4, 0, Int(8, 0), Int(8, 24), Int(8, 16), Int(8, 8)};
    constexpr TextureFormatInfo kARGBFloat =    {kFloat, 16, 0, Comp(0), Comp(1), Comp(2), Comp(3)};
    constexpr TextureFormatInfo kRHalf =        {kHalf,  2, 0, kNone, Comp(0), kNone, kNone};
    constexpr TextureFormatInfo kRGHalf =       {kHalf,  4, 0, kNone, Comp(0), Comp(1), kNone};
    constexpr TextureFormatInfo kRGBAHalf =     {kHalf,  8, 0, Comp(3), Comp(0), Comp(1), Comp(2)};
    constexpr TextureFormatInfo kRFloat =       {kFloat, 4, 0, kNone, Comp(0), kNone, kNone};
    constexpr TextureFormatInfo kRGFloat =      {kFloat, 8, 0, kNone, Comp(0), Comp(1), kNone};
    constexpr TextureFormatInfo kRGBAFloat =    {kFloat, 16, 0, Comp(3), Comp(0), Comp(1), Comp(2)};
    constexpr TextureFormatInfo kRGBFloat =     {kFloat, 12, 0, kNone, Comp(0), Comp(1), Comp(2)};
}

const TextureFormatInfo& GetTextureFormatInfo(TextureFormat format)
{
    switch (format)
    {
        case 1: return kAlpha8;
        case 2: return kARGB4444;
        case 3: return kRGB24;
        case 5: return kARGB32;
        case 6: return kARGBFloat;
        case 7: return kRGB565;
        case 8: return kBGR24;
        case 13: return kRGBA4444;
        case 14: return kBGRA32;
        case 15: return kRHalf;
        case 16: return kRGHalf;
        case 17: return kRGBAHalf;
        case 18: return kRFloat;
        case 19: return kRGFloat;
        case 20: return kRGBAFloat;
        case 23: return kRGBFloat;
        case 1000: return kABGR32;
        default: return kRGBA32;
    }
}
