/*
 * Decides whether boxes and spheres lie outside a set of planes, and whether a transformed box
 * overlaps a sphere. The plane tests compare a centre's signed distance with how far the shape
 * reaches along the plane's normal, and stop at the first plane that has the shape wholly behind
 * it. The scalar tests share one helper, while the optimized ones take four planes at a time from
 * the layout that PrepareOptimizedPlanes writes. The box and sphere test works in the box's own
 * space unless the scale is non-uniform, in which case it measures along the box's axes in world
 * space.
 */
#include "Runtime/Geometry/PlaneCulling.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/SimdMath.h"

#include <algorithm>

namespace
{
bool IsOutsidePlane(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.normal;
    const Vector3f& e = box.m_Extent;
    // Half the box's size along the normal, reached at the corner nearest the positive side. With
    // normal (0, 1, 0), distance 0 and a centre at y = -3, an extent of 2 gives -1 and is outside,
    // while an extent of 3 gives 0 and is kept.
    const float reach = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
    return plane.GetDistanceToPoint(box.m_Center) + reach < 0.0F;
}

// Compared with the cosine between unit axes; up to this value they count as perpendicular.
const float kSkewEpsilon = 1e-4F;

bool IntersectNonUniformlyScaledAABBSphere(const AABB& box, const Matrix4x4f& m, const Sphere& sphere)
{
    const Vector3f toSphere = sphere.m_Center - m.MultiplyPoint3(box.m_Center);
    const float sqrRadius = sphere.m_Radius * sphere.m_Radius;
    // The sphere contains the box's centre, so they overlap whatever the axes are.
    if (sqrRadius > SqrMagnitude(toSphere))
        return true;

    const Vector3f columns[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    Vector3f axes[3];
    float lengths[3];
    for (int i = 0; i < 3; ++i)
    {
        lengths[i] = Magnitude(columns[i]);
        // An axis scaled to nothing becomes the zero vector, which avoids dividing by zero and
        // never counts as skewed.
        axes[i] = lengths[i] > 0.0F ? columns[i] / lengths[i] : Vector3f::zero;
    }
    const float skew = std::max(std::max(std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2]))),
                                std::fabs(Dot(axes[0], axes[2])));

    if (skew > kSkewEpsilon)
    {
        // Skewed axes: the face normals are the dual basis. Measuring the
        // centre against each pair of faces alone is conservative near edges.
        Matrix4x4f basis, inverse;
        basis.SetBasis(axes[0], axes[1], axes[2]);
        InvertMatrix4x4_General3D(basis.GetPtr(), inverse.GetPtr()); // all zeros when singular
        inverse.Transpose();
        float largestSeparation = 0.0F;
        for (int i = 0; i < 3; ++i)
        {
            // After the transpose, column i is perpendicular to the other two axes. Those add
            // nothing to the width along it, so the half width below needs only axis i.
            const Vector3f faceNormal = NormalizeSafe(Vector3f(inverse.Get(0, i), inverse.Get(1, i), inverse.Get(2, i)));
            const float halfWidth = std::fabs(box.m_Extent[i] * Dot(columns[i], faceNormal));
            largestSeparation = std::max(largestSeparation, std::fabs(Dot(faceNormal, toSphere)) - halfWidth);
        }
        return sphere.m_Radius > largestSeparation;
    }

    // Perpendicular axes: the exact distance to an oriented box.
    float sqrDistance = 0.0F;
    for (int i = 0; i < 3; ++i)
    {
        // Inside the slab an axis adds nothing. Gaps of 3, 4 and 0 give a squared distance of 25,
        // so a radius of 5 only touches and does not count as overlap.
        const float separation = std::max(0.0F, std::fabs(Dot(axes[i], toSphere)) - std::fabs(lengths[i] * box.m_Extent[i]));
        sqrDistance += separation * separation;
    }
    return sqrRadius > sqrDistance;
}
} // namespace

bool IntersectAABBFrustum(const AABB& box, const Plane* planes, uint32_t planeMask)
{
    // Bounded to the 32 bits of the mask: a walk by a growing bit value would
    // never end once bit 31 is set.
    for (int k = 0; k < 32 && (planeMask >> k) != 0; ++k)
    {
        // The shift ends the loop after the highest set bit, so no plane beyond it is read: mask 5
        // tests planes 0 and 2 and stops at k = 3.
        if ((planeMask & (1u << k)) && IsOutsidePlane(box, planes[k]))
            return false;
    }
    return true;
}

bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int planeCount)
{
    for (int i = 0; i < planeCount; ++i)
    {
        if (IsOutsidePlane(box, planes[i]))
            return false;
    }
    return true;
}

bool TestPlanesAABB(const Plane* planes, int planeCount, const AABB& box)
{
    if (planeCount <= 0)
        return true;
    // A mask cannot address more planes; test them all in order instead.
    if (planeCount > kMaxPlaneMaskPlanes)
        return IntersectAABBPlaneBounds(box, planes, planeCount);
    // Sets one bit per plane: 3 planes give mask 7. Shifting a 32-bit value by 32 is undefined,
    // which is why 31 is the limit.
    return IntersectAABBFrustum(box, planes, (1u << planeCount) - 1u);
}

