#pragma once
// Helpers around light-probe sets: thinning out near-duplicate positions and
// the barycentric coordinates the outer cells interpolate with.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>

namespace LightProbeUtils
{
// Keeps, in input order, every position that lies no closer than 0.05 to any
// earlier input position (dropped ones count too).
void RemoveDuplicateLightProbePositions(const Vector3f* positions, size_t count, dynamic_array<Vector3f>& result);

// (w_a, w_b, w_c) of p in the triangle triangle[0..2], projected along the
// axis the normal points along most; (1/3, 1/3, 1/3) for a degenerate
// triangle, whose area would divide by zero.
Vector3f BarycentricCoordinates3DTriangle(const Vector3f triangle[3], const Vector3f& p);
}
