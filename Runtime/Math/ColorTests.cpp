/*
 * Compares the 8-bit colour product with integer division by 255, exactly where one side is 0 or
 * 255 and within 1 elsewhere.
 */
#include "Runtime/Math/Color.h"

#include <UnitTest++/UnitTest++.h>

SUITE(ColorTests)
{
// For a multiple of 4 the channels are i to i + 3, so steps of 4 cover every byte value.
ColorRGBA32 Ramp(int i)
{
    return ColorRGBA32((uint8_t)i, (uint8_t)(i | 1), (uint8_t)(i | 2), (uint8_t)(i | 3));
}

// Within tolerance of the exact product rounded down, channel by channel.
void TestMultiplyColorRGBA32(const ColorRGBA32& a, const ColorRGBA32& b, int tolerance)
{
    const ColorRGBA32 product = a * b;
    for (int ch = 0; ch < 4; ++ch)
        CHECK_CLOSE(a[ch] * b[ch] / 255, (int)product[ch], tolerance);
}

TEST(Multiplication_ForColor_ReturnsExpectedResult)
{
    const ColorRGBA32 blackTransparent(0, 0, 0, 0);
    const ColorRGBA32 whiteOpaque(255, 255, 255, 255);
    // Zero and 255 on either side are exact.
    for (int i = 0; i < 256; i += 4)
    {
        const ColorRGBA32 c = Ramp(i);
        TestMultiplyColorRGBA32(blackTransparent, c, 0);
        TestMultiplyColorRGBA32(c, blackTransparent, 0);
        TestMultiplyColorRGBA32(c, whiteOpaque, 0);
        TestMultiplyColorRGBA32(whiteOpaque, c, 0);
    }
    for (int j = 0; j < 256; j += 4)
    {
        // Blue of Ramp(252) * Ramp(0) needs the tolerance: 254 * 2 / 255 is 1, while (254 * 3) >>
        // 8 is 2.
        for (int i = j; i < 256; i += 4)
            TestMultiplyColorRGBA32(Ramp(i), Ramp(j), 1);
    }
}
}
