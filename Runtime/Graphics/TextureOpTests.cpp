/*
 * Runs the extraction and block copy paths on small textures built in memory. Each mip level gets
 * its own solid colour, so a single texel tells which level was read. Buffers and images are often
 * filled with a marker value first, which shows what a call wrote and what it left alone. Failing
 * input is covered too, with the expected log messages registered before the call that causes
 * them.
 */
#include "Runtime/Graphics/TextureOp.h"
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <vector>

namespace
{
    // A DXT1 block of one colour (both endpoints the colour, selectors 0).
    void SolidDXT1Block(uint8_t* block, uint16_t color565)
    {
        // Endpoints are stored low byte first: 0xF800 becomes 00 F8.
        block[0] = block[2] = uint8_t(color565);
        block[1] = block[3] = uint8_t(color565 >> 8);
        memset(block + 4, 0, 4);
    }

    void SolidDXT5Block(uint8_t* block, uint16_t color565)
    {
        // Both alpha endpoints are 255 and the index bits 0, which makes the block opaque. The
        // colour half starts at byte 8 and has the DXT1 layout.
        block[0] = block[1] = 255;
        memset(block + 2, 0, 6);
        SolidDXT1Block(block + 8, color565);
    }

    // Indexed by mip level; nine entries are enough for a chain from 256 down to 1, so mips must
    // not exceed 9. The tests look mostly for entry 2, blue, and entry 0, red.
    const uint16_t kLevelColors[9] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF, 0xFFFF, 0x8410, 0x0000};

    // Every block of mip m has colour kLevelColors[m].
    std::vector<uint8_t> LevelColoredDXT(TextureFormat format, int width, int height, int mips)
    {
        std::vector<uint8_t> data(size_t(CalculateImageMipMapSize(width, height, format)) + 16, 0);
        const int blockBytes = format == kTexFormatDXT1 ? 8 : 16;
        for (int m = 0; m < mips; ++m)
        {
            uint8_t* level = data.data() + CalculateMipMapOffset(width, height, format, m);
            // Sides are rounded up to whole blocks: a 2 x 2 level still takes (2 + 3) / 4 = 1
            // block each way, and 256 x 128 takes 64 * 32 = 2048.
            const int blocks = ((std::max(1, width >> m) + 3) / 4) * ((std::max(1, height >> m) + 3) / 4);
            for (int b = 0; b < blocks; ++b)
            {
                if (format == kTexFormatDXT1)
                    SolidDXT1Block(level + b * blockBytes, kLevelColors[m]);
                else
                    SolidDXT5Block(level + b * blockBytes, kLevelColors[m]);
            }
        }
        return data;
    }

    // The result points into the vector, which must outlive it and must not be resized meanwhile.
    // The view always describes a single image.
    TextureData View(std::vector<uint8_t>& data, int width, int height, TextureFormat format, int mips, int imageSize)
    {
        TextureData view;
        view.data = data.data();
        view.imageSize = imageSize;
        view.width = width;
        view.height = height;
        view.imageCount = 1;
        view.format = format;
        view.mipCount = mips;
        return view;
    }
}

