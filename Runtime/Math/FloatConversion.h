#pragma once
// Scalar float helpers shared by the math types: constants, tolerant
// comparison, wrapping, signs and the conversions between floats and bytes.
#include <cmath>
#include <cstdint>
#include <cstring>

const float kPI = 3.14159265358979323846264338327950288419716939937510F;
const float kTwoPI = 6.2831855F;
const float kHalfPI = 1.5707964F;
const float kDeg2Rad = kPI / 180.0F;
const float kRad2Deg = 180.0F / kPI;

inline float Deg2Rad(float degrees) { return degrees * kDeg2Rad; }
inline float Rad2Deg(float radians) { return radians * kRad2Deg; }

inline uint32_t FloatAsBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

inline float BitsAsFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// Judged on the bit pattern so that optimisations cannot fold the test away.
inline bool IsNAN(float value) { return (FloatAsBits(value) & 0x7fffffffu) > 0x7f800000u; }
inline bool IsNAN(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7fffffffffffffffull) > 0x7ff0000000000000ull;
}

// False for infinities and NaN: the exponent bits are all ones.
inline bool IsFinite(float value) { return (FloatAsBits(value) & 0x7f800000u) != 0x7f800000u; }

inline bool CompareApproximately(float a, float b, float epsilon = 0.000001F)
{
    return std::fabs(b - a) <= epsilon;
}

inline float clamp(float value, float lo, float hi)
{
    if (value < lo)
        return lo;
    if (value > hi)
        return hi;
    return value;
}

inline float clamp01(float value) { return clamp(value, 0.0F, 1.0F); }

inline float Lerp(float from, float to, float t) { return from + (to - from) * t; }

// 1 for positive, 0 for either zero (and NaN), -1 for negative.
inline int SignOrZero(float value)
{
    if (value > 0.0F)
        return 1;
    if (value < 0.0F)
        return -1;
    return 0;
}

// In [0, length) for a positive length.
inline float Repeat(float t, float length)
{
    return t - std::floor(t / length) * length;
}

// The turn from current to target in (-pi, pi]; a half turn stays +pi.
inline float DeltaAngleRad(float current, float target)
{
    float delta = Repeat(target - current, kTwoPI);
    if (delta > kPI)
        delta -= kTwoPI;
    return delta;
}

// [0, 1] to 0..255, rounded to nearest; values outside are limited.
inline uint8_t NormalizedToByte(float value)
{
    return (uint8_t)(clamp01(value) * 255.0F + 0.5F);
}

inline float ByteToNormalized(uint8_t value) { return (float)value / 255.0F; }

// [-1, 1] to -127..127, rounded to nearest; -128 is never produced so that the
// range stays symmetric around zero.
inline int8_t NormalizedToSignedByte(float value)
{
    return (int8_t)std::floor(clamp(value, -1.0F, 1.0F) * 127.0F + 0.5F);
}

inline float SignedByteToNormalized(int8_t value)
{
    // -128 lies outside the symmetric range and reads as -1.
    float f = (float)value / 127.0F;
    return f < -1.0F ? -1.0F : f;
}

// The bit-pattern estimate of 1/sqrt(value), refined by one Newton-Raphson
// step; about 0.2% accurate.
inline float FastestInvSqrt(float value)
{
    const float half = 0.5F * value;
    float y = BitsAsFloat(0x5f3759dfu - (FloatAsBits(value) >> 1));
    y = y * (1.5F - half * y * y);
    return y;
}

inline float FastInvSqrt(float value) { return 1.0F / std::sqrt(value); }
