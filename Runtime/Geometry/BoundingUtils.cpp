/*
 * Turns frusta and light volumes into corner points, clipped polygons, bounds and spheres.
 * ClipPolygonWithin is the shared core: ClipPolysByPlane exposes it with the widest 8-bit
 * capacities, CalcHullBounds runs it once per polygon and projects what is left, and
 * CalculateFocusedLightHull runs it plane after plane between two HullPolygons buffers. The corner
 * table in GetFrustumPoints, the quads of the focused hull and the corners picked for the bounding
 * sphere all depend on one corner order, so they have to change together.
 */
#include "Runtime/Geometry/BoundingUtils.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"

#include <algorithm>
#include <cmath>

namespace
{
const int kMaxCount8 = 255;

// The full product with (p, 1), divided by w; (0, 0, 0) when w vanishes.
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    Vector4f v = m.MultiplyVector4(Vector4f(p, 1.0F));
    // The magnitude is tested, so a negative w is still divided. Under a perspective matrix that
    // mirrors a point behind the camera, so CalcHullBounds has to clip before it projects.
    if (std::fabs(v.w) > 1e-7F)
    {
        float invW = 1.0F / v.w;
        return Vector3f(v.x * invW, v.y * invW, v.z * invW);
    }
    return Vector3f(0.0F, 0.0F, 0.0F);
}

// Output and crossings beyond their capacities are dropped, so the 8-bit
// counts never pass what the buffers hold.
bool ClipPolygonWithin(uint8_t count, const Vector3f* vertices, const Plane& plane, uint8_t& outCount, Vector3f* out,
                       int outCapacity, uint8_t& crossingCount, Vector3f* crossings, int crossingCapacity)
{
    outCount = 0;
    if (count <= 2)
        return false;

    outCapacity = std::min(outCapacity, kMaxCount8);
    crossingCapacity = std::min(crossingCapacity, kMaxCount8);
    int written = 0;
    // Crossings go on from the caller's count, while the output starts from zero for each polygon.
    // The early return above leaves the caller's count as it was.
    int crossed = crossingCount;
    auto emit = [&](const Vector3f& p) {
        if (written < outCapacity)
            out[written++] = p;
    };
    auto emitCrossing = [&](const Vector3f& a, const Vector3f& b) {
        Vector3f crossing;
        if (!IntersectSegmentPlane(a, b, plane, &crossing))
            return;
        emit(crossing);
        if (crossed < crossingCapacity)
            crossings[crossed++] = crossing;
    };

    // Walks the edges from i to j. An edge can write its end vertex but not its start, hence the
    // output beginning with vertex 1. A square with only vertices 0 and 1 in front gives vertex 1,
    // the crossing on edge 1-2, the crossing on edge 3-0, then vertex 0.
    bool behindI = plane.GetDistanceToPoint(vertices[0]) < 0.0F;
    for (int i = 0; i < count; ++i)
    {
        int j = i + 1 < count ? i + 1 : 0;
        bool behindJ = plane.GetDistanceToPoint(vertices[j]) < 0.0F;
        if (!behindI && !behindJ)
            emit(vertices[j]);
        else if (!behindI && behindJ)
            emitCrossing(vertices[i], vertices[j]);
        else if (behindI && !behindJ)
        {
            // The edge enters the front side here, so the crossing has to come before the end
            // vertex to keep the polygon's winding.
            emitCrossing(vertices[i], vertices[j]);
            emit(vertices[j]);
        }
        // Reusing the result saves a distance per edge and makes both edges at a vertex agree on
        // its side.
        behindI = behindJ;
    }

    outCount = (uint8_t)written;
    crossingCount = (uint8_t)crossed;
    return written != 0;
}