SUITE(TextureOpTests)
{
    TEST(ExtractImage_PickMipDecodesTheLevelTheDestinationSizeSelects)
    {
        // Nine levels are the full chain of a 256 texel side: 256, 128, 64 and so on to 1.
        std::vector<uint8_t> dxt = LevelColoredDXT(kTexFormatDXT5, 256, 256, 9);
        const TextureData source = View(dxt, 256, 256, kTexFormatDXT5, 9, CalculateImageMipMapSize(256, 256, kTexFormatDXT5));
        Image destination(64, 64, kTexFormatRGBA32);
        // The 64 x 64 destination selects level 8 - 6 = 2, which has the same size, so the copy
        // fills it completely.
        CHECK(TextureOp<TextureData>::ExtractImage(source, &destination, ImageReference::kBlitCopy, true, 0));
        // Mip 2 is blue (0x001F): every texel, no blending with other levels.
        const uint8_t* pixels = destination.GetImageData();
        // Leaves the loop at the first texel with a wrong red value; otherwise one wrong level
        // would report up to 4096 failures.
        for (int i = 0; i < 64 * 64; ++i)
        {
            CHECK_EQUAL(0, int(pixels[4 * i]));
            CHECK_EQUAL(255, int(pixels[4 * i + 2]));
            if (pixels[4 * i] != 0)
                break;
        }
        // Without pick mip the top level is scaled down.
        CHECK(TextureOp<TextureData>::ExtractImage(source, &destination, ImageReference::kBlitScaleBilinear, false, 0));
        // Red is 255 only in level 0 here; the blue pixels left by the first extraction have 0 in
        // this byte.
        CHECK_EQUAL(255, int(destination.GetImageData()[0]));
    }

    TEST(ExtractImage_DXTLevelOffBlockSizeDecodesWholeBlocksAndCopyModePads)
    {
        // 30 x 30: the right and bottom block columns are partly outside.
        std::vector<uint8_t> dxt(size_t(CalculateImageSize(30, 30, kTexFormatDXT1)));
        // A side of 30 rounds up to 8 blocks. The last one covers texels 28 to 31, of which 30 and
        // 31 lie outside the image.
        for (int by = 0; by < 8; ++by)
            for (int bx = 0; bx < 8; ++bx)
                SolidDXT1Block(dxt.data() + (by * 8 + bx) * 8, bx == 7 && by == 7 ? 0xF800 : 0x001F);
        // One level only, with the exact size of its blocks as the image size.
        const TextureData source = View(dxt, 30, 30, kTexFormatDXT1, 1, int(dxt.size()));
        Image destination(32, 32, kTexFormatRGBA32);
        // A colour found nowhere in the source, so a border texel that was not padded would show
        // up, for instance by an alpha of 4.
        destination.ClearImage(ColorRGBA32(1, 2, 3, 4));
        CHECK(TextureOp<TextureData>::ExtractImage(source, &destination, ImageReference::kBlitCopy, false, 0));
        const uint8_t* pixels = destination.GetImageData();
        // (29, 29) is in the red block; (31, 31) and (31, 0) repeat the edge.
        CHECK_EQUAL(255, int(pixels[(29 * 32 + 29) * 4]));
        // Padding repeats the last valid texel on each axis: (31, 31) takes the red of (29, 29),
        // while (31, 0) takes the blue of (29, 0).
        CHECK_EQUAL(255, int(pixels[(31 * 32 + 31) * 4]));
        CHECK_EQUAL(0, int(pixels[(0 * 32 + 31) * 4]));
        CHECK_EQUAL(255, int(pixels[(0 * 32 + 31) * 4 + 2]));
        CHECK_EQUAL(255, int(pixels[(31 * 32 + 31) * 4 + 3]));
    }

    TEST(ExtractImage_CrunchedSourceIsDecrunchedFirst)
    {
        const std::vector<uint8_t> blocks = LevelColoredDXT(kTexFormatDXT1, 256, 128, 9);
        const std::vector<uint8_t> file =
            WriteCrnFromBlocks(crnd::cCRNFmtDXT1, 256, 128, 1, 9, blocks.data());
        // The image size is that of the crunched file, not of the DXT blocks it decodes to; width,
        // height and mip count describe the decoded texture.
        SharedTextureData crunched(kMemTexture, 256, 128, kTexFormatDXT1Crunched, int(file.size()), 1, 9, false, true);
        memcpy(crunched.GetRawData(), file.data(), file.size());

        SharedTextureData decrunched(kMemTempAlloc);
        CHECK(decrunched.GetCrunchDecompressedTextureData(crunched));
        CHECK_EQUAL(int(kTexFormatDXT1), int(decrunched.GetFormat()));
        CHECK_EQUAL(CalculateImageMipMapSize(256, 128, kTexFormatDXT1), decrunched.GetImageSize());
        // De-crunching has to give back the very blocks that went in, so the pixel checks below
        // can rely on the level colours.
        CHECK(memcmp(decrunched.GetRawData(), blocks.data(), size_t(decrunched.GetImageSize())) == 0);

        // Both axes agree on the level: 8 - 6 = 2 for the width and 7 - 5 = 2 for the height.
        Image destination(64, 32, kTexFormatRGBA32);
        CHECK(TextureOp<SharedTextureData>::ExtractImage(crunched, &destination, ImageReference::kBlitCopy, true, 0));
        // Mip 2 is blue.
        CHECK_EQUAL(255, int(destination.GetImageData()[2]));
        CHECK_EQUAL(0, int(destination.GetImageData()[0]));
    }

    TEST(ExtractImage_FailedDecrunchLogsOnceAndLeavesTheDestination)
    {
        // Bytes that do not form a crunched stream, so reading the header information already
        // fails.
        std::vector<uint8_t> junk(64, 0x33);
        TextureData source = View(junk, 16, 16, kTexFormatDXT5Crunched, 1, 64);
        Image destination(16, 16, kTexFormatRGBA32);
        destination.ClearImage(ColorRGBA32(9, 9, 9, 9));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed getting crunch texture info.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Decrunching failed.");
        CHECK(!TextureOp<TextureData>::ExtractImage(source, &destination, ImageReference::kBlitCopy, false, 0));
        // The clear colour is still there, so the failed call wrote nothing to this texel.
        CHECK_EQUAL(9, int(destination.GetImageData()[0]));
        // An image past the source, and a format nothing decodes.
        std::vector<uint8_t> plain(16 * 16 * 4 + 4, 7);
        TextureData rgba = View(plain, 16, 16, kTexFormatRGBA32, 1, 16 * 16 * 4);
        // The view holds one image, so index 1 is the first one out of range.
        CHECK(!TextureOp<TextureData>::ExtractImage(rgba, &destination, ImageReference::kBlitCopy, false, 1));
        // ETC is compressed but not DXT: it passes the crunch check and is turned down where only
        // DXT formats go on.
        TextureData etc = View(plain, 16, 16, kTexFormatETC_RGB4, 1, 128);
        CHECK(!TextureOp<TextureData>::ExtractImage(etc, &destination, ImageReference::kBlitCopy, false, 0));
    }

    TEST(ExtractMipLevel_BlockCopiesPadsWithZerosAndIgnoresEmptySources)
    {
        std::vector<uint8_t> dxt = LevelColoredDXT(kTexFormatDXT1, 8, 8, 4);
        const TextureData source = View(dxt, 8, 8, kTexFormatDXT1, 4, CalculateImageMipMapSize(8, 8, kTexFormatDXT1));
        std::vector<uint8_t> padded(size_t(CalculateImageMipMapSize(16, 16, kTexFormatDXT1)), 0xAB);
        // The destination is larger than the source, so the level difference is 3 - 4 = -1 and
        // source level 0 is used.
        TextureData destination = View(padded, 16, 16, kTexFormatDXT1, 5, int(padded.size()));
        TextureOp<TextureData>::ExtractMipLevel(source, &destination, 0, 0, true, false);
        // The 2 x 2 source blocks land top-left; the rest of the 4 x 4 level is 0.
        CHECK(memcmp(padded.data(), dxt.data(), 16) == 0);
        // A row of the 16 x 16 level is 4 blocks of 8 bytes. The source fills the first 16 bytes
        // of it, so byte 16 is the first zeroed one. The level ends at 4 * 32 = 128 bytes; byte
        // 128 belongs to mip 1, which was not asked for and keeps its marker.
        CHECK_EQUAL(0, int(padded[16]));
        CHECK_EQUAL(0, int(padded[127]));
        CHECK_EQUAL(0xAB, int(padded[128]));

        TextureData empty = source;
        // A width of 0 makes the call return before it writes, although the data pointer and
        // format are still valid.
        empty.width = 0;
        std::fill(padded.begin(), padded.end(), 0xAB);
        TextureOp<TextureData>::ExtractMipLevel(empty, &destination, 0, 0, true, false);
        CHECK_EQUAL(0xAB, int(padded[0]));

        // Into an uncompressed level: decoded, scaled.
        std::vector<uint8_t> rgba(size_t(CalculateImageMipMapSize(4, 4, kTexFormatRGBA32)), 0);
        // A 4 x 4 texture has three levels: 4, 2 and 1.
        TextureData scaled = View(rgba, 4, 4, kTexFormatRGBA32, 3, int(rgba.size()));
        TextureOp<TextureData>::ExtractMipLevel(source, &scaled, 0, 1, false, true);
        // Level 1 of the destination is 2 x 2; the source mip that size is 2.
        const uint8_t* level1 = rgba.data() + CalculateMipMapOffset(4, 4, kTexFormatRGBA32, 1);
        // No red and full blue is the colour of source mip 2; mip 0 would give red and mip 1
        // green.
        CHECK_EQUAL(0, int(level1[0]));
        CHECK_EQUAL(255, int(level1[2]));
    }

    TEST(ExtractMipLevel_BlockCopyReadsTheSourceInItsOwnFormat)
    {
        // DXT1 blocks become opaque DXT5 blocks of the same colours.
        std::vector<uint8_t> dxt1 = LevelColoredDXT(kTexFormatDXT1, 8, 8, 1);
        const TextureData source = View(dxt1, 8, 8, kTexFormatDXT1, 1, CalculateImageMipMapSize(8, 8, kTexFormatDXT1));
        std::vector<uint8_t> dxt5(size_t(CalculateImageMipMapSize(8, 8, kTexFormatDXT5)), 0xAB);
        TextureData destination = View(dxt5, 8, 8, kTexFormatDXT5, 1, int(dxt5.size()));
        TextureOp<TextureData>::ExtractMipLevel(source, &destination, 0, 0, true, false);
        for (int block = 0; block < 4; ++block)
        {
            uint8_t expected[16];
            // The converted alpha half is all ones: both endpoints 255 and each index 7, which
            // also means 255 when the endpoints are equal. SolidDXT5Block writes index 0 instead,
            // so its output would look the same but fail the byte comparison.
            memset(expected, 0xFF, 8);
            SolidDXT1Block(expected + 8, kLevelColors[0]);
            CHECK(memcmp(dxt5.data() + block * 16, expected, 16) == 0);
        }

        // Blocks of another size are not copied at all: the level stays.
        std::vector<uint8_t> wide = LevelColoredDXT(kTexFormatDXT5, 8, 8, 1);
        const TextureData wideSource = View(wide, 8, 8, kTexFormatDXT5, 1,
                                            CalculateImageMipMapSize(8, 8, kTexFormatDXT5));
        std::vector<uint8_t> narrow(size_t(CalculateImageMipMapSize(8, 8, kTexFormatDXT1)), 0xAB);
        TextureData narrowDestination = View(narrow, 8, 8, kTexFormatDXT1, 1, int(narrow.size()));
        // The numbers are the enum values of the two formats, source first, so renumbering
        // TextureFormat changes the expected text.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Cannot copy texture blocks of format 12 into a level of format 10");
        TextureOp<TextureData>::ExtractMipLevel(wideSource, &narrowDestination, 0, 0, true, false);
        for (uint8_t byte : narrow)
            CHECK_EQUAL(0xAB, int(byte));
    }
}
