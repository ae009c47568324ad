/*
 * Converts float colours to bytes and multiplies two colours channel by channel, alpha included.
 */
#pragma once
// Colour arithmetic shared by style measuring and drawing.
#include "Runtime/Math/Color.h"

namespace guistyle_detail
{
    inline unsigned char ToByte(float c)
    {
        if (c < 0.0F)
            return 0;
        if (c > 1.0F)
            return 255;
        // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 stays 255.
        return static_cast<unsigned char>(c * 255.0F + 0.5F);
    }

    inline ColorRGBA32 ToBytes(const ColorRGBAf& c) { return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }

    inline ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
    {
        return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
    }
}
