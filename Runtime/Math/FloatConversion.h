#pragma once
// Scalar float helpers: classification, signs, byte encodings of normalised
// values and angle wrapping.
#include <bit>
#include <cmath>
#include <cstdint>

inline bool IsNAN(float value)
{
    return (std::bit_cast<uint32_t>(value) & 0x7FFFFFFFu) > 0x7F800000u;
}

// Neither infinite nor NaN: the exponent bits are not all ones.
inline bool IsFinite(float value)
{
    return (std::bit_cast<uint32_t>(value) & 0x7F800000u) != 0x7F800000u;
}

// 1 for positive, 0 for either zero (and NaN), -1 for negative values.
inline int SignOrZero(float value)
{
    return (value > 0.0f) - (value < 0.0f);
}

// [0, 1] to 0..255, rounded to nearest; values outside are limited.
inline uint8_t NormalizedToByte(float value)
{
    float limited = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return (uint8_t)(limited * 255.0f + 0.5f);
}

inline float ByteToNormalized(uint8_t value)
{
    return value / 255.0f;
}

// [-1, 1] to -127..127, rounded to nearest; -128 is never produced, so the
// encoding is symmetric about 0.
inline int8_t NormalizedToSignedByte(float value)
{
    float limited = value > -1.0f ? (value < 1.0f ? value : 1.0f) : -1.0f;
    return (int8_t)std::floor(limited * 127.0f + 0.5f);
}

// -128 reads as -1 like -127.
inline float SignedByteToNormalized(int8_t value)
{
    float normalized = value / 127.0f;
    return normalized < -1.0f ? -1.0f : normalized;
}

// t wrapped into [0, length) for positive length: t - length * floor(t / length).
inline float Repeat(float t, float length)
{
    return t - std::floor(t / length) * length;
}

// Shortest signed turn from current to target, in (-pi, pi]; a difference
// of exactly pi stays pi.
inline float DeltaAngleRad(float current, float target)
{
    const float kTwoPi = 6.2831855f;
    float delta = Repeat(target - current, kTwoPi);
    if (delta > 3.1415927f)
        delta -= kTwoPi;
    return delta;
}
