/*
 * Builds convex hulls around box and capsule obstacles and clips polygons against their planes.
 * Each shape is reduced to points relative to the origin. CalculateCarveHullFromPoints then takes
 * their convex outline in x and z, thins it, pushes it out by the radius, makes one upright plane
 * per side and adds the caps. A point counts as inside a plane when Dot(normal, point) + distance
 * is zero or less, and SplitPolyByPlane uses the same sign. The wire drawing cuts one large quad
 * per plane with the other planes.
 */
#include "Runtime/AI/Internal/Obstacles/CarveHulls.h"

#include "Runtime/AI/Internal/Obstacles/HullAvoidance.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarveData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
    // Shorter edges have no usable direction, so Unit returns zero for them.
    const float kEpsilon2D = 1e-5F;
    // The radius of the octagon around a unit circle, and cos 45 degrees.
    const float kOctagonRadius = 1.0823922F;
    const float kDiagonal = 0.70710677F;
    // cos 10 degrees: a steeper up direction gets horizontal caps too.
    const float kUprightLimit = 0.9848077F;

    struct Point2
    {
        float x;
        float z;
    };

    Point2 Sub(const Point2& a, const Point2& b) { return Point2{a.x - b.x, a.z - b.z}; }

    Point2 Unit(const Point2& v)
    {
        const float length = std::sqrt(v.x * v.x + v.z * v.z);
        return length > kEpsilon2D ? Point2{v.x / length, v.z / length} : Point2{0.0F, 0.0F};
    }

    Point2 At(const dynamic_array<float>& outline, int index)
    {
        return Point2{outline[(size_t)index * 2], outline[(size_t)index * 2 + 1]};
    }

    void Append(dynamic_array<float>& outline, const Point2& p)
    {
        outline.push_back(p.x);
        outline.push_back(p.z);
    }

    float SegmentDistanceSquared(const Point2& point, const Point2& from, const Point2& to)
    {
        const Point2 s = Sub(to, from);
        const float lengthSquared = s.x * s.x + s.z * s.z;
        Point2 closest = from;
        if (lengthSquared != 0.0F)
        {
            const Point2 d = Sub(point, from);
            const float t = std::clamp((d.x * s.x + d.z * s.z) / lengthSquared, 0.0F, 1.0F);
            closest = Point2{from.x + s.x * t, from.z + s.z * t};
        }
        const Point2 e = Sub(point, closest);
        return e.x * e.x + e.z * e.z;
    }

    // Each outline vertex pushed out by the radius: one point where the
    // outline turns by up to about 90 degrees, two at sharper turns.
    void PushOutline(dynamic_array<float>& pushed, const dynamic_array<float>& outline, float radius)
    {
        // The outline must run so that the outside of an edge lies at (-dz, dx): an edge towards
        // +x has its outside at +z. The plane normals use the same rule, so a reversed outline
        // would turn the hull inside out.
        pushed.clear();
        const int count = (int)(outline.size() / 2);
        for (int i = 0; i < count; ++i)
        {
            const Point2 p = At(outline, (i + count - 1) % count);
            const Point2 c = At(outline, i);
            const Point2 n = At(outline, (i + 1) % count);
            const Point2 e0 = Unit(Sub(c, p));
            const Point2 e1 = Unit(Sub(n, c));
            const float t = e0.x * e1.x + e0.z * e1.z;
            // t is the cosine of the turn. The small negative limit keeps right angles, as on a
            // box, in this branch despite rounding.
            if (t >= -0.0001F)
            {
                // The mean of the two edge normals gets shorter as the turn sharpens; dividing by
                // its squared length moves both edges out by the full radius. With e0 = (1, 0) and
                // e1 = (0, -1), m is (0.5, 0.5), its squared length 0.5, and the corner moves by
                // radius * (1, 1).
                Point2 m{(-e1.z - e0.z) * 0.5F, (e1.x + e0.x) * 0.5F};
                const float lengthSquared = m.x * m.x + m.z * m.z;
                if (lengthSquared > 0.0F)
                    m = Point2{m.x / lengthSquared, m.z / lengthSquared};
                Append(pushed, Point2{c.x + radius * m.x, c.z + radius * m.z});
                continue;
            }
            // k rises from 0.25 near a right angle to 1 at a full reversal. With e0 = (1, 0) and
            // e1 = (-1, 0) the points are c + radius * (1, 1) and c + radius * (1, -1), so even an
            // outline of two points becomes a rectangle.
            const float k = std::fabs(t) * 0.75F + 0.25F;
            const Point2 b{c.x + k * radius * e0.x, c.z + k * radius * e0.z};
            Append(pushed, Point2{b.x - radius * e0.z, b.z + radius * e0.x});
            Append(pushed, Point2{b.x - radius * e1.z, b.z + radius * e1.x});
        }
    }

    Vector3f CarveUpDirection(const NavMeshCarveData& carve)
    {
        const Vector3f& e = carve.extents;
        // Each axis is weighted by the larger of the other two extents, so a long axis counts for
        // less once it tilts. Extents (5, 1, 1) with the x axis raised 45 degrees about z give
        // weights 1, 5, 5 and a sum of (-2, 3, 0), leaning away from the long axis. With equal
        // weights and perpendicular unit axes the sum is plain world up.
        const float wX = std::max(e.y, e.z);
        const float wY = std::max(e.x, e.z);
        const float wZ = std::max(e.x, e.y);
        Vector3f up = carve.xAxis * (carve.xAxis.y * wX) + carve.yAxis * (carve.yAxis.y * wY) +
                      carve.zAxis * (carve.zAxis.y * wZ);
        const float length = Magnitude(up);
        if (length > Vector3f::epsilon)
            up = up / length;
        // All-zero extents give zero weights and no direction; world up serves then.
        if (SqrMagnitude(up) <= Vector3f::epsilon * Vector3f::epsilon)
            up = Vector3f::yAxis;
        return up;
    }
}

