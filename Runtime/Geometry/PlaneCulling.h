#pragma once
// Culling of boxes and spheres against sets of planes whose positive sides
// bound a region (a frustum, a shadow caster volume, a light's cull planes).
// A shape is rejected only when it lies wholly outside some plane; touching
// or straddling a plane keeps it.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

namespace math
{
struct _float4;
}
class Matrix4x4f;

// Bit k of a plane mask selects plane k of the array.
enum
{
    kMaxPlaneMaskPlanes = 31
};

// False when the box is outside one of the selected planes; a mask of 0 reads
// no planes and gives true.
bool IntersectAABBFrustum(const AABB& box, const Plane* planes, uint32_t planeMask);
bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6]);
// True for a count of 0 or less.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int planeCount);
// The same answer as IntersectAABBPlaneBounds, for any count.
bool TestPlanesAABB(const Plane* planes, int planeCount, const AABB& box);

// Lays planes out four at a time as (normal x, normal y, normal z, distance)
// lane vectors for the tests below; the last group repeats the last plane.
// outPlanes holds the returned count (planeCount rounded up to a multiple of
// four, 0 for none) of vectors.
int PrepareOptimizedPlanes(const Plane* planes, int planeCount, math::_float4* outPlanes);
// preparedCount as returned by PrepareOptimizedPlanes.
bool IntersectAABBPlaneBoundsOptimized(const AABB& box, const math::_float4* planes, int preparedCount);
// sphere is (x, y, z, radius); touching a plane from outside keeps it.
bool IntersectSpherePlaneBoundsOptimized(const math::_float4& sphere, const math::_float4* planes, int preparedCount);

// How far the point (w ignored) lies outside the plane set: the smallest
// amount by which it is behind a plane, 0 when behind none.
float PointDistanceToFrustum(const Vector4f& point, const Plane* planes, int planeCount);

// Strict overlap of the box carried by localToWorld with a world sphere.
// With the non-uniform scale bit the test is exact for perpendicular axes and
// conservative (per face) for skewed ones.
bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& localToWorld, TransformType type,
                                    const Sphere& worldSphere);
