/*
 * Tests the PNG and JPEG decoders and encoders on small files built in memory. Most cases build a
 * fixture, run it through the shared Decode helper and compare the pixels, or expect an empty
 * result together with the decoder's error state. The encoder cases send the output back through a
 * decoder or inspect single bytes of the file. Expected values follow from the ramps produced by
 * the helpers, so changing a ramp means changing the numbers in the tests.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/testing/ImageFixtureBuilder.h"
#include <png.h>
#include <vector>
#include <zlib.h>

namespace
{
    // A decode of the whole file; empty on an error.
    template<class Decoder>
    std::vector<uint8_t> Decode(const std::vector<uint8_t>& file, TextureFormat format, int bytesPerPixel, bool flip, Decoder& decoder)
    {
        // The decoder belongs to the caller, which can still ask it for its error state or CRC
        // afterwards. SetData has to come first, because the buffer is sized from the width and
        // height it finds.
        decoder.SetData(file.data(), file.size());
        if (decoder.HasError())
            return {};
        // The 0x55 fill makes bytes the decoder leaves unwritten show up as wrong values instead
        // of passing for zero.
        std::vector<uint8_t> pixels(size_t(decoder.GetWidth()) * decoder.GetHeight() * size_t(bytesPerPixel), 0x55);
        decoder.DecodePixels(pixels.data(), decoder.GetWidth() * size_t(bytesPerPixel), flip, format);
        if (decoder.HasError())
            return {};
        return pixels;
    }

    // Green depends only on the row, ten per row, so a single green byte tells which file row a
    // pixel came from.
    PngFixture RgbRamp(int width, int height)
    {
        PngFixture fixture;
        fixture.width = width;
        fixture.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                fixture.rows.push_back(uint8_t(x * 10));
                fixture.rows.push_back(uint8_t(y * 10));
                fixture.rows.push_back(uint8_t(x + y));
            }
        return fixture;
    }

    // Red grows by 8 per column and green by 8 per row. Both wrap to 0 at 32, since 32 * 8 = 256
    // does not fit a byte.
    std::vector<uint8_t> RgbPixels(int width, int height)
    {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                rgb.push_back(uint8_t(x * 8));
                rgb.push_back(uint8_t(y * 8));
                rgb.push_back(128);
            }
        return rgb;
    }

    // The output callback for the JPEG encoder; user is the vector that collects the blocks in the
    // order they arrive.
    void AppendTo(void* user, const void* bytes, size_t count)
    {
        std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(user);
        out->insert(out->end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + count);
    }
}

SUITE(ImageCodecsTests)
{
    TEST(PngDecoder_ExpandsEveryFileKindToFourBytes)
    {
        PngFixture palette;
        palette.width = 2;
        palette.height = 1;
        palette.colorType = PNG_COLOR_TYPE_PALETTE;
        // Index 0 is red with alpha 0 and index 1 is blue with alpha 200, so the two pixels show
        // that colour survives under full transparency and that partial alpha is kept.
        palette.palette = {255, 0, 0, 0, 0, 255};
        palette.paletteAlpha = {0, 200};
        palette.rows = {0, 1};

        PngFixture grey;
        grey.width = 2;
        grey.height = 1;
        grey.colorType = PNG_COLOR_TYPE_GRAY;
        grey.rows = {30, 220};

        PngFixture deep;
        deep.width = 2;
        deep.height = 1;
        deep.bitDepth = 16;
        // Two pixels of three samples, two bytes each with the high byte first. The first pixel is
        // 0x1234, 0x5678, 0x9ABC and must come out as 0x12, 0x56, 0x9A.
        deep.rows = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0, 0, 0x80, 0};

        struct Case
        {
            const PngFixture* fixture;
            TextureFormat format;
            std::vector<uint8_t> expected;
        };
        const Case cases[] = {
            // Palette with tRNS keeps its transparency, alpha first.
            {&palette, kTexFormatARGB32, {0, 255, 0, 0, 200, 0, 0, 255}},
            {&palette, kTexFormatRGBA32, {255, 0, 0, 0, 0, 0, 255, 200}},
            // Grey becomes opaque grey RGB.
            {&grey, kTexFormatRGBA32, {30, 30, 30, 255, 220, 220, 220, 255}},
            {&grey, kTexFormatBGRA32, {30, 30, 30, 255, 220, 220, 220, 255}},
            // 16-bit samples keep their high byte.
            {&deep, kTexFormatARGB32, {255, 0x12, 0x56, 0x9A, 255, 0xFF, 0, 0x80}},
            {&deep, kTexFormatBGRA32, {0x9A, 0x56, 0x12, 255, 0x80, 0, 0xFF, 255}},
        };
        for (const Case& test : cases)
        {
            PngDecoder decoder;
            const std::vector<uint8_t> pixels = Decode(BuildPng(*test.fixture), test.format, 4, false, decoder);
            CHECK(pixels == test.expected);
        }
    }

    TEST(PngDecoder_InterlacedFile_DecodesLikeThePlainOne)
    {
        // Neither 13 nor 9 is a multiple of 8, so the interlace passes also meet incomplete 8 by 8
        // tiles at the right and bottom edges.
        PngFixture plain = RgbRamp(13, 9);
        PngFixture interlaced = plain;
        interlaced.interlaced = true;
        PngDecoder first, second;
        const std::vector<uint8_t> a = Decode(BuildPng(plain), kTexFormatRGBA32, 4, false, first);
        const std::vector<uint8_t> b = Decode(BuildPng(interlaced), kTexFormatRGBA32, 4, false, second);
        // Two failed decodes would both be empty and compare equal, so success is checked on its
        // own.
        CHECK(!a.empty());
        CHECK(a == b);
    }

    TEST(PngDecoder_Flipped_PutsTheFirstFileRowLast_WithOpaqueAlpha)
    {
        PngDecoder decoder;
        const std::vector<uint8_t> pixels = Decode(BuildPng(RgbRamp(3, 4)), kTexFormatRGBA32, 4, true, decoder);
        // 3 * 4 pixels of 4 bytes; one row is 12 bytes, which the offsets below rely on.
        CHECK_EQUAL(48u, pixels.size());
        // Destination row 3 is file row 0: green 0; row 0 is file row 3.
        CHECK_EQUAL(0, pixels[3 * 12 + 1]);
        CHECK_EQUAL(30, pixels[1]);
        bool opaque = true;
        for (size_t i = 3; i < pixels.size(); i += 4)
            opaque = opaque && pixels[i] == 255;
        CHECK(opaque);
    }

    TEST(PngDecoder_Errors_LeaveTheErrorStateAndNoSize)
    {
        const std::vector<uint8_t> file = BuildPng(RgbRamp(4, 4));
        {
            PngDecoder decoder;
            // 20 bytes hold the 8-byte signature, the length and type of the first chunk and only
            // its width, so the header cannot be completed.
            decoder.SetData(file.data(), 20);
            CHECK(decoder.HasError());
            CHECK_EQUAL(0u, decoder.GetWidth());
            CHECK_EQUAL(0u, decoder.GetHeight());
        }
        {
            PngDecoder decoder;
            // A null pointer with a non-zero size must give an error and not a read.
            decoder.SetData(nullptr, 10);
            CHECK(decoder.HasError());
        }
        {
            // The PNG decoder writes only 4-byte layouts.
            PngDecoder decoder;
            CHECK(Decode(file, kTexFormatRGB24, 3, false, decoder).empty());
            CHECK(decoder.HasError());
        }
        {
            // Rows shorter than the output: refused, nothing written.
            PngDecoder decoder;
            decoder.SetData(file.data(), file.size());
            // Four RGBA pixels need 16 bytes per row, but both the buffer and the row size passed
            // below allow only 12.
            std::vector<uint8_t> pixels(4 * 12);
            decoder.DecodePixels(pixels.data(), 12, false, kTexFormatRGBA32);
            CHECK(decoder.HasError());
        }
        {
            // Pixel data cut short.
            PngDecoder decoder;
            // The closing IEND chunk takes 12 bytes, so removing 30 also takes 18 bytes from what
            // stands before it. The header stays intact, and the failure has to come from reading
            // the pixels.
            const std::vector<uint8_t> cut(file.begin(), file.end() - 30);
            CHECK(Decode(cut, kTexFormatRGBA32, 4, false, decoder).empty());
        }
    }

    TEST(PngDecoder_Crc_CoversTheBytesItRead)
    {
        const std::vector<uint8_t> file = BuildPng(RgbRamp(4, 4));
        PngDecoder decoder;
        // Switched on before Decode, because SetData already begins to read the file.
        decoder.SetComputeCrc(true);
        CHECK(!Decode(file, kTexFormatRGBA32, 4, false, decoder).empty());
        // The expected value is zlib's CRC over the whole file, so the decoder has to count every
        // byte once, the ones after the last row included.
        CHECK_EQUAL(uint32_t(crc32(0, file.data(), uInt(file.size()))), decoder.GetCrc());
    }

    TEST(JpegDecoder_DecodesIntoEveryLayout)
    {
        const std::vector<uint8_t> rgb = RgbPixels(16, 8);
        const std::vector<uint8_t> file = BuildJpeg(rgb.data(), 16, 8, 95);
        struct Case
        {
            TextureFormat format;
            int bytes;
            // Byte offsets of red and alpha within a pixel; -1 marks a layout without alpha.
            int redAt, alphaAt;
        };
        const Case cases[] = {
            {kTexFormatRGB24, 3, 0, -1}, {kTexFormatBGR24, 3, 2, -1}, {kTexFormatARGB32, 4, 1, 0},
            {kTexFormatRGBA32, 4, 0, 3}, {kTexFormatBGRA32, 4, 2, 3},
        };
        for (const Case& test : cases)
        {
            JpegDecoder decoder;
            const std::vector<uint8_t> pixels = Decode(file, test.format, test.bytes, false, decoder);
            CHECK_EQUAL(size_t(16 * 8 * test.bytes), pixels.size());
            // A failed CHECK_EQUAL is recorded and the test goes on, so an empty result must be
            // skipped before its data is read.
            if (pixels.empty())
                continue;
            // Pixel (15, 0): red 120, blue 128.
            const uint8_t* pixel = pixels.data() + 15 * test.bytes;
            // JPEG is lossy, so red may differ a little from 15 * 8 = 120. Alpha is not stored in
            // the file and has to be exactly 255.
            CHECK_CLOSE(120, int(pixel[test.redAt]), 6);
            if (test.alphaAt >= 0)
                CHECK_EQUAL(255, pixel[test.alphaAt]);
        }
        JpegDecoder refused;
        CHECK(Decode(file, kTexFormatRGB565, 2, false, refused).empty());
        // Rows shorter than the output: refused before anything is written.
        JpegDecoder shortRows;
        shortRows.SetData(file.data(), file.size());
        // 376 bytes are exactly 8 rows of 47, one byte less per row than 16 RGB pixels need.
        std::vector<uint8_t> pixels(16 * 3 * 8 - 8);
        shortRows.DecodePixels(pixels.data(), 16 * 3 - 1, false, kTexFormatRGB24);
        CHECK(shortRows.HasError());
    }

    TEST(JpegDecoder_TruncatedFile_StillDecodes_AndGarbageFails)
    {
        const std::vector<uint8_t> rgb = RgbPixels(256, 256);
        const std::vector<uint8_t> file = BuildJpeg(rgb.data(), 256, 256, 90);
        // Cut inside the entropy-coded data: the end marker the source adds
        // finishes it.
        const std::vector<uint8_t> cut(file.begin(), file.begin() + std::ptrdiff_t(file.size() * 2 / 3));
        JpegDecoder decoder;
        const std::vector<uint8_t> pixels = Decode(cut, kTexFormatRGB24, 3, true, decoder);
        // Only the size is checked: the decode must finish without an error, while the content of
        // the missing part is left open.
        CHECK_EQUAL(size_t(256 * 256 * 3), pixels.size());

        // Starts with the JPEG start marker FF D8, but no further marker follows, so the error has
        // to come from reading the header.
        const std::vector<uint8_t> garbage = {0xFF, 0xD8, 0x00, 0x01, 0x02};
        JpegDecoder broken;
        broken.SetData(garbage.data(), garbage.size());
        CHECK(broken.HasError());
        CHECK_EQUAL(0u, broken.GetWidth());
    }

    TEST(ConvertImageToPNGBuffer_PicksRGBOrRGBA_AndWritesTopDown)
    {
        struct Case
        {
            TextureFormat format;
            int colorType;
        };
        // The two formats without alpha expect an RGB file, and the one with alpha expects RGBA.
        const Case cases[] = {{kTexFormatRGB565, PNG_COLOR_TYPE_RGB}, {kTexFormatARGB32, PNG_COLOR_TYPE_RGBA}, {kTexFormatRGB24, PNG_COLOR_TYPE_RGB}};
        for (const Case& test : cases)
        {
            Image image(3, 2, test.format);
            image.ClearImage(ColorRGBA32(0, 0, 0, 255));
            // The last image row is white.
            ImageReference lastRow = image.ClipImage(0, 1, 3, 1);
            // The clipped view shares the image's memory, so clearing it paints row 1 of the image
            // and leaves row 0 black.
            lastRow.ClearImage(ColorRGBA32(255, 255, 255, 255));
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            CHECK(ConvertImageToPNGBuffer(image, bytes));
            CHECK(bytes.capacity() >= 4096);
            // The IHDR colour type byte.
            CHECK_EQUAL(test.colorType, int(bytes[25]));
            std::vector<uint8_t> file(bytes.begin(), bytes.end());
            PngDecoder decoder;
            const std::vector<uint8_t> pixels = Decode(file, kTexFormatRGBA32, 4, false, decoder);
            CHECK_EQUAL(24u, pixels.size());
            if (pixels.size() == 24)
            {
                // The first decoded row is white, which is the last image row, so the encoder
                // writes the rows in reverse. Offset 12 starts the second decoded row, the black
                // image row 0.
                CHECK_EQUAL(255, pixels[0]);
                CHECK_EQUAL(0, pixels[12]);
            }
        }
    }

    TEST(ConvertImageToJPGBuffer_ClampsTheQuality_AndRecoversFromErrors)
    {
        Image image(1, 1, kTexFormatRGB24);
        image.ClearImage(ColorRGBA32(10, 200, 30, 255));
        dynamic_array<uint8_t> zero(kMemTempAlloc), one(kMemTempAlloc);
        CHECK(ConvertImageToJPGBuffer(image, zero, 0));
        CHECK(ConvertImageToJPGBuffer(image, one, 1));
        // Quality 0 must give the same file as quality 1. The sizes are compared first because
        // std::equal reads as many bytes from the second range as the first one has.
        CHECK(zero.size() == one.size() && std::equal(zero.begin(), zero.end(), one.begin()));

        // libjpeg refuses an empty image; the call answers false instead of
        // ending the process.
        std::vector<uint8_t> out;
        const uint8_t pixel[3] = {};
        // The pixel pointer is valid, so the zero width and height are what makes the call fail.
        CHECK(!ConvertBufferToJPGBuffer(pixel, 0, 0, 3, 75, &out, &AppendTo));
    }

    TEST(ConvertBufferToJPGBuffer_LargeImage_FlushesFullBlocksThenThePendingBytes)
    {
        const int size = 512;
        std::vector<uint8_t> rgb(size_t(size) * size * 3);
        // Multiplying and shifting scatters the values: the first three bytes are 0, 187 and 119.
        // Such noise compresses badly, and with quality 100 it pushes the output past the size
        // checked below.
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = uint8_t((i * 2654435761u) >> 13);
        std::vector<uint8_t> out;
        CHECK(ConvertBufferToJPGBuffer(rgb.data(), size, size, size * 3, 100, &out, &AppendTo));
        CHECK(out.size() > 65535);
        // A JPEG ends with the marker FF D9. Finding D9 last shows that the bytes still pending at
        // the end were delivered after the full blocks.
        CHECK_EQUAL(0xD9, out.back());
        JpegDecoder decoder;
        // Decoding the collected output shows that the blocks join up into one readable file.
        CHECK_EQUAL(size_t(size) * size * 3, Decode(out, kTexFormatRGB24, 3, false, decoder).size());
    }
}
