/*
 * Checks the bounding functions against shapes whose results can be worked out by hand. Most
 * frusta come from PerspectiveFrustum, which gets its corners through GetFrustumPoints, so an
 * error there also shows up in the portion, focused hull and sphere tests. ScreenRectangleFixture
 * pairs a projection with its matching near plane for the CalcHullBounds tests. Several tests fill
 * outputs with marker values or go past the fixed capacities, to pin down what is left untouched
 * and what is dropped.
 */
#include "Runtime/Geometry/BoundingUtils.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Random/Random.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

SUITE(BoundingUtilsTest)
{
    TEST(CalculateSphereFrom4Points_WithDifferentPoints_ReturnsExpectedCenterAndRadius)
    {
        // The fixed seed gives the same four points on each run, so a failure can be repeated.
        Rand rand(123);
        Vector3f points[4];
        for (Vector3f& point : points)
            for (int axis = 0; axis < 3; ++axis)
            {
                float f = Random01(rand);
                // Maps 0..1 to -100..100; 0.75 becomes 50.
                point[axis] = ((f + f) - 1.0F) * 100.0F;
            }

        Vector3f center;
        float radius;
        CalculateSphereFrom4Points(points, center, radius);
        // The distance is compared as a ratio to the radius, because four random points can lie on
        // a very large sphere, where an absolute tolerance would be too strict.
        for (const Vector3f& point : points)
            CHECK_CLOSE(1.0f, Magnitude(point - center) / radius, 0.001f);
    }

    TEST(CalculateSphereFrom4Points_UnitSpherePoints_GiveOriginAndRadiusOne)
    {
        // All four squared lengths are 1, so in each centre determinant the replaced column equals
        // the column of ones and the result is 0. The radius then comes from the remaining
        // determinant alone.
        const Vector3f points[4] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
        Vector3f center;
        float radius;
        CalculateSphereFrom4Points(points, center, radius);
        CHECK(CompareApproximately(center, Vector3f::zero, 1e-6F));
        CHECK_CLOSE(1.0F, radius, 1e-6F);
    }

    // View-space corners of a square-aspect camera looking down -z, found by sending the device
    // cube back through the inverse projection.
    struct PerspectiveFrustum
    {
        float nearDistance, farDistance;
        Vector3f corners[8];

        PerspectiveFrustum(float fovy, float nearPlane, float farPlane) : nearDistance(nearPlane), farDistance(farPlane)
        {
            Matrix4x4f projection, clipToView;
            projection.SetPerspective(fovy, 1.0F, nearPlane, farPlane);
            // A full inverse is needed, since the last row of a perspective matrix isn't (0, 0, 0,
            // 1).
            InvertMatrix4x4_Full(projection.GetPtr(), clipToView.GetPtr());
            GetFrustumPoints(clipToView, corners);
        }
    };

    TEST(GetFrustumPoints_InverseSymmetricPerspective_NearFaceThenFarFaceInDeviceOrder)
    {
        // At 90 degrees the half-size of a face equals its depth, so corner 6 should be (10, 10,
        // -10).
        PerspectiveFrustum frustum(90.0F, 1.0F, 10.0F);
        // Device x and y signs of corners 0-3; 4-7 repeat them on the far face.
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 8; ++i)
        {
            float depth = i < 4 ? 1.0F : 10.0F;
            const Vector3f& corner = frustum.corners[i];
            // The tolerance grows with depth to allow the same relative error on both faces.
            CHECK_CLOSE(-depth, corner.z, depth * 1e-5F);
            CHECK_CLOSE(signs[i & 3][0] * depth, corner.x, depth * 1e-5F);
            CHECK_CLOSE(signs[i & 3][1] * depth, corner.y, depth * 1e-5F);
        }
    }

    TEST(GetFrustumPoints_VanishingW_GivesOrigin)
    {
        Matrix4x4f noW = Matrix4x4f::identity;
        // With this element cleared, w is 0 for every input point, so all eight corners take the
        // fallback.
        noW.Get(3, 3) = 0.0F;
        Vector3f corners[8];
        GetFrustumPoints(noW, corners);
        for (const Vector3f& corner : corners)
            CHECK(corner == Vector3f::zero);
    }

    TEST(GetFrustumPortion_FullRangeIsTheInput_HalfAndHalfIsTheMiddleSlice)
    {
        // With faces at depths 1 and 9, the half-way slice used below lies at depth 5.
        PerspectiveFrustum frustum(60.0F, 1.0F, 9.0F);
        Vector3f portion[8];
        GetFrustumPortion(frustum.corners, 0.0F, 1.0F, portion);
        for (int i = 0; i < 8; ++i)
            CHECK(CompareApproximately(frustum.corners[i], portion[i], 1e-5F));

        // Equal fractions give a slice without thickness: both of its faces must land on the same
        // four midpoints.
        GetFrustumPortion(frustum.corners, 0.5F, 0.5F, portion);
        for (int i = 0; i < 4; ++i)
        {
            Vector3f middle = (frustum.corners[i] + frustum.corners[i + 4]) * 0.5F;
            CHECK(CompareApproximately(middle, portion[i], 1e-5F));
            CHECK(CompareApproximately(middle, portion[i + 4], 1e-5F));
        }
    }

    // The plane x = 0, keeping x >= 0.
    const Plane kKeepPositiveX(Vector3f(1, 0, 0), 0.0F);

    // No edge crosses, so each one writes just its end vertex, giving the order 1, 2, 3, 0.
    TEST(ClipPolysByPlane_AllInFront_ReturnsThePolygonStartingWithVertexOne)
    {
        const Vector3f square[4] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 1, 0), Vector3f(1, 1, 0)};
        Vector3f out[8];
        Vector3f crossings[8];
        uint8_t outCount = 0, crossingCount = 0;
        CHECK(ClipPolysByPlane(4, square, kKeepPositiveX, outCount, out, crossingCount, crossings));
        CHECK_EQUAL(4, outCount);
        CHECK_EQUAL(0, crossingCount);
        for (int i = 0; i < 4; ++i)
            CHECK(out[i] == square[(i + 1) & 3]);
    }

    TEST(ClipPolysByPlane_AllBehindOrTooFewVertices_LeaveNothing)
    {
        const Vector3f behind[4] = {Vector3f(-1, 0, 0), Vector3f(-2, 0, 0), Vector3f(-2, 1, 0), Vector3f(-1, 1, 0)};
        Vector3f out[8];
        Vector3f crossings[8];
        // The stale 9 shows that the count is reset even when nothing is kept.
        uint8_t outCount = 9, crossingCount = 0;
        CHECK(!ClipPolysByPlane(4, behind, kKeepPositiveX, outCount, out, crossingCount, crossings));
        CHECK_EQUAL(0, outCount);

        const Vector3f segment[2] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0)};
        // Set again because two vertices take the early return, which must clear the count as
        // well.
        outCount = 9;
        CHECK(!ClipPolysByPlane(2, segment, kKeepPositiveX, outCount, out, crossingCount, crossings));
        CHECK_EQUAL(0, outCount);
        CHECK_EQUAL(0, crossingCount);
    }

    // Vertex 0 lies on the plane and counts as in front. Edge 0-1 gives a crossing at the vertex,
    // edge 1-2 gives nothing, and edge 2-0 gives a crossing and then the vertex itself: three
    // output vertices and two crossings, all at the origin.
    TEST(ClipPolysByPlane_TriangleTouchingFromBehind_GivesTheVertexThreeTimesAndTwoCrossings)
    {
        const Vector3f touching[3] = {Vector3f(0, 0, 0), Vector3f(-1, 1, 0), Vector3f(-1, -1, 0)};
        Vector3f out[8];
        Vector3f crossings[8];
        uint8_t outCount = 0;
        uint8_t crossingCount = 1; // collected by an earlier call: kept, appended to
        crossings[0] = Vector3f(5, 5, 5);
        CHECK(ClipPolysByPlane(3, touching, kKeepPositiveX, outCount, out, crossingCount, crossings));
        CHECK_EQUAL(3, outCount);
        for (int i = 0; i < 3; ++i)
            CHECK(CompareApproximately(out[i], Vector3f::zero, 1e-6F));
        CHECK_EQUAL(3, crossingCount);
        CHECK(crossings[0] == Vector3f(5, 5, 5));
        CHECK(CompareApproximately(crossings[1], Vector3f::zero, 1e-6F));
        CHECK(CompareApproximately(crossings[2], Vector3f::zero, 1e-6F));
    }

    // A zigzag whose vertices alternate in front of and behind x = 0: every
    // edge crosses, so the output is half as long again as the input.
    void MakeZigzag(Vector3f* vertices, int count)
    {
        // The count has to be even for the closing edge to cross too; with an odd one the first
        // and last vertices would both be in front.
        for (int i = 0; i < count; ++i)
            vertices[i] = Vector3f(i % 2 == 0 ? 1.0F : -1.0F, (float)i, 0.0F);
    }

    // Of the 200 edges, 100 leave the front side and write one vertex each, and 100 return to it
    // and write two. An 8-bit count that wrapped would turn 300 into 44.
    TEST(ClipPolysByPlane_OutputAndCrossingsPastEightBits_AreDroppedNotWrapped)
    {
        const int kCount = 200;
        Vector3f zigzag[kCount];
        MakeZigzag(zigzag, kCount);

        // The zigzag lies in z = 0, so no real output can equal this marker.
        const Vector3f sentinel(-7, -7, -7);
        // Larger than anything the clip could produce, so a write past slot 254 would hit a marker
        // instead of foreign memory.
        Vector3f out[kCount * 2];
        Vector3f crossings[kCount * 2];
        for (int i = 0; i < kCount * 2; ++i)
            out[i] = crossings[i] = sentinel;

        uint8_t outCount = 0;
        // Starting at 100 leaves 155 usable slots, so the crossing list fills up before the 200
        // crossings are all stored.
        uint8_t crossingCount = 100;
        CHECK(ClipPolysByPlane(kCount, zigzag, kKeepPositiveX, outCount, out, crossingCount, crossings));
        // 300 vertices and 100 + 200 crossings would be made.
        CHECK_EQUAL(255, outCount);
        CHECK_EQUAL(255, crossingCount);
        CHECK(out[254] != sentinel);
        CHECK(crossings[254] != sentinel);
        for (int i = 255; i < kCount * 2; ++i)
        {
            CHECK(out[i] == sentinel);
            CHECK(crossings[i] == sentinel);
        }
    }

    // With a 90 degree field of view and square aspect, device x and y are view x and y divided by
    // the distance in front of the camera, which keeps the expected numbers simple.
    struct ScreenRectangleFixture
    {
        Matrix4x4f worldToClip;
        Plane nearPlane;

        ScreenRectangleFixture()
        {
            worldToClip.SetPerspective(90.0F, 1.0F, 1.0F, 100.0F);
            // The camera looks down -z; keep what lies beyond its near distance.
            nearPlane = Plane(Vector3f(0, 0, -1), -1.0F);
        }

        // The spot-light volume's faces: the far square, then four sides from the apex.
        MinMaxAABB SpotLightRectangle(const Vector3f& apex, const Vector3f* square)
        {
            const Vector3f faces[16] = {square[0], square[1], square[2], square[3], apex, square[0], square[1], apex,
                                        square[1], square[2], apex,      square[2], square[3], apex, square[3], square[0]};
            // The counts must add up to the 16 vertices above, because CalcHullBounds finds each
            // face by summing the counts before it.
            const uint8_t counts[5] = {4, 3, 3, 3, 3};
            // Starts out empty, with min above max, so the result holds nothing but the projected
            // volume.
            MinMaxAABB bounds;
            CalcHullBounds(faces, counts, 5, nearPlane, worldToClip, bounds);
            return bounds;
        }
    };

    TEST_FIXTURE(ScreenRectangleFixture, CalcHullBounds_OnScreenVolume_IsItsProjectedBounds)
    {
        const Vector3f apex(0, 0, -5);
        const Vector3f square[4] = {Vector3f(-2, -2, -10), Vector3f(2, -2, -10), Vector3f(2, 2, -10), Vector3f(-2, 2, -10)};
        MinMaxAABB bounds = SpotLightRectangle(apex, square);
        // x and y of the square over its distance; the apex adds nothing wider.
        CHECK_CLOSE(-0.2F, bounds.m_Min.x, 1e-5F);
        CHECK_CLOSE(-0.2F, bounds.m_Min.y, 1e-5F);
        CHECK_CLOSE(0.2F, bounds.m_Max.x, 1e-5F);
        CHECK_CLOSE(0.2F, bounds.m_Max.y, 1e-5F);
        // The apex at distance 5 and the square at 10 have different device depths, about 0.62 and
        // 0.82, both short of the far plane's 1.
        CHECK(bounds.m_Min.z < bounds.m_Max.z);
        CHECK(bounds.m_Max.z < 1.0F);
    }

    // The edge from the apex to (50, 2, -10) meets the near plane 0.4 of the way along, at (20,
    // 0.8, -1). Device x is 20 there and gets clamped to 1, while y stays at 0.8.
    TEST_FIXTURE(ScreenRectangleFixture, CalcHullBounds_VolumePastScreenEdgeAndNearPlane_IsClampedInXAndYOnly)
    {
        const Vector3f apex(0, 0, 5); // behind the camera: the near plane cuts the sides
        const Vector3f square[4] = {Vector3f(-50, -2, -10), Vector3f(50, -2, -10), Vector3f(50, 2, -10), Vector3f(-50, 2, -10)};
        MinMaxAABB bounds = SpotLightRectangle(apex, square);
        // Exact comparison works because the clamp stores the limit itself.
        CHECK_EQUAL(-1.0F, bounds.m_Min.x);
        CHECK_EQUAL(1.0F, bounds.m_Max.x);
        CHECK(bounds.m_Min.y > -1.0F && bounds.m_Max.y < 1.0F);
        // The near-plane cut lands on device depth -1, which is not clamped.
        CHECK_CLOSE(-1.0F, bounds.m_Min.z, 1e-5F);
    }

    TEST_FIXTURE(ScreenRectangleFixture, CalcHullBounds_PastItsCapacities_UsesTheFirst128ClippedVertices)
    {
        // 100 quads (400 vertices): the first 32 fill the 128 working vertices.
        const int kQuads = 100;
        Vector3f vertices[kQuads * 4];
        uint8_t counts[kQuads];
        for (int q = 0; q < kQuads; ++q)
        {
            // Had any of the later quads been used, the right edge would reach 6 / 10 = 0.6
            // instead of 0.1.
            float x = q < 32 ? 0.0F : 5.0F; // the dropped quads lie further right
            vertices[q * 4 + 0] = Vector3f(x - 1, -1, -10);
            vertices[q * 4 + 1] = Vector3f(x + 1, -1, -10);
            vertices[q * 4 + 2] = Vector3f(x + 1, 1, -10);
            vertices[q * 4 + 3] = Vector3f(x - 1, 1, -10);
            counts[q] = 4;
        }
        MinMaxAABB bounds;
        CalcHullBounds(vertices, counts, kQuads, nearPlane, worldToClip, bounds);
        CHECK_CLOSE(-0.1F, bounds.m_Min.x, 1e-5F);
        CHECK_CLOSE(0.1F, bounds.m_Max.x, 1e-5F);

        // Polygons past the 64th are never read: here the first 64 lie behind
        // the near plane, so nothing is left to grow the bounds.
        const Vector3f triangle[3] = {Vector3f(-1, -1, -10), Vector3f(1, -1, -10), Vector3f(0, 1, -10)};
        Vector3f triangles[70 * 3];
        uint8_t triangleCounts[70];
        for (int t = 0; t < 70; ++t)
        {
            // Moves the first 64 triangles to z = +10, behind the camera. The last six stay in
            // view, so reading even one of them would grow the bounds.
            for (int v = 0; v < 3; ++v)
                triangles[t * 3 + v] = triangle[v] + Vector3f(0, 0, t < 64 ? 20.0F : 0.0F);
            triangleCounts[t] = 3;
        }
        MinMaxAABB none;
        CalcHullBounds(triangles, triangleCounts, 70, nearPlane, worldToClip, none);
        // Clamping can't make empty bounds look valid: it only raises the minimum and lowers the
        // maximum.
        CHECK(none.m_Min.x > none.m_Max.x);
        CHECK(none.m_Min.z > none.m_Max.z);
    }

    TEST(CalculateFocusedLightHull_BoundsAroundWholeFrustum_GivesEveryQuadCornerAndItsExtension)
    {
        PerspectiveFrustum frustum(60.0F, 1.0F, 10.0F);
        const MinMaxAABB scene(Vector3f(-20, -20, -20), Vector3f(20, 20, 20));
        const Vector3f lightDirection(0, -1, 0); // light shines down: extend up to y = 20

        dynamic_array<Vector3f> points;
        CalculateFocusedLightHull(frustum.corners, lightDirection, scene, points);
        // Six quads of four corners, each point followed by its extension: 6 * 4 * 2 = 48.
        CHECK_EQUAL(48u, points.size());

        int uses[8] = {};
        // Stepping in pairs relies on every corner having an extension, which holds because the
        // whole frustum lies inside the scene box.
        for (size_t i = 0; i + 1 < points.size(); i += 2)
        {
            for (int c = 0; c < 8; ++c)
                if (CompareApproximately(points[i], frustum.corners[c], 1e-4F))
                    ++uses[c];
            const Vector3f& extension = points[i + 1];
            CHECK_CLOSE(20.0F, extension.y, 1e-4F);
            CHECK_CLOSE(points[i].x, extension.x, 1e-4F);
            CHECK_CLOSE(points[i].z, extension.z, 1e-4F);
        }
        // Three faces meet at each corner, so each corner turns up three times.
        for (int c = 0; c < 8; ++c)
            CHECK_EQUAL(3, uses[c]);
    }

    TEST(CalculateFocusedLightHull_DisjointBounds_AppendsNothing)
    {
        PerspectiveFrustum frustum(60.0F, 1.0F, 10.0F);
        const MinMaxAABB scene(Vector3f(100, 100, 100), Vector3f(120, 120, 120));
        dynamic_array<Vector3f> points;
        // A point already in the array shows that the function neither clears it nor adds to it.
        // The first clip plane, y >= 100, already removes every polygon.
        points.push_back(Vector3f(1, 2, 3));
        CalculateFocusedLightHull(frustum.corners, Vector3f(0, -1, 0), scene, points);
        CHECK_EQUAL(1u, points.size());
    }

    TEST(CalculateFocusedLightHull_PartialOverlap_StaysInsideTheSceneBounds)
    {
        PerspectiveFrustum frustum(60.0F, 1.0F, 10.0F);
        // Cuts the frustum at y = 0 and z = -6.
        const MinMaxAABB scene(Vector3f(-20, 0, -6), Vector3f(20, 20, 20));
        dynamic_array<Vector3f> points;
        // The light direction is slanted and not of unit length. Going toward the light also moves
        // points to lower x and z, so those near z = -6 leave through that side, while those from
        // the near face can still reach the top at y = 20.
        CalculateFocusedLightHull(frustum.corners, Vector3f(0.3F, -1, 0.2F), scene, points);
        CHECK(points.size() > 0u);
        MinMaxAABB grown = scene;
        // Leaves room for rounding in the crossings and exit points.
        grown.Expand(1e-4F);
        for (const Vector3f& p : points)
            CHECK(grown.IsInside(p));
        // One point at the top is enough to pass; the loop ending without one is the failure.
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].y > 20.0F - 1e-4F)
                return; // some extension reaches the top of the scene
        CHECK(false);
    }

    TEST(CalculateBoundingSphereFromFrustumPoints_WideFrustum_TakesTheFarFaceDiagonal)
    {
        // The far half-size is about 17.3, so half the diagonal is about 24.5. The near corners
        // are only about 9.7 from the far centre, which selects the first case.
        PerspectiveFrustum frustum(120.0F, 0.3F, 10.0F);
        Vector3f center;
        float radius;
        CalculateBoundingSphereFromFrustumPoints(frustum.corners, center, radius);
        CHECK(CompareApproximately((frustum.corners[5] + frustum.corners[7]) * 0.5F, center, 1e-4F));
        CHECK_CLOSE(Magnitude(frustum.corners[5] - center), radius, 1e-4F);
        for (const Vector3f& corner : frustum.corners)
            CHECK(Magnitude(corner - center) <= radius * 1.0001F);
    }

    TEST(CalculateBoundingSphereFromFrustumPoints_LongNarrowFrustum_PassesThroughAllCornersCentredOnTheAxis)
    {
        // Half the far diagonal is about 12.4 while the near corners are about 99 away, and the
        // near sphere is far too small for the far corners, so the four-point sphere is used. Its
        // centre should be near z = -51.3.
        PerspectiveFrustum frustum(10.0F, 1.0F, 100.0F);
        Vector3f center;
        float radius;
        CalculateBoundingSphereFromFrustumPoints(frustum.corners, center, radius);
        CHECK_CLOSE(0.0F, center.x, 1e-3F);
        CHECK_CLOSE(0.0F, center.y, 1e-3F);
        CHECK(center.z < -1.0F && center.z > -100.0F);
        // Only four corners go into the calculation; the other four lie on the same sphere because
        // the frustum is symmetric about its axis.
        for (const Vector3f& corner : frustum.corners)
            CHECK_CLOSE(1.0F, Magnitude(corner - center) / radius, 1e-3F);
    }

    TEST(CalculateSpotLightBounds_NinetyDegrees_ReachesRangeSidewaysAtRange)
    {
        Matrix4x4f lightToWorld = Matrix4x4f::identity;
        SpotLightBounds bounds;
        // A cotangent of 1 is a half angle of 45 degrees, where the half-width equals the range.
        CalculateSpotLightBounds(10.0F, 1.0F, lightToWorld, bounds);
        const Vector3f expected[5] = {Vector3f(0, 0, 0), Vector3f(-10, -10, 10), Vector3f(10, -10, 10), Vector3f(10, 10, 10),
                                      Vector3f(-10, 10, 10)};
        for (int i = 0; i < 5; ++i)
            CHECK(CompareApproximately(expected[i], bounds.points[i], 1e-5F));

        lightToWorld.SetTranslate(Vector3f(1, 2, 3));
        // A cotangent of 2 halves the width to 5, so point 3 is (5, 5, 10) moved by (1, 2, 3).
        CalculateSpotLightBounds(10.0F, 2.0F, lightToWorld, bounds);
        CHECK(bounds.points[0] == Vector3f(1, 2, 3));
        CHECK(CompareApproximately(Vector3f(6, 7, 13), bounds.points[3], 1e-5F));
    }
}