bool CalculateCarveHullFromPoints(dynamic_array<Plane>& hull, const NavMeshCarveData& carve, const Vector3f& origin,
                                  float height, float radius, const Vector3f* points, int count)
{
    hull.clear();
    if (points == nullptr || count <= 0)
        return false;
    dynamic_array<float> flat(kMemTempAlloc);
    flat.resize_uninitialized((size_t)count * 2);
    for (int i = 0; i < count; ++i)
    {
        flat[(size_t)i * 2] = points[i].x;
        flat[(size_t)i * 2 + 1] = points[i].z;
    }
    // The chain never holds more than twice the points.
    dynamic_array<float> outline(kMemTempAlloc);
    outline.resize_uninitialized((size_t)count * 4 + 4);
    const int outlineCount = CalculateConvexHull(outline.data(), flat.data(), count);
    outline.resize_uninitialized((size_t)std::max(outlineCount, 0) * 2);
    // Thinning comes before the push so that nearly straight runs don't add a plane per point. A
    // radius of 0 means a tolerance of 0, and no point goes.
    SimplifyPolyline(outline, 0.1F * radius);

    dynamic_array<float> pushed(kMemTempAlloc);
    PushOutline(pushed, outline, radius);
    const int sides = (int)(pushed.size() / 2);
    if (sides < 3)
        return false;

    hull.reserve((size_t)sides + 4);
    for (int i = 0; i < sides; ++i)
    {
        const Point2 start = At(pushed, i);
        const Point2 end = At(pushed, (i + 1) % sides);
        const float dx = end.x - start.x;
        const float dz = end.z - start.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        // A side without length gets a zero normal and distance 0; that plane evaluates to 0
        // everywhere and cuts nothing.
        const Vector3f normal = length > Vector3f::epsilon ? Vector3f(-dz / length, 0.0F, dx / length) : Vector3f::zero;
        hull.push_back(Plane(normal, -(normal.x * start.x + normal.z * start.z)));
    }

    const Vector3f up = CarveUpDirection(carve);
    float lo = FLT_MAX, hi = -FLT_MAX;
    for (int i = 0; i < count; ++i)
    {
        const float along = Dot(up, points[i]);
        lo = std::min(lo, along);
        hi = std::max(hi, along);
    }
    // Points from 1 to 3 along up with a height of 2 give a hull from -1 to 3, so ground at 0
    // below a raised obstacle is still reached.
    hull.push_back(Plane(-up, lo - height));
    hull.push_back(Plane(up, -hi));
    // Slanted caps climb past the obstacle's top and bottom where the sides were pushed out; level
    // planes at its bounds stop that.
    if (std::fabs(Dot(up, Vector3f::yAxis)) <= kUprightLimit)
    {
        hull.push_back(Plane(Vector3f(0.0F, -1.0F, 0.0F), carve.boundsMin.y - origin.y - height));
        hull.push_back(Plane(Vector3f(0.0F, 1.0F, 0.0F), -(carve.boundsMax.y - origin.y)));
    }
    return true;
}

