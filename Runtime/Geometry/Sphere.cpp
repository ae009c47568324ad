/*
 * Builds spheres around points and compares spheres by squared distances, without square roots in
 * the comparisons.
 */
#include "Runtime/Geometry/Sphere.h"

void Sphere::Set(const Vector3f& p0, const Vector3f& p1)
{
    m_Center = (p0 + p1) * 0.5F;
    m_Radius = Magnitude(p1 - p0) * 0.5F;
}

void Sphere::Set(const Vector3f* points, uint32_t count)
{
    float largestSqrLength = 0.0F;
    for (uint32_t i = 0; i < count; ++i)
        largestSqrLength = std::max(largestSqrLength, SqrMagnitude(points[i]));
    m_Center = Vector3f::zero;
    m_Radius = std::sqrt(largestSqrLength);
}

bool Sphere::IsInside(const Sphere& other) const
{
    // Squared forms keep contact from inside exact for exactly representable input.
    const float room = other.m_Radius - m_Radius;
    // Needed before squaring: radius 4 inside radius 1 gives room -3, whose square 9 would look
    // like space. Equal radii stop here too.
    if (!(room > 0.0F))
        return false;
    return SqrMagnitude(m_Center - other.m_Center) <= room * room;
}

bool Sphere::Intersect(const Sphere& other) const
{
    const float radii = m_Radius + other.m_Radius;
    // Strict, so outside contact fails.
    return radii * radii > SqrMagnitude(m_Center - other.m_Center);
}
