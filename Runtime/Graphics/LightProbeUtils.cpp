/*
 * Thins out light probe positions that lie too close together and computes barycentric weights in
 * a triangle. The two functions are independent and keep no state between calls.
 */
#include "Runtime/Graphics/LightProbeUtils.h"
#include "Runtime/Profiler/Profiler.h"
#include <cmath>

namespace
{
    ProfilerInformation gReduceProbes("ReduceProbes", kGroupLighting);

    // Twice the signed area of (p, q, r) in the plane of axes u and v.
    float SignedArea2D(const Vector3f& p, const Vector3f& q, const Vector3f& r, int u, int v)
    {
        return (q[u] - p[u]) * (r[v] - p[v]) - (r[u] - p[u]) * (q[v] - p[v]);
    }
}

namespace LightProbeUtils
{
void RemoveDuplicateLightProbePositions(const Vector3f* positions, size_t count, dynamic_array<Vector3f>& result)
{
    PROFILER_AUTO(gReduceProbes);
    // The old storage is freed before the input is read, so positions must not point into result.
    result.clear_and_free();
    for (size_t i = 0; i < count; ++i)
    {
        bool duplicate = false;
        // Compares with the raw input rather than with result, so a dropped position still
        // suppresses later ones. The limit is 0.05 squared, and the cost grows with the square of
        // count.
        for (size_t j = 0; j < i && !duplicate; ++j)
            duplicate = SqrMagnitude(positions[i] - positions[j]) < 0.0025F;
        if (!duplicate)
        {
            // Capacity doubles from 1, so five kept positions take it through 1, 2, 4 and 8.
            if (result.size() == result.capacity())
                result.reserve(result.capacity() == 0 ? 1 : result.capacity() * 2);
            result.push_back(positions[i]);
        }
    }
}

Vector3f BarycentricCoordinates3DTriangle(const Vector3f triangle[3], const Vector3f& p)
{
    const Vector3f& a = triangle[0];
    const Vector3f& b = triangle[1];
    const Vector3f& c = triangle[2];
    // Each component of n is twice the triangle's signed area seen along that axis. Dividing by
    // the largest one keeps the projection from collapsing to a line; on a tie x wins over y, and
    // y over z.
    const Vector3f n = Cross(b - a, c - a);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    int u, v;
    float denominator;
    if (ay <= ax && az <= ax)
    {
        u = 1, v = 2, denominator = n.x;
    }
    else if (ax <= ay && az <= ay)
    {
        // (z, x) keeps the orientation, so the area's sign matches n.y.
        u = 2, v = 0, denominator = n.y;
    }
    else
    {
        u = 0, v = 1, denominator = n.z;
    }
    if (denominator == 0.0F || !std::isfinite(denominator))
        return Vector3f(1.0F / 3.0F, 1.0F / 3.0F, 1.0F / 3.0F);
    const float inverse = 1.0F / denominator;
    // Each weight is the area of the triangle with that corner replaced by p, over the whole area.
    // Both carry the winding's sign, so it cancels; a point outside gets a negative weight.
    const float wa = SignedArea2D(p, b, c, u, v) * inverse;
    const float wb = SignedArea2D(a, p, c, u, v) * inverse;
    return Vector3f(wa, wb, 1.0F - wa - wb);
}
}
