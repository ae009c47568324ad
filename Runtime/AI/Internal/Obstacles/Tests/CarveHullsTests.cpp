/*
 * Checks the plane hulls built around box and capsule obstacles, the polyline and polygon helpers
 * beside them, and the wire mesh drawn from a hull. Obstacles come from carvetest::UprightCarve,
 * with Tilted turning one about z; the hull functions take them with an origin, a height and a
 * radius and fill an array of planes. Normals point outward, so a point is inside when Dot(normal,
 * point) + distance is at most zero for every plane. The tests also rely on the plane order:
 * sides, bottom, top, then the extra horizontal pair.
 */
#include "Runtime/AI/Internal/Obstacles/CarveHulls.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarveData.h"
#include "Runtime/AI/Internal/Obstacles/Tests/CarveTestShapes.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

namespace
{
    // Turned about z by the angle (radians).
    NavMeshCarveData Tilted(const Vector3f& extents, float angle)
    {
        NavMeshCarveData carve = carvetest::UprightCarve(1, extents);
        const float c = std::cos(angle), s = std::sin(angle);
        carve.xAxis = Vector3f(c, s, 0.0F);
        carve.yAxis = Vector3f(-s, c, 0.0F);
        // Set by hand, not fitted to the turned box, so the expected heights stay at -1 and 1 for
        // any angle.
        carve.boundsMin = Vector3f(-1.0F, -1.0F, -1.0F);
        carve.boundsMax = Vector3f(1.0F, 1.0F, 1.0F);
        return carve;
    }

    // Gives the largest signed distance to the planes, not a bool: zero or less means inside or on
    // the hull. With a side at distance -0.6, x = 0.58 gives -0.02 and x = 0.62 gives 0.02.
    float Inside(const dynamic_array<Plane>& hull, const Vector3f& point)
    {
        // Far below the distances used here, so the first plane replaces it. An empty hull returns
        // it and would read as inside.
        float largest = -1e30F;
        for (const Plane& plane : hull)
            largest = std::max(largest, Dot(plane.normal, point) + plane.distance);
        return largest;
    }

    dynamic_array<Vector3f> Polygon(std::initializer_list<Vector3f> points)
    {
        dynamic_array<Vector3f> polygon(kMemTempAlloc);
        for (const Vector3f& p : points)
            polygon.push_back(p);
        return polygon;
    }
}

