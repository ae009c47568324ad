#pragma once
// Three-component float vector; arrays of it are packed float triples.
#include "Runtime/Math/FloatConversion.h"
#include <algorithm>
#include <cmath>
#include <limits>

struct Vector3f
{
    float x, y, z;

    constexpr Vector3f() : x(0.0F), y(0.0F), z(0.0F) {}
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    explicit Vector3f(const float* values) : x(values[0]), y(values[1]), z(values[2]) {}

    static const char* GetTypeString() { return "Vector3f"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }

    void Set(float inX, float inY, float inZ)
    {
        x = inX;
        y = inY;
        z = inZ;
    }
    void Set(const float* values)
    {
        x = values[0];
        y = values[1];
        z = values[2];
    }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return x != v.x || y != v.y || z != v.z; }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    static constexpr float epsilon = 0.00001F;
    static constexpr float infinity = std::numeric_limits<float>::infinity();
    static const Vector3f infinityVec;
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

inline constexpr Vector3f Vector3f::infinityVec = Vector3f(Vector3f::infinity, Vector3f::infinity, Vector3f::infinity);
inline constexpr Vector3f Vector3f::zero = Vector3f(0.0F, 0.0F, 0.0F);
inline constexpr Vector3f Vector3f::one = Vector3f(1.0F, 1.0F, 1.0F);
inline constexpr Vector3f Vector3f::xAxis = Vector3f(1.0F, 0.0F, 0.0F);
inline constexpr Vector3f Vector3f::yAxis = Vector3f(0.0F, 1.0F, 0.0F);
inline constexpr Vector3f Vector3f::zAxis = Vector3f(0.0F, 0.0F, 1.0F);

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator*(float s, const Vector3f& v) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }

inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(SqrMagnitude(v)); }

inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
inline Vector3f NormalizeFast(const Vector3f& v) { return v * FastInvSqrt(SqrMagnitude(v)); }
// About 0.2% short of unit length; for directions that only need to be close.
inline Vector3f NormalizeFastest(const Vector3f& v) { return v * FastestInvSqrt(SqrMagnitude(v)); }
// Vectors too short to have a direction give the fallback.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero)
{
    float length = Magnitude(v);
    if (length > Vector3f::epsilon)
        return v / length;
    return fallback;
}

inline bool IsNormalized(const Vector3f& v, float epsilon = Vector3f::epsilon)
{
    return CompareApproximately(SqrMagnitude(v), 1.0F, epsilon);
}

inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}
// A zero component gives +infinity.
inline Vector3f Inverse(const Vector3f& v) { return Vector3f(1.0F / v.x, 1.0F / v.y, 1.0F / v.z); }
inline Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t) { return from + (to - from) * t; }
inline bool IsFinite(const Vector3f& v) { return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z); }

// Compares the length of the difference, so a diagonal offset counts in full;
// NaN compares false.
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = Vector3f::epsilon)
{
    return SqrMagnitude(b - a) <= epsilon * epsilon;
}

// Gram-Schmidt on the three vectors in place, with no length checks: zero
// input gives non-finite output.
void OrthoNormalizeFast(Vector3f* u, Vector3f* v, Vector3f* w);
// Gram-Schmidt with fallbacks for zero and parallel input.
void OrthoNormalize(Vector3f* u, Vector3f* v);
void OrthoNormalize(Vector3f* u, Vector3f* v, Vector3f* w);
// A unit vector perpendicular to n (n need not be unit length, but not zero).
Vector3f OrthoNormalVectorFast(const Vector3f& n);

// Moves at most maxDelta towards target; a negative maxDelta moves away.
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDelta);
// Turns the direction by at most maxRadiansDelta and changes the length by at
// most maxMagnitudeDelta towards target.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta);
// Spherical interpolation of the direction, linear of the length; t is not clamped.
Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t);

// Unit vector without overflow for huge components; components of at most
// 0.00001 count as zero, and an all-zero vector gives (0, 1, 0).
Vector3f NormalizeRobust(const Vector3f& v);
// invLength is 1/|v|, or 0 when v was flushed to zero.
Vector3f NormalizeRobust(const Vector3f& v, float& invLength);
// ratio = largest/|v| and largest = the largest absolute component.
Vector3f NormalizeRobust(const Vector3f& v, float& ratio, float& largest);
