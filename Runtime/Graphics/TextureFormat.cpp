/*
 * Answers questions about pixel formats from two constant sources. Sizes, names, block limits and
 * alpha come from a table reached through one bounds-checked lookup, while tests such as
 * compressed, float or valid compare the format number with fixed ranges. A separate set of
 * records describes where each colour channel sits in a pixel, picked by a switch on the format.
 * Nothing changes at run time, so the functions can be called in any order. A new format has to be
 * entered in the table, the ranges and the records alike, because none of them is derived from
 * another.
 */
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
    struct FormatRow
    {
        // 0 in the block-compressed and crunched rows, which have no byte count for a single
        // pixel, and in the rows that are no format.
        int bytes;
        const char* name;
        const char* family;
        // Texture sizes have to be a multiple of this; 1 sets no limit. The PVRTC, crunched and
        // ASTC rows also hold 1, so 1 does not mean uncompressed.
        int multiple;
        // Width and height are separate because the 2-bit PVRTC rows need 16 by 8; in the other
        // rows the two are equal.
        int minMipWidth;
        int minMipHeight;
        bool alpha;
    };

    const char* const kUnsupported = "Unsupported";
    const char* const kUncompressed = "Uncompressed";
    // Multiple and minimum sizes are 1 rather than 0, so a caller can divide by them or take a
    // remainder even for a number that is no format.
    constexpr FormatRow kNoFormat = {0, "Unsupported", "Uncompressed", 1, 1, 1, false};

    // Indexed by format number; the gaps are no formats.
    const FormatRow kFormats[62] = {
        /*  0 */ kNoFormat,
        /*  1 */ {1, "Alpha 8", "Uncompressed", 1, 1, 1, true},
        /*  2 */ {2, "ARGB 16 bit", "Uncompressed", 1, 1, 1, true},
        /*  3 */ {3, "RGB 24 bit", "Uncompressed", 1, 1, 1, false},
        /*  4 */ {4, "RGBA 32 bit", "Uncompressed", 1, 1, 1, true},
        /*  5 */ {4, "ARGB 32 bit", "Uncompressed", 1, 1, 1, true},
        /*  6 */ {16, "ARGB float", "Uncompressed", 1, 1, 1, true},
        /*  7 */ {2, "RGB 16 bit", "Uncompressed", 1, 1, 1, false},
        /*  8 */ {3, "BGR 24 bit", "Uncompressed", 1, 1, 1, false},
        /*  9 */ {2, "Alpha 16 bit", "Uncompressed", 1, 1, 1, true},
        /* 10 */ {0, "RGB Compressed DXT1", "DXT1", 4, 4, 4, false},
        /* 11 */ {0, "RGBA Compressed DXT3", "DXT3", 4, 4, 4, true},
        /* 12 */ {0, "RGBA Compressed DXT5", "DXT5", 4, 4, 4, true},
        /* 13 */ {2, "RGBA 16 bit", "Uncompressed", 1, 1, 1, true},
        /* 14 */ {4, "BGRA 32 bit", "Uncompressed", 1, 1, 1, true},
        /* 15 */ {2, "R Half", "Uncompressed", 1, 1, 1, false},
        /* 16 */ {4, "RG Half", "Uncompressed", 1, 1, 1, false},
        /* 17 */ {8, "RGBA Half", "Uncompressed", 1, 1, 1, true},
        /* 18 */ {4, "R FLoat", "Uncompressed", 1, 1, 1, false},
        /* 19 */ {8, "RG Float", "Uncompressed", 1, 1, 1, false},
        /* 20 */ {16, "RGBA Float", "Uncompressed", 1, 1, 1, true},
        /* 21 */ {2, "Unsupported", "Uncompressed", 1, 1, 1, false},
        /* 22 */ kNoFormat,
        /* 23 */ {12, "Unsupported", "Uncompressed", 1, 1, 1, false},
        /* 24 */ kNoFormat,
        /* 25 */ kNoFormat,
        /* 26 */ kNoFormat,
        /* 27 */ kNoFormat,
        /* 28 */ {0, "RGB Crunched DXT1", "Crunch", 1, 1, 1, false},
        /* 29 */ {0, "RGBA Crunched DXT5", "Crunch", 1, 1, 1, true},
        /* 30 */ {0, "RGB Compressed PVRTC 2 bits", "PVRTC", 1, 16, 8, false},
        /* 31 */ {0, "RGBA Compressed PVRTC 2 bits", "PVRTC", 1, 16, 8, true},
        /* 32 */ {0, "RGB Compressed PVRTC 4 bits", "PVRTC", 1, 8, 8, false},
        /* 33 */ {0, "RGBA Compressed PVRTC 4 bits", "PVRTC", 1, 8, 8, true},
        /* 34 */ {0, "RGB Compressed ETC 4 bits", "ETC1", 4, 4, 4, false},
        /* 35 */ {0, "RGB Compressed ATC 4 bits", "ATC", 4, 4, 4, false},
        /* 36 */ {0, "RGBA Compressed ATC 8 bits", "ATC", 4, 4, 4, true},
        /* 37 */ kNoFormat,
        /* 38 */ kNoFormat,
        /* 39 */ kNoFormat,
        /* 40 */ kNoFormat,
        /* 41 */ {0, "11-bit R Compressed EAC 4 bit", "EAC", 4, 4, 4, false},
        /* 42 */ {0, "11-bit signed R Compressed EAC 4 bit", "EAC", 4, 4, 4, false},
        /* 43 */ {0, "11-bit RG Compressed EAC 8 bit", "EAC", 4, 4, 4, false},
        /* 44 */ {0, "11-bit signed RG Compressed EAC 8 bit", "EAC", 4, 4, 4, false},
        /* 45 */ {0, "RGB Compressed ETC2 4 bits", "ETC2", 4, 4, 4, false},
        /* 46 */ {0, "RGB + 1-bit Alpha Compressed ETC2 4 bits", "ETC2", 4, 4, 4, true},
        /* 47 */ {0, "RGBA Compressed ETC2 8 bits", "ETC2", 4, 4, 4, true},
        /* 48 */ {0, "RGB Compressed ASTC 4x4 block", "ASTC", 1, 1, 1, false},
        /* 49 */ {0, "RGB Compressed ASTC 5x5 block", "ASTC", 1, 1, 1, false},
        /* 50 */ {0, "RGB Compressed ASTC 6x6 block", "ASTC", 1, 1, 1, false},
        /* 51 */ {0, "RGB Compressed ASTC 8x8 block", "ASTC", 1, 1, 1, false},
        /* 52 */ {0, "RGB Compressed ASTC 10x10 block", "ASTC", 1, 1, 1, false},
        /* 53 */ {0, "RGB Compressed ASTC 12x12 block", "ASTC", 1, 1, 1, false},
        /* 54 */ {0, "RGBA Compressed ASTC 4x4 block", "ASTC", 1, 1, 1, true},
        /* 55 */ {0, "RGBA Compressed ASTC 5x5 block", "ASTC", 1, 1, 1, true},
        /* 56 */ {0, "RGBA Compressed ASTC 6x6 block", "ASTC", 1, 1, 1, true},
        /* 57 */ {0, "RGBA Compressed ASTC 8x8 block", "ASTC", 1, 1, 1, true},
        /* 58 */ {0, "RGBA Compressed ASTC 10x10 block", "ASTC", 1, 1, 1, true},
        /* 59 */ {0, "RGBA Compressed ASTC 12x12 block", "ASTC", 1, 1, 1, true},
        /* 60 */ kNoFormat,
        /* 61 */ kNoFormat,
    };

    // The single way into the table. The result refers to static data, so it stays valid and
    // callers may hand out its string pointers.
    const FormatRow& Row(TextureFormat format)
    {
        // The signed number is checked at both ends before indexing: -1 and 62 both give
        // kNoFormat. The literal 62 has to follow the array size. The internal layouts 1000 and
        // 1001 also fall outside, which is why GetBytesPerPixelOfFormat answers them itself.
        return format >= 0 && format < 62 ? kFormats[format] : kNoFormat;
    }
}

