/*
 * Pins down the coordinate wrapping, the pixel codecs, the bilinear sampler and the rectangle
 * reads and writes on small images built in memory. The cases move from wrapping single integers
 * to codecs on one pixel, then to whole images, where wrapping and codecs work together. Expected
 * values are either worked out by hand or read back through ReadPixel, so the block functions are
 * held to the single-pixel ones. Where a call should be refused, the expected log message is
 * registered just before the call that triggers it. Refused writes are also checked for leaving
 * their memory untouched.
 */
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/ImageTestChecks.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

SUITE(ImageInternalTests)
{
    TEST(RepeatInt)
    {
        // A plain % keeps the sign of the dividend in C++, so negative input needs its own
        // handling: -15 % 8 is -7, and adding 8 gives the expected 1.
        CHECK_EQUAL(0, RepeatInt(0, 8));
        CHECK_EQUAL(7, RepeatInt(-1, 8));
        CHECK_EQUAL(0, RepeatInt(16, 8));
        CHECK_EQUAL(1, RepeatInt(-15, 8));
        CHECK_EQUAL(12, RepeatInt(-1, 13));
        // Size 0 has to be caught before the remainder is taken, because dividing by zero is
        // undefined.
        CHECK_EQUAL(0, RepeatInt(5, 0));
    }

    TEST(TextureWrap)
    {
        // -8 lies exactly one period below 0, the edge where adding the size to a zero remainder
        // would give 8 instead of 0.
        CHECK_EQUAL(0, TextureWrap(-8, 8, kTexWrapRepeat));
        CHECK_EQUAL(0, TextureWrap(-3, 8, kTexWrapClamp));
        CHECK_EQUAL(7, TextureWrap(15, 8, kTexWrapClamp));
        CHECK_EQUAL(1, TextureWrap(9, 8, kTexWrapRepeat));
        // -14 + 2 · 13 = 12, so a coordinate more than one period below 0 still lands inside.
        CHECK_EQUAL(12, TextureWrap(-14, 13, kTexWrapRepeat));
        // Every mode but repeat clamps.
        CHECK_EQUAL(7, TextureWrap(INT_MAX, 8, TextureWrapMode(5)));
        // Clamping to size - 1 would give -1 for size 0; the result has to be 0 instead.
        CHECK_EQUAL(0, TextureWrap(3, 0, kTexWrapClamp));
        // INT_MAX leaves 10 when divided by 13, so 12 can only come from clamping. INT_MIN lies 2
        // above -13 · 165191050, hence the 2 expected from repeat.
        CHECK_EQUAL(12, TextureWrap(INT_MAX, 13, kTexWrapClamp));
        // The most negative coordinate wraps without overflow.
        CHECK_EQUAL(2, TextureWrap(INT_MIN, 13, kTexWrapRepeat));
    }
}

namespace
{
    using imagetest::CheckColor;

    // A DXT1 block of one colour: both end points equal, every index 0.
    void SolidDXT1Block(uint8_t* block, uint16_t color)
    {
        // A DXT1 block is two 16-bit 565 end points followed by sixteen 2-bit indices, 8 bytes in
        // all. Equal end points select the mode in which index 3 means transparent black, so the
        // indices must stay 0 for the block to decode as opaque.
        std::memset(block, 0, 8);
        std::memcpy(block, &color, 2);
        std::memcpy(block + 2, &color, 2);
    }

