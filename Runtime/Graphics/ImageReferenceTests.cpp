/*
 * Exercises image views over foreign memory and images that own their pixels: validity, clipping,
 * blits, buffer reuse, format conversion, resampling, border padding and copies of DXT blocks.
 * Most cases fill a small image with a known pattern, run one operation and compare single pixels
 * or raw bytes. The views don't copy, so clipping is checked by comparing addresses with the
 * original buffer. Several cases put spare bytes or a fill pattern around the target, so that a
 * write outside the allowed area changes something that is checked.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePixels.h"
#include <UnitTest++/UnitTest++.h>
#include <climits>
#include <cstring>
#include <vector>

namespace
{
    // Reads a 4-byte pixel as one number. The copy through memcpy avoids alignment and aliasing
    // trouble, and neither x nor y is checked, so the caller must stay inside an image that has
    // data.
    uint32_t Word(const ImageReference& image, int x, int y)
    {
        uint32_t word;
        std::memcpy(&word, image.GetRowPtr(y) + x * 4, 4);
        return word;
    }

    // Gives each pixel a value that names its place: the top byte is the row + 1, the low part the
    // column + 1, so (2, 1) holds 0x02000003. No pixel is 0, which keeps the pattern distinct from
    // cleared memory. The product is computed as int and fits for images up to 127 rows high.
    void FillCounting(ImageReference& image)
    {
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                const uint32_t word = uint32_t(0x01000000 * (y + 1) + x + 1);
                std::memcpy(image.GetRowPtr(y) + x * 4, &word, 4);
            }
    }
}

SUITE(ImageReferenceTests)
{
    TEST(ViewsWithoutPixels_HaveNoData_AndBlitsSkipThem)
    {
        uint8_t bytes[64];
        std::memset(bytes, 7, sizeof(bytes));
        // The elements of a braced list in a range-for must share one type, hence the casts of the
        // enumerators to int beside the plain numbers.
        for (TextureFormat format : {TextureFormat(kTexFormatAlpha16), 22, int(kTexFormatDXT1), int(kTexFormatETC_RGB4), 0, 1001})
            CHECK(ImageReference(2, 2, 8, format, bytes).GetImageData() == nullptr);
        // The pointer and the format are good here; the zero width alone makes the view drop its
        // data.
        const ImageReference noWidth(0, 5, 8, kTexFormatRGBA32, bytes);
        CHECK(noWidth.GetImageData() == nullptr);
        CHECK(!noWidth.IsValidImage());
        // Validity depends on having a pixel layout, not on being readable: ReadPixel refuses this
        // format, yet a view of it is valid.
        CHECK(ImageReference(2, 2, 8, kTexFormatABGR32, bytes).IsValidImage());
        CHECK(!CheckImageFormatValid(1, -1, kTexFormatRGBA32));

        Image image(2, 2, kTexFormatRGBA32);
        image.ClearImage(ColorRGBA32(1, 2, 3, 4));
        image.BlitImage(ImageReference(2, 2, 8, kTexFormatDXT5, bytes));
        // The bytes 1, 2, 3, 4 read as a little-endian word give 0x04030201, so the blit from a
        // view without data changed nothing.
        CHECK_EQUAL(0x04030201u, Word(image, 1, 1));
        ImageReference compressed(2, 2, 8, kTexFormatDXT5, bytes);
        compressed.BlitImage(image);
        CHECK_EQUAL(7, bytes[0]);

        // An invalid request keeps its numbers but owns nothing.
        Image dxt(4, 4, kTexFormatDXT1);
        CHECK(dxt.GetImageData() == nullptr);
        CHECK_EQUAL(4, dxt.GetWidth());
        // A block format has no bytes per pixel, so there is no row size to report although the
        // width is kept.
        CHECK_EQUAL(0, dxt.GetRowBytes());
        // INT_MAX pixels of 16 bytes don't fit an int even for one row. Here the width falls back
        // to 0, unlike the DXT1 image above, which keeps its 4.
        Image huge(INT_MAX, INT_MAX, kTexFormatRGBAFloat);
        CHECK(huge.IsEmpty());
        CHECK_EQUAL(0, huge.GetWidth());
    }

    TEST(ClipImage_ClampsTheOrigin_ThenMeasuresFromIt)
    {
        std::vector<uint8_t> bytes(40 * 4);
        const ImageReference row(10, 4, 40, kTexFormatRGBA32, bytes.data());
        struct Case
        {
            int x, width, expectedWidth, expectedOffset;
        };
        // x, width, then the expected width and byte offset, with -1 for no data. The origin is
        // clamped first, so {-2, 5} becomes x = 0 with the full width 5, not 3. {8, 5} keeps the 2
        // pixels left of 10 and starts at byte 8 · 4 = 32. {3, INT_MAX} must be measured as 10 - 3
        // = 7, because 3 + INT_MAX would overflow.
        const Case kCases[] = {{-2, 5, 5, 0}, {8, 5, 2, 32}, {12, 5, 0, -1}, {3, INT_MAX, 7, 12}, {0, -3, 0, -1}};
        for (const Case& c : kCases)
        {
            const ImageReference clipped = row.ClipImage(c.x, 1, c.width, 2);
            CHECK_EQUAL(c.expectedWidth, clipped.GetWidth());
            // Clipping never changes the distance between rows, not even when nothing is left of
            // the width.
            CHECK_EQUAL(40, clipped.GetRowBytes());
            if (c.expectedOffset < 0)
                CHECK(clipped.GetImageData() == nullptr);
            else
                CHECK(clipped.GetImageData() == bytes.data() + 40 + c.expectedOffset);
        }
        // Only row 3 is left of the 4, so the requested 9 rows shrink to 1.
        CHECK_EQUAL(1, row.ClipImage(0, 3, 4, 9).GetHeight());
        // Clipping a view without data gives zero for every size, row bytes included, and keeps
        // only the format.
        const ImageReference none = ImageReference(10, 4, 40, kTexFormatRGBA32, nullptr).ClipImage(1, 1, 2, 2);
        CHECK_EQUAL(0, none.GetWidth());
        CHECK_EQUAL(0, none.GetHeight());
        CHECK_EQUAL(0, none.GetRowBytes());
        CHECK_EQUAL(kTexFormatRGBA32, none.GetFormat());
    }

    TEST(CopyBlit_WritesOnlyTheCommonArea)
    {
        // A 4 × 4 source and a 2 × 8 destination overlap in 2 × 4 pixels, so each image is larger
        // than the other on one axis and both limits are needed.
        Image source(4, 4, kTexFormatRGBA32);
        FillCounting(source);
        Image destination(2, 8, kTexFormatRGBA32);
        destination.ClearImage(ColorRGBA32(0, 0, 0, 0));
        destination.BlitImage(source, ImageReference::kBlitCopy);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 2; ++x)
                CHECK_EQUAL(y < 4 ? Word(source, x, y) : 0u, Word(destination, x, y));
        // Modes past the resample do nothing.
        destination.ClearImage(ColorRGBA32(0, 0, 0, 0));
        // The destination was cleared just before and the source contains no zero word, so a
        // single copied pixel would show.
        destination.BlitImage(source, ImageReference::BlitMode(4));
        CHECK_EQUAL(0u, Word(destination, 0, 0));
    }

    TEST(SetImage_KeepsALargeEnoughBuffer_UnlessShrinking)
    {
        Image image(4, 4, kTexFormatRGBA32);
        const uint8_t* original = image.GetImageData();
        // The 4 × 4 buffer is large enough for 2 × 2 and shrinking is off, so the address stays
        // while the row bytes drop to 2 · 4 = 8.
        image.SetImage(2, 2, kTexFormatRGBA32, false);
        CHECK(image.GetImageData() == original);
        CHECK_EQUAL(8, image.GetRowBytes());
        image.SetImage(2, 2, kTexFormatRGBA32, false);
        // Shrinking may move the pixels to another buffer, so only the presence of data and the
        // size are checked, not the address.
        image.SetImage(2, 2, kTexFormatRGBA32, true);
        CHECK(image.GetImageData() != nullptr);
        CHECK_EQUAL(2, image.GetWidth());

        Image shrunk(4, 4, kTexFormatRGBA32);
        const uint8_t* before = shrunk.GetImageData();
        // Even with shrinking on, an unchanged size keeps the buffer.
        shrunk.SetImage(4, 4, kTexFormatRGBA32, true);
        CHECK(shrunk.GetImageData() == before);
        // A 16-byte format's buffer reused for 1-byte pixels must still keep
        // its slack behind the new last row.
        Image wide(1, 1, kTexFormatRGBAFloat);
        // 17 one-byte pixels and 16 bytes of slack need 33 bytes. One 16-byte pixel with the same
        // slack takes 32, so reusing that buffer would fall one byte short.
        wide.SetImage(17, 1, kTexFormatAlpha8, false);
        CHECK(wide.GetImageData() != nullptr);
        // Writes the row and all of its slack, which must belong to the image's own allocation.
        std::memset(wide.GetImageData(), 0, 17 + 16);

        Image copy;
        copy.SetImage(image, false);
        CHECK(copy == image);
        // Source and destination are the same object here, so releasing the buffer before copying
        // would destroy the pixels being copied.
        copy.SetImage(copy, true);
        CHECK_EQUAL(2, copy.GetWidth());
        // An invalid format frees the buffer.
        copy.SetImage(4, 4, kTexFormatDXT1, false);
        CHECK(copy.GetImageData() == nullptr);
    }

    TEST(Image_FromForeignRows_CopiesIntoTightRows)
    {
        // Each row is three words long, two pixels and a 99 as padding. Copying the memory
        // straight through would put 99 at (0, 1) instead of 3.
        uint32_t words[2 * 3] = {1, 2, 99, 3, 4, 99};
        Image image(2, 2, 12, kTexFormatRGBA32, words);
        CHECK_EQUAL(8, image.GetRowBytes());
        CHECK_EQUAL(1u, Word(image, 0, 0));
        CHECK_EQUAL(3u, Word(image, 0, 1));
        CHECK_EQUAL(4u, Word(image, 1, 1));
    }

    TEST(ReformatImage_ConvertsInPlace_AndSkipsWhenNothingChanges)
    {
        Image image(2, 1, kTexFormatRGBA32);
        const uint8_t rgba[8] = {10, 20, 30, 40, 50, 60, 70, 80};
        std::memcpy(image.GetImageData(), rgba, 8);
        const uint8_t* before = image.GetImageData();
        // Same size and same format: the call returns with the buffer at the same address.
        image.ReformatImage(2, 1, kTexFormatRGBA32);
        CHECK(image.GetImageData() == before);

        image.ReformatImage(2, 1, kTexFormatARGB32);
        CHECK_EQUAL(kTexFormatARGB32, image.GetFormat());
        // Alpha moves to the front of each pixel, so 10, 20, 30, 40 becomes 40, 10, 20, 30.
        const uint8_t argb[8] = {40, 10, 20, 30, 80, 50, 60, 70};
        CHECK_ARRAY_EQUAL(argb, image.GetImageData(), 8);

        image.ReformatImage(1, 1, kTexFormatARGB32, ImageReference::kBlitScalePoint);
        CHECK_EQUAL(1, image.GetWidth());
        CHECK_EQUAL(4, image.GetRowBytes());
    }

    TEST(Equality_ComparesLayoutThenBytes)
    {
        uint32_t a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 4};
        const ImageReference viewA(2, 2, 8, kTexFormatRGBA32, a), viewB(2, 2, 8, kTexFormatRGBA32, b);
        CHECK(viewA == viewB);
        // Only the last pixel differs, so the comparison has to reach the end of the last row.
        b[3] = 5;
        CHECK(viewA != viewB);
        // The bytes and the size are the same, but the format differs, and that alone makes the
        // views unequal.
        CHECK(viewA != ImageReference(2, 2, 8, kTexFormatARGB32, a));
        CHECK(viewA != ImageReference(2, 2, 8, kTexFormatRGBA32, nullptr));
        // Two views without data are equal when their layout matches, while one with data never
        // equals one without.
        CHECK(ImageReference(2, 2, 8, kTexFormatRGBA32, nullptr) == ImageReference(2, 2, 8, kTexFormatRGBA32, nullptr));
    }

    TEST(ConvertPixels_ConvertsRuns)
    {
        const uint8_t rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        uint8_t bgra[8] = {};
        // Red and blue swap places, so 1, 2, 3, 4 becomes 3, 2, 1, 4. The last argument counts
        // pixels, not bytes.
        ConvertPixels(rgba, kTexFormatRGBA32, bgra, kTexFormatBGRA32, 2);
        const uint8_t expected[8] = {3, 2, 1, 4, 7, 6, 5, 8};
        CHECK_ARRAY_EQUAL(expected, bgra, 8);
        uint8_t copy[8] = {};
        ConvertPixels(rgba, kTexFormatRGBA32, copy, kTexFormatRGBA32, 2);
        CHECK_ARRAY_EQUAL(rgba, copy, 8);
        uint8_t untouched[8] = {};
        // DXT1 has no single pixels to convert, so the call writes nothing; neither does a count
        // of 0 below.
        ConvertPixels(rgba, kTexFormatDXT1, untouched, kTexFormatRGBA32, 2);
        ConvertPixels(rgba, kTexFormatRGBA32, untouched, kTexFormatBGRA32, 0);
        for (uint8_t byte : untouched)
            CHECK_EQUAL(0, byte);
    }

    TEST(Resample_ChoosesAnIntermediateFormat)
    {
        struct Case
        {
            // via is the format in which the resize runs. If it equals the source, nothing is
            // converted before the resize; if it equals the destination, nothing after. RGB565 to
            // RHalf goes through RGB24 and so needs both conversions, and 0 means that no format
            // suits.
            TextureFormat source, destination, via;
        };
        const Case kCases[] = {
            {kTexFormatAlpha8, kTexFormatRGBAFloat, kTexFormatAlpha8},   {kTexFormatRGB565, kTexFormatRGB24, kTexFormatRGB24},
            {kTexFormatBGR24, kTexFormatRGBA32, kTexFormatBGR24},        {kTexFormatRGBA32, kTexFormatBGR24, kTexFormatBGR24},
            {kTexFormatARGB32, kTexFormatBGRA32, kTexFormatBGRA32},      {kTexFormatRGBAHalf, kTexFormatARGB32, kTexFormatARGB32},
            {kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBFloat}, {kTexFormatRHalf, kTexFormatRGBAFloat, kTexFormatRGBAFloat},
            {kTexFormatARGB4444, kTexFormatRGB565, kTexFormatARGB32},    {kTexFormatRGBA4444, kTexFormatRGB565, kTexFormatRGBA32},
            {kTexFormatRGB565, kTexFormatRHalf, kTexFormatRGB24},        {kTexFormatRGBAHalf, kTexFormatRGBAHalf, 0},
            {kTexFormatRFloat, kTexFormatABGR32, 0},                     {kTexFormatUnnamed21, kTexFormatRGHalf, 0},
        };
        for (const Case& c : kCases)
            CHECK_EQUAL(c.via, image_detail::ChooseResampleFormat(c.source, c.destination));
    }

    TEST(Resample_WithoutALayout_LeavesTheDestination)
    {
        Image source(4, 4, kTexFormatRGBAHalf), destination(2, 2, kTexFormatRGBAHalf);
        // Source and destination get different fills, so a blit that copied or resampled anything
        // would disturb the 0x11 bytes. The table above gives 0 for this pair of formats.
        std::memset(source.GetImageData(), 0x3C, size_t(source.GetRowBytes()) * 4);
        std::memset(destination.GetImageData(), 0x11, size_t(destination.GetRowBytes()) * 2);
        destination.BlitImage(source, ImageReference::kColorSpaceSRGB, ImageReference::kBlitResample);
        for (int i = 0; i < destination.GetRowBytes() * 2; ++i)
            CHECK_EQUAL(0x11, destination.GetImageData()[i]);
    }

    // A solid picture stays solid through every route: straight, converted
    // before, after, and on both sides of the resize.
    TEST(Resample_ThroughTemporaries_KeepsSolidColours)
    {
        struct Case
        {
            TextureFormat source, destination;
        };
        // RGBA4444 to RGB565 is the route with a conversion on each side, as its intermediate
        // format is RGBA32.
        const Case kCases[] = {{kTexFormatRGBA32, kTexFormatRGBA32},
                               {kTexFormatRGBA32, kTexFormatRGB565},
                               {kTexFormatRGBA4444, kTexFormatRGBA32},
                               {kTexFormatRGBA4444, kTexFormatRGB565},
                               {kTexFormatAlpha8, kTexFormatRGBAHalf},
                               {kTexFormatRGBAHalf, kTexFormatRGBAFloat}};
        // Each channel is a multiple of 1/15: 9, 3, 12 and 6 in 4 bits, or 153, 51, 204 and 102 in
        // 8 bits, so both widths store the colour exactly.
        const ColorRGBAf solid(0.6F, 0.2F, 0.8F, 0.4F);
        for (const Case& c : kCases)
        {
            Image source(5, 3, c.source), destination(9, 2, c.destination);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    SetImagePixel(source, x, y, kTexWrapClamp, solid);
            // Starts from zero, so a pixel the blit fails to reach stands out against the solid
            // colour.
            std::memset(destination.GetImageData(), 0, size_t(destination.GetRowBytes()) * 2);
            destination.BlitImage(source, ImageReference::kBlitResample);
            // The wanted colour is read back from the source, so what the source format can't hold
            // isn't counted as an error of the blit.
            const ColorRGBAf wanted = ReadPixel<ColorRGBAf>(source.GetImageData(), c.source);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 9; ++x)
                {
                    const ColorRGBAf got = GetImagePixel<ColorRGBAf>(destination.GetImageData(), 9, 2, c.destination, kTexWrapClamp, x, y);
                    const TextureFormatInfo& info = GetTextureFormatInfo(c.destination);
                    // The coarsest channel of the destination decides the step.
                    const float step = info.isInteger ? 1.0F / 15.0F : 0.01F;
                    // An alpha-only source carries nothing but alpha.
                    if (info.red.mask != 0 && c.source != kTexFormatAlpha8)
                        CHECK_CLOSE(wanted.r, got.r, step);
                    // A zero mask marks a channel the format doesn't store, such as the alpha of
                    // RGB565, which would read as 1 whatever the source holds.
                    if (info.alpha.mask != 0)
                        CHECK_CLOSE(wanted.a, got.a, step);
                }
        }
    }

    TEST(PadImageBorder_RepeatsTheLastColumnAndRow)
    {
        Image image(4, 4, kTexFormatRGBA32);
        FillCounting(image);
        // The content is 3 × 2, so column 3 and rows 2 and 3 are the border to fill.
        PadImageBorder(image, 3, 2);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // Clamping to the last content column and row gives the pixel to expect: the
                // corner (3, 3) repeats (2, 1), which is 0x02000003.
                const int sx = std::min(x, 2), sy = std::min(y, 1);
                CHECK_EQUAL(uint32_t(0x01000000 * (sy + 1) + sx + 1), Word(image, x, y));
            }
    }

    // Content outside 1 ... image size would read column -1 or write past
    // the image: nothing happens instead.
    TEST(PadImageBorder_WithContentOutsideTheImage_DoesNothing)
    {
        // 64 bytes of pixels and 64 bytes behind them; comparing the whole vector also catches
        // writes past the last row.
        std::vector<uint8_t> bytes(4 * 4 * 4 + 64, 0xEE);
        ImageReference image(4, 4, 16, kTexFormatRGBA32, bytes.data());
        FillCounting(image);
        const std::vector<uint8_t> before = bytes;
        const int kContents[][2] = {{0, 2}, {2, 0}, {5, 4}, {4, 9}, {-1, -1}};
        for (const auto& content : kContents)
        {
            PadImageBorder(image, content[0], content[1]);
            CHECK(bytes == before);
        }
        // Content as large as the image is a valid request that leaves no border to fill.
        PadImageBorder(image, 4, 4);
        CHECK(bytes == before);
    }

    TEST(BlitCopyCompressedImage_CopiesBlockRows_AndClearsTheRest)
    {
        // A 5 × 5 DXT1 source is 2 × 2 blocks; an 8 × 12 destination 2 × 3.
        std::vector<uint8_t> source(2 * 2 * 8);
        // The bytes run from 1 to 32, so copied data can't be mistaken for cleared data.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = uint8_t(i + 1);
        std::vector<uint8_t> destination(2 * 3 * 8, 0xEE);
        // Sizes round up to whole blocks. Both grids are 2 blocks wide, so the 32 source bytes
        // land in one piece, and the third block row, bytes 32 to 47, is cleared.
        BlitCopyCompressedImage(kTexFormatDXT1, source.data(), 5, 5, destination.data(), 8, 12, true);
        CHECK_ARRAY_EQUAL(source.data(), destination.data(), 32);
        for (size_t i = 32; i < destination.size(); ++i)
            CHECK_EQUAL(0, destination[i]);

        // A wider destination: each row lands at its own stride, rest zeroed.
        std::vector<uint8_t> wide(3 * 2 * 16, 0xEE);
        std::vector<uint8_t> dxt5(2 * 2 * 16, 0x55);
        // The destination is 3 blocks wide, so its rows are 48 bytes apart: byte 32 begins the
        // unused third block of row 0, and byte 48 begins the second copied row.
        BlitCopyCompressedImage(kTexFormatDXT5, dxt5.data(), 8, 8, wide.data(), 12, 8, true);
        CHECK_EQUAL(0x55, wide[0]);
        CHECK_EQUAL(0x00, wide[32]);
        CHECK_EQUAL(0x55, wide[48]);
        // Without clearRest the rest keeps its bytes.
        std::fill(wide.begin(), wide.end(), 0xEE);
        BlitCopyCompressedImage(kTexFormatDXT5, dxt5.data(), 8, 8, wide.data(), 12, 8, false);
        CHECK_EQUAL(0xEE, wide[32]);
    }

    TEST(BlitCopyCompressed_IntoASmallerGrid_StaysInsideIt)
    {
        std::vector<uint8_t> source(4 * 4 * 16, 0x77);
        // One block of destination and a guard block behind it.
        std::vector<uint8_t> destination(32, 0xEE);
        // A 4 × 4 block source meets a single destination block. Copy and clearing must both stop
        // after 16 bytes, even though clearRest is set.
        BlitCopyCompressedImage(kTexFormatDXT5, source.data(), 16, 16, destination.data(), 4, 4, true);
        for (int i = 0; i < 16; ++i)
            CHECK_EQUAL(0x77, destination[i]);
        for (int i = 16; i < 32; ++i)
            CHECK_EQUAL(0xEE, destination[i]);

        std::vector<uint8_t> dxt1(4 * 4 * 8, 0x33);
        std::fill(destination.begin(), destination.end(), 0xEE);
        // The 8-byte source block grows to 16 bytes, so the limit has to be counted in blocks of
        // the destination's size.
        BlitCopyCompressedDXT1ToDXT5(dxt1.data(), 16, 16, destination.data(), 4, 4);
        for (int i = 0; i < 8; ++i)
            CHECK_EQUAL(0xFF, destination[i]);
        for (int i = 8; i < 16; ++i)
            CHECK_EQUAL(0x33, destination[i]);
        for (int i = 16; i < 32; ++i)
            CHECK_EQUAL(0xEE, destination[i]);
    }

    TEST(BlitCopyCompressedDXT1ToDXT5_MakesOpaqueBlocksAtTheDestinationStride)
    {
        // 8 × 4 DXT1 (2 blocks) into a 12 × 4 DXT5 grid (3 blocks per row).
        const uint8_t dxt1[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        std::vector<uint8_t> dxt5(48, 0xEE);
        BlitCopyCompressedDXT1ToDXT5(dxt1, 8, 4, dxt5.data(), 12, 4);
        for (int block = 0; block < 2; ++block)
        {
            // In a DXT5 alpha block of all ones both end points are 255 and every index is 7,
            // which decodes to 255, so all pixels are opaque.
            for (int i = 0; i < 8; ++i)
                CHECK_EQUAL(0xFF, dxt5[block * 16 + i]);
            // The colour half of a DXT5 block has the layout of a DXT1 block, so those 8 bytes are
            // copied as they are.
            CHECK_ARRAY_EQUAL(dxt1 + block * 8, &dxt5[block * 16 + 8], 8);
        }
        // The third block lies beyond the source and keeps its bytes, because this function
        // doesn't clear the rest.
        for (int i = 32; i < 48; ++i)
            CHECK_EQUAL(0xEE, dxt5[i]);
    }
}