int GetBytesFromTextureFormat(TextureFormat format)
{
    return Row(format).bytes;
}

int GetBytesForOnePixel(TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

int GetBytesPerPixelOfFormat(TextureFormat format)
{
    // These two have no table row and must be caught before the lookup, which would report 0 bytes
    // for them.
    if (format == kTexFormatABGR32)
        return 4;
    if (format == kTexFormatIntensity8)
        return 1;
    return GetBytesFromTextureFormat(format);
}

// A result of 0 has several causes: a width of zero or less, a format without a per-pixel size, or
// a row too long. Callers cannot tell them apart from the result alone.
uint32_t GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    if (width <= 0)
        return 0;
    // The product is formed in 64 bits so that the limit is tested on the true size. INT_MAX
    // pixels of 16 bytes are 34359738352 and give 0; in 32 bits the product would have wrapped to
    // 0xFFFFFFF0.
    uint64_t bytes = uint64_t(width) * uint64_t(GetBytesPerPixelOfFormat(format));
    return bytes > 0x7FFFFFFFu ? 0 : uint32_t(bytes);
}

// Tests number ranges, not table rows, and the two differ: 22, 60 and 61 pass although their rows
// hold 0 bytes, while 23 fails although its row holds 12. A valid number therefore does not
// promise a usable size.
bool IsValidTextureFormat(TextureFormat format)
{
    return (format >= 1 && format <= 22) || (format >= 28 && format <= 36) || (format >= 41 && format <= 61);
}