// Where the ray from p along direction leaves the box, by slabs; false when
// the ray misses it.
bool ExitPointOfBox(const Vector3f& p, const Vector3f& direction, const MinMaxAABB& box, Vector3f& exit)
{
    // Starting at zero keeps to the forward half of the line: a box wholly behind p is a miss.
    float tMin = 0.0F;
    float tMax = 1e30F;
    for (int axis = 0; axis < 3; ++axis)
    {
        float d = direction[axis];
        // Dividing by a component this small would overflow or lose all precision. The ray runs
        // along this slab instead, so it is enough that p lies between the two faces.
        if (std::fabs(d) <= 1e-10F)
        {
            if (p[axis] < box.m_Min[axis] || p[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        float invD = 1.0F / d;
        float t1 = (box.m_Min[axis] - p[axis]) * invD;
        float t2 = (box.m_Max[axis] - p[axis]) * invD;
        tMin = std::max(tMin, std::min(t1, t2));
        tMax = std::min(tMax, std::max(t1, t2));
        if (tMin > tMax)
            return false;
    }
    exit = p + direction * tMax;
    return true;
}

// Polygons one after another in a fixed vertex buffer, with 8-bit counts.
struct HullPolygons
{
    Vector3f vertices[kFocusedHullMaxVertices];
    uint8_t counts[kFocusedHullMaxPolygons];
    int polygonCount;
    int vertexCount;

    // Must run before the first use, as there is no constructor to set the counts. Old vertices
    // stay in the buffer and are simply overwritten.
    void Clear()
    {
        polygonCount = 0;
        vertexCount = 0;
    }
    int VertexRoom() const { return kFocusedHullMaxVertices - vertexCount; }
    bool HasPolygonRoom() const { return polygonCount < kFocusedHullMaxPolygons; }
    // A list that doesn't fit is cut short, not refused: with 250 vertices stored, a list of 10
    // keeps its first 6. Callers pass at most 255 points, so the 8-bit count holds.
    void Append(const Vector3f* points, int count)
    {
        count = std::min(count, VertexRoom());
        if (count <= 0 || !HasPolygonRoom())
            return;
        std::copy(points, points + count, vertices + vertexCount);
        counts[polygonCount++] = (uint8_t)count;
        vertexCount += count;
    }
};
} // namespace

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f* frustum)
{
    static const float kCorners[8][3] = {
        {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        frustum[i] = ProjectPoint(clipToWorld, Vector3f(kCorners[i][0], kCorners[i][1], kCorners[i][2]));
}

// The two arrays must not overlap: writing portion[i] would change the near corner that the far
// half of the slice still reads. With faces at depths 1 and 9, a fraction of 0.25 lands at depth
// 3.
void GetFrustumPortion(const Vector3f* frustum, float nearFraction, float farFraction, Vector3f* portion)
{
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& nearCorner = frustum[i];
        const Vector3f& farCorner = frustum[i + 4];
        portion[i] = nearCorner * (1.0F - nearFraction) + farCorner * nearFraction;
        portion[i + 4] = nearCorner * (1.0F - farFraction) + farCorner * farFraction;
    }
}

bool ClipPolysByPlane(uint8_t count, const Vector3f* vertices, const Plane& plane, uint8_t& outCount, Vector3f* out,
                      uint8_t& crossingCount, Vector3f* crossings)
{
    return ClipPolygonWithin(count, vertices, plane, outCount, out, kMaxCount8, crossingCount, crossings, kMaxCount8);
}

void CalcHullBounds(const Vector3f* vertices, const uint8_t* counts, uint8_t polygonCount, const Plane& plane,
                    const Matrix4x4f& worldToClip, MinMaxAABB& bounds)
{
    Vector3f clipped[kHullBoundsMaxVertices];
    Vector3f crossings[kHullBoundsMaxCrossings];
    int clippedCount = 0;
    uint8_t crossingCount = 0;

    int polygons = std::min<int>(polygonCount, kHullBoundsMaxPolygons);
    const Vector3f* polygon = vertices;
    for (int k = 0; k < polygons; ++k)
    {
        uint8_t keptCount = 0;
        ClipPolygonWithin(counts[k], polygon, plane, keptCount, clipped + clippedCount, kHullBoundsMaxVertices - clippedCount,
                          crossingCount, crossings, kHullBoundsMaxCrossings);
        // Kept vertices are packed together, while the input pointer moves on by the original
        // count even when nothing was kept. Once the buffer is full the capacity passed is 0 and
        // later polygons add nothing.
        clippedCount += keptCount;
        polygon += counts[k];
    }

    for (int i = 0; i < clippedCount; ++i)
        bounds.Encapsulate(ProjectPoint(worldToClip, clipped[i]));

    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0F);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0F);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0F);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0F);
}