    // An 8 × 8 DXT1 image of four solid blocks, block b coloured kBlockColors[b].
    const uint16_t kBlockColors[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    // Kept in the order of kBlockColors, so one index gives both the stored and the decoded
    // colour. Only fully set or fully clear channels are used, which expand to exactly 255 or 0.
    const ColorRGBA32 kBlockBytes[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                        ColorRGBA32(255, 255, 255, 255)};
    std::vector<uint8_t> FourBlockImage()
    {
        // Four blocks of 8 bytes, stored row by row: blocks 0 and 1 cover pixel rows 0 to 3,
        // blocks 2 and 3 rows 4 to 7.
        std::vector<uint8_t> blocks(32);
        for (int b = 0; b < 4; ++b)
            SolidDXT1Block(&blocks[b * 8], kBlockColors[b]);
        return blocks;
    }
}

SUITE(ImagePixelsTests)
{
    TEST(Codecs_PerFormat)
    {
        // With all 16 bits set the value reads the same in either byte order, and each channel
        // must expand to full scale although it has only 5 or 6 bits.
        const uint16_t white565 = 0xFFFF;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&white565);
        CheckColor(ColorRGBAf(1, 1, 1, 1), ReadPixel<ColorRGBAf>(p, kTexFormatRGB565));
        CheckColor(ColorRGBA32(255, 255, 255, 255), ReadPixel<ColorRGBA32>(p, kTexFormatRGB565));

        uint8_t rgba[4];
        // Floats are clamped to 0 ... 1 and then rounded: 1.2 gives 255, -0.1 gives 0, and 0.5 ·
        // 255 = 127.5 goes up to 128.
        WritePixel(rgba, ColorRGBAf(1.2F, -0.1F, 0.5F, 1.0F), kTexFormatRGBA32);
        const uint8_t expected[4] = {255, 0, 128, 255};
        CHECK_ARRAY_EQUAL(expected, rgba, 4);
        // NaN fails every ordered comparison, so it can slip through a clamp written the wrong way
        // round; it has to end as 0.
        WritePixel(rgba, ColorRGBAf(NAN, 0.0F, 0.0F, 0.0F), kTexFormatRGBA32);
        CHECK_EQUAL(0, rgba[0]);

        // bytes and floats are the two readings expected from the same memory. Colour channels a
        // format doesn't store read as full, and a missing alpha reads as opaque.
        struct Case
        {
            TextureFormat format;
            ColorRGBA32 bytes;
            ColorRGBAf floats;
        };
        const uint8_t pixel[16] = {10, 20, 30, 40, 50, 60, 70, 80};
        const Case kCases[] = {
            {kTexFormatAlpha8, ColorRGBA32(255, 255, 255, 10), ColorRGBAf(1, 1, 1, 10 / 255.0F)},
            {kTexFormatRGB24, ColorRGBA32(10, 20, 30, 255), ColorRGBAf(10 / 255.0F, 20 / 255.0F, 30 / 255.0F, 1)},
            {kTexFormatBGR24, ColorRGBA32(30, 20, 10, 255), ColorRGBAf(30 / 255.0F, 20 / 255.0F, 10 / 255.0F, 1)},
            {kTexFormatARGB32, ColorRGBA32(20, 30, 40, 10), ColorRGBAf(20 / 255.0F, 30 / 255.0F, 40 / 255.0F, 10 / 255.0F)},
            {kTexFormatBGRA32, ColorRGBA32(30, 20, 10, 40), ColorRGBAf(30 / 255.0F, 20 / 255.0F, 10 / 255.0F, 40 / 255.0F)},
        };
        for (const Case& c : kCases)
        {
            CheckColor(c.bytes, ReadPixel<ColorRGBA32>(pixel, c.format));
            CheckColor(c.floats, ReadPixel<ColorRGBAf>(pixel, c.format));
            // The round trip starts from zeroed memory, so the values that come back were stored
            // by WritePixel or are the defaults for missing channels.
            uint8_t written[16] = {};
            WritePixel(written, c.bytes, c.format);
            CheckColor(c.bytes, ReadPixel<ColorRGBA32>(written, c.format));
        }
        // ABGR32 can be written but not read, so it is checked by its raw bytes, alpha first,
        // instead of by a round trip.
        uint8_t abgr[4];
        WritePixel(abgr, ColorRGBA32(1, 2, 3, 4), kTexFormatABGR32);
        const uint8_t abgrBytes[4] = {4, 3, 2, 1};
        CHECK_ARRAY_EQUAL(abgrBytes, abgr, 4);
    }

