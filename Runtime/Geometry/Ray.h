#pragma once
// A half-line: origin + t·direction for t >= 0. Distances along a ray are in
// multiples of the direction, so they are world units only for a unit direction.
#include "Runtime/Math/Vector3.h"

class Ray
{
public:
    Vector3f m_Origin;
    Vector3f m_Direction;

    Ray() {}
    Ray(const Vector3f& origin, const Vector3f& direction) : m_Origin(origin), m_Direction(direction) {}

    const Vector3f& GetOrigin() const { return m_Origin; }
    const Vector3f& GetDirection() const { return m_Direction; }
    void SetOrigin(const Vector3f& origin) { m_Origin = origin; }
    void SetDirection(const Vector3f& direction) { m_Direction = direction; }
    void SetApproxDirection(const Vector3f& direction) { m_Direction = NormalizeFast(direction); }

    Vector3f GetPoint(float t) const { return m_Origin + m_Direction * t; }

    // Squared distance to the ray's whole line: points behind the origin
    // measure to its backward extension.
    float SqrDistToPoint(const Vector3f& point) const;
};
