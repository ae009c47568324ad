#pragma once
// A plane as normal and distance: a point's signed distance is
// dot(normal, p) + distance. The positive side is the inside for culling and
// clipping, so a shape is culled only when wholly on the negative side.
#include "Runtime/Math/Vector3.h"

struct Plane
{
    Vector3f normal;
    float distance;

    constexpr Plane() : normal(), distance(0.0F) {}
    constexpr Plane(const Vector3f& inNormal, float inDistance) : normal(inNormal), distance(inDistance) {}
    constexpr Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    const Vector3f& GetNormal() const { return normal; }
    float GetDistance() const { return distance; }

    void Set(float a, float b, float c, float d)
    {
        normal.Set(a, b, c);
        distance = d;
    }
    // The normal must be unit length for distances to be in world units.
    void SetNormalAndPosition(const Vector3f& inNormal, const Vector3f& point)
    {
        normal = inNormal;
        distance = -Dot(inNormal, point);
    }
    // Counter-clockwise seen from the positive side; collinear points give a
    // non-finite normal.
    void Set3Points(const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        normal = Normalize(Cross(b - a, c - a));
        distance = -Dot(normal, a);
    }
    void SetInvalid()
    {
        normal = Vector3f::zero;
        distance = 0.0F;
    }

    float GetDistanceToPoint(const Vector3f& point) const { return Dot(normal, point) + distance; }
    // True strictly in front.
    bool GetSide(const Vector3f& point) const { return GetDistanceToPoint(point) > 0.0F; }
    bool SameSide(const Vector3f& a, const Vector3f& b) const
    {
        const float da = GetDistanceToPoint(a);
        const float db = GetDistanceToPoint(b);
        return (da > 0.0F && db > 0.0F) || (da <= 0.0F && db <= 0.0F);
    }

    // Scales normal and distance to a unit normal; a zero normal is assumed
    // not to happen.
    void NormalizeUnsafe()
    {
        const float invLength = 1.0F / Magnitude(normal);
        normal *= invLength;
        distance *= invLength;
    }
    // A normal too short to have a direction becomes (0, 1, 0) with distance 0.
    void NormalizeRobust()
    {
        float invLength;
        normal = ::NormalizeRobust(normal, invLength);
        distance *= invLength;
    }

    bool operator==(const Plane& other) const { return normal == other.normal && distance == other.distance; }
    bool operator!=(const Plane& other) const { return !(*this == other); }
};

static_assert(sizeof(Plane) == 4 * sizeof(float), "planes are read as four packed floats");
