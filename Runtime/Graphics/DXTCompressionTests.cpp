/*
 * Checks the DXT encoder in two ways. Edge handling is tested by compressing a picture whose sides
 * are not multiples of four and comparing its blocks with those of a full 4 x 4 picture assembled
 * by hand from the expected source pixels. Colour and alpha are tested by decoding the blocks
 * again and allowing for the precision the format loses. Every compression goes through one
 * helper, which also watches for writes past the expected output size.
 */
#include "Runtime/Graphics/DXTCompression.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    // A repeatable pattern in which neighbouring pixels differ, so a block filled from the wrong
    // column or row has different input. Each channel moves by 4 x 37 + 11 = 159 per pixel modulo
    // 256, and as 159 is odd, no value returns within 256 pixels.
    std::vector<uint8_t> Picture(int width, int height)
    {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = uint8_t((i * 37 + (i / 4) * 11) & 0xFF);
        return rgba;
    }

    // The pixels of the given columns and rows of a picture as a 4 × 4 block image.
    std::vector<uint8_t> Gather(const std::vector<uint8_t>& picture, int width, const int (&columns)[4], const int (&rows)[4])
    {
        // The index lists may repeat, which is how a test spells out the filling it expects of an
        // edge block.
        std::vector<uint8_t> block(64);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                std::memcpy(&block[size_t(r * 4 + c) * 4], &picture[size_t(rows[r] * width + columns[c]) * 4], 4);
        return block;
    }

    // Compresses without dithering and returns exactly the given number of bytes, which the caller
    // works out from the block count.
    std::vector<uint8_t> Compress(const std::vector<uint8_t>& rgba, int width, int height, bool dxt5, size_t bytes)
    {
        // Eight spare bytes of 0xEE follow the expected output; a changed one means the encoder
        // wrote too far. With an expected size of 0 they catch the first byte written.
        std::vector<uint8_t> out(bytes + 8, 0xEE);
        FastCompressImage(width, height, rgba.data(), out.data(), dxt5, false);
        for (size_t i = bytes; i < out.size(); ++i)
            CHECK_EQUAL(0xEE, out[i]);
        out.resize(bytes);
        return out;
    }
}

