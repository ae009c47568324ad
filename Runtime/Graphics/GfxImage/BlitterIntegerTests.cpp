/*
 * Tests pixel format conversion, blitting, scaling, clearing and flipping against expected bytes
 * written out by hand or computed by a slower route. The image tests build PaddedImage buffers,
 * fill them with a position-dependent pattern, run the operation through the view and then compare
 * pixels and row padding. The row tests skip images and hand raw buffers to a converter or a wide
 * kernel at many lengths and alignments, with marker bytes around the destination. The kernel
 * tests collect mismatches in one string and compare it with an empty one at the end, so a single
 * failure lists each bad combination.
 */
#include "Runtime/Graphics/GfxImage/BlitterInteger.h"
#include "Runtime/Graphics/GfxImage/BlitterBytePermute.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // Pixels behind a view whose rows carry padding filled with a marker, so
    // that a write past a row's pixels shows.
    struct PaddedImage
    {
        // A 16-bit pixel that was never written reads as 0xA5A5, which the copy test relies on. A
        // stray write of this same value would go unnoticed.
        static constexpr uint8_t kMarker = 0xA5;
        // Owns the memory that view points into. Resizing it, or copying the struct, would leave
        // view pointing at the old storage. Comparing two of these vectors compares padding as
        // well as pixels.
        std::vector<uint8_t> bytes;
        ImageReference view;
        int pixelBytes;

        // The default padding of 3 gives odd row lengths for even pixel sizes: 5 pixels of 2 bytes
        // take 13 bytes, so the second row starts at an odd address relative to the first.
        PaddedImage(int width, int height, TextureFormat format, int padding = 3)
            : pixelBytes(GetBytesPerPixelOfFormat(format))
        {
            int rowBytes = width * pixelBytes + padding;
            // Height multiplies the full row length, so the last row has padding too and an
            // overrun there lands inside the vector. The cast comes first to keep the product out
            // of int.
            bytes.assign(size_t(rowBytes) * height, kMarker);
            view = ImageReference(width, height, rowBytes, format, bytes.data());
        }
        uint8_t* Pixel(int x, int y) { return view.GetRowPtr(y) + x * pixelBytes; }
        // Writes pixel bytes only and leaves the marker in the padding, so PaddingUntouched still
        // holds for a freshly filled image.
        void Fill(uint8_t (*value)(int x, int y, int byte))
        {
            for (int y = 0; y < view.GetHeight(); ++y)
                for (int x = 0; x < view.GetWidth(); ++x)
                    for (int b = 0; b < pixelBytes; ++b)
                        Pixel(x, y)[b] = value(x, y, b);
        }
        bool PaddingUntouched() const
        {
            // Starts each row at the first byte after its pixels and runs to the row length
            // reported by the view, the last row included.
            for (int y = 0; y < view.GetHeight(); ++y)
                for (int i = view.GetWidth() * pixelBytes; i < view.GetRowBytes(); ++i)
                    if (view.GetRowPtr(y)[i] != kMarker)
                        return false;
            return true;
        }
        // Puts the byte at the lower address in the low half, whatever the host's byte order.
        // Meaningful only for formats with at least two bytes per pixel, as it reads two bytes
        // from the pixel's start.
        uint16_t Word16(int x, int y) { return uint16_t(Pixel(x, y)[0] | Pixel(x, y)[1] << 8); }
    };

    // Converts one pixel as a row of length 1. Bytes go in and come out in memory order, so a
    // packed 16-bit pixel is given low byte first.
    std::vector<uint8_t> Convert(TextureFormat src, std::vector<uint8_t> pixel, TextureFormat dst)
    {
        prcore::BlitterRemapAny converter;
        prcore::CreateRemapAnyBlitter(src, dst, converter);
        // Starts at zero and stays so when no valid converter exists, which then fails against an
        // expectation with a nonzero byte.
        std::vector<uint8_t> out(size_t(GetBytesPerPixelOfFormat(dst)), 0);
        if (converter.IsValid())
            converter.ConvertRow(out.data(), pixel.data(), 1);
        return out;
    }

    // Steps of 37, 11 and 5 make neighbouring pixels, rows and bytes differ, so a shifted or
    // swapped sample shows. Sums above 255 wrap in the cast.
    uint8_t Pattern(int x, int y, int b) { return uint8_t(x * 37 + y * 11 + b * 5 + 1); }
}

