/*
 * Projects the point onto the ray's line and measures the squared gap.
 */
#include "Runtime/Geometry/Ray.h"

float Ray::SqrDistToPoint(const Vector3f& point) const
{
    const Vector3f toPoint = point - m_Origin;
    const float t = Dot(toPoint, m_Direction) / Dot(m_Direction, m_Direction);
    return SqrMagnitude(point - GetPoint(t));
}