SUITE(DXTCompressionTests)
{
    // Edge blocks repeat what they have: column c from c - cols (column 3 of
    // three from column 1), row r from r - rows (row 3 of three from row 0).
    TEST(EdgeBlocks_AreFilledFromTheirPixels)
    {
        const std::vector<uint8_t> picture3 = Picture(3, 3);
        // A 3 x 3 picture is still one block. Column 3 repeats column 1 but row 3 repeats row 0,
        // so the two lists differ.
        CHECK(Compress(picture3, 3, 3, false, 8) == Compress(Gather(picture3, 3, {0, 1, 2, 1}, {0, 1, 2, 0}), 4, 4, false, 8));

        // 6 × 2: two blocks; the second from columns 4 and 5.
        const std::vector<uint8_t> picture6 = Picture(6, 2);
        const std::vector<uint8_t> blocks = Compress(picture6, 6, 2, false, 16);
        const std::vector<uint8_t> first = Compress(Gather(picture6, 6, {0, 1, 2, 3}, {0, 1, 0, 1}), 4, 4, false, 8);
        const std::vector<uint8_t> second = Compress(Gather(picture6, 6, {4, 5, 4, 5}, {0, 1, 0, 1}), 4, 4, false, 8);
        CHECK(std::equal(first.begin(), first.end(), blocks.begin()));
        CHECK(std::equal(second.begin(), second.end(), blocks.begin() + 8));

        const std::vector<uint8_t> picture1 = Picture(1, 1);
        // The single pixel fills all sixteen places.
        CHECK(Compress(picture1, 1, 1, true, 16) == Compress(Gather(picture1, 1, {0, 0, 0, 0}, {0, 0, 0, 0}), 4, 4, true, 16));
        // A 9-wide row of blocks: block rows follow each other at 3 blocks.
        const std::vector<uint8_t> picture9 = Picture(9, 5);
        // 9 x 5 pixels need 3 x 2 blocks of 16 bytes. The last one, index 5, starts at column 8
        // and row 4 and has just that one pixel.
        const std::vector<uint8_t> grid = Compress(picture9, 9, 5, true, 6 * 16);
        const std::vector<uint8_t> last = Compress(Gather(picture9, 9, {8, 8, 8, 8}, {4, 4, 4, 4}), 4, 4, true, 16);
        CHECK(std::equal(last.begin(), last.end(), grid.begin() + 5 * 16));
    }

    TEST(EmptyImages_WriteNothing)
    {
        // The source is a real picture and the output pointer is valid, so the sizes alone must
        // stop the encoder.
        const std::vector<uint8_t> picture = Picture(4, 4);
        Compress(picture, 4, 0, false, 0);
        Compress(picture, 0, 4, true, 0);
        Compress(picture, -3, 4, true, 0);
    }

    TEST(SolidColours_SurviveEncodeAndDecode)
    {
        const uint8_t kColours[][4] = {{255, 0, 0, 255}, {12, 200, 99, 255}, {128, 128, 128, 255}, {3, 7, 250, 255}, {0, 0, 0, 255}};
        for (const auto& colour : kColours)
        {
            // 5 x 3 needs two blocks side by side, the second with a single column of its own.
            std::vector<uint8_t> picture(5 * 3 * 4);
            for (size_t i = 0; i < picture.size(); ++i)
                picture[i] = colour[i % 4];
            for (bool dxt5 : {false, true})
            {
                const std::vector<uint8_t> blocks = Compress(picture, 5, 3, dxt5, dxt5 ? 32 : 16);
                if (dxt5)
                    for (int b = 0; b < 2; ++b)
                    {
                        // A DXT5 block begins with its two alpha endpoints, both 255 for an opaque
                        // block.
                        CHECK_EQUAL(255, blocks[size_t(b * 16)]);
                        CHECK_EQUAL(255, blocks[size_t(b * 16 + 1)]);
                    }
                // Room for both blocks in full, 8 x 4 pixels. The filled-in pixels carry the same
                // colour, so all 32 can be checked.
                uint32_t decoded[8 * 4];
                CHECK(DecompressNativeTextureFormat(dxt5 ? kTexFormatDXT5 : kTexFormatDXT1, 5, 3,
                                                    reinterpret_cast<const uint32_t*>(blocks.data()), 8, 4, decoded));
                for (uint32_t pixel : decoded)
                {
                    // Within one step of 5:6:5.
                    CHECK(std::abs(int(pixel & 0xFF) - colour[0]) <= 8);
                    // Green has six bits, a step of about 255 / 63 = 4, against about 255 / 31 = 8
                    // for the five bits of red and blue.
                    CHECK(std::abs(int((pixel >> 8) & 0xFF) - colour[1]) <= 4);
                    CHECK(std::abs(int((pixel >> 16) & 0xFF) - colour[2]) <= 8);
                    CHECK_EQUAL(255u, pixel >> 24);
                }
            }
        }
    }

    TEST(DXT5_KeepsAlpha_DXT1_IgnoresIt)
    {
        std::vector<uint8_t> picture(4 * 4 * 4);
        for (size_t i = 0; i < 16; ++i)
        {
            // The top two rows get alpha 40 and the bottom two 220, so one block holds both
            // values.
            const uint8_t texel[4] = {200, 100, 50, uint8_t(i < 8 ? 40 : 220)};
            std::memcpy(&picture[i * 4], texel, 4);
        }
        uint32_t decoded[16];
        const std::vector<uint8_t> dxt5 = Compress(picture, 4, 4, true, 16);
        DecompressNativeTextureFormat(kTexFormatDXT5, 4, 4, reinterpret_cast<const uint32_t*>(dxt5.data()), 4, 4, decoded);
        for (int i = 0; i < 16; ++i)
            CHECK(std::abs(int(decoded[i] >> 24) - (i < 8 ? 40 : 220)) <= 2);
        // The same picture again: its alphas of 40 and 220 must both come back as 255.
        const std::vector<uint8_t> dxt1 = Compress(picture, 4, 4, false, 8);
        DecompressNativeTextureFormat(kTexFormatDXT1, 4, 4, reinterpret_cast<const uint32_t*>(dxt1.data()), 4, 4, decoded);
        for (uint32_t pixel : decoded)
            CHECK_EQUAL(255u, pixel >> 24);
    }
}