    TEST(HalfAndFloatCodecs)
    {
        uint8_t pixel[16] = {};
        // All four values are exact in half precision, so they come back unchanged, including
        // those outside 0 ... 1.
        WritePixel(pixel, ColorRGBAf(0.5F, -2.0F, 3.0F, 0.25F), kTexFormatRGBAHalf);
        CheckColor(ColorRGBAf(0.5F, -2.0F, 3.0F, 0.25F), ReadPixel<ColorRGBAf>(pixel, kTexFormatRGBAHalf));
        // Only the byte reading clamps: 0.5 gives 128, -2 gives 0, 3 gives 255, and 0.25 · 255 =
        // 63.75 rounds to 64.
        CheckColor(ColorRGBA32(128, 0, 255, 64), ReadPixel<ColorRGBA32>(pixel, kTexFormatRGBAHalf));
        // The 9s have no place in a one-channel format and must be dropped. The bytes behind the
        // red half still hold the earlier pixel, so reading past it would not give 1.
        WritePixel(pixel, ColorRGBAf(0.75F, 9.0F, 9.0F, 9.0F), kTexFormatRHalf);
        CheckColor(ColorRGBAf(0.75F, 1, 1, 1), ReadPixel<ColorRGBAf>(pixel, kTexFormatRHalf));

        WritePixel(pixel, ColorRGBA32(51, 102, 0, 255), kTexFormatRGFloat);
        float floats[2];
        std::memcpy(floats, pixel, 8);
        // The expected value multiplies by 1/255 instead of dividing by 255, because CHECK_EQUAL
        // is exact and the two can differ in the last bit.
        CHECK_EQUAL(51 * (1.0F / 255.0F), floats[0]);
        CHECK_EQUAL(102 * (1.0F / 255.0F), floats[1]);
        CheckColor(ColorRGBAf(0.2F, 0.4F, 1, 1), ReadPixel<ColorRGBAf>(pixel, kTexFormatRGFloat));

        WritePixel(pixel, ColorRGBAf(1.5F, 2.5F, 3.5F, 4.5F), kTexFormatARGBFloat);
        float argb[4];
        std::memcpy(argb, pixel, 16);
        // Alpha comes first in memory, so float 0 holds 4.5 and red moves to float 1. Nothing is
        // clamped in a float format.
        CHECK_EQUAL(4.5F, argb[0]);
        CHECK_EQUAL(1.5F, argb[1]);
        CheckColor(ColorRGBAf(1.5F, 2.5F, 3.5F, 4.5F), ReadPixel<ColorRGBAf>(pixel, kTexFormatARGBFloat));
        WritePixel(pixel, ColorRGBAf(1.5F, 2.5F, 3.5F, 4.5F), kTexFormatRGBFloat);
        CheckColor(ColorRGBAf(1.5F, 2.5F, 3.5F, 1.0F), ReadPixel<ColorRGBAf>(pixel, kTexFormatRGBFloat));
    }

    TEST(UnsupportedFormats_LogAndLeaveMemory)
    {
        uint8_t pixel[16];
        // A recognisable fill, so that any byte touched by a refused write shows up.
        std::memset(pixel, 0x42, sizeof(pixel));
        ExpectLogMessageTriggeredByTest(LogType_Error, kUnsupportedSetPixelOpFormatMessage);
        // The two WritePixel overloads don't accept the same formats: ARGBFloat takes a float
        // colour but refuses a byte colour.
        WritePixel(pixel, ColorRGBA32(1, 2, 3, 4), kTexFormatARGBFloat);
        for (uint8_t byte : pixel)
            CHECK_EQUAL(0x42, byte);
        ExpectLogMessageTriggeredByTest(LogType_Error, kUnsupportedSetPixelOpFormatMessage);
        WritePixel(pixel, ColorRGBAf(1, 2, 3, 4), kTexFormatAlpha16);
        CHECK_EQUAL(0x42, pixel[0]);

        // The choice for unreadable formats: opaque white.
        ExpectLogMessageTriggeredByTest(LogType_Error, kUnsupportedGetPixelOpFormatMessage);
        // Being writable doesn't make a format readable: ABGR32 is refused here although
        // WritePixel stores it.
        CheckColor(ColorRGBA32(255, 255, 255, 255), ReadPixel<ColorRGBA32>(pixel, kTexFormatABGR32));
        ExpectLogMessageTriggeredByTest(LogType_Error, kUnsupportedGetPixelOpFormatMessage);
        CheckColor(ColorRGBAf(1, 1, 1, 1), ReadPixel<ColorRGBAf>(pixel, kTexFormatUnnamed21));
        ExpectLogMessageTriggeredByTest(LogType_Error, kUnsupportedGetPixelOpFormatMessage);
        CheckColor(ColorRGBA32(255, 255, 255, 255), GetImagePixel<ColorRGBA32>(pixel, 8, 8, kTexFormatPVRTC_RGB4, kTexWrapClamp, 1, 1));
        ExpectLogMessageTriggeredByTest(LogType_Error, kUnsupportedGetPixelOpFormatMessage);
        CheckColor(ColorRGBAf(1, 1, 1, 1), GetImagePixelBilinear(pixel, 4, 4, kTexFormatETC_RGB4, kTexWrapClamp, 0.3F, 0.3F));
        // Refused once for all four samples.
        ExpectLogMessageTriggeredByTest(LogType_Error, kUnsupportedGetPixelOpFormatMessage);
        CheckColor(ColorRGBAf(1, 1, 1, 1), GetImagePixelBilinear(pixel, 2, 2, kTexFormatABGR32, kTexWrapClamp, 0.3F, 0.3F));
    }

