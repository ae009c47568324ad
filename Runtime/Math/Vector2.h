/*
 * Stores a pair of floats and supplies the arithmetic, length and comparison helpers for it, all
 * inline. Member operators and Scale change the vector in place, while the free functions leave
 * their arguments alone and return a new value. The length helpers form a chain: Dot feeds
 * SqrMagnitude, which feeds Magnitude, the normalising functions and the tolerance checks.
 * Equality operators compare exactly; CompareApproximately is the tolerant form.
 */
#pragma once
// Two-component float vector.
#include "Runtime/Math/FloatConversion.h"
#include <algorithm>
#include <cmath>
#include <limits>

struct Vector2f
{
    // GetPtr and operator[] reach y by stepping on from the address of x, so y has to stay
    // directly after x.
    float x, y;

    // These two have to stay constexpr, or the constant definitions below the struct no longer
    // compile.
    constexpr Vector2f() : x(0.0F), y(0.0F) {}
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}
    // Reads two floats from values. Being explicit, it keeps a float pointer from turning into a
    // vector unasked.
    explicit Vector2f(const float* values) : x(values[0]), y(values[1]) {}

    static const char* GetTypeString() { return "Vector2f"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }

    void Set(float inX, float inY)
    {
        x = inX;
        y = inY;
    }

    void Scale(const Vector2f& scale)
    {
        x *= scale.x;
        y *= scale.y;
    }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Index 0 is x and 1 is y; i is not checked, so the caller keeps it in that range.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2f& operator-=(const Vector2f& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    // s is a copy, so v *= v.x multiplies both components by the old x.
    Vector2f& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2f& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }

    // Exact comparison: 0 equals -0, and a vector holding NaN differs even from itself.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return x != v.x || y != v.y; }
    Vector2f operator-() const { return Vector2f(-x, -y); }

    // An absolute length, not scaled to the size of the vectors: NormalizeSafe's cut-off and the
    // default tolerance of the checks below.
    static constexpr float epsilon = 0.00001F;
    static constexpr float infinity = std::numeric_limits<float>::infinity();
    // Vector2f is still incomplete inside its own body, so the constants are declared here and
    // defined after it.
    static const Vector2f infinityVec;
    static const Vector2f zero;
    static const Vector2f one;
    static const Vector2f xAxis;
    static const Vector2f yAxis;
};

// Constant-initialised, so usable from other units' static data.
inline constexpr Vector2f Vector2f::infinityVec = Vector2f(Vector2f::infinity, Vector2f::infinity);
inline constexpr Vector2f Vector2f::zero = Vector2f(0.0F, 0.0F);
inline constexpr Vector2f Vector2f::one = Vector2f(1.0F, 1.0F);
inline constexpr Vector2f Vector2f::xAxis = Vector2f(1.0F, 0.0F);
inline constexpr Vector2f Vector2f::yAxis = Vector2f(0.0F, 1.0F);

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator*(const Vector2f& v, float s) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator*(float s, const Vector2f& v) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator/(const Vector2f& v, float s) { return Vector2f(v.x / s, v.y / s); }

inline Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
// The z of the 3D cross product: positive when b turns counter-clockwise from a.
inline float Cross(const Vector2f& a, const Vector2f& b) { return a.x * b.y - a.y * b.x; }
// The squares overflow to infinity once a component passes about 1.8e19, and Magnitude inherits
// that.
inline float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(SqrMagnitude(v)); }

// Has no length check: a zero vector divides 0 by 0 and gives NaN.
inline Vector2f Normalize(const Vector2f& v) { return v / Magnitude(v); }
inline Vector2f NormalizeFast(const Vector2f& v) { return v * FastInvSqrt(SqrMagnitude(v)); }
// Vectors too short to have a direction give the fallback.
inline Vector2f NormalizeSafe(const Vector2f& v, const Vector2f& fallback = Vector2f::zero)
{
    float length = Magnitude(v);
    // A NaN length fails this test too and so gives the fallback.
    if (length > Vector2f::epsilon)
        return v / length;
    return fallback;
}

inline bool IsNormalized(const Vector2f& v, float epsilon = Vector2f::epsilon)
{
    // Tests the squared length, which about doubles a small error: length 1.001 gives 1.002.
    return CompareApproximately(SqrMagnitude(v), 1.0F, epsilon);
}

inline Vector2f Abs(const Vector2f& v) { return Vector2f(std::fabs(v.x), std::fabs(v.y)); }
// Works per component, so the result can be a mix of both inputs.
inline Vector2f Min(const Vector2f& a, const Vector2f& b) { return Vector2f(std::min(a.x, b.x), std::min(a.y, b.y)); }
inline Vector2f Max(const Vector2f& a, const Vector2f& b) { return Vector2f(std::max(a.x, b.x), std::max(a.y, b.y)); }
// A zero component gives +infinity.
inline Vector2f Inverse(const Vector2f& v) { return Vector2f(1.0F / v.x, 1.0F / v.y); }
// t is not clamped: from 2 to 6 with t = 1.5 gives 8.
inline Vector2f Lerp(const Vector2f& from, const Vector2f& to, float t) { return from + (to - from) * t; }
inline bool IsFinite(const Vector2f& v) { return IsFinite(v.x) && IsFinite(v.y); }

// Compares the length of the difference, so a diagonal offset counts in full;
// NaN compares false.
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float epsilon = Vector2f::epsilon)
{
    // Squaring both sides saves the root. With <=, an epsilon of 0 still accepts equal finite
    // vectors.
    return SqrMagnitude(b - a) <= epsilon * epsilon;
}
