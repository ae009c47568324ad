/*
 * Tests whether an upright cylinder touches a tilted box or capsule by reducing the problem to the
 * x-z plane. A box has its 8 corners cut to the slab between yMin and yMax, the resulting points
 * are wrapped in a convex hull, and that hull is tested against the cylinder's circle. A capsule
 * becomes a circle, or a circle swept along a segment, and is tested by distance. The hull steps
 * share one clockwise order, from which the outward normals and the inside test take their sign.
 */
#include "Runtime/AI/Internal/Obstacles/HullAvoidance.h"

#include <algorithm>
#include <cmath>

namespace
{
    const float kEpsilon2D = 1e-5F;
    // Every clipped point comes from a corner or an edge crossing.
    const int kMaxClippedPoints = 32;
    // Each pair differs in one bit, so the corners must be numbered with one bit per box axis:
    // corner 5 (binary 101) joins 4, 7 and 1.
    const int kBoxEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                  {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

    // Positive when p lies to the right of the line from o to a: o (0, 0), a (0, 1), p (1, 0)
    // gives 1 * 1 - 0 * 0 = 1. Zero means the three are in line.
    float Cross2D(const float* o, const float* a, const float* p)
    {
        return (p[0] - o[0]) * (a[1] - o[1]) - (p[1] - o[1]) * (a[0] - o[0]);
    }

    // The sign is opposite to Cross2D: positive when v is counter-clockwise from u, with x to the
    // right and z up.
    float Cross(float ux, float uz, float vx, float vz)
    {
        return ux * vz - uz * vx;
    }

    int ClippedHull(float* hull, const float* corners, float yMin, float yMax)
    {
        float points[kMaxClippedPoints * 2];
        const int count = CalculatePointsFromClippedBox(points, corners, yMin, yMax);
        float full[(kMaxClippedPoints + 1) * 2];
        const int n = CalculateConvexHull(full, points, count);
        // The caller's buffer holds kMaxBoxHullPoints points, so the copy is limited to that many.
        const int kept = std::min(n, kMaxBoxHullPoints);
        std::copy(full, full + kept * 2, hull);
        return kept;
    }

    float PointSegmentDistance2D(float px, float pz, float ax, float az, float bx, float bz)
    {
        const float ex = bx - ax, ez = bz - az;
        const float lengthSqr = ex * ex + ez * ez;
        // A segment of zero length keeps t at 0, which gives the distance to its first end.
        float t = lengthSqr > 0.0F ? ((px - ax) * ex + (pz - az) * ez) / lengthSqr : 0.0F;
        t = std::min(std::max(t, 0.0F), 1.0F);
        const float dx = ax + ex * t - px, dz = az + ez * t - pz;
        return std::sqrt(dx * dx + dz * dz);
    }
}

int CalculatePointsFromClippedBox(float* points, const float* corners, float yMin, float yMax)
{
    int n = 0;
    auto add = [&](float x, float z) {
        // 8 corners plus two crossings on each of 12 edges make 32, so one box cannot exceed the
        // limit.
        if (n >= kMaxClippedPoints)
            return;
        points[n * 2] = x;
        points[n * 2 + 1] = z;
        ++n;
    };
    for (int k = 0; k < 8; ++k)
    {
        const float* c = &corners[k * 3];
        if (c[1] > yMin && c[1] < yMax)
            add(c[0], c[2]);
    }
    for (const auto& edge : kBoxEdges)
    {
        const float* a = &corners[edge[0] * 3];
        const float* b = &corners[edge[1] * 3];
        // Makes a the lower end, so that s in the lambda runs upwards from 0 to 1.
        if (a[1] > b[1])
            std::swap(a, b);
        auto at = [&](float y) {
            const float s = (y - a[1]) / (b[1] - a[1]);
            add(a[0] + (b[0] - a[0]) * s, a[2] + (b[2] - a[2]) * s);
        };
        // Both comparisons are strict, so a level edge never reaches the division. An edge from y
        // 0 to 4 cut at yMax 1 gets s = 0.25.
        if (yMax > a[1] && yMax < b[1])
            at(yMax);
        if (yMin > a[1] && yMin < b[1])
            at(yMin);
    }
    return n;
}

void CalculatePointsFromClippedBox(dynamic_array<Vector2f>& points, const dynamic_array<Vector3f>& corners, float yMin,
                                   float yMax)
{
    static_assert(sizeof(Vector2f) == 2 * sizeof(float) && sizeof(Vector3f) == 3 * sizeof(float), "packed vectors");
    points.clear();
    if (corners.size() != 8)
        return;
    // The raw function writes through a bare pointer, so the array first gets room for the largest
    // result and then shrinks to the real count.
    points.resize_uninitialized(kMaxClippedPoints);
    points.resize_uninitialized(
        (size_t)CalculatePointsFromClippedBox(points.data()->GetPtr(), corners.data()->GetPtr(), yMin, yMax));
}

void CalculateConvexHull(dynamic_array<Vector2f>& hull, dynamic_array<Vector2f>& points)
{
    // The hull is cleared before the points are read, so the two must be different arrays.
    hull.clear();
    if (points.empty())
        return;
    // The chain closes on its first point: one more than the input.
    hull.resize_uninitialized(points.size() + 1);
    hull.resize_uninitialized((size_t)CalculateConvexHull(hull.data()->GetPtr(), points.data()->GetPtr(), (int)points.size()));
}

bool CircleHullOverlap(float& depth, const dynamic_array<Vector2f>& hull, const Vector2f& center, float radius)
{
    return CircleHullOverlap(depth, hull.empty() ? nullptr : hull.data()->GetPtr(), (int)hull.size(), center.GetPtr(), radius);
}

bool CompareVertices(const float* a, const float* b)
{
    return a[0] < b[0] || (a[0] == b[0] && a[1] < b[1]);
}

int CalculateConvexHull(float* hull, float* points, int count)
{
    if (count <= 0)
        return 0;
    struct P
    {
        float v[2];
    };
    // Sorting whole pairs keeps each x with its own z.
    P* p = reinterpret_cast<P*>(points);
    std::sort(p, p + count, [](const P& a, const P& b) { return CompareVertices(a.v, b.v); });
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        // Drops the last point unless the path turns right there; points in line and duplicates
        // give 0 and go as well. On a unit square, (1, 0) is added after (0, 1) and dropped again
        // when (1, 1) arrives, because Cross2D gives -1.
        while (n >= 2 && Cross2D(&hull[(n - 2) * 2], &hull[(n - 1) * 2], p[i].v) <= 0.0F)
            --n;
        hull[n * 2] = p[i].v[0];
        hull[n * 2 + 1] = p[i].v[1];
        ++n;
    }
    // The way back may drop only points it added itself, so the far end of the first chain stays.
    const int lower = n + 1;
    for (int i = count - 2; i >= 0; --i)
    {
        while (n >= lower && Cross2D(&hull[(n - 2) * 2], &hull[(n - 1) * 2], p[i].v) <= 0.0F)
            --n;
        hull[n * 2] = p[i].v[0];
        hull[n * 2 + 1] = p[i].v[1];
        ++n;
    }
    // The last point written is the starting point again and is not counted. Points on one line
    // leave their two ends; a single point gives 0.
    return n - 1;
}