    TEST(ImagesWithoutPixels_ReadWhite_AndWriteNothing)
    {
        uint8_t pixel[4] = {1, 2, 3, 4};
        // With width 0 there is no column to wrap into, so white is returned before any pixel
        // address is formed, although the pointer is valid.
        CheckColor(ColorRGBA32(255, 255, 255, 255), GetImagePixel<ColorRGBA32>(pixel, 0, 4, kTexFormatRGBA32, kTexWrapRepeat, 3, 3));
        CheckColor(ColorRGBAf(1, 1, 1, 1), GetImagePixel<ColorRGBAf>(pixel, 4, 0, kTexFormatRGBA32, kTexWrapClamp, 0, 0));
        CheckColor(ColorRGBA32(255, 255, 255, 255), GetImagePixel<ColorRGBA32>(nullptr, 4, 4, kTexFormatRGBA32, kTexWrapClamp, 0, 0));
        CheckColor(ColorRGBAf(1, 1, 1, 1), GetImagePixelBilinear(pixel, 0, 0, kTexFormatRGBA32, kTexWrapRepeat, 0.5F, 0.5F));
        ImageReference none(0, 4, 0, kTexFormatRGBA32, pixel);
        // Writing a single pixel to an image without data is skipped silently, whereas the block
        // write below logs an error and returns false.
        SetImagePixel(none, 0, 0, kTexWrapRepeat, ColorRGBAf(0, 0, 0, 0));
        const ColorRGBAf color;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture rectangle is out of bounds");
        CHECK(!SetImagePixelBlock(pixel, 0, 1, kTexFormatRGBA32, 0, 0, 1, 1, 1, &color));
        const uint8_t untouched[4] = {1, 2, 3, 4};
        CHECK_ARRAY_EQUAL(untouched, pixel, 4);
    }

