/*
 * Measures triangles and boxes, both as they are and as they appear from an eye, and clips a
 * polygon by a plane. The radial area functions share one path: every vertex is scaled by its own
 * factor onto z = 0, then the flat points go through the common 2D area code. The forms taking
 * degrees derive their constants in double through RadialProjection, while the "2" forms run the
 * same formula in float on constants from the caller. Nothing is kept between calls, and the
 * clipper works in buffers the caller owns.
 */
#include "Runtime/Geometry/ComputionalGeometry.h"

#include "Runtime/Geometry/Plane.h"

#include <cmath>

namespace
{
// π as the float 3.1415927, as the angle forms have always used it.
const float kRadialPI = 3.1415927F;

// Half the angle in radians: 60 degrees gives 30 / 360 · 2 · π ≈ 0.5236.
float HalfFieldOfView(float fovDegrees)
{
    return fovDegrees * 0.5F / 360.0F * 2.0F * kRadialPI;
}

struct RadialProjection
{
    double depthFactor;
    double depthOffset;
    double numerator;

    // The two distances must differ, because range divides both depth terms, and the angle must
    // not be 0, where the sine vanishes. With 60 degrees, 0.3, 1000 and scale 2 the factor is
    // about 1.0006, the offset 0.6002 and the numerator 1.732.
    RadialProjection(float fovDegrees, float nearDistance, float farDistance, float scale)
    {
        float half = HalfFieldOfView(fovDegrees);
        double cotangent = std::cos((double)half) / std::sin((double)half);
        double range = (double)farDistance - (double)nearDistance;
        depthFactor = ((double)nearDistance + (double)farDistance) / range;
        depthOffset = 2.0 * (double)nearDistance * (double)farDistance / range;
        numerator = cotangent * (double)scale * 0.5;
    }

    Vector3f Project(const Vector3f& p) const
    {
        // With those constants a point 10 away gets k ≈ 1.732 / 10.606 ≈ 0.163, whatever its
        // direction.
        double k = numerator / ((double)Magnitude(p) * depthFactor + depthOffset);
        return Vector3f((float)(p.x * k), (float)(p.y * k), 0.0F);
    }
};

Vector3f ProjectRadial(const Vector3f& p, float depthFactor, float depthOffset, float numerator)
{
    float k = numerator / (Magnitude(p) * depthFactor + depthOffset);
    return Vector3f(p.x * k, p.y * k, 0.0F);
}

float AbsoluteTriangleArea2D(const Vector3f* projected)
{
    return std::fabs(SignedTriangleArea2D(projected));
}

// The points must lie on opposite sides, so that the signed distances cannot cancel in the
// divisor. Distances -1 and 1 give t = -1 / -2 = 0.5, the midpoint.
Vector3f PlaneCrossing(const Vector3f& p, float distanceP, const Vector3f& q, float distanceQ)
{
    float t = distanceP / (distanceP - distanceQ);
    return p - (p - q) * t;
}
} // namespace

float SignedTriangleArea2D(const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    // Adds the signed trapezoids between each edge and the x axis. (0,0), (1,0), (0,1) gives 0.5 ·
    // (0 - 1 + 0) = -0.5.
    return 0.5F * ((a.y + b.y) * (b.x - a.x) + (b.y + c.y) * (c.x - b.x) + (c.y + a.y) * (a.x - c.x));
}

float SignedTriangleArea2D(const Vector3f* points)
{
    return SignedTriangleArea2D(Vector2f(points[0].x, points[0].y), Vector2f(points[1].x, points[1].y),
                                Vector2f(points[2].x, points[2].y));
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5F * Magnitude(Cross(b - a, c - a));
}