int CalculateClippedBoxConvexHull(float* positions, const float* corners, float yMin, float yMax)
{
    float hull[kMaxBoxHullPoints * 2];
    const int n = ClippedHull(hull, corners, yMin, yMax);
    for (int k = 0; k < n; ++k)
    {
        positions[k * 3] = hull[k * 2];
        positions[k * 3 + 1] = yMin;
        positions[k * 3 + 2] = hull[k * 2 + 1];
    }
    return n;
}

int CalculateExpandedClippedBoxConvexHull(float* expandedEdges, float* hull, const float* corners, float yMin, float yMax,
                                          float distance)
{
    const int n = ClippedHull(hull, corners, yMin, yMax);
    // Without an area there is no outer side. The hull buffer may already hold points when 0 is
    // returned.
    if (n < 3)
        return 0;
    for (int k = 0; k < n; ++k)
    {
        const float* a = &hull[k * 2];
        const float* b = &hull[((k + 1) % n) * 2];
        const float ex = b[0] - a[0], ez = b[1] - a[1];
        const float length = std::sqrt(ex * ex + ez * ez);
        float nx = 0.0F, nz = 0.0F;
        if (length > kEpsilon2D)
        {
            // On a clockwise hull the outside is to the left: the edge (0, 0) to (0, 1) gets the
            // normal (-1, 0). An edge too short to have a direction keeps a zero normal and is not
            // moved.
            nx = -ez / length;
            nz = ex / length;
        }
        float* e = &expandedEdges[k * 4];
        e[0] = a[0] + nx * distance;
        e[1] = a[1] + nz * distance;
        e[2] = b[0] + nx * distance;
        e[3] = b[1] + nz * distance;
    }
    return n;
}