bool CalculateBoxHull(dynamic_array<Plane>& hull, const NavMeshCarveData& carve, const Vector3f& origin, float height,
                      float radius)
{
    const Vector3f relative = carve.center - origin;
    Vector3f corners[8];
    for (int i = 0; i < 8; ++i)
    {
        const float sx = (i & 1) != 0 ? 1.0F : -1.0F;
        const float sy = (i & 2) != 0 ? 1.0F : -1.0F;
        const float sz = (i & 4) != 0 ? 1.0F : -1.0F;
        corners[i] = relative + carve.xAxis * (sx * carve.extents.x) + carve.yAxis * (sy * carve.extents.y) +
                     carve.zAxis * (sz * carve.extents.z);
    }
    return CalculateCarveHullFromPoints(hull, carve, origin, height, radius, corners, 8);
}

bool CalculateCapsuleHull(dynamic_array<Plane>& hull, const NavMeshCarveData& carve, const Vector3f& origin,
                          float height, float radius)
{
    float capsuleRadius = 0.0F, halfSegment = 0.0F;
    FitCapsuleToExtents(capsuleRadius, halfSegment, carve.extents.GetPtr());
    const Vector3f relative = carve.center - origin;
    // At the plain radius the eight flat sides would cut into the round wall. The factor puts
    // their middles on it: 1.0823922 times cos 22.5 degrees is 1.
    const float outer = kOctagonRadius * capsuleRadius;
    Vector3f points[34];
    int count = 0;
    // For outer = 1.082 and halfSegment = 0.5 the rings have radius 1.082 at ±0.5 and 0.765 at
    // ±1.265, and the poles lie at ±1.582. Eight rounds of four points plus two poles fill the
    // array of 34.
    for (int k = 0; k < 8; ++k)
    {
        const float angle = (float)k * 0.78539816F;
        const Vector3f d = carve.xAxis * std::cos(angle) + carve.zAxis * std::sin(angle);
        points[count++] = relative + d * outer - carve.yAxis * halfSegment;
        points[count++] = relative + d * outer + carve.yAxis * halfSegment;
        points[count++] = relative + d * (kDiagonal * outer) - carve.yAxis * (kDiagonal * outer + halfSegment);
        points[count++] = relative + d * (kDiagonal * outer) + carve.yAxis * (kDiagonal * outer + halfSegment);
    }
    points[count++] = relative - carve.yAxis * (outer + halfSegment);
    points[count++] = relative + carve.yAxis * (outer + halfSegment);
    return CalculateCarveHullFromPoints(hull, carve, origin, height, radius, points, count);
}

void SimplifyPolyline(dynamic_array<float>& outline, float tolerance)
{
    const float limit = tolerance * tolerance;
    int i = 0;
    while ((int)(outline.size() / 2) > 2 && i < (int)(outline.size() / 2))
    {
        const int count = (int)(outline.size() / 2);
        const Point2 previous = At(outline, (i + count - 1) % count);
        const Point2 next = At(outline, (i + 1) % count);
        // After a removal i stays, since the next point has moved into its place.
        if (SegmentDistanceSquared(At(outline, i), previous, next) < limit)
            outline.erase(outline.begin() + i * 2, outline.begin() + i * 2 + 2);
        else
            ++i;
    }
}