float CalculateProjectedBoxArea2D(const Vector3f* corners)
{
    // A row must walk round the rim of its face; crossing a diagonal would make the two halves
    // cancel. The indices in a row share one bit, so the corners have to be numbered with one bit
    // per axis.
    static const int kFaces[6][4] = {
        {0, 4, 6, 2}, {1, 5, 7, 3}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

    float total = 0.0F;
    for (const int* face : kFaces)
    {
        float sum = 0.0F;
        for (int edge = 0; edge < 4; ++edge)
        {
            const Vector3f& from = corners[face[edge]];
            const Vector3f& to = corners[face[(edge + 1) & 3]];
            sum += (to.x - from.x) * (from.y + to.y);
        }
        // The magnitude is taken per face, so faces that project with opposite windings add up
        // instead of cancelling.
        total += std::fabs(sum);
    }
    return 0.5F * total;
}

float CalculateBoxAreaRadialFrustum(const Vector3f* corners, float fovDegrees, float nearDistance, float farDistance, float scale)
{
    RadialProjection projection(fovDegrees, nearDistance, farDistance, scale);
    Vector3f projected[8];
    for (int i = 0; i < 8; ++i)
        projected[i] = projection.Project(corners[i]);
    return CalculateProjectedBoxArea2D(projected);
}

float CalculateBoxAreaRadialFrustum2(const Vector3f* corners, float depthFactor, float depthOffset, float numerator)
{
    Vector3f projected[8];
    for (int i = 0; i < 8; ++i)
        projected[i] = ProjectRadial(corners[i], depthFactor, depthOffset, numerator);
    return CalculateProjectedBoxArea2D(projected);
}

float CalculateTriangleAreaRadialFrustum(const Vector3f* vertices, float fovDegrees, float nearDistance, float farDistance, float scale)
{
    RadialProjection projection(fovDegrees, nearDistance, farDistance, scale);
    Vector3f projected[3];
    for (int i = 0; i < 3; ++i)
        projected[i] = projection.Project(vertices[i]);
    return AbsoluteTriangleArea2D(projected);
}

float CalculateTriangleAreaRadialFrustum2(const Vector3f* vertices, float depthFactor, float depthOffset, float numerator)
{
    Vector3f projected[3];
    for (int i = 0; i < 3; ++i)
        projected[i] = ProjectRadial(vertices[i], depthFactor, depthOffset, numerator);
    return AbsoluteTriangleArea2D(projected);
}

float CalculateTriangleAreaRotationless(const Vector3f* vertices, float fovDegrees, float c, float d, const Vector3f& eye)
{
    Vector3f cross = Cross(vertices[1] - vertices[0], vertices[2] - vertices[0]);
    float crossLength = Magnitude(cross);
    // No area and no normal: 0 rather than the NaN of normalising nothing.
    if (!(crossLength > 0.0F))
        return 0.0F;

    float area = 0.5F * crossLength;
    Vector3f centroid = (vertices[0] + vertices[1] + vertices[2]) / 3.0F;
    Vector3f toEye = eye - centroid;
    float distance = Magnitude(toEye);
    Vector3f normal = cross / crossLength;
    // Its sign depends on the winding and on the eye's side of the triangle, which is why only the
    // magnitude enters the result.
    float cosTheta = Dot(toEye / distance, normal);
    float sinHalf = std::sin(HalfFieldOfView(fovDegrees));
    return area * sinHalf * sinHalf * c * d * std::fabs(cosTheta) / distance;
}

int ClipPolygonAgainstPlane(int count, const Vector3f* vertices, const Plane& plane, signed char* scratch, Vector3f* out)
{
    bool anyBehind = false;
    bool anyInFront = false;
    for (int i = 0; i < count; ++i)
    {
        float s = plane.GetDistanceToPoint(vertices[i]);
        signed char side = s > kClipPlaneTolerance ? 1 : (s < -kClipPlaneTolerance ? -1 : 0);
        scratch[i] = side;
        anyBehind |= side < 0;
        anyInFront |= side > 0;
    }

    // Also the way out for an empty polygon and for one lying entirely within the tolerance band.
    if (!anyBehind)
    {
        for (int i = 0; i < count; ++i)
            out[i] = vertices[i];
        return count;
    }
    if (!anyInFront)
        return 0;

    int outCount = 0;
    // prev starts at the last vertex, so the closing edge comes first and a crossing on it leads
    // the output.
    for (int k = 0, prev = count - 1; k < count; prev = k++)
    {
        const Vector3f& vertex = vertices[k];
        const Vector3f& previous = vertices[prev];
        if (scratch[k] >= 0)
        {
            if (scratch[k] > 0 && scratch[prev] < 0)
                out[outCount++] = PlaneCrossing(previous, plane.GetDistanceToPoint(previous), vertex, plane.GetDistanceToPoint(vertex));
            out[outCount++] = vertex;
        }
        else if (scratch[prev] > 0)
        {
            // Both crossing calls pass the vertex behind the plane first. An edge shared by two
            // polygons therefore gives the same point, whichever way each one walks it.
            out[outCount++] = PlaneCrossing(vertex, plane.GetDistanceToPoint(vertex), previous, plane.GetDistanceToPoint(previous));
        }
    }
    return outCount;
}