// Measures against the one edge that lies in the circle's direction as seen from the mean of the
// hull points, which need not be the nearest edge. For a square from 0 to 2 and radius 0.5, a
// centre at (1, 1) gives 1 + 0.5 = 1.5, and one at (2.3, 1) gives 0.5 - 0.3 = 0.2.
bool CircleHullOverlap(float& depth, const float* hull, int hullCount, const float* center, float radius)
{
    depth = 0.0F;
    if (hullCount < 1)
        return false;
    float mx = 0.0F, mz = 0.0F;
    for (int i = 0; i < hullCount; ++i)
    {
        mx += hull[i * 2];
        mz += hull[i * 2 + 1];
    }
    mx /= (float)hullCount;
    mz /= (float)hullCount;
    const float dx = center[0] - mx, dz = center[1] - mz;
    for (int i = 0; i < hullCount; ++i)
    {
        const float* s = &hull[((i + hullCount - 1) % hullCount) * 2];
        const float* e = &hull[i * 2];
        // Clockwise order puts s counter-clockwise of e, and the centre must lie between them. A
        // centre exactly on the mean gives 0 twice and takes the edge from the last point to the
        // first.
        if (!(Cross(s[0] - mx, s[1] - mz, dx, dz) <= 0.0F && Cross(e[0] - mx, e[1] - mz, dx, dz) >= 0.0F))
            continue;
        const float distance = PointSegmentDistance2D(center[0], center[1], s[0], s[1], e[0], e[1]);
        // A negative value is the inner side: the circle must move out to the edge and then its
        // own radius further.
        if (Cross(e[0] - s[0], e[1] - s[1], center[0] - s[0], center[1] - s[1]) < 0.0F)
        {
            depth = distance + radius;
            return true;
        }
        if (distance * distance >= radius * radius)
            return false;
        depth = radius - distance;
        return true;
    }
    return false;
}

bool AlignedCylinderOverlapsOrientedBox(float& depth, const float* corners, const float* cylinderPosition, float radius,
                                        float yMin, float yMax)
{
    depth = 0.0F;
    float hull[kMaxBoxHullPoints * 2];
    const int n = ClippedHull(hull, corners, yMin, yMax);
    if (n <= 2)
        return false;
    // The slab already covers the height, so the cylinder position's y is not read.
    const float center[2] = {cylinderPosition[0], cylinderPosition[2]};
    return CircleHullOverlap(depth, hull, n, center, radius);
}

int CalculateClippedCapsule(float* points, float& radius, const float* center, const float* halfExtents, const float* axis,
                            float yMin, float yMax)
{
    float r = 0.0F, h = 0.0F;
    FitCapsuleToExtents(r, h, halfExtents);
    float up[3] = {axis[0], axis[1], axis[2]};
    // Turning the axis upwards makes b the lower and t the upper end of the inner segment, which
    // the cases below rely on.
    if (up[1] < 0.0F)
        up[0] = -up[0], up[1] = -up[1], up[2] = -up[2];
    const float a = up[1];
    const float b[3] = {center[0] - h * up[0], center[1] - h * up[1], center[2] - h * up[2]};
    const float t[3] = {center[0] + h * up[0], center[1] + h * up[1], center[2] + h * up[2]};
    // Extra height by which a cut is moved along a tilted axis: 0 when upright, r when level. With
    // r = 0.5 and a = 0.8, k is 0.1; a rise of 2 cut 1 above b then gives s = (1 + 0.1) / 2 =
    // 0.55.
    const float k = r * (1.0F - a);
    auto pointAt = [&](float* out, float s) {
        // A 0/0 parameter (a level axis at exactly the radius) lands on the lower end.
        s = s >= 0.0F ? std::min(s, 1.0F) : 0.0F;
        out[0] = b[0] + (t[0] - b[0]) * s;
        out[1] = b[2] + (t[2] - b[2]) * s;
    };
    const float rise = t[1] - b[1];
    // The slab lies wholly below the lower end, so the circle is a slice of the ball around b: r =
    // 0.5 and a gap of 0.3 leave a radius of 0.4.
    if (b[1] > yMax)
    {
        const float g = b[1] - yMax;
        if (g > r)
            return 0;
        points[0] = b[0];
        points[1] = b[2];
        radius = std::sqrt(r * r - g * g);
        if (a > 0.99F)
            return 1;
        // The ball around the upper end reaches the slab too, so the sweep runs the full segment.
        if (r > t[1] - yMax)
        {
            points[2] = t[0];
            points[3] = t[2];
        }
        else
        {
            pointAt(&points[2], (yMax - b[1] + k) / rise);
        }
        return 2;
    }
    if (yMin > t[1])
    {
        const float g = yMin - t[1];
        if (g > r)
            return 0;
        points[0] = t[0];
        points[1] = t[2];
        radius = std::sqrt(r * r - g * g);
        if (a > 0.99F)
            return 1;
        if (r > yMin - b[1])
        {
            points[2] = b[0];
            points[3] = b[2];
        }
        else
        {
            pointAt(&points[2], (yMin - b[1] - k) / rise);
        }
        return 2;
    }
    // The slab meets the segment itself: only the ends that stick out are cut, and the radius
    // stays whole.
    if (yMin > b[1])
        pointAt(&points[0], (yMin - b[1] - k) / rise);
    else
        points[0] = b[0], points[1] = b[2];
    if (t[1] > yMax)
        pointAt(&points[2], (yMax - b[1] + k) / rise);
    else
        points[2] = t[0], points[3] = t[2];
    radius = r;
    return 2;
}