    TEST(Bilinear_SamplesWithoutHalfTexelOffset)
    {
        // 2 × 2 RGBA32: red ramps along x, green along y.
        const uint8_t pixels[16] = {0, 0, 0, 255, 200, 0, 0, 255, 0, 100, 0, 255, 200, 100, 0, 255};
        // The sample position is u · width, so u = 0.25 on two columns is 0.5, halfway between red
        // 0 and 200, which gives 100.
        CheckColor(ColorRGBAf(0, 0, 0, 1), GetImagePixelBilinear(pixels, 2, 2, kTexFormatRGBA32, kTexWrapClamp, 0, 0));
        CheckColor(ColorRGBAf(100 / 255.0F, 0, 0, 1), GetImagePixelBilinear(pixels, 2, 2, kTexFormatRGBA32, kTexWrapClamp, 0.25F, 0),
                   1e-5F);
        // 0.125 · 2 = 0.25 on both axes: a quarter of the red step of 200 is 50, a quarter of the
        // green step of 100 is 25.
        CheckColor(ColorRGBAf(50 / 255.0F, 25 / 255.0F, 0, 1),
                   GetImagePixelBilinear(pixels, 2, 2, kTexFormatRGBA32, kTexWrapClamp, 0.125F, 0.125F), 1e-5F);
        // Repeat wraps the right neighbour of the last column to column 0.
        CheckColor(ColorRGBAf(100 / 255.0F, 0, 0, 1), GetImagePixelBilinear(pixels, 2, 2, kTexFormatRGBA32, kTexWrapRepeat, 0.75F, 0),
                   1e-5F);
        // A 1-pixel-wide image wraps back to itself; negative u floors.
        CheckColor(ColorRGBAf(0, 0, 0, 1), GetImagePixelBilinear(pixels, 1, 1, kTexFormatRGBA32, kTexWrapRepeat, 0.5F, 0), 1e-6F);
        // -0.125 · 2 = -0.25 floors to column -1 with a fraction of 0.75. Column -1 wraps to
        // column 1, so red is 200 · 0.25 = 50; truncating towards zero would pick the wrong pair
        // of columns.
        CheckColor(ColorRGBAf(50 / 255.0F, 0, 0, 1), GetImagePixelBilinear(pixels, 2, 2, kTexFormatRGBA32, kTexWrapRepeat, -0.125F, 0),
                   1e-5F);
        // Coordinates far outside the image neither overflow nor read outside it.
        GetImagePixelBilinear(pixels, 2, 2, kTexFormatRGBA32, kTexWrapRepeat, 1e30F, -1e30F);
        // No colour is compared here. Converting NaN, infinity or a value beyond the range of int
        // straight to int is undefined, so coordinates must be brought into range first.
        GetImagePixelBilinear(pixels, 2, 2, kTexFormatRGBA32, kTexWrapClamp, NAN, INFINITY);
    }

    TEST(DXTImages_ReadThroughTheirBlocks)
    {
        const std::vector<uint8_t> image = FourBlockImage();
        // Each block covers 4 × 4 pixels and the grid is two blocks wide, so pixel (5, 2) belongs
        // to block 0 · 2 + 1 = 1.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                CheckColor(kBlockBytes[(y / 4) * 2 + x / 4], GetImagePixel<ColorRGBA32>(image.data(), 8, 8, kTexFormatDXT1, kTexWrapClamp, x, y));
        // -1 repeats to 7 on both axes, which is the far corner of block 3.
        CheckColor(kBlockBytes[3], GetImagePixel<ColorRGBA32>(image.data(), 8, 8, kTexFormatDXT1, kTexWrapRepeat, -1, -1));
        // A 6 × 6 image is still 2 × 2 blocks.
        CheckColor(kBlockBytes[3], GetImagePixel<ColorRGBA32>(image.data(), 6, 6, kTexFormatDXT1, kTexWrapClamp, 5, 5));

        // A rectangle across all four blocks, rows from y upward.
        ColorRGBA32 block[4];
        // Pixels (3, 3) to (4, 4) meet at the point where the four blocks touch, so each result
        // comes from a different block and result i equals block i.
        CHECK(GetImagePixelBlock<ColorRGBA32>(image.data(), 8, 8, kTexFormatDXT1, 3, 3, 2, 2, block));
        for (int i = 0; i < 4; ++i)
            CheckColor(kBlockBytes[i], block[i]);
        ColorRGBAf floats[3];
        // Pixels 5 to 7 of row 4 all lie in block 3, so this run starts inside a block instead of
        // on its edge.
        CHECK(GetImagePixelBlock<ColorRGBAf>(image.data(), 8, 8, kTexFormatDXT1, 5, 4, 3, 1, floats));
        CheckColor(ColorRGBAf(1, 1, 1, 1), floats[2]);

        // The bilinear sampler inside one image and across its wrapped edge.
        CheckColor(ColorRGBAf(0.5F, 0.5F, 0, 1), GetImagePixelBilinear(image.data(), 8, 8, kTexFormatDXT1, kTexWrapClamp, 3.5F / 8, 0), 1e-6F);
        // 7.5 on both axes mixes columns 7 and 0 and rows 7 and 0, one sample from each block.
        // Red, green, blue and white at a quarter each make 0.5 in every colour channel.
        CheckColor(ColorRGBAf(0.5F, 0.5F, 0.5F, 1), GetImagePixelBilinear(image.data(), 8, 8, kTexFormatDXT1, kTexWrapRepeat, 7.5F / 8, 7.5F / 8),
                   1e-6F);
    }

