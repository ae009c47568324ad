#include "Runtime/Geometry/TriTriIntersect.h"

#include <cmath>
#include <utility>

// Each triangle is cut by the other's plane; both cuts lie on the line where
// the planes meet, and the triangles intersect when the two cuts, measured
// along that line, overlap. Triangles in one plane are tested in 2D instead.

namespace
{
// Distances this close to a plane count as on it, so nearly coplanar
// triangles take the robust 2D path.
const float kOnPlaneEpsilon = 1e-6F;

float FlushToPlane(float distance)
{
    return std::fabs(distance) < kOnPlaneEpsilon ? 0.0F : distance;
}

// Where one triangle crosses the other's plane: the interval along the line
// of intersection (in the projected coordinate) and its two end points.
struct PlaneCut
{
    float interval[2];
    Vector3f points[2];
};

// lone is the vertex on its own side of the plane (or on the plane); the cut
// runs from the lone-to-a edge to the lone-to-b edge.
PlaneCut CutFromLoneVertex(const Vector3f& lone, const Vector3f& a, const Vector3f& b,
                           float loneProjection, float aProjection, float bProjection,
                           float loneDistance, float aDistance, float bDistance)
{
    PlaneCut cut;
    float t = loneDistance / (loneDistance - aDistance);
    cut.interval[0] = loneProjection + (aProjection - loneProjection) * t;
    cut.points[0] = lone + (a - lone) * t;
    t = loneDistance / (loneDistance - bDistance);
    cut.interval[1] = loneProjection + (bProjection - loneProjection) * t;
    cut.points[1] = lone + (b - lone) * t;
    return cut;
}

// False when all three vertices lie on the plane.
bool CutTriangle(const Vector3f v[3], const float projection[3], const float distance[3], PlaneCut& cut)
{
    const float* p = projection;
    const float* d = distance;
    int lone;
    if (d[0] * d[1] > 0.0F)
        lone = 2; // 0 and 1 on one side, 2 on the other or on the plane
    else if (d[0] * d[2] > 0.0F)
        lone = 1;
    else if (d[1] * d[2] > 0.0F || d[0] != 0.0F)
        lone = 0;
    else if (d[1] != 0.0F)
        lone = 1;
    else if (d[2] != 0.0F)
        lone = 2;
    else
        return false;

    const int a = lone == 0 ? 1 : 0;
    const int b = lone == 2 ? 1 : 2;
    cut = CutFromLoneVertex(v[lone], v[a], v[b], p[lone], p[a], p[b], d[lone], d[a], d[b]);
    return true;
}

// Orders the interval; returns true when it had to swap.
bool SortInterval(float interval[2])
{
    if (interval[0] > interval[1])
    {
        std::swap(interval[0], interval[1]);
        return true;
    }
    return false;
}

// Coplanar test in the axis plane (i0, i1) that keeps the triangles largest.
class CoplanarTest
{
public:
    explicit CoplanarTest(const Vector3f& normal)
    {
        const Vector3f a = Abs(normal);
        if (a.x > a.y)
        {
            if (a.x > a.z)
                SetAxes(1, 2);
            else
                SetAxes(0, 1);
        }
        else
        {
            if (a.z > a.y)
                SetAxes(0, 1);
            else
                SetAxes(0, 2);
        }
    }

    bool Intersect(const Vector3f v[3], const Vector3f u[3]) const
    {
        for (int i = 0; i < 3; ++i)
        {
            if (EdgeAgainstTriangleEdges(v[i], v[(i + 1) % 3], u))
                return true;
        }
        // No edges cross: either one triangle holds the other or they are apart.
        return PointInTriangle(v[0], u) || PointInTriangle(u[0], v);
    }

private:
    void SetAxes(int first, int second)
    {
        m_I0 = first;
        m_I1 = second;
    }

    // Does segment v0 + (ax, ay)·s cross segment u0-u1?
    bool EdgeEdge(const Vector3f& v0, float ax, float ay, const Vector3f& u0, const Vector3f& u1) const
    {
        const float bx = u0[m_I0] - u1[m_I0];
        const float by = u0[m_I1] - u1[m_I1];
        const float cx = v0[m_I0] - u0[m_I0];
        const float cy = v0[m_I1] - u0[m_I1];
        const float f = ay * bx - ax * by;
        const float d = by * cx - bx * cy;
        if ((f > 0.0F && d >= 0.0F && d <= f) || (f < 0.0F && d <= 0.0F && d >= f))
        {
            const float e = ax * cy - ay * cx;
            if (f > 0.0F)
                return e >= 0.0F && e <= f;
            return e <= 0.0F && e >= f;
        }
        return false;
    }

