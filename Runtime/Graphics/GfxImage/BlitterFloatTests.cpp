/*
 * Checks the half conversions bit by bit and then the float blits through BlitImage, on one-row
 * images with expected values worked out by hand. Destination rows start with a known byte
 * pattern, so a refused blit can be shown to have written nothing. Most comparisons are exact and
 * pin the rounding, the channel order and the log messages, not just the rough result.
 */
#include "Runtime/Graphics/GfxImage/BlitterFloat.h"
#include "Runtime/Graphics/GfxImage/HalfFloat.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    // A one-row image of the given pixel bytes.
    struct Row
    {
        // The view points into this buffer and blits write through it. The vector must not be
        // resized, and a copied Row would still view the buffer of the first one.
        std::vector<uint8_t> bytes;
        ImageReference view;

        // The 0xCD fill makes untouched bytes recognizable. When pixels is given it must supply
        // the whole row, as bytes.size() bytes are read from it.
        Row(TextureFormat format, int width, const void* pixels = nullptr)
            : bytes(size_t(width * GetBytesPerPixelOfFormat(format)), 0xCD)
        {
            if (pixels != nullptr)
                std::memcpy(bytes.data(), pixels, bytes.size());
            view = ImageReference(width, 1, int(bytes.size()), format, bytes.data());
        }
        // The index counts values of T, not pixels: At<float>(4) is the first component of the
        // second RGBAFloat pixel. Copying the bytes avoids any alignment demand.
        template<class T>
        T At(int i) const
        {
            T v;
            std::memcpy(&v, bytes.data() + i * sizeof(T), sizeof(T));
            return v;
        }
    };

    const float kNaN = std::numeric_limits<float>::quiet_NaN();
}