int SplitPolyByPlane(dynamic_array<Vector3f>& out, const dynamic_array<Vector3f>& polygon, const Plane& plane)
{
    const size_t count = polygon.size();
    dynamic_array<float> distances(kMemTempAlloc);
    distances.resize_uninitialized(count);
    float smallest = FLT_MAX, largest = -FLT_MAX;
    for (size_t k = 0; k < count; ++k)
    {
        distances[k] = Dot(plane.normal, polygon[k]) + plane.distance;
        smallest = std::min(smallest, distances[k]);
        largest = std::max(largest, distances[k]);
    }
    // Touching counts as inside, so a polygon lying in the plane returns -1. So does an empty one,
    // as largest is still -FLT_MAX.
    if (largest <= 0.0F)
        return -1;
    // An outside polygon that touches the plane goes on and returns 0, with just its touching
    // vertices in out.
    if (smallest > 0.0F)
        return 1;
    // Cleared while the polygon is still needed, so out and polygon must be different arrays.
    out.clear();
    size_t previous = count - 1;
    for (size_t current = 0; current < count; ++current)
    {
        const float t = distances[previous];
        const float w = distances[current];
        // Both branches start from the inside end, so two polygons walking a shared edge in
        // opposite directions compute the same point. With t = 1 and w = -3 the cut lies 3/4 of
        // the way from current to previous. A vertex at exactly 0 fits neither branch and is added
        // once below.
        if (t > 0.0F && w < 0.0F)
            out.push_back(polygon[current] + (polygon[previous] - polygon[current]) * (-w / (t - w)));
        else if (t < 0.0F && w > 0.0F)
            out.push_back(polygon[previous] + (polygon[current] - polygon[previous]) * (-t / (w - t)));
        if (w <= 0.0F)
            out.push_back(polygon[current]);
        previous = current;
    }
    return 0;
}

void CalculateHullWireMesh(dynamic_array<Vector3f>& lines, const NavMeshCarveData& carve, float height, float radius)
{
    dynamic_array<Plane> hull(kMemDynamicArray);
    const bool built = carve.shape == 1   ? CalculateBoxHull(hull, carve, Vector3f::zero, height, radius)
                       : carve.shape == 0 ? CalculateCapsuleHull(hull, carve, Vector3f::zero, height, radius)
                                          : false;
    if (!built)
        return;
    // Half the side of the starting quad, which must reach past the real face before the other
    // planes trim it.
    const float size = 4.0F * Magnitude(carve.boundsMax - carve.boundsMin);
    dynamic_array<Vector3f> face(kMemTempAlloc), split(kMemTempAlloc);
    for (size_t i = 0; i < hull.size(); ++i)
    {
        const Vector3f& n = hull[i].normal;
        const Vector3f q = carve.center - n * (Dot(n, carve.center) + hull[i].distance);
        // The axis named first, or the other one where the normal runs along it.
        const bool fromX = std::fabs(n.y) > std::fabs(n.z);
        Vector3f a = Cross(n, fromX ? Vector3f::xAxis : Vector3f::zAxis);
        if (!(Magnitude(a) > Vector3f::epsilon))
            a = Cross(n, fromX ? Vector3f::zAxis : Vector3f::xAxis);
        const float length = Magnitude(a);
        // A zero normal spans no face.
        if (!(length > Vector3f::epsilon))
            continue;
        a = a / length;
        const Vector3f b = Cross(n, a);
        face.clear();
        face.push_back(q - a * size - b * size);
        face.push_back(q + a * size - b * size);
        face.push_back(q + a * size + b * size);
        face.push_back(q - a * size + b * size);
        for (size_t j = 0; j < hull.size() && !face.empty(); ++j)
        {
            if (j == i)
                continue;
            const int side = SplitPolyByPlane(split, face, hull[j]);
            if (side == 1)
                face.clear();
            else if (side == 0)
                face = split;
        }
        for (size_t k = 0; k < face.size(); ++k)
        {
            lines.push_back(face[k]);
            lines.push_back(face[(k + 1) % face.size()]);
        }
    }
}
