#pragma once
// 32-bit floats to 16-bit half floats through two small tables indexed by the
// float's biased exponent, and the exact conversion back.
#include "Runtime/Math/FloatConversion.h"
#include <cstdint>

struct FloatToHalfConverter
{
    uint16_t m_BaseTable[256] = {};
    uint8_t m_ShiftTable[256] = {};
    bool m_Initialized = false;

    constexpr void InitializePrecomputeTables()
    {
        for (int e = 0; e < 256; ++e)
        {
            const int c = e - 127;
            if (c < -24)
            {
                m_BaseTable[e] = 0;
                m_ShiftTable[e] = 24;
            }
            else if (c < -14)
            {
                // Half denormals: the implicit bit lands inside the mantissa.
                m_BaseTable[e] = (uint16_t)(0x0400 >> (-c - 14));
                m_ShiftTable[e] = (uint8_t)(-c - 1);
            }
            else if (c <= 15)
            {
                m_BaseTable[e] = (uint16_t)((c + 15) << 10);
                m_ShiftTable[e] = 13;
            }
            else if (c < 128)
            {
                m_BaseTable[e] = 0x7C00;
                m_ShiftTable[e] = 24;
            }
            else
            {
                // Infinity and NaN keep the top ten mantissa bits.
                m_BaseTable[e] = 0x7C00;
                m_ShiftTable[e] = 13;
            }
        }
        m_Initialized = true;
    }

    // Truncates the mantissa; too large values become infinity.
    uint16_t Convert(float value)
    {
        if (!m_Initialized)
            InitializePrecomputeTables();
        const uint32_t bits = FloatAsBits(value);
        const uint32_t e = (bits >> 23) & 0xFF;
        return (uint16_t)(m_BaseTable[e] | ((bits >> 16) & 0x8000) | ((bits & 0x7FFFFF) >> m_ShiftTable[e]));
    }
};

// Its tables are filled at compile time, so threads never race to build them.
extern FloatToHalfConverter g_FloatToHalf;

inline uint16_t FloatToHalf(float value) { return g_FloatToHalf.Convert(value); }

// Exact for every half pattern, denormals, infinities and NaN payloads included.
inline float HalfToFloat(uint16_t half)
{
    const uint32_t sign = (uint32_t)(half & 0x8000) << 16;
    const uint32_t magnitude = half & 0x7FFF;
    if (magnitude == 0)
        return BitsAsFloat(sign);
    const uint32_t shifted = magnitude << 13;
    const uint32_t exponent = shifted & 0x0F800000;
    if (exponent == 0x0F800000)
        return BitsAsFloat(sign | (shifted + 0x70000000));
    if (exponent == 0)
    {
        // A denormal: 2^-14 · (1 + m/1024) minus 2^-14 is exactly m · 2^-24.
        const float value = BitsAsFloat(shifted + 0x38800000) - 6.1035156e-05F;
        return BitsAsFloat(sign | FloatAsBits(value));
    }
    return BitsAsFloat(sign | (shifted + 0x38000000));
}
