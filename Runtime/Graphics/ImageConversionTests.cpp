/*
 * Runs the image conversions on small arrays and compares the results with values worked out by
 * hand or through the colour space functions. The pixel tests wrap their own memory in a view or
 * pass the raw pointer, convert in place and check the same memory again. Several of them also
 * check what must stay untouched: alpha, row padding, neighbouring pixels and formats the helpers
 * reject.
 */
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // ARGBFloat images of given pixels, alpha first.
    struct FloatImage
    {
        // Declared before view, because members are initialised in that order and view needs this
        // storage's address.
        std::vector<float> floats;
        ImageReference view;
        FloatImage(int width, int height, float fill)
            : floats(size_t(width) * size_t(height) * 4, fill), view(width, height, width * 16, kTexFormatARGBFloat, floats.data())
        {
        }
    };
}

SUITE(ImageConversionTests)
{
    TEST(Premultiply_ScalesColourByAlpha)
    {
        // 200 * 128 / 255 is 100.4, cut to 100; alpha itself is not scaled.
        uint8_t rgba[4] = {200, 100, 50, 128};
        ImageReference rgbaView(1, 1, 4, kTexFormatRGBA32, rgba);
        Premultiply(rgbaView);
        const uint8_t expected[4] = {100, 50, 25, 128};
        CHECK_ARRAY_EQUAL(expected, rgba, 4);

        uint8_t argb[8] = {128, 200, 100, 50, 255, 9, 8, 7};
        Premultiply(argb, kTexFormatARGB32, 2);
        const uint8_t expectedArgb[8] = {128, 100, 50, 25, 255, 9, 8, 7};
        CHECK_ARRAY_EQUAL(expectedArgb, argb, 8);

        // A view into a wider image leaves the pixels beside it alone.
        uint8_t wide[16] = {10, 10, 10, 0, 20, 20, 20, 0, 30, 30, 30, 0, 40, 40, 40, 0};
        // One pixel wide with rows 8 bytes apart, so the view covers bytes 0 to 3 and 8 to 11.
        ImageReference left(1, 2, 8, kTexFormatRGBA32, wide);
        Premultiply(left);
        CHECK_EQUAL(0, wide[0]);
        CHECK_EQUAL(20, wide[4]);
        CHECK_EQUAL(0, wide[8]);
        CHECK_EQUAL(40, wide[12]);

        uint8_t rgb[3] = {1, 2, 3};
        ImageReference rgbView(1, 1, 3, kTexFormatRGB24, rgb);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unsupported");
        Premultiply(rgbView);
        // RGBA32 is a supported format, so only the null pointer and the zero count keep these two
        // calls from the pixels.
        Premultiply(nullptr, kTexFormatRGBA32, 4);
        Premultiply(rgba, kTexFormatRGBA32, 0);
    }

    TEST(WordConversions_UseTheFormatsChannelLayout)
    {
        // Alpha 255 at range 5 gives 1275 / 510 = 2.5: 102 becomes 255, while 255 would become 637
        // and is held at 255.
        uint8_t rgbm[4] = {255, 102, 0, 255};
        DecodeRGBM(1, 1, rgbm, 4, kTexFormatRGBA32, kRGBMRange5);
        const uint8_t decoded[4] = {255, 255, 0, 255};
        CHECK_ARRAY_EQUAL(decoded, rgbm, 4);
        // ARGB32 keeps alpha in the first byte: 5 · 102 · 100 / 510 = 100.
        uint8_t argb[4] = {102, 100, 51, 10};
        DecodeRGBM(1, 1, argb, 4, kTexFormatARGB32, kRGBMRange5);
        const uint8_t decodedArgb[4] = {255, 100, 51, 10};
        CHECK_ARRAY_EQUAL(decodedArgb, argb, 4);

        uint8_t bgra[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        SetAlphaChannel(2, 1, bgra, 8, kTexFormatBGRA32, 0x99);
        const uint8_t withAlpha[8] = {1, 2, 3, 0x99, 5, 6, 7, 0x99};
        CHECK_ARRAY_EQUAL(withAlpha, bgra, 8);
        SetAlphaToRedChannel(2, 1, bgra, 8, kTexFormatBGRA32);
        const uint8_t redAlpha[8] = {1, 2, 3, 3, 5, 6, 7, 7};
        CHECK_ARRAY_EQUAL(redAlpha, bgra, 8);

        // Rows rowBytes apart: the padding between them stays.
        uint8_t padded[12] = {1, 2, 3, 4, 0xEE, 0xEE, 9, 10, 11, 12, 0xEE, 0xEE};
        // With 6 bytes per row the two rows cannot both start on a 4-byte boundary.
        SetAlphaChannel(1, 2, padded, 6, kTexFormatRGBA32, 0);
        const uint8_t paddedExpected[12] = {1, 2, 3, 0, 0xEE, 0xEE, 9, 10, 11, 0, 0xEE, 0xEE};
        CHECK_ARRAY_EQUAL(paddedExpected, padded, 12);
    }

    // These helpers walk 4-byte words; a narrower or wider pixel would run
    // past each row, so such formats are left alone.
    TEST(WordConversions_OnOtherPixelSizes_DoNothing)
    {
        // kTexFormatRFloat and kTexFormatRGHalf are 4 bytes wide too, so these two show that pixel
        // size alone does not admit a format.
        for (TextureFormat format : {int(kTexFormatRGB24), int(kTexFormatRGB565), int(kTexFormatAlpha8), int(kTexFormatRGBAFloat),
                                    int(kTexFormatRFloat), int(kTexFormatRGHalf), 10})
        {
            // Handled as 4-byte words, the two rows would reach only the first 28 bytes, so a
            // wrongly admitted format shows up as changed bytes inside the buffer.
            std::vector<uint8_t> bytes(64, 0x37);
            const std::vector<uint8_t> before = bytes;
            DecodeRGBM(4, 2, bytes.data(), 12, format, kRGBMRange5);
            SetAlphaChannel(4, 2, bytes.data(), 12, format, 0);
            SetAlphaToRedChannel(4, 2, bytes.data(), 12, format);
            XenonToNormalSRGBTexture(4, 2, bytes.data(), 12, format);
            CHECK(bytes == before);
        }
    }

    TEST(XenonToNormalSRGB)
    {
        CHECK_EQUAL(0, XenonToNormalSRGBTexture(uint8_t(0)));
        CHECK_EQUAL(255, XenonToNormalSRGBTexture(uint8_t(255)));
        // 64 / 255 = 0.251 lies just past the first border: (0.251 - 0.25) * 0.5 + 0.0625 is about
        // 0.063, and its gamma value scales to just under 71, cut to 70.
        CHECK_EQUAL(70, XenonToNormalSRGBTexture(uint8_t(64)));
        // Monotonic over all bytes.
        for (int v = 1; v < 256; ++v)
            CHECK(XenonToNormalSRGBTexture(uint8_t(v)) >= XenonToNormalSRGBTexture(uint8_t(v - 1)));

        // Alpha and red start with the same 64, so an alpha put through the curve would show as
        // 70.
        uint8_t argb[4] = {64, 64, 0, 255};
        XenonToNormalSRGBTexture(1, 1, argb, 4, kTexFormatARGB32);
        const uint8_t expected[4] = {64, 70, 0, 255};
        CHECK_ARRAY_EQUAL(expected, argb, 4);
    }

    TEST(SlicedRows_FirstSliceTakesTheRemainder)
    {
        ImageSliceJobData slices[kMaxImageSliceJobs];
        CHECK_EQUAL(64, SliceImageRows(ImageReference(1, 100, 16, kTexFormatARGBFloat, nullptr), slices));
        CHECK_EQUAL(0, slices[0].startRow);
        CHECK_EQUAL(37, slices[0].endRow);
        for (int i = 1; i < 64; ++i)
        {
            // Each slice starts where the one before ends; with the first start at 0 and the last
            // end at 100, each row belongs to exactly one slice.
            CHECK_EQUAL(slices[i - 1].endRow, slices[i].startRow);
            CHECK_EQUAL(1, slices[i].endRow - slices[i].startRow);
        }
        CHECK_EQUAL(100, slices[63].endRow);
        CHECK_EQUAL(3, SliceImageRows(ImageReference(1, 3, 16, kTexFormatARGBFloat, nullptr), slices));
        CHECK_EQUAL(0, SliceImageRows(ImageReference(1, 0, 16, kTexFormatARGBFloat, nullptr), slices));
        // 130 rows: 63 slices of 2 and a first one of 4.
        CHECK_EQUAL(64, SliceImageRows(ImageReference(1, 130, 16, kTexFormatARGBFloat, nullptr), slices));
        CHECK_EQUAL(4, slices[0].endRow);
        CHECK_EQUAL(6, slices[1].endRow);
    }

    TEST(SlicedConversions_ConvertEveryRow)
    {
        // 100 rows give a first slice of 37 rows and 63 slices of one row, so both kinds are
        // converted.
        FloatImage image(3, 100, 0.5F);
        SRGB_GammaToLinear(image.view);
        for (size_t i = 0; i < image.floats.size(); ++i)
            CHECK_CLOSE(i % 4 == 0 ? 0.5F : GammaToLinearSpace(0.5F), image.floats[i], 1e-6F);
        SRGB_LinearToGamma(image.view);
        for (float v : image.floats)
            CHECK_CLOSE(0.5F, v, 1e-5F);

        // Black: the smallest multiplier, 7 / 255, and no colour.
        FloatImage black(2, 70, 0.0F);
        // The floor 0.01002 to the power 1 / 2.2 is about 0.1234; times 0.2 * 255 it is 6.3,
        // rounded up to 7.
        ConvertImageToRGBM(black.view);
        for (size_t i = 0; i < black.floats.size(); ++i)
            CHECK_CLOSE(i % 4 == 0 ? 7.0F / 255.0F : 0.0F, black.floats[i], 1e-6F);

        // A bright colour decodes back through the shader's RGBM rule.
        FloatImage bright(1, 1, 0.0F);
        const float colour[4] = {1.0F, 3.0F, 1.0F, 0.25F};
        std::memcpy(bright.floats.data(), colour, 16);
        ConvertImageToRGBM(bright.view);
        const float m = bright.floats[0];
        for (int c = 1; c < 4; ++c)
        {
            const float decoded = GammaToLinearSpace(bright.floats[size_t(c)]) * std::pow(m * 5.0F, 2.2F);
            CHECK_CLOSE(GammaToLinearSpace(colour[c]), decoded, GammaToLinearSpace(colour[c]) * 0.02F + 1e-3F);
        }

        FloatImage doubled(1, 1, 0.0F);
        const float hdr[4] = {1.0F, 3.0F, 1.0F, 0.5F};
        std::memcpy(doubled.floats.data(), hdr, 16);
        // 3 halves to 1.5 and is cut to 1; 1 and 0.5 halve exactly, and alpha becomes 0.
        ConvertImageToDoubleLDR(doubled.view);
        const float expected[4] = {0.0F, 1.0F, 0.5F, 0.25F};
        CHECK_ARRAY_EQUAL(expected, doubled.floats.data(), 4);
    }

    TEST(SlicedConversions_LeaveOtherImagesAlone)
    {
        // Three pixels wide but without rows, so the call must return before a job is scheduled.
        FloatImage empty(3, 0, 0.25F);
        SRGB_GammaToLinear(empty.view);
        // Four-byte pixels treated as four floats would run four times past each row.
        std::vector<uint8_t> bytes(4 * 4 * 4 + 16, 0x3F);
        const std::vector<uint8_t> before = bytes;
        ImageReference rgba(4, 4, 16, kTexFormatRGBA32, bytes.data());
        SRGB_GammaToLinear(rgba);
        SRGB_LinearToGamma(rgba);
        ConvertImageToRGBM(rgba);
        ConvertImageToDoubleLDR(rgba);
        CHECK(bytes == before);
    }
}