    TEST(GetImagePixelBlock_RefusesBadRectangles)
    {
        uint8_t pixels[4 * 4 * 4] = {};
        ColorRGBA32 colors[64];
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture rectangle is out of bounds (-1 < 0)");
        CHECK(!GetImagePixelBlock<ColorRGBA32>(pixels, 4, 4, kTexFormatRGBA32, -1, 0, 1, 1, colors));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture rectangle is out of bounds (3 + 2 > 4)");
        CHECK(!GetImagePixelBlock<ColorRGBA32>(pixels, 4, 4, kTexFormatRGBA32, 3, 0, 2, 1, colors));
        // Only the last failing test's text is logged.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture rectangle is out of bounds (-1 + 6 > 4)");
        // Both x tests fail here, -1 < 0 and -1 + 6 > 4, and the message carries the numbers of
        // the second.
        CHECK(!GetImagePixelBlock<ColorRGBA32>(pixels, 4, 4, kTexFormatRGBA32, -1, 0, 6, 1, colors));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture rectangle is out of bounds (1 + 4 > 4)");
        // The rectangle is checked before either pointer is used, so null data and null colors
        // still end in the bounds message.
        CHECK(!GetImagePixelBlock<ColorRGBAf>(nullptr, 4, 4, kTexFormatDXT5, 0, 1, 1, 4, nullptr));
        // Sums past INT_MAX still fail the test.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture rectangle is out of bounds");
        // 2 + INT_MAX doesn't fit an int; a wrapped negative sum would pass the test against the
        // width of 4.
        CHECK(!GetImagePixelBlock<ColorRGBA32>(pixels, 4, 4, kTexFormatRGBA32, 2, 0, INT_MAX, 1, colors));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Width and height must be positive");
        CHECK(!GetImagePixelBlock<ColorRGBA32>(pixels, 4, 4, kTexFormatRGBA32, 0, 0, 0, 1, colors));
        ExpectLogMessageTriggeredByTest(LogType_Error, kUnsupportedGetPixelOpFormatMessage);
        // The rectangle is valid, so this refusal comes from the format alone.
        CHECK(!GetImagePixelBlock<ColorRGBA32>(pixels, 4, 4, kTexFormatRGBA4444, 0, 0, 1, 1, colors));
        ExpectLogMessageTriggeredByTest(LogType_Error, kUnsupportedGetPixelOpFormatMessage);
        CHECK(!GetImagePixelBlock<ColorRGBA32>(pixels, 4, 4, kTexFormatPVRTC_RGB4, 0, 0, 1, 1, colors));
    }