    bool EdgeAgainstTriangleEdges(const Vector3f& v0, const Vector3f& v1, const Vector3f u[3]) const
    {
        const float ax = v1[m_I0] - v0[m_I0];
        const float ay = v1[m_I1] - v0[m_I1];
        return EdgeEdge(v0, ax, ay, u[0], u[1]) || EdgeEdge(v0, ax, ay, u[1], u[2]) ||
               EdgeEdge(v0, ax, ay, u[2], u[0]);
    }

    // Signed side of point p against the edge from -> to, in the axis plane.
    float EdgeSide(const Vector3f& from, const Vector3f& to, const Vector3f& p) const
    {
        const float a = to[m_I1] - from[m_I1];
        const float b = -(to[m_I0] - from[m_I0]);
        const float c = -a * from[m_I0] - b * from[m_I1];
        return a * p[m_I0] + b * p[m_I1] + c;
    }

    bool PointInTriangle(const Vector3f& p, const Vector3f u[3]) const
    {
        const float d0 = EdgeSide(u[0], u[1], p);
        const float d1 = EdgeSide(u[1], u[2], p);
        const float d2 = EdgeSide(u[2], u[0], p);
        return d0 * d1 > 0.0F && d0 * d2 > 0.0F;
    }

    int m_I0 = 0;
    int m_I1 = 1;
};

// Signed distances of the three vertices to the plane (normal, offset).
void PlaneDistances(const Vector3f& normal, float offset, const Vector3f v[3], float distance[3])
{
    for (int i = 0; i < 3; ++i)
        distance[i] = FlushToPlane(Dot(normal, v[i]) + offset);
}

bool AllOnOneSide(const float distance[3])
{
    return distance[0] * distance[1] > 0.0F && distance[0] * distance[2] > 0.0F;
}
} // namespace

bool TriTriIntersectWithSegment(const Vector3f& v0, const Vector3f& v1, const Vector3f& v2,
                                const Vector3f& u0, const Vector3f& u1, const Vector3f& u2,
                                bool& outCoplanar, Vector3f& outSegmentStart, Vector3f& outSegmentEnd)
{
    outCoplanar = false;
    const Vector3f v[3] = {v0, v1, v2};
    const Vector3f u[3] = {u0, u1, u2};

    const Vector3f n1 = Cross(v1 - v0, v2 - v0);
    float du[3];
    PlaneDistances(n1, -Dot(n1, v0), u, du);
    if (AllOnOneSide(du))
        return false;

    const Vector3f n2 = Cross(u1 - u0, u2 - u0);
    float dv[3];
    PlaneDistances(n2, -Dot(n2, u0), v, dv);
    if (AllOnOneSide(dv))
        return false;

    // Projecting onto the dominant axis of the line direction orders points
    // along the line as well as the exact projection would.
    const Vector3f direction = Cross(n1, n2);
    int axis = 0;
    float largest = std::fabs(direction.x);
    if (std::fabs(direction.y) > largest)
    {
        largest = std::fabs(direction.y);
        axis = 1;
    }
    if (std::fabs(direction.z) > largest)
        axis = 2;

    const float vp[3] = {v0[axis], v1[axis], v2[axis]};
    const float up[3] = {u0[axis], u1[axis], u2[axis]};

    PlaneCut cutV, cutU;
    // The second cut can only fail when flushing to the plane treated the
    // triangles unequally; both then count as coplanar.
    if (!CutTriangle(v, vp, dv, cutV) || !CutTriangle(u, up, du, cutU))
    {
        outCoplanar = true;
        return CoplanarTest(n1).Intersect(v, u);
    }

    const bool swappedV = SortInterval(cutV.interval);
    const bool swappedU = SortInterval(cutU.interval);
    if (cutV.interval[1] < cutU.interval[0] || cutU.interval[1] < cutV.interval[0])
        return false;

    // Each end of the shared segment is the inner one of the two cuts' ends.
    const Vector3f& vLow = cutV.points[swappedV ? 1 : 0];
    const Vector3f& vHigh = cutV.points[swappedV ? 0 : 1];
    const Vector3f& uLow = cutU.points[swappedU ? 1 : 0];
    const Vector3f& uHigh = cutU.points[swappedU ? 0 : 1];
    if (cutU.interval[0] < cutV.interval[0])
    {
        outSegmentStart = vLow;
        outSegmentEnd = cutU.interval[1] < cutV.interval[1] ? uHigh : vHigh;
    }
    else
    {
        outSegmentStart = uLow;
        outSegmentEnd = cutU.interval[1] > cutV.interval[1] ? vHigh : uHigh;
    }
    return true;
}