// Crunched formats 28 and 29 count as compressed here. The last range ends at 59, two short of the
// one in IsValidTextureFormat.
bool IsCompressedTextureFormat(TextureFormat format)
{
    return (format >= 10 && format <= 12) || (format >= 28 && format <= 36) || (format >= 41 && format <= 59);
}

bool IsCrunchedTextureFormat(TextureFormat format)
{
    return format == kTexFormatDXT1Crunched || format == kTexFormatDXT5Crunched;
}

bool IsASTCTextureFormat(TextureFormat format)
{
    // Relies on the twelve ASTC numbers being contiguous, the RGB block sizes 48-53 followed by
    // the RGBA ones 54-59.
    return format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12;
}

bool IsDXTTextureFormat(TextureFormat format)
{
    // Covers 10 to 12 only; the crunched DXT formats 28 and 29 answer false.
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

bool IsFloatTextureFormat(TextureFormat format)
{
    // Half formats 15 to 17 are not included, so a caller that wants any floating-point format has
    // to ask IsHalfTextureFormat as well.
    return format == 6 || format == 18 || format == 19 || format == 20 || format == 23;
}

bool IsHalfTextureFormat(TextureFormat format)
{
    return format >= 15 && format <= 17;
}

bool IsAlphaOnlyTextureFormat(TextureFormat format)
{
    return format == kTexFormatAlpha8;
}

bool HasAlphaTextureFormat(TextureFormat format)
{
    return Row(format).alpha;
}

// Maps a format without alpha to a related one that has it. Formats that already have alpha come
// back unchanged, and so do those with no entry here, such as the ASTC RGB formats, so the result
// alone does not prove that alpha is present.
TextureFormat ConvertToAlphaTextureFormat(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatRGB24:
        case kTexFormatBGR24: return kTexFormatARGB32;
        case kTexFormatRGB565:
        // ETC1 has no alpha variant, so this case leaves block compression and joins RGB565 in a
        // 2-byte uncompressed format.
        case kTexFormatETC_RGB4: return kTexFormatARGB4444;
        case kTexFormatDXT1: return kTexFormatDXT5;
        case kTexFormatPVRTC_RGB2: return kTexFormatPVRTC_RGBA2;
        case kTexFormatPVRTC_RGB4: return kTexFormatPVRTC_RGBA4;
        case kTexFormatATC_RGB4: return kTexFormatATC_RGBA8;
        // Goes to the full 8-bit alpha form rather than to the 1-bit alpha format 46.
        case kTexFormatETC2_RGB: return kTexFormatETC2_RGBA8;
        default: return format;
    }
}

int GetTextureSizeAllowedMultiple(TextureFormat format)
{
    return Row(format).multiple;
}

int GetMinimumTextureMipSizeForFormat(TextureFormat format)
{
    // Returns the width, which is the larger side where the two differ: 16 for the 2-bit PVRTC
    // formats, whose minimum height is 8.
    return Row(format).minMipWidth;
}

int GetMinimumTextureMipWidthForFormat(TextureFormat format)
{
    return Row(format).minMipWidth;
}

int GetMinimumTextureMipHeightForFormat(TextureFormat format)
{
    return Row(format).minMipHeight;
}

const char* GetTextureFormatString(TextureFormat format)
{
    return Row(format).name;
}

