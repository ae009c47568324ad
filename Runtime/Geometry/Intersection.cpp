/*
 * Tests pairs of primitives for contact and, in the fuller overloads, reports where they meet.
 * Overloads with fewer outputs forward to the full version and drop what the caller did not ask
 * for, so each ray test has a single implementation. Sphere tests compare squared distances with
 * squared radii, which avoids square roots; the sphere-triangle test gets its distance from
 * CalculateSqrDistancePointTriangle. No state is kept between calls.
 */
#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Geometry/TriTriIntersect.h"

#include <cfloat>
#include <cmath>

namespace
{
// Compared with raw dot products, so it limits the angle multiplied by the lengths involved, not
// the angle alone.
const float kParallelEpsilon = 1e-6F;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return IntersectRayTriangle(ray, a, b, c, &t);
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* outT)
{
    // Möller-Trumbore, both faces.
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    // p serves both the determinant and u. For the triangle (0,0,0), (1,0,0), (0,1,0) and a ray
    // from (0.25,0.25,-2) along +z, det is -1, u and v are 0.25 and t is 2.
    const Vector3f p = Cross(ray.m_Direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < kParallelEpsilon)
        return false;

    // Dividing by the signed determinant gives u, v and t their proper signs whichever face the
    // ray meets.
    const float invDet = 1.0F / det;
    const Vector3f s = ray.m_Origin - a;
    const float u = Dot(s, p) * invDet;
    // The hit point is a + u·e1 + v·e2. Rejecting on u here saves the second cross product.
    if (u < 0.0F || u > 1.0F)
        return false;

    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.m_Direction, q) * invDet;
    // v needs no upper test of its own, since u >= 0 and u + v <= 1 already keep it at or below 1.
    if (v < 0.0F || u + v > 1.0F)
        return false;

    const float t = Dot(e2, q) * invDet;
    if (t < 0.0F)
        return false;
    *outT = t;
    return true;
}

bool IntersectRaySphere(const Ray& ray, const Sphere& sphere)
{
    float t0, t1;
    return IntersectRaySphere(ray, sphere, &t0, &t1);
}

bool IntersectRaySphere(const Ray& ray, const Sphere& sphere, float* outT0, float* outT1)
{
    const Vector3f toCenter = sphere.m_Center - ray.m_Origin;
    const float sqrRadius = sphere.m_Radius * sphere.m_Radius;
    // Distance from the origin to the point of the ray's line nearest the centre, which holds only
    // for a unit direction. For an offset of (0,4,10), direction +z and radius 5 it is 10; the
    // squared miss is 116 - 100 = 16, half the chord is 3, and the hits are at 7 and 13.
    const float alongRay = Dot(toCenter, ray.m_Direction);
    const float sqrToCenter = Dot(toCenter, toCenter);
    // Behind an origin that is itself outside.
    if (alongRay < 0.0F && sqrToCenter > sqrRadius)
        return false;
    const float sqrMiss = sqrToCenter - alongRay * alongRay;
    if (sqrMiss > sqrRadius)
        return false;

    // The miss test above keeps the root's argument from going negative. A tangent ray gives 0
    // here, so both outputs are equal.
    const float halfChord = std::sqrt(sqrRadius - sqrMiss);
    *outT0 = alongRay - halfChord;
    *outT1 = alongRay + halfChord;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box)
{
    float tEnter, tExit;
    return IntersectRayAABB(ray, box, &tEnter, &tExit);
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outTEnter)
{
    float tExit;
    return IntersectRayAABB(ray, box, outTEnter, &tExit);
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outTEnter, float* outTExit)
{
    // Begins with the whole line and narrows it by one slab per axis; what is left after three
    // axes lies inside the box.
    float tEnter = -Vector3f::infinity;
    float tExit = Vector3f::infinity;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A zero direction component makes the slab distances infinite; an
        // origin on a face plane then gives 0·inf = NaN, and that slab, which
        // the ray runs along, limits nothing.
        const float invDirection = 1.0F / ray.m_Direction[axis];
        const float offset = box.m_Center[axis] - ray.m_Origin[axis];
        const float t1 = (offset - box.m_Extent[axis]) * invDirection;
        const float t2 = (offset + box.m_Extent[axis]) * invDirection;
        if (!std::isnan(t1) && !std::isnan(t2))
        {
            // A negative direction swaps near and far, so they are sorted first. For a slab from 4
            // to 6 and origin 0, direction 2 gives 2 and 3, while -1 gives -4 and -6, which the
            // exit test rejects.
            tEnter = std::max(std::min(t1, t2), tEnter);
            tExit = std::min(std::max(t1, t2), tExit);
        }
        // Equality passes, so a ray that grazes an edge or a corner still counts as a hit.
        if (tEnter > tExit || tExit < 0.0F)
            return false;
    }
    *outTEnter = tEnter;
    *outTExit = tExit;
    return true;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* outT)
{
    const float denominator = Dot(plane.normal, ray.m_Direction);
    if (std::fabs(denominator) <= kParallelEpsilon)
        return false;
    // Solves normal · (origin + t · direction) + distance = 0. For normal (0,1,0), distance -2, an
    // origin at y = 0 and direction +y, t is 2.
    const float t = (-Dot(plane.normal, ray.m_Origin) - plane.distance) / denominator;
    *outT = t;
    return t > 0.0F;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* outPoint)
{
    // Left at full length so that t is a fraction of the segment, with 0 at a and 1 at b. A
    // segment parallel to the plane, even one lying in it, returns false.
    const Vector3f ab = b - a;
    const float denominator = Dot(plane.normal, ab);
    if (std::fabs(denominator) <= kParallelEpsilon)
        return false;
    const float t = (-Dot(plane.normal, a) - plane.distance) / denominator;
    if (t < 0.0F || t > 1.0F)
        return false;
    *outPoint = a + ab * t;
    return true;
}