SUITE(BlitterIntegerTests)
{
    TEST(Remaps_GiveTheWidenedAndNarrowedChannels)
    {
        struct Case
        {
            TextureFormat src;
            std::vector<uint8_t> pixel;
            TextureFormat dst;
            std::vector<uint8_t> expected;
        };
        // Widening repeats the high bits, narrowing drops the low ones. 0x8F21 in ARGB4444 becomes
        // 0x88, 0xFF, 0x22, 0x11. Going to RGB565, red 0xFF gives 31, green 0x7F gives 31 and blue
        // 0x01 gives 0, packed as 0xFBE0 and stored as 0xE0, 0xFB. White is expected to reach
        // intensity 254, not 255.
        const Case cases[] = {
            {kTexFormatRGB565, {0x00, 0xF8}, kTexFormatARGB32, {255, 255, 0, 0}},
            {kTexFormatARGB4444, {0x21, 0x8F}, kTexFormatARGB32, {0x88, 0xFF, 0x22, 0x11}},
            {kTexFormatARGB32, {0x80, 0xFF, 0x7F, 0x01}, kTexFormatRGB565, {0xE0, 0xFB}},
            {kTexFormatARGB32, {0x80, 0xFF, 0x7F, 0x01}, kTexFormatARGB4444, {0x70, 0x8F}},
            {kTexFormatARGB32, {0x80, 0xFF, 0xFF, 0xFF}, kTexFormatIntensity8, {254}},
            {kTexFormatRGB565, {0x00, 0xF8}, kTexFormatIntensity8, {76}},
            {kTexFormatIntensity8, {0x84}, kTexFormatRGB565, {0x30, 0x84}},
            {kTexFormatAlpha8, {0x9C}, kTexFormatARGB32, {0x9C, 0, 0, 0}},
            {kTexFormatARGB32, {0x9C, 1, 2, 3}, kTexFormatAlpha8, {0x9C}},
            {kTexFormatRGB24, {1, 2, 3}, kTexFormatBGRA32, {3, 2, 1, 255}},
            {kTexFormatRGBA32, {1, 2, 3, 4}, kTexFormatABGR32, {4, 3, 2, 1}},
            {kTexFormatBGRA32, {1, 2, 3, 4}, kTexFormatRGBA32, {3, 2, 1, 4}},
            {kTexFormatRGBA4444, {0x4A, 0x12}, kTexFormatBGR24, {0x44, 0x22, 0x11}},
            // Through ARGB8888: RGB565 has no alpha, A8 no colour.
            {kTexFormatRGB565, {0xFF, 0xFF}, kTexFormatAlpha8, {255}},
            {kTexFormatAlpha8, {0x7F}, kTexFormatRGB565, {0, 0}},
        };
        for (const Case& c : cases)
            CHECK(Convert(c.src, c.pixel, c.dst) == c.expected);
    }

    TEST(EveryPairOfIntegerFormats_HasAConverter_AndOnlyListedPairsADirectOne)
    {
        // Eleven formats make 110 ordered pairs once equal ones are skipped.
        const TextureFormat formats[] = {1001, 1, 7, 3, 2, 5, 8, 1000, 13, 14, 4};
        int direct = 0;
        for (TextureFormat s : formats)
            for (TextureFormat d : formats)
            {
                if (s == d)
                    continue;
                prcore::BlitterRemapAny converter;
                prcore::CreateRemapAnyBlitter(s, d, converter);
                // Must hold for pairs without a direct blitter too, since the converter can then
                // go through an intermediate format.
                CHECK(converter.IsValid());
                // The comparison adds 1 for a pair with a direct blitter and 0 for the others.
                direct += prcore::GetIntegerBlitter(s, d, ImageReference::BLIT_COPY) != nullptr;
            }
        // Leaves 73 of the 110 pairs to two-step conversion. Adding or removing a direct blitter
        // between the listed formats changes this number, so it must be updated along with the
        // table.
        CHECK_EQUAL(37, direct);
        CHECK(prcore::GetIntegerBlitter(1, 7, ImageReference::BLIT_COPY) == nullptr);
    }

    TEST(RoundTrips_ThroughRGB565)
    {
        // Widening and then truncating must give back the same 16 bits. 0xA734 holds red 20, green
        // 57 and blue 20, and each survives because the widened byte keeps the original bits on
        // top.
        CHECK(Convert(kTexFormatARGB32, Convert(kTexFormatRGB565, {0x34, 0xA7}, kTexFormatARGB32), kTexFormatRGB565) ==
              std::vector<uint8_t>({0x34, 0xA7}));
        std::vector<uint8_t> back = Convert(kTexFormatRGB565, Convert(kTexFormatARGB32, {255, 0x7F, 0xFF, 0}, kTexFormatRGB565),
                                            kTexFormatARGB32);
        // The other direction loses low bits: red 0x7F narrows to 15, and 15 widens to 15 * 8 + 15
        // / 4 = 123, which is 0x7B. Full green returns as 0xFF.
        CHECK_EQUAL(0x7B, back[1]);
        CHECK_EQUAL(0xFF, back[2]);
    }

    TEST(TwoStepConversion_EqualsTwoExplicitSteps_AndKeepsRowPadding)
    {
        PaddedImage source(5, 3, kTexFormatAlpha8);
        source.Fill(Pattern);
        PaddedImage direct(5, 3, kTexFormatRGB565), viaARGB(5, 3, kTexFormatARGB32), twoSteps(5, 3, kTexFormatRGB565);
        direct.view.BlitImage(source.view);
        viaARGB.view.BlitImage(source.view);
        twoSteps.view.BlitImage(viaARGB.view);
        // Compares whole buffers, so the one-call route must match the explicit route through
        // ARGB32 in padding as well as in pixels.
        CHECK(direct.bytes == twoSteps.bytes);
        CHECK(direct.PaddingUntouched());
    }

    TEST(Blits_NeverWriteRowPadding)
    {
        struct Case
        {
            TextureFormat src, dst;
            int srcWidth, srcHeight, dstWidth, dstHeight;
            ImageReference::BlitMode mode;
        };
        // Covers equal sizes, a copy clipped in one direction, and scaling up and down at odd
        // sizes. The last two rows are the edge cases of bilinear scaling: a source with one row,
        // and one with a single pixel, where there is no second neighbour to read.
        const Case cases[] = {
            {kTexFormatRGB24, kTexFormatRGB24, 5, 3, 5, 3, ImageReference::BLIT_COPY},
            {kTexFormatRGB24, kTexFormatRGB24, 5, 3, 3, 4, ImageReference::BLIT_COPY},
            {kTexFormatRGB565, kTexFormatBGRA32, 5, 3, 5, 3, ImageReference::BLIT_COPY},
            {kTexFormatARGB32, kTexFormatRGB24, 7, 5, 3, 9, ImageReference::BLIT_POINT_SCALE},
            {kTexFormatRGB24, kTexFormatARGB4444, 3, 2, 7, 5, ImageReference::BLIT_BILINEAR_SCALE},
            {kTexFormatRGBA4444, kTexFormatRGBA4444, 7, 1, 2, 5, ImageReference::BLIT_BILINEAR_SCALE},
            {kTexFormatAlpha8, kTexFormatAlpha8, 1, 1, 4, 3, ImageReference::BLIT_BILINEAR_SCALE},
        };
        for (const Case& c : cases)
        {
            PaddedImage source(c.srcWidth, c.srcHeight, c.src), dest(c.dstWidth, c.dstHeight, c.dst);
            source.Fill(Pattern);
            // Without this snapshot a blit that did nothing would pass, as its padding is
            // untouched too.
            std::vector<uint8_t> before = dest.bytes;
            prcore::BlitImage(source.view, dest.view, c.mode);
            CHECK(dest.PaddingUntouched());
            CHECK(dest.bytes != before);
        }
    }

    TEST(SameFormatCopy_OfDifferentSizes_CopiesTheCommonArea)
    {
        PaddedImage source(4, 2, kTexFormatRGB565), dest(2, 3, kTexFormatRGB565);
        source.Fill(Pattern);
        dest.view.BlitImage(source.view);
        // A 4x2 source and a 2x3 destination share 2x2 pixels. The third destination row has no
        // source row and must keep its marker.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 2; ++x)
                CHECK_EQUAL(y < 2 ? source.Word16(x, y) : 0xA5A5, dest.Word16(x, y));
    }

    TEST(OffsetBlit_IsClippedOnBothSides)
    {
        PaddedImage source(4, 4, kTexFormatAlpha8), dest(3, 3, kTexFormatAlpha8);
        source.Fill(Pattern);
        // Destination pixel (x, y) receives source pixel (x + 2, y + 1). Source columns 2 and 3
        // land in columns 0 and 1, and column 2 gets nothing, while rows 1 to 3 fill all three
        // rows.
        dest.view.BlitImage(-2, -1, source.view);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                CHECK_EQUAL(x < 2 ? *source.Pixel(x + 2, y + 1) : PaddedImage::kMarker, *dest.Pixel(x, y));
        std::vector<uint8_t> before = dest.bytes;
        // Offsets that just miss: 3 is the first column past a destination 3 wide, and -4 moves
        // all four source columns off the left edge. Neither blit may write a byte.
        dest.view.BlitImage(3, 0, source.view);
        dest.view.BlitImage(-4, 0, source.view);
        CHECK(dest.bytes == before);
    }

    TEST(Clear_WritesTheSelectedChannelsOnly)
    {
        struct Case
        {
            TextureFormat format;
            // Packed pixel value that fills the image before the clear. The bits outside the
            // selected channels must come through unchanged.
            uint16_t before;
            ColorRGBA32 color;
            ImageReference::ClearMode mode;
            uint16_t after;
        };
        // Colour bytes are truncated to the channel width: 255, 128, 0 gives 31, 32, 0, hence
        // 0xFC00. Clearing only alpha changes nothing in RGB565, which has none, and in ARGB4444
        // it replaces just the top four bits with 9, the high half of 0x9F.
        const Case cases[] = {
            {kTexFormatRGB565, 0x1234, ColorRGBA32(255, 128, 0, 7), ImageReference::CLEAR_COLOR, 0xFC00},
            {kTexFormatRGB565, 0x1234, ColorRGBA32(255, 128, 0, 7), ImageReference::CLEAR_ALPHA, 0x1234},
            {kTexFormatARGB4444, 0x0ABC, ColorRGBA32(255, 255, 255, 0x9F), ImageReference::CLEAR_ALPHA, 0x9ABC},
            {kTexFormatRGBA4444, 0x0ABC, ColorRGBA32(0x10, 0x20, 0x30, 0x40), ImageReference::CLEAR_COLOR_ALPHA, 0x1234},
        };
        for (const Case& c : cases)
        {
            PaddedImage image(3, 2, c.format);
            // The copy stores the value in host byte order while Word16 reads low byte first, so
            // the two agree on a little-endian host.
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    std::memcpy(image.Pixel(x, y), &c.before, 2);
            image.view.ClearImage(c.color, c.mode);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    CHECK_EQUAL(c.after, image.Word16(x, y));
            CHECK(image.PaddingUntouched());
        }

        // A three-byte pixel cannot go through the 16-bit table above, so its bytes are compared
        // directly. The first 6 of the row are its two pixels, and the padding follows.
        PaddedImage rgb(2, 1, kTexFormatRGB24);
        rgb.view.ClearImage(ColorRGBA32(1, 2, 3, 4), ImageReference::CLEAR_COLOR);
        CHECK(std::vector<uint8_t>(rgb.bytes.begin(), rgb.bytes.begin() + 6) == std::vector<uint8_t>({1, 2, 3, 1, 2, 3}));
    }

    TEST(Clear_OfAFloatImage_IsRefused)
    {
        PaddedImage image(2, 2, kTexFormatRGBAFloat);
        std::vector<uint8_t> before = image.bytes;
        // Announced before the call that logs it, so that the error counts as expected when it
        // arrives.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Clearing float images not supported in player");
        image.view.ClearImage(ColorRGBA32(1, 2, 3, 4));
        CHECK(image.bytes == before);
    }

    TEST(FlipImageY_SwapsRows_KeepingAnOddMiddleRow)
    {
        // Takes pixels of 3, 8 and 16 bytes, so the row swap is tried at several row lengths,
        // including one that is no multiple of a machine word.
        for (TextureFormat format : {kTexFormatRGB24, kTexFormatRGBAHalf, kTexFormatRGBAFloat})
        {
            PaddedImage image(2, 3, format), original(2, 3, format);
            image.Fill(Pattern);
            original.Fill(Pattern);
            // With three rows, row 0 and row 2 trade places and row 1 must equal itself. Only
            // pixel bytes are compared below, and the padding gets its own check.
            image.view.FlipImageY();
            for (int y = 0; y < 3; ++y)
                CHECK_EQUAL(0, std::memcmp(image.Pixel(0, y), original.Pixel(0, 2 - y), size_t(2 * image.pixelBytes)));
            CHECK(image.PaddingUntouched());
        }
    }

    // TextureFormat 21 has no channel layout: only what works by bytes per
    // pixel touches it.
    TEST(FormatWithoutChannelLayout_IsCopiedPointScaledAndFlipped_ButNeverConverted)
    {
        PaddedImage source(4, 2, kTexFormatUnnamed21);
        source.Fill(Pattern);
        const ImageReference::BlitMode modes[] = {ImageReference::BLIT_COPY, ImageReference::BLIT_BILINEAR_SCALE};
        // Each combination needs the channel layout, either to convert or to filter, so the
        // destination must stay byte for byte as it was.
        for (ImageReference::BlitMode mode : modes)
            for (TextureFormat dstFormat : {kTexFormatARGB32, kTexFormatRGBAFloat, kTexFormatUnnamed21})
            {
                // A copy within the format works by bytes per pixel and does write, so it is left
                // to the checks further down.
                if (mode == ImageReference::BLIT_COPY && dstFormat == kTexFormatUnnamed21)
                    continue;
                // Copies keep the source width of 4 and scaling halves it. The height of 3 differs
                // from the source's 2 in both modes.
                PaddedImage dest(mode == ImageReference::BLIT_COPY ? 4 : 2, 3, dstFormat);
                std::vector<uint8_t> before = dest.bytes;
                prcore::BlitImage(source.view, dest.view, mode);
                CHECK(dest.bytes == before);
            }
        PaddedImage cleared(4, 2, kTexFormatUnnamed21);
        std::vector<uint8_t> before = cleared.bytes;
        cleared.view.ClearImage(ColorRGBA32(1, 2, 3, 4));
        CHECK(cleared.bytes == before);

        // Point scaling moves whole pixels without looking inside them. Halving 4x2 samples
        // columns 1 and 3 of row 1, the centres (0.5 * 2) and (1.5 * 2).
        PaddedImage copy(4, 2, kTexFormatUnnamed21), halved(2, 1, kTexFormatUnnamed21);
        copy.view.BlitImage(source.view);
        CHECK(copy.bytes == source.bytes);
        halved.view.BlitImage(source.view, ImageReference::kColorSpaceLinear, ImageReference::BLIT_POINT_SCALE);
        CHECK_EQUAL(source.Word16(1, 1), halved.Word16(0, 0));
        CHECK_EQUAL(source.Word16(3, 1), halved.Word16(1, 0));
        copy.view.FlipImageY();
        CHECK_EQUAL(source.Word16(2, 0), copy.Word16(2, 1));
    }

    TEST(Image_OfASizeThatDoesNotFit_IsEmpty)
    {
        // The byte size is near 2 to the power of 66, beyond even 64 bits, so the size check has
        // to catch the overflow rather than allocate a wrapped, small amount.
        Image huge(INT_MAX, INT_MAX, kTexFormatRGBAFloat);
        CHECK(huge.IsEmpty());
        Image unknownFormat(4, 4, 10);
        CHECK(unknownFormat.IsEmpty());
        // The address of huge serves only as a non-null pointer, so the emptiness expected here
        // cannot come from a missing buffer.
        CHECK(ImageReference(4, 4, 4, 1001, &huge).IsEmpty());
    }

    // Single-channel rows scaled bilinearly, checked in every byte packing:
    // the 32-bit kernel filters two channels per multiply.
    TEST(BilinearScaling_WeighsNeighboursInFixedPoint)
    {
        struct Case
        {
            int srcWidth, srcHeight;
            // Row by row: the value of pixel (x, y) is at y * srcWidth + x. The expected values
            // use the same layout with the destination width.
            std::vector<uint8_t> source;
            int dstWidth, dstHeight;
            std::vector<uint8_t> expected;
        };
        // A destination pixel i samples at (i + 0.5) * step - 0.5, clamped to the image, and the
        // result is truncated. Going from 2 to 3 pixels, the middle one samples at 0.5 and gives
        // 127 from 0 and 255, while the outer two clamp to the end pixels. In the 2x2 case a
        // quarter of 255 is 63.75 and becomes 63.
        const Case cases[] = {
            {2, 1, {0, 255}, 3, 1, {0, 127, 255}},
            {4, 1, {10, 20, 100, 200}, 2, 1, {15, 150}},
            // Step 2.5, start 0.75: weights 64/192 and 192/64.
            {5, 1, {0, 128, 0, 0, 255}, 2, 1, {96, 63}},
            {2, 2, {255, 0, 0, 0}, 1, 1, {63}},
            {1, 1, {77}, 3, 2, {77, 77, 77, 77, 77, 77}},
            {1, 2, {0, 200}, 2, 3, {0, 0, 100, 100, 200, 200}},
        };
        for (TextureFormat format : {kTexFormatAlpha8, kTexFormatRGB24, kTexFormatARGB32, kTexFormatBGRA32})
            for (const Case& c : cases)
            {
                PaddedImage source(c.srcWidth, c.srcHeight, format), dest(c.dstWidth, c.dstHeight, format);
                // Every byte of a pixel gets the same value, so one expected number serves for
                // each channel, and a carry leaking from one channel into its neighbour shows as a
                // difference.
                for (int y = 0; y < c.srcHeight; ++y)
                    for (int x = 0; x < c.srcWidth; ++x)
                        std::memset(source.Pixel(x, y), c.source[y * c.srcWidth + x], size_t(source.pixelBytes));
                prcore::BlitImage(source.view, dest.view, ImageReference::BLIT_BILINEAR_SCALE);
                for (int y = 0; y < c.dstHeight; ++y)
                    for (int x = 0; x < c.dstWidth; ++x)
                        for (int b = 0; b < dest.pixelBytes; ++b)
                            CHECK_EQUAL(int(c.expected[y * c.dstWidth + x]), int(dest.Pixel(x, y)[b]));
                CHECK(dest.PaddingUntouched());
            }
    }

    TEST(PointScaling_SamplesDestinationPixelCentres)
    {
        PaddedImage source(4, 4, kTexFormatRGB565), shrunk(2, 2, kTexFormatRGB565);
        source.Fill(Pattern);
        shrunk.view.BlitImage(source.view, ImageReference::kColorSpaceLinear, ImageReference::BLIT_POINT_SCALE);
        // Column and row of the source pixel expected for each destination pixel, in row order.
        // Halving puts the centres at 0.5 * 2 = 1 and 1.5 * 2 = 3; sampling pixel corners would
        // give 0 and 2.
        const int samples[4][2] = {{1, 1}, {3, 1}, {1, 3}, {3, 3}};
        for (int i = 0; i < 4; ++i)
            CHECK_EQUAL(source.Word16(samples[i][0], samples[i][1]), shrunk.Word16(i % 2, i / 2));

        PaddedImage narrow(2, 1, kTexFormatAlpha8), wide(4, 1, kTexFormatAlpha8);
        narrow.Fill(Pattern);
        wide.view.BlitImage(narrow.view, ImageReference::kColorSpaceLinear, ImageReference::BLIT_POINT_SCALE);
        // Doubling puts the centres at 0.25, 0.75, 1.25 and 1.75, which truncate to these columns.
        const int columns[4] = {0, 0, 1, 1};
        for (int x = 0; x < 4; ++x)
            CHECK_EQUAL(*narrow.Pixel(columns[x], 0), *wide.Pixel(x, 0));
    }

    // Scaling between two formats runs in the first of ARGB32, ABGR, BGRA32,
    // RGBA32, RGB24, BGR24, RGB565, ARGB4444, ... that either side has.
    TEST(ScalingBetweenFormats_EqualsScalingInTheWorkingFormatThenConverting)
    {
        struct Case
        {
            TextureFormat src, working, dst;
            ImageReference::BlitMode mode;
            int srcWidth, dstWidth;
        };
        // The working format decides the order of the steps. RGB24 to RGBA4444 scales first and
        // converts the result; RGBA4444 to RGB24 converts first and scales after. With bilinear
        // filtering the two orders can round differently, so the bytes depend on the choice.
        const Case cases[] = {
            {kTexFormatRGB24, kTexFormatRGB24, kTexFormatRGBA4444, ImageReference::BLIT_BILINEAR_SCALE, 5, 3},
            {kTexFormatRGB565, kTexFormatRGB565, kTexFormatARGB4444, ImageReference::BLIT_BILINEAR_SCALE, 5, 7},
            {kTexFormatRGBA4444, kTexFormatRGB24, kTexFormatRGB24, ImageReference::BLIT_BILINEAR_SCALE, 3, 8},
            // Point scaling converts on the narrower side.
            {kTexFormatRGB24, kTexFormatRGB24, kTexFormatARGB32, ImageReference::BLIT_POINT_SCALE, 9, 4},
        };
        for (const Case& c : cases)
        {
            PaddedImage source(c.srcWidth, 3, c.src), dest(c.dstWidth, 2, c.dst);
            source.Fill(Pattern);
            prcore::BlitImage(source.view, dest.view, c.mode);

            // Spells the blit out as convert, scale, convert. Where the working format equals the
            // source or the destination, the step on that side is a plain copy.
            PaddedImage inWorking(c.srcWidth, 3, c.working), scaled(c.dstWidth, 2, c.working), expected(c.dstWidth, 2, c.dst);
            prcore::BlitImage(source.view, inWorking.view, ImageReference::BLIT_COPY);
            prcore::BlitImage(inWorking.view, scaled.view, c.mode);
            prcore::BlitImage(scaled.view, expected.view, ImageReference::BLIT_COPY);
            CHECK(dest.bytes == expected.bytes);
        }
    }

    // Source sizes of 65536 and more overflow 32-bit 16.16 positions.
    TEST(Scaling_OfVeryWideRows_SamplesTheRightColumns)
    {
        const int width = 70000;
        PaddedImage source(width, 1, kTexFormatAlpha8);
        // The period is 251 and not 256 because 65536 is a multiple of 256: a column number
        // wrapped at 16 bits would then read the same value. Modulo 251 a wrap shifts the value by
        // 25.
        for (int x = 0; x < width; ++x)
            *source.Pixel(x, 0) = uint8_t(x % 251);
        PaddedImage point(2, 1, kTexFormatAlpha8), bilinear(2, 1, kTexFormatAlpha8);
        prcore::BlitImage(source.view, point.view, ImageReference::BLIT_POINT_SCALE);
        prcore::BlitImage(source.view, bilinear.view, ImageReference::BLIT_BILINEAR_SCALE);
        // The step is 70000 / 2 = 35000 columns, so the pixel centres fall on 17500 and 52500,
        // whose values are 181 and 41.
        CHECK_EQUAL(17500 % 251, int(*point.Pixel(0, 0)));
        CHECK_EQUAL(52500 % 251, int(*point.Pixel(1, 0)));
        // Halfway between columns 17499 and 17500, and 52499 and 52500.
        CHECK_EQUAL((17499 % 251 + 17500 % 251) / 2, int(*bilinear.Pixel(0, 0)));
        CHECK_EQUAL((52499 % 251 + 52500 % 251) / 2, int(*bilinear.Pixel(1, 0)));
    }

    // Whole rows run the wide kernels; single pixels the plain per-pixel code.
    TEST(RowConversions_EqualPixelByPixelConversions)
    {
        const TextureFormat pairs[][2] = {
            {kTexFormatRGB565, kTexFormatARGB32}, {kTexFormatRGB24, kTexFormatARGB32}, {kTexFormatRGBA32, kTexFormatARGB32},
            {kTexFormatBGRA32, kTexFormatABGR32}, {kTexFormatARGB32, kTexFormatABGR32}, {kTexFormatARGB4444, kTexFormatRGB24},
        };
        // The three extra pixels leave a tail that does not fill a group of four.
        const uint32_t count = 65536 + 3;
        for (const auto& pair : pairs)
        {
            const int srcBytes = GetBytesPerPixelOfFormat(pair[0]), dstBytes = GetBytesPerPixelOfFormat(pair[1]);
            std::vector<uint8_t> source(size_t(count) * srcBytes);
            // For two-byte pixels this reaches all 65536 values: the low byte counts the pixel
            // number, and the high byte is the number's upper half XORed with something that
            // depends only on the low byte, so no two of the first 65536 pixels are equal.
            for (size_t i = 0; i < source.size(); ++i)
                source[i] = uint8_t(i % 2 == 0 ? (i / 2) & 0xFF : (i / 2) >> 8 ^ i * 7);
            prcore::BlitterRemapAny converter;
            prcore::CreateRemapAnyBlitter(pair[0], pair[1], converter);
            std::vector<uint8_t> row(size_t(count) * dstBytes), single(size_t(count) * dstBytes);
            converter.ConvertRow(row.data(), source.data(), count);
            // Advances both pointers by whole pixels and converts each with its own call, so
            // nothing is handled in groups.
            for (uint32_t i = 0; i < count; ++i)
                converter.ConvertRow(single.data() + size_t(i) * dstBytes, source.data() + size_t(i) * srcBytes, 1);
            CHECK(row == single);
        }
    }

    // Each wide RGB565 path against the pixel-by-pixel conversion: every
    // source value, short rows ending in every tail, long rows that stream
    // after heads of several lengths, and sources and destinations off
    // alignment.
    TEST(RGB565Rows_EveryPathEqualsPixelByPixel)
    {
        // Source comes first and destination second, the reverse of ConvertRow. Both are plain
        // pointers, so the compiler catches a mix-up only through const.
        typedef void (*RowPath)(const void*, void*, uint32_t);
        std::vector<std::pair<const char*, RowPath>> paths = {{"SSE2", &prcore::RGB565ToARGB8888RowSSE2}};
        // Running the AVX2 kernel on a processor without it would stop the test program with an
        // illegal instruction, so it joins the list only when detected.
        if (prcore::ProcessorHasAVX2())
            paths.push_back({"AVX2", &prcore::RGB565ToARGB8888RowAVX2});
        const uint32_t total = 65536 + 63;
        // A count of 0 must write nothing. The others sit around multiples of 4, 8, 16 and 32, and
        // on both sides of 2048, so each kind of head, body and tail is met at its boundary.
        const uint32_t counts[] = {0, 1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 23, 31, 33, 2047, 2048, 2049, 2048 + 15, 4096 + 7, total};
        // Distances from a 64-byte boundary. From 28, one pixel reaches the next multiple of 32,
        // and from 60 one pixel reaches the next multiple of 64. From 1 and 2 no number of
        // four-byte pixels ever reaches an aligned address, so a path waiting for alignment must
        // cope without it.
        const size_t destOffsets[] = {0, 4, 12, 28, 32, 60, 1, 2};
        const uint8_t marker = 0xA5;

        prcore::BlitterRemapAny converter;
        prcore::CreateRemapAnyBlitter(kTexFormatRGB565, kTexFormatARGB32, converter);
        // The extra source byte makes room for the row that starts at offset 1.
        std::vector<uint8_t> storage(size_t(total) * 2 + 1), expected(size_t(total) * 4);
        std::string failures;
        for (size_t sourceOffset : {0, 1})
        {
            const uint8_t* source = storage.data() + sourceOffset;
            // An odd step visits all 65536 values.
            for (uint32_t i = 0; i < total; ++i)
            {
                // Multiplying by an odd number modulo 65536 maps different inputs to different
                // results, so the first 65536 pixels hold each value once and the last 63 repeat
                // the beginning.
                const uint32_t value = (i * 40503u + 7u) & 0xFFFF;
                storage[sourceOffset + i * 2] = uint8_t(value);
                storage[sourceOffset + i * 2 + 1] = uint8_t(value >> 8);
            }
            // Computed once per source offset at full length. Shorter rows are compared with the
            // start of it.
            for (uint32_t i = 0; i < total; ++i)
                converter.ConvertRow(expected.data() + size_t(i) * 4, source + size_t(i) * 2, 1);

            for (const auto& path : paths)
                for (uint32_t count : counts)
                    for (size_t destOffset : destOffsets)
                    {
                        // Of the 128 spare bytes, alignment uses up to 63 and the offset up to 60,
                        // so at least 5 marker bytes remain after the row to reveal an overrun.
                        std::vector<uint8_t> buffer(size_t(count) * 4 + 128, marker);
                        // The outer modulo turns a distance of 64 into 0 when the buffer is
                        // already aligned.
                        const size_t aligned = (64 - reinterpret_cast<uintptr_t>(buffer.data()) % 64) % 64;
                        uint8_t* dest = buffer.data() + aligned + destOffset;
                        path.second(source, dest, count);
                        bool same = std::memcmp(dest, expected.data(), size_t(count) * 4) == 0;
                        // Looks at the whole buffer outside the row, so writes before the
                        // destination count as well as writes past it.
                        for (uint8_t* p = buffer.data(); p < buffer.data() + buffer.size(); ++p)
                            if ((p < dest || p >= dest + size_t(count) * 4) && *p != marker)
                                same = false;
                        if (!same)
                            failures += std::string(path.first) + ": " + std::to_string(count) + " pixels from offset " +
                                        std::to_string(sourceOffset) + " to offset " + std::to_string(destOffset) + "\n";
                    }
        }
        CHECK_EQUAL(std::string(), failures);
    }
    // Each shuffling path against the byte rule itself, for the orders of
    // the remaps and a few others (a repeated byte, the identity): short
    // rows ending in every tail, long rows that stream after heads of every
    // length, destinations off word alignment, and conversion in place.
    TEST(Permute32Rows_EveryShufflingPathEqualsTheByteRule)
    {
        typedef void (*RowPath)(const void*, void*, uint32_t, uint32_t);
        // Both kernels depend on the processor. With neither available the list is empty and the
        // loops below do not run.
        std::vector<std::pair<const char*, RowPath>> paths;
        if (prcore::ProcessorHasSSSE3())
            paths.push_back({"SSSE3", &prcore::PermuteRow32SSSE3});
        if (prcore::ProcessorHasAVX2())
            paths.push_back({"AVX2", &prcore::PermuteRow32AVX2});
        // Byte k of an order, counted from the low end, names the source byte that goes to byte k
        // of the destination pixel. 0x02010003 takes bytes 3, 0, 1, 2 and so moves the last
        // channel to the front; 0x03020100 leaves the pixel as it is.
        const uint32_t orders[] = {0x02010003u, 0x00030201u, 0x00010203u, 0x01020300u, 0x03020100u, 0x02020202u};
        const uint32_t counts[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 2047, 2048, 2049, 2048 + 15, 4096 + 7};
        const size_t destOffsets[] = {0, 4, 12, 28, 32, 60, 1, 2};
        const uint32_t most = 4096 + 7;
        const uint8_t marker = 0xA5;
        std::vector<uint8_t> storage(size_t(most) * 4 + 3);
        // i * 131 alone repeats every 256 bytes. The second term changes the sequence from one
        // block of 256 to the next, so data taken from the wrong block shows.
        for (size_t i = 0; i < storage.size(); ++i)
            storage[i] = uint8_t(i * 131 + (i >> 8) * 7 + 1);

        std::string failures;
        // Appends one line per failing combination, with the order in hex as it is written in the
        // table above.
        auto fail = [&](const char* path, uint32_t order, uint32_t count, size_t sourceOffset, size_t destOffset) {
            char line[160];
            std::snprintf(line, sizeof(line), "%s: order %08x, %u pixels from offset %zu to offset %zu\n", path, order,
                          count, sourceOffset, destOffset);
            failures += line;
        };
        for (const auto& path : paths)
            for (uint32_t order : orders)
                for (uint32_t count : counts)
                {
                    for (size_t sourceOffset : {0, 1, 3})
                    {
                        const uint8_t* source = storage.data() + sourceOffset;
                        for (size_t destOffset : destOffsets)
                        {
                            std::vector<uint8_t> buffer(size_t(count) * 4 + 128, marker);
                            const size_t aligned = (64 - reinterpret_cast<uintptr_t>(buffer.data()) % 64) % 64;
                            uint8_t* dest = buffer.data() + aligned + destOffset;
                            path.second(source, dest, count, order);
                            bool same = true;
                            // Finds the start of the pixel, then adds the byte named by the order.
                            // For i = 5 and order 0x02010003, the pixel starts at 4 and order byte
                            // 1 is 0, so destination byte 5 must equal source byte 4.
                            for (size_t i = 0; i < size_t(count) * 4; ++i)
                                if (dest[i] != source[(i & ~size_t(3)) + ((order >> (8 * (i & 3))) & 3)])
                                    same = false;
                            for (uint8_t* p = buffer.data(); p < buffer.data() + buffer.size(); ++p)
                                if ((p < dest || p >= dest + size_t(count) * 4) && *p != marker)
                                    same = false;
                            if (!same)
                                fail(path.first, order, count, sourceOffset, destOffset);
                        }
                    }
                    // In place, streamed or not.
                    std::vector<uint8_t> pixels(storage.begin(), storage.begin() + size_t(count) * 4 + 64);
                    const size_t aligned = (64 - reinterpret_cast<uintptr_t>(pixels.data()) % 64) % 64;
                    // The conversion overwrites its own source, so the expected bytes have to come
                    // from a copy taken beforehand.
                    std::vector<uint8_t> before(pixels.begin() + aligned, pixels.begin() + aligned + size_t(count) * 4);
                    path.second(pixels.data() + aligned, pixels.data() + aligned, count, order);
                    bool same = true;
                    for (size_t i = 0; i < before.size(); ++i)
                        if (pixels[aligned + i] != before[(i & ~size_t(3)) + ((order >> (8 * (i & 3))) & 3)])
                            same = false;
                    if (!same)
                        fail(path.first, order, count, aligned, aligned);
                }
        CHECK_EQUAL(std::string(), failures);
    }

    // The shuffled rows as the remap table picks them, against each format's
    // byte order: short rows ending in every tail, long rows that stream
    // after heads of every length, sources and destinations off alignment.
    // Each source ends where its allocation does, so that a read past the
    // row shows under AddressSanitizer; a write past it leaves a marker.
    TEST(ShuffledRows_EqualTheirByteOrders_AndTouchNothingPastTheRow)
    {
        struct Pair
        {
            TextureFormat source, dest;
            // One letter per byte of the source pixel, so the string's length is also the pixel
            // size.
            const char* sourceOrder;
            const char* destOrder;
        };
        // Memory order of the channels; a channel the source lacks is 0xFF.
        const Pair pairs[] = {
            {kTexFormatRGB24, kTexFormatARGB32, "RGB", "ARGB"},   {kTexFormatRGBA32, kTexFormatARGB32, "RGBA", "ARGB"},
            {kTexFormatBGRA32, kTexFormatARGB32, "BGRA", "ARGB"}, {kTexFormatARGB32, kTexFormatRGBA32, "ARGB", "RGBA"},
            {kTexFormatBGRA32, kTexFormatABGR32, "BGRA", "ABGR"}, {kTexFormatARGB32, kTexFormatABGR32, "ARGB", "ABGR"},
        };
        // Zero is absent: with source offset 0 it would ask malloc for no bytes at all.
        const uint32_t counts[] = {1, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 21, 31, 33, 2047, 2048, 2049, 2048 + 15, 4096 + 7};
        const size_t destOffsets[] = {0, 4, 12, 28, 32, 60, 1, 2};
        const uint8_t marker = 0xA5;
        std::string failures;
        for (const Pair& pair : pairs)
        {
            prcore::BlitterRemapAny converter;
            // Goes through the remap table instead of naming a kernel, so the test covers
            // whichever path the table picks on the processor at hand.
            prcore::CreateRemapAnyBlitter(pair.source, pair.dest, converter);
            const size_t sourceBytes = strlen(pair.sourceOrder);
            for (uint32_t count : counts)
                for (size_t sourceOffset : {0, 1, 3})
                {
                    const size_t rowBytes = size_t(count) * sourceBytes;
                    // Sized exactly to the offset plus the row, with no slack, and allocated anew
                    // for each count and offset. Offsets 1 and 3 move the row's start off
                    // alignment without moving its end away from the end of the block.
                    uint8_t* storage = static_cast<uint8_t*>(malloc(sourceOffset + rowBytes));
                    const uint8_t* source = storage + sourceOffset;
                    for (size_t i = 0; i < rowBytes; ++i)
                        storage[sourceOffset + i] = uint8_t(i * 131 + (i >> 8) * 7 + 1);
                    std::vector<uint8_t> expected(size_t(count) * 4);
                    for (size_t i = 0; i < expected.size(); ++i)
                    {
                        // Looks up the wanted channel in the source order. For RGB to ARGB, byte 4
                        // is the second pixel's A, which RGB lacks, so 0xFF is expected; byte 5 is
                        // its R, at position 0, which is source byte 1 * 3 + 0 = 3.
                        const char* channel = strchr(pair.sourceOrder, pair.destOrder[i % 4]);
                        expected[i] = channel ? source[(i / 4) * sourceBytes + size_t(channel - pair.sourceOrder)] : 0xFF;
                    }
                    for (size_t destOffset : destOffsets)
                    {
                        std::vector<uint8_t> buffer(expected.size() + 128, marker);
                        const size_t aligned = (64 - reinterpret_cast<uintptr_t>(buffer.data()) % 64) % 64;
                        uint8_t* dest = buffer.data() + aligned + destOffset;
                        // Destination first here, unlike the kernels called directly in the tests
                        // above.
                        converter.ConvertRow(dest, source, count);
                        bool same = memcmp(dest, expected.data(), expected.size()) == 0;
                        for (uint8_t* p = buffer.data(); p < buffer.data() + buffer.size(); ++p)
                            if ((p < dest || p >= dest + expected.size()) && *p != marker)
                                same = false;
                        if (!same)
                            failures += std::string(pair.sourceOrder) + " to " + pair.destOrder + ": " + std::to_string(count) +
                                        " pixels from offset " + std::to_string(sourceOffset) + " to offset " + std::to_string(destOffset) +
                                        "\n";
                    }
                    // Released only after the last destination offset, as source points into this
                    // block and each of those conversions reads it.
                    free(storage);
                }
        }
        CHECK_EQUAL(std::string(), failures);
    }
}