    TEST(GetImagePixelBlock_ConvertsLikeTheSinglePixelCodecs)
    {
        const TextureFormat kFormats[] = {kTexFormatAlpha8,   kTexFormatRGB24,    kTexFormatRGBA32,   kTexFormatARGB32,
                                          kTexFormatRGB565,   kTexFormatBGRA32,   kTexFormatRGBAHalf, kTexFormatRGBAFloat};
        for (TextureFormat format : kFormats)
        {
            const int bytes = GetBytesFromTextureFormat(format);
            std::vector<uint8_t> pixels(size_t(bytes) * 3 * 2);
            // Every pixel gets its own colour, so a wrong row or column can't go unnoticed; pixel
            // 5, for example, is (0.75, 0.5, 0.5, 0.7).
            for (int i = 0; i < 6; ++i)
                WritePixel(&pixels[size_t(i * bytes)], ColorRGBAf(i * 0.15F, 1 - i * 0.1F, 0.5F, 0.2F + i * 0.1F), format);
            ColorRGBA32 bytesBlock[4];
            ColorRGBAf floatBlock[4];
            CHECK(GetImagePixelBlock<ColorRGBA32>(pixels.data(), 3, 2, format, 1, 0, 2, 2, bytesBlock));
            CHECK(GetImagePixelBlock<ColorRGBAf>(pixels.data(), 3, 2, format, 1, 0, 2, 2, floatBlock));
            // Pixel numbers of the 2 × 2 rectangle at (1, 0) in a 3-wide image: y · 3 + x gives 1
            // and 2, then 4 and 5.
            const int sources[4] = {1, 2, 4, 5};
            for (int i = 0; i < 4; ++i)
            {
                // Comparing with ReadPixel instead of the colour written keeps each format's
                // rounding out of the result.
                CheckColor(ReadPixel<ColorRGBA32>(&pixels[size_t(sources[i] * bytes)], format), bytesBlock[i]);
                CheckColor(ReadPixel<ColorRGBAf>(&pixels[size_t(sources[i] * bytes)], format), floatBlock[i]);
            }
        }
    }

    TEST(SetImagePixelBlock_ChecksInOrder)
    {
        // 16 bytes per pixel leave room to spare for the formats used below, and the copy in
        // before shows whether a refused call wrote anything.
        std::vector<uint8_t> pixels(4 * 4 * 16, 0x42);
        const std::vector<uint8_t> before = pixels;
        const ColorRGBAf colors[4];
        // Compressed formats are refused before anything else is looked at.
        ExpectLogMessageTriggeredByTest(LogType_Error, kUnsupportedSetPixelOpFormatMessage);
        // The x, the size and the colour count are wrong as well, so the format message proves
        // that the format is tested first.
        CHECK(!SetImagePixelBlock(pixels.data(), 4, 4, kTexFormatDXT1, -9, 0, 0, 0, 0, colors));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Width and height must be positive");
        CHECK(!SetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, 0, 0, 0, 1, 4, colors));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Array size must be at least width*height");
        // 2 × 3 needs 6 colours and only 5 are given. The rectangle itself fits, so only the count
        // can fail.
        CHECK(!SetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, 0, 0, 2, 3, 5, colors));
        // 65536 × 65536 is 2^32: a 32-bit product would wrap to 0 and pass.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Array size must be at least width*height");
        CHECK(!SetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, 0, 0, 65536, 65536, 0, colors));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture rectangle is out of bounds");
        // The count of 4 covers the 2 colours needed, so the check gets as far as 3 + 2 > 4.
        CHECK(!SetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, 3, 3, 2, 1, 4, colors));
        // BGRA32 passes the rectangle checks, then is refused.
        ExpectLogMessageTriggeredByTest(LogType_Error, kUnsupportedSetPixelOpFormatMessage);
        // This format can be written pixel by pixel from byte colours, yet the block write refuses
        // it.
        CHECK(!SetImagePixelBlock(pixels.data(), 4, 4, kTexFormatBGRA32, 0, 0, 1, 1, 4, colors));
        CHECK(pixels == before);

        const ColorRGBAf written[2] = {ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F), ColorRGBAf(2.0F, -1.0F, 0.0F, 0.5F)};
        // RGHalf takes 4 bytes per pixel, so (2, 3) is pixel 14 at byte 56. 2 and -1 are kept
        // unclamped, and blue and alpha are not stored and read as 1.
        CHECK(SetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGHalf, 2, 3, 2, 1, 2, written));
        CheckColor(ColorRGBAf(0.25F, 0.5F, 1, 1), ReadPixel<ColorRGBAf>(&pixels[(3 * 4 + 2) * 4], kTexFormatRGHalf));
        CheckColor(ColorRGBAf(2.0F, -1.0F, 1, 1), ReadPixel<ColorRGBAf>(&pixels[(3 * 4 + 3) * 4], kTexFormatRGHalf));
        // Pixel 13, just left of the rectangle, must keep its fill.
        CHECK_EQUAL(0x42, pixels[(3 * 4 + 1) * 4]);
    }
}