bool IntersectSphereSphere(const Sphere& a, const Sphere& b)
{
    const float radii = a.m_Radius + b.m_Radius;
    // Radii 1 and 2 with centres 3 apart compare 9 > 9 and count as apart; the inclusive version
    // accepts them.
    return radii * radii > SqrMagnitude(a.m_Center - b.m_Center);
}

bool IntersectSphereSphereInclusive(const Sphere& a, const Sphere& b)
{
    const float radii = a.m_Radius + b.m_Radius;
    return radii * radii >= SqrMagnitude(a.m_Center - b.m_Center);
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // One axis with a gap is enough to separate the boxes. The negated comparison also makes a
        // NaN end in false.
        if (!(a.m_Extent[axis] + b.m_Extent[axis] > std::fabs(b.m_Center[axis] - a.m_Center[axis])))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!(a.m_Extent[axis] + b.m_Extent[axis] >= std::fabs(b.m_Center[axis] - a.m_Center[axis])))
            return false;
    }
    return true;
}

bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (a.m_Min[axis] > b.m_Max[axis] || b.m_Min[axis] > a.m_Max[axis])
            return false;
    }
    return true;
}

bool IntersectionAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB* outOverlap)
{
    if (!IntersectAABBAABB(a, b))
        return false;
    // The overlap test has passed, so the larger minimum cannot exceed the smaller maximum.
    // Intervals 0 to 2 and 2 to 5 give 2 to 2, a box with no thickness.
    outOverlap->m_Min = Max(a.m_Min, b.m_Min);
    outOverlap->m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    return sphere.m_Radius * sphere.m_Radius > CalculateSqrDistance(sphere.m_Center, box);
}

bool IntersectAABBSphereInclusive(const AABB& box, const Sphere& sphere)
{
    return sphere.m_Radius * sphere.m_Radius >= CalculateSqrDistance(sphere.m_Center, box);
}

bool IntersectSphereTriangle(const Sphere& sphere, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const float sqrRadius = sphere.m_Radius * sphere.m_Radius;
    // A vertex inside settles it without the distance computation.
    if (SqrMagnitude(b - sphere.m_Center) <= sqrRadius || SqrMagnitude(c - sphere.m_Center) <= sqrRadius ||
        SqrMagnitude(a - sphere.m_Center) <= sqrRadius)
        return true;
    // Needed for a sphere that reaches an edge or the inside of the face while all three vertices
    // stay outside it.
    return sqrRadius >= CalculateSqrDistancePointTriangle(sphere.m_Center, a, b, c);
}