SUITE(BlitterFloatTests)
{
    TEST(FloatToHalf_RoundsToNearestWithTiesAwayFromZero)
    {
        struct Case
        {
            float value;
            uint16_t half;
        };
        // Halves just above 1 are 2^-10 apart, so 1 + 2^-11 is a tie and goes up to 0x3C01, where
        // ties-to-even would give 0x3C00. 65520 is the tie between 65504 and 65536 and becomes
        // infinity. 2^-25 is half the smallest subnormal and rounds up to it; 2^-26 rounds to 0.
        // 2047 * 2^-25 carries into the smallest normal, 0x0400. Negative zero loses its sign.
        const Case cases[] = {
            {1.0f, 0x3C00},
            {1.00048828125f, 0x3C01},
            {-1.00048828125f, 0xBC01},
            {1.000244140625f, 0x3C00},
            {0.1f, 0x2E66},
            {-0.0f, 0x0000},
            {-1e-10f, 0x0000},
            {65504.0f, 0x7BFF},
            {65519.0f, 0x7BFF},
            {65520.0f, 0x7C00},
            {-70000.0f, 0xFC00},
            {std::ldexp(1.0f, -24), 0x0001},
            {std::ldexp(1.0f, -25), 0x0001},
            {std::ldexp(1.0f, -26), 0x0000},
            {std::ldexp(1023.0f, -24), 0x03FF},
            {std::ldexp(2047.0f, -25), 0x0400},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.half, prcore::FloatToHalf(c.value));
        // Only NaN-ness is required, a full exponent with a nonzero mantissa; the payload bits are
        // left open.
        uint16_t nan = prcore::FloatToHalf(kNaN);
        CHECK((nan & 0x7C00) == 0x7C00 && (nan & 0x3FF) != 0);
    }

    TEST(HalfToFloat_IsExact_AndRoundTrips)
    {
        // Goes through the 65536 bit patterns. NaNs are skipped because their payload is not
        // pinned, and 0x8000, negative zero, comes back as 0x0000.
        for (uint32_t h = 0; h < 0x10000; ++h)
        {
            if ((h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0)
                continue;
            uint16_t expected = h == 0x8000 ? 0 : uint16_t(h);
            CHECK_EQUAL(expected, prcore::FloatToHalf(prcore::HalfToFloat(uint16_t(h))));
        }
        CHECK_EQUAL(std::ldexp(1.0f, -24), prcore::HalfToFloat(0x0001));
        CHECK_EQUAL(-2.0f, prcore::HalfToFloat(0xC000));
    }

    TEST(IntegerToFloat_ScalesBytesByOneOver255)
    {
        // In memory order this is alpha 255, red 128, green 0, blue 255.
        const uint8_t argb[4] = {255, 128, 0, 255};
        Row source(kTexFormatARGB32, 1, argb);
        Row rgba(kTexFormatRGBAFloat, 1), rg(kTexFormatRGHalf, 1), argbFloat(kTexFormatARGBFloat, 1);
        rgba.view.BlitImage(source.view);
        rg.view.BlitImage(source.view);
        argbFloat.view.BlitImage(source.view);
        CHECK_EQUAL(0.50196081f, rgba.At<float>(0));
        CHECK_EQUAL(0.0f, rgba.At<float>(1));
        CHECK_EQUAL(1.0f, rgba.At<float>(2));
        CHECK_EQUAL(1.0f, rgba.At<float>(3));
        // Halves between 0.5 and 1 are 2^-11 apart: 128/255 lies about 4.02 steps above 0.5, hence
        // 0x3800 + 4.
        CHECK_EQUAL(0x3804, rg.At<uint16_t>(0));
        CHECK_EQUAL(0x0000, rg.At<uint16_t>(1));
        CHECK_EQUAL(1.0f, argbFloat.At<float>(0));
        CHECK_EQUAL(0.50196081f, argbFloat.At<float>(1));

        // Other integer formats go through ARGB32 first.
        const uint8_t a8 = 51;
        Row alpha(kTexFormatAlpha8, 1, &a8), alphaFloat(kTexFormatRGBAFloat, 1);
        alphaFloat.view.BlitImage(alpha.view);
        CHECK_EQUAL(0.0f, alphaFloat.At<float>(0));
        // The expected value repeats the multiplication by the reciprocal, so that the comparison
        // can be exact.
        CHECK_EQUAL(51.0f * (1.0f / 255.0f), alphaFloat.At<float>(3));
    }

    TEST(FloatToInteger_ClampsRoundsAndFillsMissingChannels)
    {
        const float rgba[4] = {0.5f, 1.5f, -0.25f, kNaN};
        Row source(kTexFormatRGBAFloat, 1, rgba), dest(kTexFormatARGB32, 1);
        dest.view.BlitImage(source.view);
        // Alpha comes first: NaN gives 0, 0.5 rounds up to 128, 1.5 clamps to 255 and -0.25 to 0.
        CHECK(dest.bytes == std::vector<uint8_t>({0, 128, 255, 0}));

        const float r = 0.25f;
        Row red(kTexFormatRFloat, 1, &r), redDest(kTexFormatARGB32, 1);
        redDest.view.BlitImage(red.view);
        // 0.25 * 255 + 0.5 is 64.25, so red is 64; alpha, green and blue are absent and become
        // 255.
        CHECK(redDest.bytes == std::vector<uint8_t>({255, 64, 255, 255}));

        // Into another integer format through ARGB32.
        const uint16_t rg[2] = {0x3C00, 0x3800};
        Row halves(kTexFormatRGHalf, 1, rg), rgb565(kTexFormatRGB565, 1);
        rgb565.view.BlitImage(halves.view);
        // Red 1.0 fills its five bits, green 0.5 is byte 128 and keeps its top six bits, and the
        // absent blue is full.
        CHECK_EQUAL(uint16_t(0xF800 | (128 >> 2) << 5 | 0x1F), rgb565.At<uint16_t>(0));
    }

    TEST(FloatToFloat_MatchesChannelsByName_FillingOne)
    {
        const uint16_t rHalf = 0x3555;
        Row r(kTexFormatRHalf, 1, &rHalf), rgbaHalf(kTexFormatRGBAHalf, 1), argbFloat(kTexFormatARGBFloat, 1);
        rgbaHalf.view.BlitImage(r.view);
        argbFloat.view.BlitImage(r.view);
        // 0x3555 has to come back unchanged although the row function takes it through float.
        CHECK(rgbaHalf.At<uint16_t>(0) == 0x3555 && rgbaHalf.At<uint16_t>(1) == 0x3C00 && rgbaHalf.At<uint16_t>(2) == 0x3C00 &&
              rgbaHalf.At<uint16_t>(3) == 0x3C00);
        CHECK_EQUAL(1.0f, argbFloat.At<float>(0));
        CHECK_EQUAL(prcore::HalfToFloat(0x3555), argbFloat.At<float>(1));
        CHECK_EQUAL(1.0f, argbFloat.At<float>(2));

        const float f[2] = {1.00048828125f, -0.0f};
        Row rgFloat(kTexFormatRGFloat, 1, f), rgHalf(kTexFormatRGHalf, 1);
        rgHalf.view.BlitImage(rgFloat.view);
        CHECK_EQUAL(0x3C01, rgHalf.At<uint16_t>(0));
        CHECK_EQUAL(0x0000, rgHalf.At<uint16_t>(1));
    }

    TEST(BilinearFloatScaling_InterpolatesFourFloatPixels)
    {
        const float pixels[8] = {0.0f, 1.0f, 2.0f, 3.0f, 1.0f, 3.0f, -2.0f, 5.0f};
        // The same numbers serve both formats because the blend ignores what each component means.
        // From two to three pixels the outer results are the source pixels and the middle one
        // their average.
        for (TextureFormat format : {kTexFormatRGBAFloat, kTexFormatARGBFloat})
        {
            Row source(format, 2, pixels), dest(format, 3);
            dest.view.BlitImage(source.view, ImageReference::kColorSpaceLinear, ImageReference::BLIT_BILINEAR_SCALE);
            for (int c = 0; c < 4; ++c)
            {
                CHECK_EQUAL(pixels[c], dest.At<float>(c));
                CHECK_EQUAL((pixels[c] + pixels[4 + c]) * 0.5f, dest.At<float>(4 + c));
                CHECK_EQUAL(pixels[4 + c], dest.At<float>(8 + c));
            }
        }
    }

    TEST(ScalingBetweenIntegerAndFourFloats_Succeeds)
    {
        const uint8_t argb[8] = {255, 0, 100, 200, 255, 255, 200, 0};
        Row bytes(kTexFormatARGB32, 2, argb), floats(kTexFormatRGBAFloat, 3);
        floats.view.BlitImage(bytes.view, ImageReference::kColorSpaceLinear, ImageReference::BLIT_BILINEAR_SCALE);
        CHECK_CLOSE(0.5f, floats.At<float>(4), 1e-6f);
        CHECK_CLOSE(150.0f / 255.0f, floats.At<float>(5), 1e-6f);

        // Reducing three pixels to one lands on the middle one, which holds the averages: red 0.5
        // becomes 128, green 150, blue 100.
        Row back(kTexFormatARGB32, 1);
        back.view.BlitImage(floats.view, ImageReference::kColorSpaceLinear, ImageReference::BLIT_BILINEAR_SCALE);
        CHECK(back.bytes == std::vector<uint8_t>({255, 128, 150, 100}));
    }

    TEST(RefusedFloatScaling_LogsAndLeavesTheDestination)
    {
        struct Case
        {
            TextureFormat src, dst;
            const char* message;
        };
        const char* onlyRGBA = "Bilinear floating-point blitter is only supported for RGBA float formats";
        const char* different = "Bilinear floating-point blitter is not supported for different pixel formats";
        // Differing float formats give the second message. Halves, and float pixels narrower than
        // four floats, give the first, also when the other side is an integer format.
        const Case cases[] = {
            {kTexFormatRHalf, kTexFormatRHalf, onlyRGBA},
            {kTexFormatRFloat, kTexFormatRFloat, onlyRGBA},
            {kTexFormatRGBAFloat, kTexFormatARGBFloat, different},
            {kTexFormatRGBAHalf, kTexFormatRGBAFloat, different},
            {kTexFormatRGBAHalf, kTexFormatARGB32, onlyRGBA},
            {kTexFormatARGB32, kTexFormatRGBAHalf, onlyRGBA},
            {kTexFormatRGB24, kTexFormatRGFloat, onlyRGBA},
        };
        for (const Case& c : cases)
        {
            Row source(c.src, 2), dest(c.dst, 3);
            std::memset(source.bytes.data(), 0, source.bytes.size());
            std::vector<uint8_t> before = dest.bytes;
            // The expected message is registered before the blit that logs it.
            ExpectLogMessageTriggeredByTest(LogType_Error, c.message);
            dest.view.BlitImage(source.view, ImageReference::kColorSpaceLinear, ImageReference::BLIT_BILINEAR_SCALE);
            CHECK(dest.bytes == before);
        }
    }

    TEST(SameFloatFormat_WithoutScaling_CopiesTheCommonArea)
    {
        const float pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        // With equal formats and BLIT_COPY the smaller width decides, so just the first 16-byte
        // pixel is copied.
        Row source(kTexFormatRGBAFloat, 2, pixels), dest(kTexFormatRGBAFloat, 1);
        dest.view.BlitImage(source.view, ImageReference::kColorSpaceLinear, ImageReference::BLIT_COPY);
        CHECK_EQUAL(0, std::memcmp(dest.bytes.data(), pixels, 16));
    }
}
