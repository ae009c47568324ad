#include "Runtime/Math/RGBM.h"

#include <UnitTest++/UnitTest++.h>

#include <limits>

SUITE(RGBMTests)
{
TEST(EncodeRGBM_GivesTheQuantisedChannelsAndMultiplier)
{
    struct Case
    {
        ColorRGBAf color;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        // The multiplier 0.2 must ceil to 51, not 52.
        {ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f), ColorRGBA32(255, 128, 64, 51)},
        // Black keeps the 0.02 floor of the multiplier: ceil(5.1) = 6.
        {ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), ColorRGBA32(0, 0, 0, 6)},
        {ColorRGBAf(5.0f, 5.0f, 5.0f, 0.0f), ColorRGBA32(255, 255, 255, 255)},
        // Above the range the multiplier saturates and the channels clip.
        {ColorRGBAf(10.0f, 0.0f, 0.0f, 1.0f), ColorRGBA32(255, 0, 0, 255)},
        // Negative channels become 0; the multiplier rounded up leaves blue a
        // step below full.
        {ColorRGBAf(-1.0f, 0.0f, 2.5f, 1.0f), ColorRGBA32(0, 0, 254, 128)},
    };
    for (const Case& c : cases)
        CHECK(c.expected == EncodeRGBM(c.color, kRGBMRange5));
}

TEST(EncodeRGBM_NonFiniteInput_GivesBytesWithoutFailing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CHECK(ColorRGBA32(0, 0, 0, 6) == EncodeRGBM(ColorRGBAf(nan, nan, nan, 1.0f), kRGBMRange5));
    CHECK(ColorRGBA32(0, 0, 0, 255) == EncodeRGBM(ColorRGBAf(inf, 0.0f, 0.0f, 1.0f), kRGBMRange5));
}

TEST(DecodeRGBM_ReversesEncode_WithinOneStep)
{
    const ColorRGBAf colors[] = {
        ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f), ColorRGBAf(4.0f, 2.0f, 0.1f, 1.0f), ColorRGBAf(0.3f, 0.3f, 0.3f, 1.0f),
        ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f),
    };
    for (const ColorRGBAf& color : colors)
    {
        const ColorRGBA32 encoded = EncodeRGBM(color, kRGBMRange5);
        const ColorRGBAf decoded = DecodeRGBM(encoded, kRGBMRange5);
        // One byte step of the channel at the encoded multiplier.
        const float step = 5.0f * encoded.a / 65025.0f;
        CHECK_CLOSE(color.r, decoded.r, step);
        CHECK_CLOSE(color.g, decoded.g, step);
        CHECK_CLOSE(color.b, decoded.b, step);
        CHECK_EQUAL(1.0f, decoded.a);
    }
    const ColorRGBAf exact = DecodeRGBM(ColorRGBA32(255, 51, 0, 51), kRGBMRange5);
    CHECK_CLOSE(1.0f, exact.r, 1e-6f);
    CHECK_CLOSE(0.2f, exact.g, 1e-6f);
    CHECK_EQUAL(0.0f, exact.b);
}

TEST(DecodeRGBMChannel_ScalesInPlace_AndSaturates)
{
    struct Case
    {
        uint32_t pixel, rangeTimesAlpha, mask, shift, expected;
    };
    const Case cases[] = {
        {0x0000FF00u, 5 * 51, 0x0000FF00u, 8, 127u << 8},  // 255 · 255 / 510, truncated
        {0x00FF0000u, 5 * 255, 0x00FF0000u, 16, 255u << 16}, // 637 saturates at 255
        {0x000000C8u, 5 * 102, 0x000000FFu, 0, 200u},       // range · alpha = 510 leaves it
        {0xFFFFFF00u, 5 * 255, 0x000000FFu, 0, 0u},          // other channels are masked off
    };
    for (const Case& c : cases)
        CHECK_EQUAL(c.expected, DecodeRGBMChannel(c.pixel, c.rangeTimesAlpha, c.mask, c.shift));
}
}
