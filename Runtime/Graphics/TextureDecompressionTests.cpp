/*
 * Feeds small hand-made blocks to the software decoder and compares every resulting pixel with
 * values worked out here. Alpha palettes are tested on their own first, then the three DXT
 * formats, then sizes that do not fill whole blocks. Sentinel colours around or inside the buffers
 * reveal stray writes. The last tests cover refused formats, the device flags and the warning
 * texts; the flag test changes global capabilities and puts them back itself.
 */
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Decodes one alpha block over a known fill, with stride 4 so that the 16 pixels lie in texel
    // order. The expected values are alphas, row by row.
    void CheckAlphaPalette(const uint8_t (&blockBytes)[8], uint32_t fill, const uint8_t (&expected)[16])
    {
        DXTAlphaBlock3BitLinear block;
        std::memcpy(&block, blockBytes, 8);
        uint32_t pixels[16];
        for (uint32_t& p : pixels)
            p = fill;
        DecodeAlpha3BitLinear(pixels, block, 4, 0x00FFFFFFu);
        for (int i = 0; i < 16; ++i)
        {
            CHECK_EQUAL(int(expected[i]), int(pixels[i] >> 24));
            // The bits the keep mask protects stay.
            CHECK_EQUAL(fill & 0x00FFFFFFu, pixels[i] & 0x00FFFFFFu);
        }
    }

    // Keeps the expected colours independent of the decoder's own packing.
    uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
    {
        return r | g << 8 | b << 16 | a << 24;
    }

    // A DXT1 colour block: end points and the index of each texel (row-major).
    void ColorBlock(uint8_t* block, uint16_t color0, uint16_t color1, const int (&indices)[16])
    {
        // Copies in the machine's byte order; on a little-endian one that is the low byte first,
        // as the decoder reads it.
        std::memcpy(block, &color0, 2);
        std::memcpy(block + 2, &color1, 2);
        for (int row = 0; row < 4; ++row)
        {
            // Cleared first because the indices are combined into it with OR, and callers pass
            // uninitialised blocks.
            block[4 + row] = 0;
            for (int column = 0; column < 4; ++column)
                block[4 + row] |= uint8_t(indices[row * 4 + column] << (2 * column));
        }
    }

    // Uses all four entries; the first row runs upwards and the second downwards, so swapped
    // columns or rows would change the result.
    const int kAllEntries[16] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 0, 0, 3, 3, 3, 3};
}

SUITE(ImageDecompressionTests)
{
    TEST(DecodeDXT5AlphaPalette8a)
    {
        // 17 is above 13, so eight-value mode applies. The first byte, 0xB1, holds index 1, which
        // is 13, then index 6, which is (2 * 17 + 5 * 13 + 3) / 7 = 14.
        const uint8_t block[8] = {0x11, 0x0D, 0xB1, 0x6D, 0x9B, 0x36, 0x69, 0x52};
        const uint8_t expected[16] = {13, 14, 14, 14, 14, 14, 14, 15, 14, 14, 15, 15, 14, 15, 15, 16};
        CheckAlphaPalette(block, 0xCCCCCCCCu, expected);
    }

    TEST(DecodeDXT5AlphaPalette8b)
    {
        // End points 251 and 5 lie far apart, so the palette steps are wide. Texel 5 has index 2
        // and must be 216; a truncating decoder would give 215.
        const uint8_t block[8] = {0xFB, 0x05, 0xB3, 0x6D, 0x71, 0x36, 0x6B, 0x54};
        const uint8_t expected[16] = {181, 75, 75, 75, 75, 216, 146, 181, 75, 75, 146, 110, 75, 251, 110, 216};
        CheckAlphaPalette(block, 0xCDCDCDCDu, expected);
    }

    TEST(DecodeDXT5AlphaPalette6)
    {
        // 15 is below 18, which selects six-value mode. Texel 3 has index 2 and gives (4 * 15 + 18
        // + 2) / 5 = 16.
        const uint8_t block[8] = {0x0F, 0x12, 0x00, 0x04, 0x48, 0x90, 0x08, 0x89};
        const uint8_t expected[16] = {15, 15, 15, 16, 15, 15, 16, 16, 15, 16, 16, 17, 15, 16, 16, 17};
        CheckAlphaPalette(block, 0xCCCCCCCCu, expected);
    }
}

