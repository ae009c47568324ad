#pragma once
// Pixel format numbers of textures and images, and what the image code asks
// of them.
#include <cstdint>

typedef int TextureFormat;
enum TextureFormatValues
{
    kTexFormatNone = -1,
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    // A 2-byte format without a name: views accept it, the converters do not.
    kTexFormatUnnamed21 = 21,
    kTexFormatRGBFloat = 23,
    // Internal only.
    kTexFormatABGR32 = 1000,
    kTexFormatIntensity8 = 1001
};

// Bytes per pixel of the public formats; 0 for block-compressed and unknown ones.
int GetBytesFromTextureFormat(TextureFormat format);
bool IsFloatTextureFormat(TextureFormat format);
bool IsHalfTextureFormat(TextureFormat format);
// Also knows the internal 1000 and 1001.
int GetBytesPerPixelOfFormat(TextureFormat format);
// Bytes of one row of width pixels; 0 when that does not fit 32 bits.
uint32_t GetRowBytesFromWidthAndFormat(int width, TextureFormat format);

// Bit count, shift and mask of an integer channel within the little-endian
// pixel word; for float and half formats present flag, component index and
// 1 << index.
struct TextureChannelInfo
{
    uint32_t bits;
    uint32_t shift;
    uint32_t mask;
};

enum TextureFormatKind
{
    kTextureFormatKindInteger = 0x1,
    kTextureFormatKindFloat = 0x100,
    kTextureFormatKindHalf = 0x10000
};

struct TextureFormatInfo
{
    uint32_t kind;
    uint32_t bytesPerPixel;
    uint32_t luminance;
    TextureChannelInfo alpha, red, green, blue;
};

// Every format without a record of its own, 4 included, gets RGBA32's.
const TextureFormatInfo& GetTextureFormatInfo(TextureFormat format);
