#pragma once
// 16-bit floats for the float blitters. From float: nearest half, a value
// exactly halfway between two halves rounding away from zero; any zero gives
// +0 and values beyond the range give infinity of their sign. To float: exact.
#include <cstdint>
#include <cstring>

namespace prcore
{
    inline uint16_t FloatToHalf(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        const uint32_t sign = (bits >> 16) & 0x8000u;
        const uint32_t magnitude = bits & 0x7FFFFFFFu;
        if (magnitude > 0x7F800000u)
            return uint16_t(sign | 0x7E00u | ((magnitude >> 13) & 0x3FFu));
        // 65520 lies halfway between the largest half and the next power of two.
        if (magnitude >= 0x477FF000u)
            return uint16_t(sign | 0x7C00u);
        uint32_t half;
        if (magnitude >= 0x38800000u)
        {
            half = ((magnitude >> 23) - 112u) << 10 | ((magnitude >> 13) & 0x3FFu);
            if (magnitude & 0x1000u)
                ++half;
        }
        else
        {
            const uint32_t exponent = magnitude >> 23;
            if (exponent < 102u)
                return 0;
            const uint32_t mantissa = (magnitude & 0x7FFFFFu) | 0x800000u;
            const uint32_t shift = 126u - exponent;
            half = mantissa >> shift;
            if ((mantissa >> (shift - 1)) & 1u)
                ++half;
        }
        return half == 0 ? uint16_t(0) : uint16_t(sign | half);
    }

    inline float HalfToFloat(uint16_t half)
    {
        const uint32_t sign = uint32_t(half & 0x8000u) << 16;
        uint32_t exponent = (half >> 10) & 0x1Fu;
        uint32_t mantissa = half & 0x3FFu;
        uint32_t bits;
        if (exponent == 0x1F)
            bits = sign | 0x7F800000u | mantissa << 13;
        else if (exponent != 0)
            bits = sign | (exponent + 112u) << 23 | mantissa << 13;
        else if (mantissa == 0)
            bits = sign;
        else
        {
            // Subnormal: normalise into a float exponent.
            exponent = 113;
            while ((mantissa & 0x400u) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            bits = sign | exponent << 23 | (mantissa & 0x3FFu) << 13;
        }
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
}