SUITE(TextureDecompressionTests)
{
    TEST(DXT1_FourAndThreeColourModes)
    {
        struct Case
        {
            uint16_t color0, color1;
            uint32_t palette[4];
        };
        // In 5-6-5 form 0xF800 is pure red and 0x001F pure blue, so swapping them swaps the mode.
        // The thirds are 170 and 85, and the mean of 255 and 0 is cut to 127.
        const Case kCases[] = {
            // color0 > color1: thirds between red and blue.
            {0xF800, 0x001F, {Pack(255, 0, 0, 255), Pack(0, 0, 255, 255), Pack(170, 0, 85, 255), Pack(85, 0, 170, 255)}},
            // color0 < color1: the mean, and transparent black.
            {0x001F, 0xF800, {Pack(0, 0, 255, 255), Pack(255, 0, 0, 255), Pack(127, 0, 127, 255), 0}},
            // Equal end points count as three-colour mode.
            {0x07E0, 0x07E0, {Pack(0, 255, 0, 255), Pack(0, 255, 0, 255), Pack(0, 255, 0, 255), 0}},
        };
        for (const Case& c : kCases)
        {
            uint8_t block[8];
            ColorBlock(block, c.color0, c.color1, kAllEntries);
            uint32_t pixels[16];
            CHECK(DecompressNativeTextureFormat(kTexFormatDXT1, 4, 4, reinterpret_cast<const uint32_t*>(block), 4, 4, pixels));
            for (int i = 0; i < 16; ++i)
                CHECK_EQUAL(c.palette[kAllEntries[i]], pixels[i]);
        }
    }

    TEST(DXT3AndDXT5_ReplaceOnlyAlpha)
    {
        // Alpha fills the first 8 bytes and the colour block the last 8. The low nibble comes
        // first, so 0x1F, 0x80 reads as 15, 1, 0, 8.
        uint8_t dxt3[16];
        for (int row = 0; row < 4; ++row)
        {
            // Nibbles 0xF, 0x1, 0x0, 0x8 along each row.
            dxt3[2 * row] = 0x1F;
            dxt3[2 * row + 1] = 0x80;
        }
        // Three-colour mode with index 3: black keeping the block's alpha.
        ColorBlock(dxt3 + 8, 0x001F, 0xF800, kAllEntries);
        uint32_t pixels[16];
        CHECK(DecompressNativeTextureFormat(kTexFormatDXT3, 4, 4, reinterpret_cast<const uint32_t*>(dxt3), 4, 4, pixels));
        // The nibbles times 17. They repeat in each row, so the check picks them by column.
        const uint32_t alphas[4] = {255, 17, 0, 136};
        const uint32_t colors[4] = {Pack(0, 0, 255, 0), Pack(255, 0, 0, 0), Pack(127, 0, 127, 0), 0};
        for (int i = 0; i < 16; ++i)
            CHECK_EQUAL(colors[kAllEntries[i]] | alphas[i % 4] << 24, pixels[i]);

        // The same alpha bytes as in the six-value test: texel 0 has alpha 15 and texel 3 has 16,
        // now over red and the blue-heavy third.
        uint8_t dxt5[16] = {0x0F, 0x12, 0x00, 0x04, 0x48, 0x90, 0x08, 0x89};
        ColorBlock(dxt5 + 8, 0xF800, 0x001F, kAllEntries);
        CHECK(DecompressNativeTextureFormat(kTexFormatDXT5, 4, 4, reinterpret_cast<const uint32_t*>(dxt5), 4, 4, pixels));
        CHECK_EQUAL(Pack(255, 0, 0, 15), pixels[0]);
        CHECK_EQUAL(Pack(85, 0, 170, 16), pixels[3]);
    }

    // Whole blocks are written: a 5 × 5 image is 2 × 2 blocks, 8 × 8 pixels,
    // and nothing lies beyond them.
    TEST(PartialBlocks_AreDecodedWhole)
    {
        uint8_t blocks[4 * 8];
        for (int b = 0; b < 4; ++b)
        {
            // Red and blue b + 1, green 2 · (b + 1).
            const uint16_t color = uint16_t(0x0841 * (b + 1));
            // Equal end points and all-zero indices make a solid block, so a pixel's colour tells
            // which block it came from.
            ColorBlock(blocks + b * 8, color, color, {});
        }
        // Nine columns for eight decoded ones: the last column is a guard that must keep its
        // sentinel.
        std::vector<uint32_t> pixels(8 * 9, 0xDEADBEEFu);
        // Level 3 and destination height 0 are passed on purpose, as neither may affect the
        // result.
        CHECK(DecompressNativeTextureFormatWithMipLevel(kTexFormatDXT1, 5, 5, 3, reinterpret_cast<const uint32_t*>(blocks), 9, 0,
                                                         pixels.data()));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x)
            {
                const uint32_t value = pixels[size_t(y * 9 + x)];
                if (x == 8)
                    CHECK_EQUAL(0xDEADBEEFu, value);
                else
                {
                    // Recovers the block number from the position: pixel (5, 2) lies in the second
                    // block of the first row, so v is 2.
                    const uint32_t v = uint32_t((y / 4) * 2 + x / 4 + 1);
                    // Widens 5 and 6 bits to 8 by repeating the top bits below: v = 4 gives red 32
                    // + 1 = 33, and green 8 becomes 32.
                    const uint32_t r = (v << 3) | (v >> 2), g = (2 * v << 2) | (2 * v >> 4);
                    CHECK_EQUAL(Pack(r, g, r, 255), value);
                }
            }
    }

    TEST(TightLevels_KeepTheirRows_AtSizesThatAreNotWholeBlocks)
    {
        uint8_t blocks[4 * 8];
        for (int b = 0; b < 4; ++b)
        {
            const uint16_t color = uint16_t(0x0841 * (b + 1));
            ColorBlock(blocks + b * 8, color, color, {});
        }
        struct Case
        {
            int width, height;
        };
        // Narrower than a block, and wider than one block but not two.
        for (const Case& c : {Case{2, 2}, Case{1, 3}, Case{6, 6}, Case{5, 7}})
        {
            std::vector<uint32_t> scratch(GetDecompressScratchSize(c.width, c.height));
            // One guard colour past the level.
            std::vector<uint32_t> pixels(size_t(c.width * c.height) + 1, 0xDEADBEEFu);
            CHECK(DecompressNativeTextureFormatTight(kTexFormatDXT1, c.width, c.height, blocks, scratch.data(), pixels.data()));
            // Blocks per row depend on the width: 2 x 2 and 1 x 3 use just the first block, while
            // 6 x 6 and 5 x 7 use all four.
            const int blocksX = (c.width + 3) / 4;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                {
                    const uint32_t v = uint32_t((y / 4) * blocksX + x / 4 + 1);
                    const uint32_t r = (v << 3) | (v >> 2), g = (2 * v << 2) | (2 * v >> 4);
                    // Rows are c.width apart here, not a multiple of four, so padding left in the
                    // output would shift each later row.
                    CHECK_EQUAL(Pack(r, g, r, 255), pixels[size_t(y * c.width + x)]);
                }
            CHECK_EQUAL(0xDEADBEEFu, pixels.back());
        }
        // One block of scratch is enough for these calls, which must fail: one for its format, the
        // other for its zero width.
        uint32_t scratch[16], pixel = 0;
        CHECK(!DecompressNativeTextureFormatTight(kTexFormatETC_RGB4, 1, 1, blocks, scratch, &pixel));
        CHECK(!DecompressNativeTextureFormatTight(kTexFormatDXT1, 0, 4, blocks, scratch, &pixel));
    }

    TEST(OtherFormats_AreNotDecoded)
    {
        uint32_t source[4] = {1, 2, 3, 4};
        uint32_t pixels[16];
        std::memset(pixels, 0x5A, sizeof(pixels));
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (TextureFormat format : {int(kTexFormatETC_RGB4), int(kTexFormatDXT1Crunched), int(kTexFormatRGBA32), 0})
            CHECK(!DecompressNativeTextureFormat(format, 4, 4, source, 4, 4, pixels));
        // The fill must survive, since a refused format may not write anything.
        for (uint32_t p : pixels)
            CHECK_EQUAL(0x5A5A5A5Au, p);
    }

    TEST(NeedToDecompress_FollowsTheDeviceFlags)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // The capabilities are shared by the whole process, so both flags are saved here and
        // restored at the end.
        const bool savedDXT5 = caps.supportsTextureFormat[kTexFormatDXT5];
        const bool savedRGBA = caps.supportsTextureFormat[kTexFormatRGBA32];
        caps.supportsTextureFormat[kTexFormatDXT5] = false;
        caps.supportsTextureFormat[kTexFormatRGBA32] = false;
        CHECK(NeedToDecompressTextureFormat(kTexFormatDXT5));
        // Its flag is off as well, but an uncompressed format has nothing to decompress.
        CHECK(!NeedToDecompressTextureFormat(kTexFormatRGBA32));
        // Numbers outside the format range must answer false without reaching the capability
        // table.
        CHECK(!NeedToDecompressTextureFormat(-5));
        CHECK(!NeedToDecompressTextureFormat(5000));
        caps.supportsTextureFormat[kTexFormatDXT5] = true;
        CHECK(!NeedToDecompressTextureFormat(kTexFormatDXT5));
        caps.supportsTextureFormat[kTexFormatDXT5] = savedDXT5;
        caps.supportsTextureFormat[kTexFormatRGBA32] = savedRGBA;
    }

    TEST(DecompressWarnings_NameTheFamily)
    {
        struct Case
        {
            TextureFormat format;
            const char* text;
        };
        // The last row is not a compressed format, so it takes the fallback text with the number
        // 4.
        const Case kCases[] = {
            {kTexFormatDXT3, "WARNING: DXT texture format is not supported, decompressing texture\n"},
            {kTexFormatPVRTC_RGBA2, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
            {kTexFormatETC_RGB4, "WARNING: ETC texture format is not supported, decompressing texture\n"},
            {kTexFormatATC_RGBA8, "WARNING: ATC texture format is not supported, decompressing texture\n"},
            {kTexFormatEAC_RG, "WARNING: EAC texture format is not supported, decompressing texture\n"},
            {kTexFormatETC2_RGBA1, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
            {kTexFormatASTC_RGBA_10x10, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
            {kTexFormatDXT5Crunched, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
            {kTexFormatRGBA32, "WARNING: Compressed texture format (4) is not supported, decompressing texture\n"},
        };
        for (const Case& c : kCases)
        {
            // A new capture for each case, so the count of one line covers just this call.
            logtest::LogCapture capture;
            PrintWarningAboutDecompressingTexture(c.format);
            const std::vector<logtest::CapturedLine> lines = capture.Lines();
            CHECK_EQUAL(1u, lines.size());
            if (!lines.empty())
                CHECK_EQUAL(std::string(c.text), lines[0].text);
        }
    }
}