bool AlignedCylinderOverlapsOrientedCapsule(float& depth, const float* center, const float* halfExtents, const float* axis,
                                            const float* cylinderPosition, float radius, float yMin, float yMax)
{
    depth = 0.0F;
    float points[4];
    float clippedRadius = 0.0F;
    const int n = CalculateClippedCapsule(points, clippedRadius, center, halfExtents, axis, yMin, yMax);
    if (n == 0)
        return false;
    const float px = cylinderPosition[0], pz = cylinderPosition[2];
    float distance = 0.0F;
    if (n == 1)
    {
        distance = std::sqrt((px - points[0]) * (px - points[0]) + (pz - points[1]) * (pz - points[1]));
    }
    else
    {
        float dx = points[2] - points[0], dz = points[3] - points[1];
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > kEpsilon2D)
            dx /= length, dz /= length;
        const float s = std::min(std::max((px - points[0]) * dx + (pz - points[1]) * dz, 0.0F), length);
        const float cx = points[0] + dx * s - px, cz = points[1] + dz * s - pz;
        distance = std::sqrt(cx * cx + cz * cz);
    }
    // Exact contact counts as an overlap of depth 0 here, whereas CircleHullOverlap rejects it for
    // a centre outside the hull.
    if (distance - clippedRadius - radius > 0.0F)
        return false;
    depth = clippedRadius + radius - distance;
    return true;
}

// The half height includes the round caps: extents (0.5, 1, 0.3) give radius 0.5 and half segment
// 0.5. A shape wider than tall, such as (1, 0.5, 1), becomes a ball of radius 1.
void FitCapsuleToExtents(float& radius, float& halfSegment, const float* halfExtents)
{
    radius = halfExtents[2] > halfExtents[0] ? halfExtents[2] : halfExtents[0];
    halfSegment = std::max(halfExtents[1] - radius, 0.0F);
}

void CalcCapsuleWorldExtents(float* out, const float* halfExtents, const float* axisX, const float* axisY)
{
    (void)axisX;
    float radius = 0.0F, halfSegment = 0.0F;
    FitCapsuleToExtents(radius, halfSegment, halfExtents);
    for (int i = 0; i < 3; ++i)
        out[i] = radius + std::fabs(axisY[i]) * halfSegment;
}

// Adds up each box axis's reach along a world axis: a cube of half size 1 turned 45 degrees about
// y reaches 0.707 + 0.707 = 1.414 in x. The output must not share memory with the inputs, which
// are read again for each component.
void CalcBoxWorldExtents(float* out, const float* halfExtents, const float* axisX, const float* axisY, const float* axisZ)
{
    for (int j = 0; j < 3; ++j)
        out[j] = std::fabs(axisX[j]) * halfExtents[0] + std::fabs(axisY[j]) * halfExtents[1] +
                 std::fabs(axisZ[j]) * halfExtents[2];
}