const char* GetCompressionTypeString(TextureFormat format)
{
    // Only 10 to 47 reach the table. That span also holds uncompressed formats such as 13 to 20,
    // whose rows name their family correctly, and gaps, which read "Uncompressed".
    if (format < kTexFormatDXT1 || format > kTexFormatETC2_RGBA8)
        return IsASTCTextureFormat(format) ? "ASTC" : kUncompressed;
    return Row(format).family;
}

bool IsDepthRTFormat(int rtFormat)
{
    return rtFormat == 1 || rtFormat == 3;
}

bool IsHalfRTFormat(int rtFormat)
{
    // Depth formats 1 and 3 count as half too, so a caller that treats depth differently has to
    // test IsDepthRTFormat first.
    return rtFormat == 2 || rtFormat == 13 || rtFormat == 15 || IsDepthRTFormat(rtFormat);
}

bool IsFloatRTFormat(int rtFormat)
{
    return rtFormat == 11 || rtFormat == 12 || rtFormat == 14;
}

const char* GetTextureColorSpaceString(int space)
{
    switch (space)
    {
        case kTexColorSpaceLinear: return "Linear";
        case kTexColorSpaceSRGB: return "sRGB";
        case kTexColorSpaceSRGBXenon: return "sRGB (Xenon)";
        default: return kUnsupported;
    }
}

TextureColorSpace ColorSpaceToTextureColorSpace(int buildTargetPlatform, ColorSpace colorSpace)
{
    // Anything but gamma becomes linear, including an unset colour space, whatever the build
    // target.
    if (colorSpace != kColorSpaceGamma)
        return kTexColorSpaceLinear;
    // Build target 11 stores gamma textures with the Xbox 360 curve.
    return buildTargetPlatform == 11 ? kTexColorSpaceSRGBXenon : kTexColorSpaceSRGB;
}

ColorSpace TextureColorSpaceToColorSpace(TextureColorSpace space)
{
    // Both sRGB variants become gamma, so the Xenon distinction is lost here and comes back only
    // through the build target in ColorSpaceToTextureColorSpace.
    return space == kTexColorSpaceLinear ? kColorSpaceLinear : kColorSpaceGamma;
}

namespace
{
    // Builds a channel of an integer format. Int(5, 11) gives (32 - 1) << 11, a mask of 0xF800.
    // bits must stay below 32, as shifting a 32-bit value by 32 is undefined.
    constexpr TextureChannelInfo Int(uint32_t bits, uint32_t shift)
    {
        return {bits, shift, ((1u << bits) - 1u) << shift};
    }
    // Describes a whole float or half component. Comp(3) is {1, 3, 8}. Comp(0) has shift 0 just
    // like kNone, so presence has to be read from bits or mask, never from shift.
    constexpr TextureChannelInfo Comp(uint32_t index) { return {1, index, 1u << index}; }
    constexpr TextureChannelInfo kNone = {0, 0, 0};
    // The three builders differ only in which flag they set, and all leave luminance absent.
    // Channels go in as alpha, red, green, blue; they share one type, so a swapped pair compiles
    // without complaint. Being constexpr, they let the records below be initialised before any
    // dynamic initialiser runs.
    constexpr TextureFormatInfo IntegerRecord(int32_t bytes, TextureChannelInfo a, TextureChannelInfo r, TextureChannelInfo g,
                                              TextureChannelInfo b)
    {
        return {1, 0, 0, bytes, kNone, a, r, g, b};
    }
    constexpr TextureFormatInfo FloatRecord(int32_t bytes, TextureChannelInfo a, TextureChannelInfo r, TextureChannelInfo g,
                                            TextureChannelInfo b)
    {
        return {0, 1, 0, bytes, kNone, a, r, g, b};
    }
    constexpr TextureFormatInfo HalfRecord(int32_t bytes, TextureChannelInfo a, TextureChannelInfo r, TextureChannelInfo g,
                                           TextureChannelInfo b)
    {
        return {0, 0, 1, bytes, kNone, a, r, g, b};
    }
}

