/*
 * Checks the format queries against expected values written out by hand. Numbers that are no
 * formats come first, then sample table rows, the class tests over a whole range of numbers, the
 * channel records, and last the render-texture and colour space helpers. The tests share no state
 * and need no setup. Expected values mostly use raw numbers instead of the enum names, so
 * renumbering a format shows up as a failure.
 */
#include "Runtime/Graphics/TextureFormat.h"
#include <UnitTest++/UnitTest++.h>
#include <climits>
#include <cstring>

SUITE(TextureFormatTests)
{
    // Numbers that are no formats, including ones read from damaged files,
    // answer "no format" from every table query and never index outside it.
    TEST(NumbersOutsideTheTable_AreNoFormats)
    {
        // Takes in gaps inside the table, the first numbers past its end, both neighbours of the
        // internal 1000 and 1001, and the extremes of int. 23 is left out because it has a row of
        // 12 bytes.
        for (TextureFormat format : {0, -1, -100, 22, 24, 27, 37, 40, 60, 61, 62, 63, 999, 1002, INT_MAX, INT_MIN})
        {
            CHECK_EQUAL(0, GetBytesFromTextureFormat(format));
            CHECK_EQUAL(0, GetBytesForOnePixel(format));
            // The width is positive, so the 0 has to come from the format and not from the width
            // check.
            CHECK_EQUAL(0u, GetRowBytesFromWidthAndFormat(16, format));
            // UnitTest++ compares C strings by content here, so it does not matter which copy of a
            // literal the function returns.
            CHECK_EQUAL("Unsupported", GetTextureFormatString(format));
            CHECK_EQUAL("Uncompressed", GetCompressionTypeString(format));
            CHECK(!HasAlphaTextureFormat(format));
            CHECK(!IsCompressedTextureFormat(format));
            CHECK_EQUAL(1, GetTextureSizeAllowedMultiple(format));
            CHECK_EQUAL(1, GetMinimumTextureMipWidthForFormat(format));
            CHECK_EQUAL(1, GetMinimumTextureMipHeightForFormat(format));
            // Compares addresses: the fallback has to be the RGBA8888 record itself, not merely an
            // equal one.
            CHECK(&GetTextureFormatInfo(format) == &gTexFormatRGBA8888Info);
        }
        CHECK(!IsValidTextureFormat(0));
        // Validity follows number ranges, so these three pass although the loop above has just
        // shown that they have no bytes.
        CHECK(IsValidTextureFormat(60) && IsValidTextureFormat(61) && IsValidTextureFormat(22));
        CHECK(!IsValidTextureFormat(62) && !IsValidTextureFormat(-1));
    }

    TEST(FormatTable_Rows)
    {
        struct Row
        {
            TextureFormat format;
            int bytes;
            const char* name;
            const char* family;
            int multiple, minWidth, minHeight;
            bool alpha, compressed, valid;
        };
        // Samples nearly every compression family plus the odd cases: 21 has a size but no name,
        // and 23 has a size but is not valid. Names are matched letter by letter, so a respelled
        // table entry fails here.
        const Row kRows[] = {
            {1, 1, "Alpha 8", "Uncompressed", 1, 1, 1, true, false, true},
            {4, 4, "RGBA 32 bit", "Uncompressed", 1, 1, 1, true, false, true},
            {6, 16, "ARGB float", "Uncompressed", 1, 1, 1, true, false, true},
            {9, 2, "Alpha 16 bit", "Uncompressed", 1, 1, 1, true, false, true},
            {10, 0, "RGB Compressed DXT1", "DXT1", 4, 4, 4, false, true, true},
            {12, 0, "RGBA Compressed DXT5", "DXT5", 4, 4, 4, true, true, true},
            {18, 4, "R FLoat", "Uncompressed", 1, 1, 1, false, false, true},
            {21, 2, "Unsupported", "Uncompressed", 1, 1, 1, false, false, true},
            {23, 12, "Unsupported", "Uncompressed", 1, 1, 1, false, false, false},
            {28, 0, "RGB Crunched DXT1", "Crunch", 1, 1, 1, false, true, true},
            {29, 0, "RGBA Crunched DXT5", "Crunch", 1, 1, 1, true, true, true},
            {30, 0, "RGB Compressed PVRTC 2 bits", "PVRTC", 1, 16, 8, false, true, true},
            {33, 0, "RGBA Compressed PVRTC 4 bits", "PVRTC", 1, 8, 8, true, true, true},
            {34, 0, "RGB Compressed ETC 4 bits", "ETC1", 4, 4, 4, false, true, true},
            {36, 0, "RGBA Compressed ATC 8 bits", "ATC", 4, 4, 4, true, true, true},
            {44, 0, "11-bit signed RG Compressed EAC 8 bit", "EAC", 4, 4, 4, false, true, true},
            {46, 0, "RGB + 1-bit Alpha Compressed ETC2 4 bits", "ETC2", 4, 4, 4, true, true, true},
            {50, 0, "RGB Compressed ASTC 6x6 block", "ASTC", 1, 1, 1, false, true, true},
            {59, 0, "RGBA Compressed ASTC 12x12 block", "ASTC", 1, 1, 1, true, true, true},
        };
        for (const Row& row : kRows)
        {
            CHECK_EQUAL(row.bytes, GetBytesFromTextureFormat(row.format));
            CHECK_EQUAL(row.name, GetTextureFormatString(row.format));
            CHECK_EQUAL(row.family, GetCompressionTypeString(row.format));
            CHECK_EQUAL(row.multiple, GetTextureSizeAllowedMultiple(row.format));
            // The single-size query has to agree with the width. Row 30, with 16 by 8, is the one
            // that would expose a mix-up with the height.
            CHECK_EQUAL(row.minWidth, GetMinimumTextureMipSizeForFormat(row.format));
            CHECK_EQUAL(row.minWidth, GetMinimumTextureMipWidthForFormat(row.format));
            CHECK_EQUAL(row.minHeight, GetMinimumTextureMipHeightForFormat(row.format));
            CHECK_EQUAL(row.alpha, HasAlphaTextureFormat(row.format));
            CHECK_EQUAL(row.compressed, IsCompressedTextureFormat(row.format));
            CHECK_EQUAL(row.valid, IsValidTextureFormat(row.format));
            // Block-compressed rows must give 0 for one pixel, others their table size.
            CHECK_EQUAL(row.compressed ? 0 : row.bytes, GetBytesForOnePixel(row.format));
        }
        // The argument is ignored: even a 1-byte format reports 16, the largest size in the table.
        CHECK_EQUAL(16, GetMaxBytesPerPixel(kTexFormatAlpha8));
        // 3 pixels of 12 bytes make 36, although format 23 does not count as valid.
        CHECK_EQUAL(36u, GetRowBytesFromWidthAndFormat(3, kTexFormatRGBFloat));
        // Row bytes that do not fit give none rather than a wrapped count.
        CHECK_EQUAL(0u, GetRowBytesFromWidthAndFormat(INT_MAX, kTexFormatRGBAFloat));
    }

    TEST(FormatClasses)
    {
        // Runs from below zero to past the last table index, so both ends of each range are
        // crossed.
        for (TextureFormat format = -2; format < 64; ++format)
        {
            CHECK_EQUAL(format >= 15 && format <= 17, IsHalfTextureFormat(format));
            CHECK_EQUAL(format == 6 || (format >= 18 && format <= 20) || format == 23, IsFloatTextureFormat(format));
            CHECK_EQUAL(format == 1, IsAlphaOnlyTextureFormat(format));
            CHECK_EQUAL(format >= 48 && format <= 59, IsASTCTextureFormat(format));
        }
        // Each pair is a format and its expected alpha form. The last four stay as they are: 4, 11
        // and 46 already have alpha, and 0 is no format.
        const struct { TextureFormat from, to; } kAlphaForms[] = {
            {3, 5}, {8, 5}, {7, 2}, {34, 2}, {10, 12}, {30, 31}, {32, 33}, {35, 36}, {45, 47}, {4, 4}, {11, 11}, {46, 46}, {0, 0}};
        for (auto c : kAlphaForms)
            CHECK_EQUAL(c.to, ConvertToAlphaTextureFormat(c.from));
    }

    TEST(ChannelRecords)
    {
        const TextureFormatInfo& rgba = GetTextureFormatInfo(kTexFormatRGBA32);
        CHECK(rgba.isInteger == 1 && rgba.isFloat == 0 && rgba.isHalf == 0);
        CHECK_EQUAL(4, rgba.bytesPerPixel);
        // Alpha is the highest byte of the little-endian word, 0xFF << 24.
        CHECK_EQUAL(0xFF000000u, rgba.alpha.mask);
        CHECK_EQUAL(24u, rgba.alpha.shift);
        CHECK_EQUAL(0u, rgba.luminance.mask);

        const TextureFormatInfo& rgb565 = GetTextureFormatInfo(kTexFormatRGB565);
        // Red is 5 bits at shift 11, 31 << 11 = 0xF800; green takes the extra sixth bit.
        CHECK_EQUAL(0xF800u, rgb565.red.mask);
        CHECK_EQUAL(6u, rgb565.green.bits);
        CHECK_EQUAL(0u, rgb565.alpha.mask);

        const TextureFormatInfo& rgba4444 = GetTextureFormatInfo(kTexFormatRGBA4444);
        CHECK_EQUAL(0x000Fu, rgba4444.alpha.mask);
        CHECK_EQUAL(12u, rgba4444.red.shift);

        const TextureFormatInfo& argbFloat = GetTextureFormatInfo(kTexFormatARGBFloat);
        CHECK(argbFloat.isFloat == 1 && argbFloat.isInteger == 0);
        CHECK_EQUAL(16, argbFloat.bytesPerPixel);
        // For float formats the shift is a component index: alpha is component 0 and blue
        // component 3, whose mask is 1 << 3 = 8.
        CHECK_EQUAL(0u, argbFloat.alpha.shift);
        CHECK_EQUAL(8u, argbFloat.blue.mask);

        const TextureFormatInfo& rgbaHalf = GetTextureFormatInfo(kTexFormatRGBAHalf);
        CHECK(rgbaHalf.isHalf == 1);
        CHECK_EQUAL(3u, rgbaHalf.alpha.shift);

        CHECK(&GetTextureFormatInfo(kTexFormatRGBFloat) == &gTexFormatRGBFloatInfo);
        CHECK_EQUAL(12, gTexFormatRGBFloatInfo.bytesPerPixel);
        // Format 9 has bytes and alpha but no record of its own.
        CHECK(&GetTextureFormatInfo(kTexFormatAlpha16) == &gTexFormatRGBA8888Info);
        const TextureFormatInfo& abgr = GetTextureFormatInfo(kTexFormatABGR32);
        // Mirrors RGBA8888: red is in the highest byte and alpha in the lowest.
        CHECK_EQUAL(0xFF000000u, abgr.red.mask);
        CHECK_EQUAL(0xFFu, abgr.alpha.mask);
    }

    TEST(RenderTextureFormatsAndColorSpaces)
    {
        // Every number is checked against all three classes, so a format added to one of them by
        // mistake is caught. Depth formats 1 and 3 are expected to be half as well.
        for (int rt = -1; rt < 24; ++rt)
        {
            CHECK_EQUAL(rt == 1 || rt == 3, IsDepthRTFormat(rt));
            CHECK_EQUAL(rt == 1 || rt == 2 || rt == 3 || rt == 13 || rt == 15, IsHalfRTFormat(rt));
            CHECK_EQUAL(rt == 11 || rt == 12 || rt == 14, IsFloatRTFormat(rt));
        }
        // Plain integers tie the names to the values 0, 1 and 2 of the enum; 3 and -1 reach the
        // default case.
        CHECK_EQUAL("Linear", GetTextureColorSpaceString(0));
        CHECK_EQUAL("sRGB", GetTextureColorSpaceString(1));
        CHECK_EQUAL("sRGB (Xenon)", GetTextureColorSpaceString(2));
        CHECK_EQUAL("Unsupported", GetTextureColorSpaceString(3));
        CHECK_EQUAL("Unsupported", GetTextureColorSpaceString(-1));

        // The build target matters only for gamma: 11 gives the Xenon variant, while linear stays
        // linear on the same target.
        CHECK_EQUAL(kTexColorSpaceSRGBXenon, ColorSpaceToTextureColorSpace(11, kColorSpaceGamma));
        CHECK_EQUAL(kTexColorSpaceSRGB, ColorSpaceToTextureColorSpace(5, kColorSpaceGamma));
        CHECK_EQUAL(kTexColorSpaceLinear, ColorSpaceToTextureColorSpace(11, kColorSpaceLinear));
        // An unset colour space is treated as linear.
        CHECK_EQUAL(kTexColorSpaceLinear, ColorSpaceToTextureColorSpace(5, kColorSpaceUnset));
        CHECK_EQUAL(kColorSpaceLinear, TextureColorSpaceToColorSpace(kTexColorSpaceLinear));
        CHECK_EQUAL(kColorSpaceGamma, TextureColorSpaceToColorSpace(kTexColorSpaceSRGBXenon));
        // A value outside the enum falls to gamma, because only linear is tested for.
        CHECK_EQUAL(kColorSpaceGamma, TextureColorSpaceToColorSpace(TextureColorSpace(7)));
    }
}
