/*
 * Checks the area functions and the polygon clipper against values worked out by hand. The radial
 * forms are tested by property instead: areas must fall as the shape moves away, and the angle and
 * precomputed forms must agree. The clipper tests share one constant plane and hand in their own
 * scratch and output arrays, sized by the rule in the header. Exact comparison is kept for results
 * that come out as a true zero or as copied vertices; computed values get a tolerance.
 */
#include "Runtime/Geometry/ComputionalGeometry.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

SUITE(ComputionalGeometryTests)
{
    TEST(SignedTriangleArea2D_SignFollowsWinding)
    {
        struct Case
        {
            Vector2f a, b, c;
            float area;
        };
        // The third row has legs 4 and 3, so the area is 6, negative because it runs
        // counter-clockwise.
        const Case cases[] = {
            {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), -0.5F}, // counter-clockwise, y up
            {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0), 0.5F},  // clockwise
            {Vector2f(1, 1), Vector2f(5, 1), Vector2f(1, 4), -6.0F},
            {Vector2f(0, 0), Vector2f(1, 1), Vector2f(2, 2), 0.0F}}; // degenerate
        for (const Case& c : cases)
        {
            CHECK_CLOSE(c.area, SignedTriangleArea2D(c.a, c.b, c.c), 1e-6F);
            // The z values differ on purpose: the result must not change with them.
            const Vector3f points[3] = {Vector3f(c.a.x, c.a.y, 7), Vector3f(c.b.x, c.b.y, -3), Vector3f(c.c.x, c.c.y, 1)};
            CHECK_CLOSE(c.area, SignedTriangleArea2D(points), 1e-6F);
        }
    }

    TEST(TriangleArea3D_IsHalfTheCrossProductLength)
    {
        CHECK_CLOSE(0.5F, TriangleArea3D(Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)), 1e-6F);
        // Legs of 4 along z and 3 along y meet at a right angle, so the area is 6.
        CHECK_CLOSE(6.0F, TriangleArea3D(Vector3f(1, 2, 3), Vector3f(1, 2, 7), Vector3f(1, 5, 3)), 1e-5F);
        // The edges (1,1,1) and (2,2,2) are parallel and their cross product is exactly zero, so
        // no tolerance is needed.
        CHECK_EQUAL(0.0F, TriangleArea3D(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
    }

    TEST(CalculateProjectedBoxArea2D_IsTheAreaOfAllSixFaces)
    {
        Vector3f corners[8];
        AABB(Vector3f(0.5F, 0.5F, 0.5F), Vector3f(0.5F, 0.5F, 0.5F)).CalculateVertices(corners);
        // Seen along z two faces cover the unit square, four project edge-on.
        CHECK_CLOSE(2.0F, CalculateProjectedBoxArea2D(corners), 1e-6F);

        // Seen along x instead (x, y swapped with z): 2 × (y extent · z extent).
        AABB(Vector3f(0, 0, 0), Vector3f(1.0F, 2.0F, 3.0F)).CalculateVertices(corners);
        // After the swap the extents 2 and 3 lie along x and y, so the outline measures 4 by 6 and
        // is counted once for the near face and once for the far one.
        for (Vector3f& corner : corners)
            corner = Vector3f(corner.y, corner.z, corner.x);
        CHECK_CLOSE(2.0F * 4.0F * 6.0F, CalculateProjectedBoxArea2D(corners), 1e-4F);
    }

    TEST(RadialFrustumForms_ShrinkWithDistance_AndMatchTheirPrecomputedForms)
    {
        const float fov = 60.0F, nearDistance = 0.3F, farDistance = 1000.0F, scale = 2.0F;
        // Repeats the library's own conversion. These constants are computed in float while the
        // angle form works in double, hence the relative tolerance in the comparisons below.
        const float half = fov * 0.5F / 360.0F * 2.0F * 3.1415927F;
        const float depthFactor = (nearDistance + farDistance) / (farDistance - nearDistance);
        const float depthOffset = 2.0F * nearDistance * farDistance / (farDistance - nearDistance);
        const float numerator = std::cos(half) / std::sin(half) * scale * 0.5F;

        // Starting from infinity lets the first distance pass the shrinking check with any finite
        // area.
        float previousBox = INFINITY, previousTriangle = INFINITY;
        // The nearest box spans z from 4 to 6, so the eye stays outside it at every step.
        for (float distance : {5.0F, 10.0F, 40.0F, 200.0F})
        {
            Vector3f corners[8];
            AABB(Vector3f(0, 0, distance), Vector3f(1, 1, 1)).CalculateVertices(corners);
            float box = CalculateBoxAreaRadialFrustum(corners, fov, nearDistance, farDistance, scale);
            CHECK(box > 0.0F && box < previousBox);
            CHECK_CLOSE(box, CalculateBoxAreaRadialFrustum2(corners, depthFactor, depthOffset, numerator), box * 1e-5F);
            previousBox = box;

            // The third vertex lies one unit deeper, so the vertices are scaled by different
            // factors.
            const Vector3f triangle[3] = {Vector3f(-1, -1, distance), Vector3f(1, -1, distance), Vector3f(0, 1, distance + 1)};
            float area = CalculateTriangleAreaRadialFrustum(triangle, fov, nearDistance, farDistance, scale);
            CHECK(area > 0.0F && area < previousTriangle);
            CHECK_CLOSE(area, CalculateTriangleAreaRadialFrustum2(triangle, depthFactor, depthOffset, numerator), area * 1e-5F);
            previousTriangle = area;
        }
    }

    // In the edge-on case the eye and the centroid both have z = 10 and the normal points along z,
    // so the dot product is exactly 0 and can be compared without a tolerance.
    TEST(CalculateTriangleAreaRotationless_FacingAndEdgeOnAndDegenerate)
    {
        const Vector3f triangle[3] = {Vector3f(0, 0, 10), Vector3f(2, 0, 10), Vector3f(0, 2, 10)};
        const float sinHalf = std::sin(90.0F * 0.5F / 360.0F * 2.0F * 3.1415927F);
        const Vector3f centroid(2.0F / 3.0F, 2.0F / 3.0F, 10.0F);

        // Facing the eye: |cos θ| = 1 and the area divides once by the distance.
        const Vector3f facingEye = centroid + Vector3f(0, 0, -5);
        // Area 2 · sin² 45° (0.5) · 3 · 0.5 / 5 = 0.3.
        CHECK_CLOSE(2.0F * sinHalf * sinHalf * 3.0F * 0.5F / 5.0F,
                    CalculateTriangleAreaRotationless(triangle, 90.0F, 3.0F, 0.5F, facingEye), 1e-5F);

        // Eye in the triangle's plane.
        CHECK_EQUAL(0.0F, CalculateTriangleAreaRotationless(triangle, 90.0F, 1.0F, 1.0F, Vector3f(-5, 3, 10)));

        // All three points lie on the line x = y, so the cross product is zero and the function
        // returns before dividing by its length.
        const Vector3f degenerate[3] = {Vector3f(0, 0, 10), Vector3f(1, 1, 10), Vector3f(2, 2, 10)};
        CHECK_EQUAL(0.0F, CalculateTriangleAreaRotationless(degenerate, 90.0F, 1.0F, 1.0F, Vector3f(0, 0, 0)));
    }

    // The plane x = 0, keeping x > 0.
    const Plane kKeepPositiveX(Vector3f(1, 0, 0), 0.0F);

    TEST(ClipPolygonAgainstPlane_SquareHalfBehind_KeepsTwoAndAddsTwoCrossingsOnThePlane)
    {
        const Vector3f square[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
        signed char scratch[4];
        // Four vertices plus 4 / 2 is the general bound; this convex square needs only four slots.
        Vector3f out[6];
        CHECK_EQUAL(4, ClipPolygonAgainstPlane(4, square, kKeepPositiveX, scratch, out));
        // The edge from vertex 3 to vertex 0 lies wholly behind and adds nothing. Edge 0-1 then
        // gives (0,-1), vertices 1 and 2 are kept, and edge 2-3 gives (0,1).
        const Vector3f expected[4] = {Vector3f(0, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
        for (int i = 0; i < 4; ++i)
        {
            CHECK_CLOSE(expected[i].x, out[i].x, 1e-6F);
            CHECK_CLOSE(expected[i].y, out[i].y, 1e-6F);
            CHECK_CLOSE(expected[i].z, out[i].z, 1e-6F);
        }
    }

    TEST(ClipPolygonAgainstPlane_ToleranceBand)
    {
        signed char scratch[4];
        Vector3f out[6];

        // One vertex on the plane, the rest behind: nothing is in front.
        const Vector3f touching[3] = {Vector3f(0, 0, 0), Vector3f(-1, 1, 0), Vector3f(-1, -1, 0)};
        // The sides are 0, -1 and -1. The vertex on the plane does not count as in front, so even
        // that single point is dropped.
        CHECK_EQUAL(0, ClipPolygonAgainstPlane(3, touching, kKeepPositiveX, scratch, out));

        // All within ±0.001: copied unchanged, in order.
        const Vector3f flat[4] = {Vector3f(0.0009F, 0, 0), Vector3f(-0.0009F, 1, 0), Vector3f(0, 1, 1), Vector3f(0.0005F, 0, 1)};
        // Every side is 0, so nothing is behind and the whole polygon is copied, including the
        // vertex at x = -0.0009.
        CHECK_EQUAL(4, ClipPolygonAgainstPlane(4, flat, kKeepPositiveX, scratch, out));
        for (int i = 0; i < 4; ++i)
            CHECK(out[i] == flat[i]);

        // A vertex inside the band is kept as it is and splits no edge.
        const Vector3f wedge[3] = {Vector3f(0.0005F, 0, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
        // The sides are 0, 1 and -1. Only the edge from (1,1) to (-1,1) joins a front vertex to
        // one behind, so it alone yields a crossing, at (0,1).
        CHECK_EQUAL(3, ClipPolygonAgainstPlane(3, wedge, kKeepPositiveX, scratch, out));
        CHECK(out[0] == wedge[0]);
        CHECK(out[1] == wedge[1]);
        CHECK_CLOSE(0.0F, out[2].x, 1e-6F);
        CHECK_CLOSE(1.0F, out[2].y, 1e-6F);
    }

    TEST(ClipPolygonAgainstPlane_AllInFront_IsCopied)
    {
        const Vector3f triangle[3] = {Vector3f(1, 0, 0), Vector3f(2, 1, 0), Vector3f(3, 0, 5)};
        signed char scratch[3];
        // 3 + 3 / 2 = 4 slots in integer division.
        Vector3f out[4];
        CHECK_EQUAL(3, ClipPolygonAgainstPlane(3, triangle, kKeepPositiveX, scratch, out));
        for (int i = 0; i < 3; ++i)
            CHECK(out[i] == triangle[i]);
    }
}
