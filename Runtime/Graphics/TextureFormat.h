#pragma once
// The one numbering of pixel formats for textures, images, uploads and stored
// data, and the stateless questions every texture and image path asks of a
// format. Numbers outside the table are answered as "no format" (0 bytes,
// "Unsupported", "Uncompressed"), since formats read from files reach here.
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Math/ColorSpace.h"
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
    kTexFormatAlpha16 = 9,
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
    kTexFormatDXT1Crunched = 28,
    kTexFormatDXT5Crunched = 29,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_5x5 = 49,
    kTexFormatASTC_RGB_6x6 = 50,
    kTexFormatASTC_RGB_8x8 = 51,
    kTexFormatASTC_RGB_10x10 = 52,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_5x5 = 55,
    kTexFormatASTC_RGBA_6x6 = 56,
    kTexFormatASTC_RGBA_8x8 = 57,
    kTexFormatASTC_RGBA_10x10 = 58,
    kTexFormatASTC_RGBA_12x12 = 59,
    // Internal pixel layouts of the image code, never stored.
    kTexFormatABGR32 = 1000,
    kTexFormatIntensity8 = 1001
};

// Bytes per pixel from the table of numbers 0-61; 0 for block-compressed
// formats and for every number outside the table.
int GetBytesFromTextureFormat(TextureFormat format);
int GetBytesForOnePixel(TextureFormat format);
inline int GetMaxBytesPerPixel(TextureFormat = 0) { return 16; }
// Also knows the internal 1000 and 1001.
int GetBytesPerPixelOfFormat(TextureFormat format);
// Bytes of one row of width pixels; 0 when that does not fit 31 bits.
uint32_t GetRowBytesFromWidthAndFormat(int width, TextureFormat format);

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
bool IsCrunchedTextureFormat(TextureFormat format);
bool IsASTCTextureFormat(TextureFormat format);
bool IsDXTTextureFormat(TextureFormat format);
bool IsFloatTextureFormat(TextureFormat format);
bool IsHalfTextureFormat(TextureFormat format);
bool IsAlphaOnlyTextureFormat(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);
TextureFormat ConvertToAlphaTextureFormat(TextureFormat format);

int GetTextureSizeAllowedMultiple(TextureFormat format);
int GetMinimumTextureMipSizeForFormat(TextureFormat format);
int GetMinimumTextureMipWidthForFormat(TextureFormat format);
int GetMinimumTextureMipHeightForFormat(TextureFormat format);

const char* GetTextureFormatString(TextureFormat format);
const char* GetCompressionTypeString(TextureFormat format);

// Over render-texture format numbers.
bool IsDepthRTFormat(int rtFormat);
bool IsHalfRTFormat(int rtFormat);
bool IsFloatRTFormat(int rtFormat);

const char* GetTextureColorSpaceString(int space);
TextureColorSpace ColorSpaceToTextureColorSpace(int buildTargetPlatform, ColorSpace colorSpace);
ColorSpace TextureColorSpaceToColorSpace(TextureColorSpace space);

// Bit count, shift and mask of an integer channel within the little-endian
// pixel word; for float and half formats presence flag, component index and
// 1 << index. An absent channel is all zero.
struct TextureChannelInfo
{
    uint32_t bits;
    uint32_t shift;
    uint32_t mask;
};

struct TextureFormatInfo
{
    uint8_t isInteger;
    uint8_t isFloat;
    uint8_t isHalf;
    int32_t bytesPerPixel;
    TextureChannelInfo luminance, alpha, red, green, blue;
};

extern const TextureFormatInfo gTexFormatA8Info;
extern const TextureFormatInfo gTexFormatARGB4444Info;
extern const TextureFormatInfo gTexFormatRGB888Info;
extern const TextureFormatInfo gTexFormatRGBA8888Info;
extern const TextureFormatInfo gTexFormatARGB8888Info;
extern const TextureFormatInfo gTexFormatARGBFloatInfo;
extern const TextureFormatInfo gTexFormatRGB565Info;
extern const TextureFormatInfo gTexFormatBGR888Info;
extern const TextureFormatInfo gTexFormatRGBA4444Info;
extern const TextureFormatInfo gTexFormatBGRA8888Info;
extern const TextureFormatInfo gTexFormatRHalfInfo;
extern const TextureFormatInfo gTexFormatRGHalfInfo;
extern const TextureFormatInfo gTexFormatRGBAHalfInfo;
extern const TextureFormatInfo gTexFormatRFloatInfo;
extern const TextureFormatInfo gTexFormatRGFloatInfo;
extern const TextureFormatInfo gTexFormatRGBAFloatInfo;
extern const TextureFormatInfo gTexFormatRGBFloatInfo;
extern const TextureFormatInfo gTexFormatABGR8888Info;

// Every number without a record of its own, 4 included, gets RGBA8888's.
const TextureFormatInfo& GetTextureFormatInfo(TextureFormat format);
