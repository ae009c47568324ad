/*
 * Counts the bytes of single images, mip levels and whole chains from their sides and format.
 * CalculateImageSize64 holds the per-format rules, and every other byte count is built on it: a
 * level shrinks the sides first, an offset sums the levels ahead of it, and a chain is the offset
 * of the level after its last. The int functions narrow the finished 64-bit result through ToInt,
 * so no sum is made in 32 bits. Nothing is stored between calls.
 */
#include "Runtime/Graphics/ImageSizes.h"
#include <algorithm>
#include <climits>

int HighestBit(uint32_t value)
{
    // __builtin_clz has no defined result for 0, so that value is tested first. For 4 it counts 29
    // zeros, giving bit 2.
    return value == 0 ? -1 : 31 - __builtin_clz(value);
}

namespace
{
    int ToInt(uint64_t bytes)
    {
        return bytes > uint64_t(INT_MAX) ? 0 : int(bytes);
    }

    uint64_t Blocks(uint64_t width, uint64_t height, uint64_t blockSize)
    {
        // Each side is rounded up to whole blocks: 5 × 5 with blocks of 4 makes 2 × 2 blocks. In
        // 64 bits the added blockSize - 1 cannot wrap, even for INT_MAX.
        return ((width + blockSize - 1) / blockSize) * ((height + blockSize - 1) / blockSize);
    }

    // Bits per pixel with the format's smallest level size.
    uint64_t MinimumSizeBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel, uint64_t minWidth, uint64_t minHeight)
    {
        // A 1 × 1 PVRTC_RGB2 level counts as 16 × 8 pixels: 256 bits, or 32 bytes. Adding 7 rounds
        // a partial byte up.
        return (bitsPerPixel * std::max(width, minWidth) * std::max(height, minHeight) + 7) / 8;
    }

    int ASTCBlockSize(TextureFormat format)
    {
        static const int kSizes[6] = {4, 5, 6, 8, 10, 12};
        // This relies on the ASTC formats being numbered in runs of six, each run in the order of
        // kSizes.
        return kSizes[(format - kTexFormatASTC_RGB_4x4) % 6];
    }
}

uint64_t CalculateImageSize64(int width, int height, TextureFormat format)
{
    // Must come before the casts, which would turn -4 into a huge unsigned side.
    if (width < 0 || height < 0)
        return 0;
    const uint64_t w = uint64_t(width), h = uint64_t(height);
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatATC_RGB4: return Blocks(w, h, 4) * 8;
        case kTexFormatDXT3:
        case kTexFormatDXT5:
        case kTexFormatATC_RGBA8: return Blocks(w, h, 4) * 16;
        case kTexFormatPVRTC_RGB2:
        case kTexFormatPVRTC_RGBA2: return MinimumSizeBytes(w, h, 2, 16, 8);
        case kTexFormatPVRTC_RGB4:
        case kTexFormatPVRTC_RGBA4: return MinimumSizeBytes(w, h, 4, 8, 8);
        case kTexFormatETC_RGB4:
        case kTexFormatEAC_R:
        case kTexFormatEAC_R_SIGNED:
        case kTexFormatETC2_RGB:
        case kTexFormatETC2_RGBA1: return MinimumSizeBytes(w, h, 4, 4, 4);
        case kTexFormatEAC_RG:
        case kTexFormatEAC_RG_SIGNED:
        case kTexFormatETC2_RGBA8: return MinimumSizeBytes(w, h, 8, 4, 4);
        default:
            if (IsASTCTextureFormat(format))
                return Blocks(w, h, uint64_t(ASTCBlockSize(format))) * 16;
            return h * w * uint64_t(GetBytesFromTextureFormat(format));
    }
}

int CalculateImageSize(int width, int height, TextureFormat format)
{
    return ToInt(CalculateImageSize64(width, height, format));
}

uint64_t CalculateImageSizeForTypicalGPU64(int width, int height, TextureFormat format)
{
    if (format == kTexFormatRGB24 || format == kTexFormatBGR24)
        format = kTexFormatARGB32;
    return CalculateImageSize64(width, height, format);
}

int CalculateImageSizeForTypicalGPU(int width, int height, TextureFormat format)
{
    return ToInt(CalculateImageSizeForTypicalGPU64(width, height, format));
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    return std::max({HighestBit(uint32_t(width)), HighestBit(uint32_t(height)), HighestBit(uint32_t(depth))}) + 1;
}

namespace
{
    int LevelSide(int size, int level)
    {
        // Shifting an int by 32 or more is undefined. From level 31 on the shifted side would be 0
        // anyway, and it is raised to 1.
        return std::max(level >= 31 ? 0 : size >> level, 1);
    }
}

uint64_t CalculateImageMipLevelSize64(int width, int height, TextureFormat format, int level)
{
    level = std::max(level, 0);
    return CalculateImageSize64(LevelSide(width, level), LevelSide(height, level), format);
}

int CalculateImageMipLevelSize(int width, int height, TextureFormat format, int level)
{
    return ToInt(CalculateImageMipLevelSize64(width, height, format, level));
}

uint64_t CalculateMipMapOffset64(int width, int height, TextureFormat format, int level)
{
    if (width == 0 || height == 0 || level <= 0)
        return 0;
    // Past the 1 × 1 level every level has the 1 × 1 size.
    const int distinctLevels = std::min(level, 32);
    uint64_t offset = 0;
    for (int i = 0; i < distinctLevels; ++i)
        offset += CalculateImageMipLevelSize64(width, height, format, i);
    // The loop stops after 32 levels and the rest are multiplied, so a huge level costs no extra
    // time. For level 100, 68 levels are added here.
    offset += uint64_t(level - distinctLevels) * CalculateImageSize64(1, 1, format);
    return offset;
}

int CalculateMipMapOffset(int width, int height, TextureFormat format, int level)
{
    return ToInt(CalculateMipMapOffset64(width, height, format, level));
}

uint64_t CalculateImageMipMapSize64(int width, int height, TextureFormat format)
{
    if (width == 0 || height == 0)
        return 0;
    // A 4 × 1 image has 3 levels, so its RGBA32 chain is the offset of level 3: 16 + 8 + 4 = 28
    // bytes.
    const int levels = std::max({HighestBit(uint32_t(width)), HighestBit(uint32_t(height)), 0}) + 1;
    return CalculateMipMapOffset64(width, height, format, levels);
}

int CalculateImageMipMapSize(int width, int height, TextureFormat format)
{
    return ToInt(CalculateImageMipMapSize64(width, height, format));
}