float CalculateSqrDistancePointTriangle(const Vector3f& point, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Eberly's method: minimise |a + s·e0 + t·e1 - point|² over the triangle
    // s, t >= 0, s + t <= 1, a quadratic in s and t; the unconstrained
    // minimum's position picks one of seven regions, each with its own edge
    // or vertex solution.
    const Vector3f e0 = b - a;
    const Vector3f e1 = c - a;
    const Vector3f toVertex = a - point;
    const float qa = Dot(e0, e0);
    const float qb = Dot(e0, e1);
    const float qc = Dot(e1, e1);
    const float qd = Dot(e0, toVertex);
    const float qe = Dot(e1, toVertex);
    const float qf = Dot(toVertex, toVertex);
    const float det = std::fabs(qa * qc - qb * qb);
    // s and t are left multiplied by det, so the region can be chosen without dividing and s + t
    // <= det stands for s + t <= 1. With a = (0,0,0), b = (1,0,0), c = (0,1,0) and the point
    // (0.25,0.25,2), det is 1, both are 0.25 and the interior case gives 4.
    float s = qb * qe - qc * qd;
    float t = qb * qd - qa * qe;

    // The quadratic at (s, t).
    auto at = [&](float ss, float tt) {
        return ss * (qa * ss + qb * tt + 2.0F * qd) + tt * (qb * ss + qc * tt + 2.0F * qe) + qf;
    };
    // Minimum along the edge s = 0 (t in [0, 1]) and along t = 0 (s in [0, 1]).
    auto onEdgeS0 = [&]() {
        // Half the slope at a is qe; if it is not negative, a itself is nearest. An edge of zero
        // length has qe = 0 and leaves here, before the division by qc.
        if (qe >= 0.0F)
            return qf;
        // The free minimum -qe / qc lies at or beyond 1, so the result is clamped to c.
        if (-qe >= qc)
            return qc + 2.0F * qe + qf;
        return qe * (-qe / qc) + qf;
    };
    // The same three cases along e0, with b as the far end.
    auto onEdgeT0 = [&]() {
        if (qd >= 0.0F)
            return qf;
        if (-qd >= qa)
            return qa + 2.0F * qd + qf;
        return qd * (-qd / qa) + qf;
    };
    // Minimum along s + t = 1 given the numerator of the s there.
    auto onEdgeST1 = [&](float numerator) {
        // Squared length of the edge from b to c. Callers pass a positive numerator, so if b and c
        // coincide the next test returns before a division by zero.
        const float denominator = qa - 2.0F * qb + qc;
        if (numerator >= denominator)
            return qa + 2.0F * qd + qf; // s = 1, t = 0
        const float ss = numerator / denominator;
        return at(ss, 1.0F - ss);
    };

    float sqrDistance;
    if (s + t <= det)
    {
        if (s < 0.0F)
        {
            // Both coordinates are negative, so the nearest point is on one of the two edges
            // meeting at a. A negative qd means the distance falls along e0, which selects that
            // edge.
            if (t < 0.0F)
                sqrDistance = qd < 0.0F ? onEdgeT0() : onEdgeS0(); // region 4
            else
                sqrDistance = onEdgeS0(); // region 3
        }
        else if (t < 0.0F)
        {
            sqrDistance = onEdgeT0(); // region 5
        }
        else
        {
            // Region 0, the interior. A degenerate triangle has no interior
            // solution, so it counts as infinitely far.
            if (det == 0.0F)
                return FLT_MAX;
            const float invDet = 1.0F / det;
            sqrDistance = at(s * invDet, t * invDet);
        }
    }
    else if (s < 0.0F)
    {
        // Region 2: on s + t = 1 or on s = 0.
        const float tmp0 = qb + qd;
        // tmp1 is half the slope at c along s = 0, and tmp1 - tmp0 is the numerator of s on the
        // slanted edge. If the difference is positive, moving from c towards b brings the point
        // nearer; otherwise the answer is on s = 0, at c when tmp1 is not positive.
        const float tmp1 = qc + qe;
        if (tmp1 > tmp0)
            sqrDistance = onEdgeST1(tmp1 - tmp0);
        else if (tmp1 <= 0.0F)
            sqrDistance = qc + 2.0F * qe + qf;
        else
            sqrDistance = qe >= 0.0F ? qf : qe * (-qe / qc) + qf;
    }
    else if (t < 0.0F)
    {
        // Region 6: on s + t = 1 or on t = 0.
        const float tmp0 = qb + qe;
        // Mirrors region 2 with the roles of s and t exchanged. The difference is now the
        // numerator of t, so onEdgeST1, which expects that of s, cannot be used.
        const float tmp1 = qa + qd;
        if (tmp1 > tmp0)
        {
            const float numerator = tmp1 - tmp0;
            const float denominator = qa - 2.0F * qb + qc;
            if (numerator >= denominator)
                sqrDistance = qc + 2.0F * qe + qf; // t = 1, s = 0
            else
            {
                const float tt = numerator / denominator;
                sqrDistance = at(1.0F - tt, tt);
            }
        }
        else if (tmp1 <= 0.0F)
            sqrDistance = qa + 2.0F * qd + qf;
        else
            sqrDistance = qd >= 0.0F ? qf : qd * (-qd / qa) + qf;
    }
    else
    {
        // Region 1: on s + t = 1.
        const float numerator = qc + qe - qb - qd;
        if (numerator <= 0.0F)
            sqrDistance = qc + 2.0F * qe + qf; // s = 0, t = 1
        else
            sqrDistance = onEdgeST1(numerator);
    }
    // Rounding can bring the quadratic slightly below zero for a point on the triangle; the result
    // stays non-negative.
    return std::fabs(sqrDistance);
}

bool IntersectTriTri(const Vector3f& a0, const Vector3f& a1, const Vector3f& a2,
                     const Vector3f& b0, const Vector3f& b1, const Vector3f& b2,
                     Vector3f* outSegmentStart, Vector3f* outSegmentEnd, bool* outCoplanar)
{
    bool coplanar = false;
    // Held in locals so that the caller's points change only when the triangles cross. The
    // coplanar flag, in contrast, is written on every call.
    Vector3f start, end;
    const bool intersect = TriTriIntersectWithSegment(a0, a1, a2, b0, b1, b2, coplanar, start, end);
    *outCoplanar = coplanar;
    if (intersect && !coplanar)
    {
        *outSegmentStart = start;
        *outSegmentEnd = end;
    }
    return intersect;
}