void CalculateFocusedLightHull(const Vector3f* frustum, const Vector3f& lightDirection, const MinMaxAABB& sceneBounds,
                               dynamic_array<Vector3f>& points)
{
    const Vector3f& lo = sceneBounds.m_Min;
    const Vector3f& hi = sceneBounds.m_Max;
    // The normals point into the box, so the distance is zero or more inside: the first plane
    // gives y - lo.y, the second hi.y - y.
    const Plane clipPlanes[6] = {
        Plane(Vector3f(0, 1, 0), -lo.y), Plane(Vector3f(0, -1, 0), hi.y), Plane(Vector3f(1, 0, 0), -lo.x),
        Plane(Vector3f(-1, 0, 0), hi.x), Plane(Vector3f(0, 0, 1), -lo.z), Plane(Vector3f(0, 0, -1), hi.z)};
    // Each corner belongs to three of the six quads, so the starting set has 24 vertices with
    // repeats.
    static const int kQuads[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

    HullPolygons buffers[2];
    HullPolygons* current = &buffers[0];
    HullPolygons* next = &buffers[1];
    current->Clear();
    for (const int* quad : kQuads)
    {
        Vector3f corners[4] = {frustum[quad[0]], frustum[quad[1]], frustum[quad[2]], frustum[quad[3]]};
        current->Append(corners, 4);
    }

    Vector3f crossings[kFocusedHullMaxCrossings];
    for (int planeIndex = 0; planeIndex < 6 && current->polygonCount > 0; ++planeIndex)
    {
        next->Clear();
        // Counted afresh for each plane, since each cut gets its own closing polygon. A convex
        // face that is cut across adds its two crossings side by side, so the edges of the cut are
        // in that list although it isn't sorted around the cut.
        uint8_t crossingCount = 0;
        const Vector3f* polygon = current->vertices;
        for (int k = 0; k < current->polygonCount; ++k)
        {
            uint8_t keptCount = 0;
            // With no polygon slot left the room is given as 0, which keeps keptCount at 0 and so
            // prevents a write past the end of counts.
            int room = next->HasPolygonRoom() ? next->VertexRoom() : 0;
            ClipPolygonWithin(current->counts[k], polygon, clipPlanes[planeIndex], keptCount, next->vertices + next->vertexCount,
                              room, crossingCount, crossings, kFocusedHullMaxCrossings);
            if (keptCount > 0)
            {
                next->counts[next->polygonCount++] = keptCount;
                next->vertexCount += keptCount;
            }
            polygon += current->counts[k];
        }
        // The crossings close the cut; after the last plane they are already
        // vertices of the clipped polygons.
        if (planeIndex < 5 && crossingCount > 0 && next->polygonCount > 0)
            next->Append(crossings, crossingCount);
        // After the swap current holds the newest result, also when the loop ends early.
        std::swap(current, next);
    }

    if (current->polygonCount > 0)
    {
        // Two points per vertex is the upper limit; a vertex that rounding left just outside the
        // box may get no extension.
        points.reserve(points.size() + 2 * (size_t)current->vertexCount);
        Vector3f towardLight = -lightDirection;
        for (int i = 0; i < current->vertexCount; ++i)
        {
            const Vector3f& p = current->vertices[i];
            points.push_back(p);
            Vector3f exit;
            if (ExitPointOfBox(p, towardLight, sceneBounds, exit))
                points.push_back(exit);
        }
    }
}

void CalculateBoundingSphereFromFrustumPoints(const Vector3f* frustum, Vector3f& center, float& radius)
{
    const Vector3f& near0 = frustum[0];
    const Vector3f& near3 = frustum[3];
    const Vector3f& far5 = frustum[5];
    const Vector3f& far7 = frustum[7];

    // Tries the sphere on the far face's diagonal first, as it is enough whenever the near corners
    // already lie inside it. Squared lengths are compared, so a root is taken only for the chosen
    // radius.
    Vector3f farCenter = (far5 + far7) * 0.5F;
    float farRadiusSqr = SqrMagnitude(far5 - farCenter);
    if (farRadiusSqr >= SqrMagnitude(near0 - farCenter) && farRadiusSqr >= SqrMagnitude(near3 - farCenter))
    {
        center = farCenter;
        radius = std::sqrt(farRadiusSqr);
        return;
    }

    Vector3f nearCenter = (near0 + near3) * 0.5F;
    float nearRadiusSqr = SqrMagnitude(near0 - nearCenter);
    if (nearRadiusSqr >= SqrMagnitude(far5 - nearCenter) && nearRadiusSqr >= SqrMagnitude(far7 - nearCenter))
    {
        center = nearCenter;
        radius = std::sqrt(nearRadiusSqr);
        return;
    }

    // Corners 0, 3 and 7 share a side face and 5 is off it, so the four aren't coplanar unless the
    // frustum is flat.
    const Vector3f sphereCorners[4] = {near0, near3, far5, far7};
    CalculateSphereFrom4Points(sphereCorners, center, radius);
}

void CalculateSphereFrom4Points(const Vector3f* points, Vector3f& center, float& radius)
{
    // A point p on the sphere satisfies |p|² = 2 center·p + (radius² - |center|²). Four points
    // make this a linear system in 2 center and the bracketed term, and s holds its right-hand
    // sides.
    float s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = SqrMagnitude(points[i]);
    const Vector3f* p = points;

    // Rows i = 0..3 of each Cramer's-rule matrix.
    Matrix4x4f a(p[0].x, p[0].y, p[0].z, 1, p[1].x, p[1].y, p[1].z, 1, p[2].x, p[2].y, p[2].z, 1, p[3].x, p[3].y, p[3].z, 1);
    Matrix4x4f dx(s[0], p[0].y, p[0].z, 1, s[1], p[1].y, p[1].z, 1, s[2], p[2].y, p[2].z, 1, s[3], p[3].y, p[3].z, 1);
    Matrix4x4f dy(p[0].x, s[0], p[0].z, 1, p[1].x, s[1], p[1].z, 1, p[2].x, s[2], p[2].z, 1, p[3].x, s[3], p[3].z, 1);
    Matrix4x4f dz(p[0].x, p[0].y, s[0], 1, p[1].x, p[1].y, s[1], 1, p[2].x, p[2].y, s[2], 1, p[3].x, p[3].y, s[3], 1);
    Matrix4x4f c(s[0], p[0].x, p[0].y, p[0].z, s[1], p[1].x, p[1].y, p[1].z, s[2], p[2].x, p[2].y, p[2].z, s[3], p[3].x,
                 p[3].y, p[3].z);

    // Swapping two points flips the sign of every determinant, so the quotients don't depend on
    // the point order.
    double d = a.GetDeterminant();
    center = Vector3f((float)(0.5 * dx.GetDeterminant() / d), (float)(0.5 * dy.GetDeterminant() / d),
                      (float)(0.5 * dz.GetDeterminant() / d));
    // The bracketed term is minus det(c) / d: c has the squares in its first column, not its last,
    // and moving them there takes three column swaps, which flips the sign.
    radius = std::sqrt(SqrMagnitude(center) - c.GetDeterminant() / (float)d);
}

void CalculateSpotLightBounds(float range, float cotanHalfSpotAngle, const Matrix4x4f& lightToWorld, SpotLightBounds& bounds)
{
    // Dividing by the cotangent multiplies by the tangent: range 10 and cotangent 2 give a
    // half-width of 5. The cotangent falls to zero at a full angle of 180 degrees, where the width
    // is no longer finite.
    float s = range / cotanHalfSpotAngle;
    bounds.points[0] = lightToWorld.GetPosition();
    bounds.points[1] = lightToWorld.MultiplyPoint3(Vector3f(-s, -s, range));
    bounds.points[2] = lightToWorld.MultiplyPoint3(Vector3f(s, -s, range));
    bounds.points[3] = lightToWorld.MultiplyPoint3(Vector3f(s, s, range));
    bounds.points[4] = lightToWorld.MultiplyPoint3(Vector3f(-s, s, range));
}