SUITE(CarveHullsTests)
{
    TEST(UprightUnitCube_FourSidesPushedOutByTheRadius_AndTwoCaps)
    {
        dynamic_array<Plane> hull(kMemTempAlloc);
        REQUIRE CHECK(CalculateBoxHull(hull, carvetest::UprightCarve(1, Vector3f(0.5F, 0.5F, 0.5F)), Vector3f::zero, 2.0F, 0.1F));
        // REQUIRE ends the test on failure, so the indices below never reach past a short hull.
        REQUIRE CHECK_EQUAL(6u, hull.size());
        for (int side = 0; side < 4; ++side)
        {
            CHECK_CLOSE(0.0F, hull[side].normal.y, 1e-6F);
            // Half width 0.5 plus radius 0.1, negative because the origin lies inside.
            CHECK_CLOSE(-0.6F, hull[side].distance, 1e-5F);
        }
        // Bottom at lo - height, top at hi.
        CHECK_CLOSE(-1.0F, hull[4].normal.y, 1e-6F);
        CHECK_CLOSE(-2.5F, hull[4].distance, 1e-5F);
        CHECK_CLOSE(1.0F, hull[5].normal.y, 1e-6F);
        CHECK_CLOSE(-0.5F, hull[5].distance, 1e-5F);
        // Beside within the radius and below within the height is inside.
        CHECK(Inside(hull, Vector3f(0.58F, 0.0F, 0.0F)) <= 0.0F);
        CHECK(Inside(hull, Vector3f(0.0F, -2.4F, 0.0F)) <= 0.0F);
        CHECK(Inside(hull, Vector3f(0.62F, 0.0F, 0.0F)) > 0.0F);
        // The radius does not raise the top, which stays at 0.5.
        CHECK(Inside(hull, Vector3f(0.0F, 0.6F, 0.0F)) > 0.0F);
    }

    TEST(UprightCapsule_IsAnOctagonPrism_WithCapsOnly)
    {
        dynamic_array<Plane> hull(kMemTempAlloc);
        const Vector3f origin(10.0F, 0.0F, 10.0F);
        // The centre minus the origin is (1, 1, 0), hence the 1.0 in the points below.
        REQUIRE CHECK(CalculateCapsuleHull(hull, carvetest::UprightCarve(0, Vector3f(0.5F, 1.0F, 0.5F), Vector3f(11.0F, 1.0F, 10.0F)),
                                           origin, 2.0F, 0.2F));
        // Eight sides, a bottom and a top.
        CHECK_EQUAL(10u, hull.size());
        // Relative to the origin: the octagon's flat side lies at r' + radius.
        CHECK(Inside(hull, Vector3f(1.0F + 0.5F * 1.0823922F * 0.9F + 0.2F, 1.0F, 0.0F)) <= 0.0F);
        // 0.5 * 1.0823922 is about 0.541, which puts the flat side near x = 1.741. The points
        // tried are about 1.687 and 1.791.
        CHECK(Inside(hull, Vector3f(1.0F + 0.5F * 1.0823922F + 0.25F, 1.0F, 0.0F)) > 0.0F);
    }

    TEST(TiltBeyondTenDegrees_AddsTwoHorizontalPlanes)
    {
        // A flat slab turned about z: its weighted up direction leans with it
        // (a cube's would not).
        struct Case
        {
            float degrees;
            size_t planes;
        } cases[] = {{0.0F, 6}, {9.0F, 6}, {30.0F, 8}};
        for (const Case& c : cases)
        {
            dynamic_array<Plane> hull(kMemTempAlloc);
            REQUIRE CHECK(CalculateBoxHull(hull, Tilted(Vector3f(0.5F, 1.0F, 0.2F), c.degrees * 0.017453292F),
                                           Vector3f::zero, 2.0F, 0.1F));
            CHECK_EQUAL(c.planes, hull.size());
            // The extra pair matches the carve's bounds: the top at 1, the bottom at -1 lowered by
            // the height 2 to -3. Both normals are exactly vertical although the box leans.
            if (hull.size() == 8)
            {
                CHECK_EQUAL(-1.0F, hull[6].normal.y);
                CHECK_CLOSE(-3.0F, hull[6].distance, 1e-5F);
                CHECK_EQUAL(1.0F, hull[7].normal.y);
                CHECK_CLOSE(-1.0F, hull[7].distance, 1e-5F);
            }
        }
    }

    TEST(ZeroBoxWithZeroRadius_CollapsesAndFails)
    {
        dynamic_array<Plane> hull(kMemTempAlloc);
        // A leftover plane, to show that a failing call empties the array.
        hull.push_back(Plane());
        CHECK(!CalculateBoxHull(hull, carvetest::UprightCarve(1, Vector3f::zero), Vector3f::zero, 2.0F, 0.0F));
        CHECK(hull.empty());
    }

    TEST(SimplifyPolyline_DropsAMidSidePoint_AndKeepsTwo)
    {
        dynamic_array<float> square(kMemTempAlloc);
        const float points[] = {0, 0, 0, 1, 0.5F, 1, 1, 1, 1, 0};
        square.assign(points, points + 10);
        SimplifyPolyline(square, 0.001F);
        CHECK_EQUAL(8u, square.size());
        // The array holds flat pairs, so index 4 starts the third point: 1 once (1, 1) has moved
        // up, 0.5 if the mid-side point had stayed.
        CHECK_EQUAL(1.0F, square[4]);

        dynamic_array<float> line(kMemTempAlloc);
        const float collinear[] = {0, 0, 1, 0, 2, 0, 3, 0};
        line.assign(collinear, collinear + 8);
        SimplifyPolyline(line, 0.5F);
        CHECK_EQUAL(4u, line.size());
    }

    TEST(SplitPolyByPlane_ByWhereTheVerticesLie)
    {
        const Plane plane(Vector3f(1.0F, 0.0F, 0.0F), -1.0F); // outside for x > 1
        struct Case
        {
            dynamic_array<Vector3f> polygon;
            // -1 when no vertex lies outside, even if some or all touch the plane; 1 when the
            // polygon is wholly outside; 0 when it is cut.
            int result;
            size_t kept;
        } cases[] = {
            {Polygon({Vector3f(1.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 1.0F), Vector3f(0.0F, 0.0F, 0.0F)}), -1, 7},
            {Polygon({Vector3f(1.0F, 0.0F, 0.0F), Vector3f(1.0F, 0.0F, 1.0F), Vector3f(1.0F, 0.0F, 2.0F)}), -1, 7},
            {Polygon({Vector3f(2.0F, 0.0F, 0.0F), Vector3f(3.0F, 0.0F, 1.0F), Vector3f(2.0F, 0.0F, 1.0F)}), 1, 7},
            {Polygon({Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 1.0F), Vector3f(2.0F, 0.0F, 1.0F),
                      Vector3f(2.0F, 0.0F, 0.0F)}),
             0, 4},
        };
        for (const Case& c : cases)
        {
            dynamic_array<Vector3f> out(kMemTempAlloc);
            // Seven placeholders reveal whether the output was written: it keeps them unless the
            // polygon is cut. Their x of 0 also passes the check below.
            out.resize_initialized(7, Vector3f::zero);
            CHECK_EQUAL(c.result, SplitPolyByPlane(out, c.polygon, plane));
            CHECK_EQUAL(c.kept, out.size());
            for (const Vector3f& v : out)
                CHECK(v.x <= 1.0F + 1e-6F);
        }
    }

    TEST(HullWireMesh_OutlinesEachFaceOfABox)
    {
        dynamic_array<Vector3f> lines(kMemTempAlloc);
        CalculateHullWireMesh(lines, carvetest::UprightCarve(1, Vector3f(0.5F, 0.5F, 0.5F)), 1.0F, 0.1F);
        // Six faces, each a quadrilateral of four segments.
        CHECK_EQUAL(48u, lines.size());
        for (const Vector3f& point : lines)
            CHECK(std::fabs(point.x) <= 0.6F + 1e-4F && std::fabs(point.z) <= 0.6F + 1e-4F);
        // An unknown shape adds nothing.
        CalculateHullWireMesh(lines, carvetest::UprightCarve(7, Vector3f(0.5F, 0.5F, 0.5F)), 1.0F, 0.1F);
        // The array still holds the first call's lines, so an equal count shows it was not cleared
        // either.
        CHECK_EQUAL(48u, lines.size());
    }
}