int PrepareOptimizedPlanes(const Plane* planes, int planeCount, math::_float4* outPlanes)
{
    if (planeCount <= 0)
        return 0;
    // Counts vectors, not planes: 6 planes make two groups, the second holding planes 4, 5, 5 and
    // 5, and the result is 8.
    int written = 0;
    for (int start = 0; start < planeCount; start += 4)
    {
        // Repeating the last plane in the spare lanes cannot change an answer.
        const Plane& p0 = planes[std::min(start, planeCount - 1)];
        const Plane& p1 = planes[std::min(start + 1, planeCount - 1)];
        const Plane& p2 = planes[std::min(start + 2, planeCount - 1)];
        const Plane& p3 = planes[std::min(start + 3, planeCount - 1)];
        outPlanes[written++] = math::float4(p0.normal.x, p1.normal.x, p2.normal.x, p3.normal.x);
        outPlanes[written++] = math::float4(p0.normal.y, p1.normal.y, p2.normal.y, p3.normal.y);
        outPlanes[written++] = math::float4(p0.normal.z, p1.normal.z, p2.normal.z, p3.normal.z);
        outPlanes[written++] = math::float4(p0.distance, p1.distance, p2.distance, p3.distance);
    }
    return written;
}

bool IntersectAABBPlaneBoundsOptimized(const AABB& box, const math::_float4* planes, int preparedCount)
{
    const math::float4 cx(box.m_Center.x), cy(box.m_Center.y), cz(box.m_Center.z);
    const math::float4 ex(box.m_Extent.x), ey(box.m_Extent.y), ez(box.m_Extent.z);
    for (int i = 0; i + 3 < preparedCount; i += 4)
    {
        const math::float4& nx = planes[i];
        const math::float4& ny = planes[i + 1];
        const math::float4& nz = planes[i + 2];
        const math::float4& d = planes[i + 3];
        const math::float4 distance = nx * cx + ny * cy + nz * cz + d;
        const math::float4 reach = math::abs(nx) * ex + math::abs(ny) * ey + math::abs(nz) * ez;
        // One negative lane is enough, as it means the box is wholly behind that plane.
        if (math::any(distance + reach < math::float4(0.0F)))
            return false;
    }
    return true;
}

bool IntersectSpherePlaneBoundsOptimized(const math::_float4& sphere, const math::_float4* planes, int preparedCount)
{
    const math::float4 cx = sphere.xxxx;
    const math::float4 cy = sphere.yyyy;
    const math::float4 cz = sphere.zzzz;
    const math::float4 negativeRadius = -math::float4(sphere.wwww);
    for (int i = 0; i + 3 < preparedCount; i += 4)
    {
        const math::float4 distance = planes[i] * cx + planes[i + 1] * cy + planes[i + 2] * cz + planes[i + 3];
        // Same as distance + radius < 0, four planes at once.
        if (math::any(distance < negativeRadius))
            return false;
    }
    return true;
}

float PointDistanceToFrustum(const Vector4f& point, const Plane* planes, int planeCount)
{
    const Vector3f p(point.x, point.y, point.z);
    // Among the planes the point is behind, the one it is least behind.
    float closestBehind = -Vector3f::infinity;
    for (int i = 0; i < planeCount; ++i)
    {
        // Distances of -5, -2 and 3 give a result of 2.
        const float distance = planes[i].GetDistanceToPoint(p);
        if (distance < 0.0F && distance > closestBehind)
            closestBehind = distance;
    }
    return closestBehind == -Vector3f::infinity ? 0.0F : -closestBehind;
}

bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& localToWorld, TransformType type,
                                    const Sphere& worldSphere)
{
    if (type & kTransformNonUniformScale)
        return IntersectNonUniformlyScaledAABBSphere(localBox, localToWorld, worldSphere);

    // Rotation with at most a uniform scale: carry the sphere into the box's
    // space by the transposed 3x3 part divided by the squared scale.
    const float invScale = type == kTransformNoScale ? 1.0F : 1.0F / Magnitude(localToWorld.GetAxisX());
    const Vector3f offset = worldSphere.m_Center - localToWorld.GetPosition();
    // The axes still carry the scale, so each dot product is the local coordinate times the
    // squared scale. At scale 2, an offset of 6 along x gives 12, and a quarter of that is the
    // local 3.
    const Vector3f localCenter = Vector3f(Dot(localToWorld.GetAxisX(), offset), Dot(localToWorld.GetAxisY(), offset),
                                          Dot(localToWorld.GetAxisZ(), offset)) *
                                 (invScale * invScale);
    // A length shrinks by the scale only once, unlike the dot products above.
    const float localRadius = worldSphere.m_Radius * invScale;
    return localRadius * localRadius > CalculateSqrDistance(localCenter, localBox);
}