//                                                                alpha       red         green       blue
const TextureFormatInfo gTexFormatA8Info = IntegerRecord(1, Int(8, 0), kNone, kNone, kNone);
// The 16-bit formats name their channels from the highest bits down, so alpha is at bit 12 here.
// The formats with 8-bit channels name them in memory order, lowest byte first, so ARGB8888 has
// alpha at bit 0.
const TextureFormatInfo gTexFormatARGB4444Info = IntegerRecord(2, Int(4, 12), Int(4, 8), Int(4, 4), Int(4, 0));
const TextureFormatInfo gTexFormatRGB888Info = IntegerRecord(3, kNone, Int(8, 0), Int(8, 8), Int(8, 16));
const TextureFormatInfo gTexFormatRGBA8888Info = IntegerRecord(4, Int(8, 24), Int(8, 0), Int(8, 8), Int(8, 16));
const TextureFormatInfo gTexFormatARGB8888Info = IntegerRecord(4, Int(8, 0), Int(8, 8), Int(8, 16), Int(8, 24));
// Shifts are component positions here: alpha comes first in this layout but last, at index 3, in
// RGBAFloat.
const TextureFormatInfo gTexFormatARGBFloatInfo = FloatRecord(16, Comp(0), Comp(1), Comp(2), Comp(3));
const TextureFormatInfo gTexFormatRGB565Info = IntegerRecord(2, kNone, Int(5, 11), Int(6, 5), Int(5, 0));
const TextureFormatInfo gTexFormatBGR888Info = IntegerRecord(3, kNone, Int(8, 16), Int(8, 8), Int(8, 0));
const TextureFormatInfo gTexFormatRGBA4444Info = IntegerRecord(2, Int(4, 0), Int(4, 12), Int(4, 8), Int(4, 4));
const TextureFormatInfo gTexFormatBGRA8888Info = IntegerRecord(4, Int(8, 24), Int(8, 16), Int(8, 8), Int(8, 0));
const TextureFormatInfo gTexFormatRHalfInfo = HalfRecord(2, kNone, Comp(0), kNone, kNone);
const TextureFormatInfo gTexFormatRGHalfInfo = HalfRecord(4, kNone, Comp(0), Comp(1), kNone);
const TextureFormatInfo gTexFormatRGBAHalfInfo = HalfRecord(8, Comp(3), Comp(0), Comp(1), Comp(2));
const TextureFormatInfo gTexFormatRFloatInfo = FloatRecord(4, kNone, Comp(0), kNone, kNone);
const TextureFormatInfo gTexFormatRGFloatInfo = FloatRecord(8, kNone, Comp(0), Comp(1), kNone);
const TextureFormatInfo gTexFormatRGBAFloatInfo = FloatRecord(16, Comp(3), Comp(0), Comp(1), Comp(2));
const TextureFormatInfo gTexFormatRGBFloatInfo = FloatRecord(12, kNone, Comp(0), Comp(1), Comp(2));
const TextureFormatInfo gTexFormatABGR8888Info = IntegerRecord(4, Int(8, 0), Int(8, 24), Int(8, 16), Int(8, 8));

// Always returns a static record, so there is no failure result and addresses can be compared.
const TextureFormatInfo& GetTextureFormatInfo(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return gTexFormatA8Info;
        case kTexFormatARGB4444: return gTexFormatARGB4444Info;
        case kTexFormatRGB24: return gTexFormatRGB888Info;
        case kTexFormatARGB32: return gTexFormatARGB8888Info;
        case kTexFormatARGBFloat: return gTexFormatARGBFloatInfo;
        case kTexFormatRGB565: return gTexFormatRGB565Info;
        case kTexFormatBGR24: return gTexFormatBGR888Info;
        case kTexFormatRGBA4444: return gTexFormatRGBA4444Info;
        case kTexFormatBGRA32: return gTexFormatBGRA8888Info;
        case kTexFormatRHalf: return gTexFormatRHalfInfo;
        case kTexFormatRGHalf: return gTexFormatRGHalfInfo;
        case kTexFormatRGBAHalf: return gTexFormatRGBAHalfInfo;
        case kTexFormatRFloat: return gTexFormatRFloatInfo;
        case kTexFormatRGFloat: return gTexFormatRGFloatInfo;
        case kTexFormatRGBAFloat: return gTexFormatRGBAFloatInfo;
        case kTexFormatRGBFloat: return gTexFormatRGBFloatInfo;
        case kTexFormatABGR32: return gTexFormatABGR8888Info;
        // The fallback also serves compressed formats, so bytesPerPixel can disagree with the
        // table: DXT1 gets 4 here but 0 from GetBytesFromTextureFormat.
        default: return gTexFormatRGBA8888Info;
    }
}
