#pragma once
// Frustum planes of a projection: for a world-to-clip matrix they come out in
// world space, normalised, with normals pointing into the frustum.
#include "Runtime/Geometry/Plane.h"

class Matrix4x4f;

enum FrustumPlane
{
    kPlaneFrustumLeft = 0,
    kPlaneFrustumRight,
    kPlaneFrustumBottom,
    kPlaneFrustumTop,
    kPlaneFrustumNear,
    kPlaneFrustumFar,
    kPlaneFrustumNum
};

// Writes kPlaneFrustumNum planes in FrustumPlane order.
void ExtractProjectionPlanes(const Matrix4x4f& projection, Plane* outPlanes);
