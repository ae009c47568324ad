/*
 * Checks how a box is clipped by a horizontal slab, how the convex hull of the remainder is formed
 * as seen from above, and whether that hull meets a circle or an upright cylinder. The first
 * fixture supplies an upright and a tilted cube and wraps the calls, so its tests can state a
 * point count or a depth that follows from the cube's geometry. The second holds two small flat
 * hulls for the circle test alone. UnitTest++ builds the fixture anew for each test, so the arrays
 * filled in the constructors are not shared between tests.
 */
#include "Runtime/AI/Internal/Obstacles/HullAvoidance.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    // A cube [-1, 1]^3 and the same cube stood on its corner (1, 1, 1) by a
    // four-digit rotation, so its corners are only nearly symmetric.
    struct HullAvoidanceTestFixture
    {
        dynamic_array<Vector3f> axisAlignedBox{kMemTempAlloc};
        dynamic_array<Vector3f> rotatedBox{kMemTempAlloc};
        // Holds one corner where a box needs eight; the expected answer for it is no points.
        dynamic_array<Vector3f> invalidBox{kMemTempAlloc};

        HullAvoidanceTestFixture()
        {
            // The bits of i choose the signs of x, y and z: i = 5 gives (1, -1, 1). Corners whose
            // indices differ in one bit share an edge, and both boxes list their corners in this
            // same order.
            for (int i = 0; i < 8; ++i)
            {
                const Vector3f c((i & 4) ? 1.0F : -1.0F, (i & 2) ? 1.0F : -1.0F, (i & 1) ? 1.0F : -1.0F);
                axisAlignedBox.push_back(c);
                // The middle row is close to 0.577 * (x + y + z), so the corners lie at four
                // heights: one near 1.732, three near 0.577, three near -0.577 and one near
                // -1.732. Read the slab heights in the tests against these levels.
                rotatedBox.push_back(Vector3f(0.78875005F * c.x - 0.5772F * c.y - 0.21124998F * c.z,
                                              0.5772F * c.x + 0.57750005F * c.y + 0.5772F * c.z,
                                              -0.21124998F * c.x - 0.5772F * c.y + 0.78875005F * c.z));
            }
            invalidBox.push_back(Vector3f(1.0F, 1.0F, 1.0F));
        }

        int RotatedHullCorners(float yMin, float yMax) const
        {
            float positions[kMaxBoxHullPoints * 3];
            return CalculateClippedBoxConvexHull(positions, rotatedBox.data()->GetPtr(), yMin, yMax);
        }

        bool RotatedOverlap(float& depth, const Vector3f& position, float radius, float yMin, float yMax) const
        {
            // Start from a value no test expects, so that a depth of 0 after a miss shows the call
            // wrote it.
            depth = -1.0F;
            return AlignedCylinderOverlapsOrientedBox(depth, rotatedBox.data()->GetPtr(), position.GetPtr(), radius, yMin, yMax);
        }

        // Counts the clipped points before a hull is built, so points that would fall inside the
        // outline count too.
        static int PointCount(const dynamic_array<Vector3f>& corners, float yMin, float yMax)
        {
            dynamic_array<Vector2f> points(kMemTempAlloc);
            CalculatePointsFromClippedBox(points, corners, yMin, yMax);
            return (int)points.size();
        }
    };

    // Both hulls list their corners clockwise with y up: the triangle climbs from (1, 0) to (1,
    // 1), then drops to (2, 0). A new hull here should keep that winding.
    struct Hull2DTestFixture
    {
        dynamic_array<Vector2f> triangleHull{kMemTempAlloc};
        dynamic_array<Vector2f> squareHull{kMemTempAlloc};

        Hull2DTestFixture()
        {
            triangleHull.push_back(Vector2f(1.0F, 0.0F));
            triangleHull.push_back(Vector2f(1.0F, 1.0F));
            triangleHull.push_back(Vector2f(2.0F, 0.0F));
            squareHull.push_back(Vector2f(-0.5F, -0.5F));
            squareHull.push_back(Vector2f(-0.5F, -1.5F));
            squareHull.push_back(Vector2f(-1.5F, -1.5F));
            squareHull.push_back(Vector2f(-1.5F, -0.5F));
        }

        static bool Overlaps(const dynamic_array<Vector2f>& hull, const Vector2f& center, float radius)
        {
            float depth = 0.0F;
            return CircleHullOverlap(depth, hull, center, radius);
        }
    };
}

SUITE(HullAvoidanceTests)
{
    TEST_FIXTURE(HullAvoidanceTestFixture, CalculateCylinderCollisionHull_Empty)
    {
        CHECK_EQUAL(0, RotatedHullCorners(2.0F, 3.0F));
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, CalculateCylinderCollisionHull_Triangle)
    {
        // The slab starts about 0.5 below the top corner, so it keeps that corner and cuts the
        // three edges that meet there. The corner projects into the middle of the three cuts,
        // which leaves 3 hull points out of 4.
        CHECK_EQUAL(3, RotatedHullCorners(1.2320508F, 2.232051F));
    }

    // Six edges cross 0.3 and three corners lie near 0.577, which makes 9. The three cuts at 1.3
    // project nearer the middle and add nothing to the outline.
    TEST_FIXTURE(HullAvoidanceTestFixture, CalculateCylinderCollisionHull_Hexagon)
    {
        // The cut at 0.3 and the three corners inside the slab.
        CHECK_EQUAL(9, RotatedHullCorners(0.3F, 1.3F));
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, CalculateCylinderCollisionHull_Dodecagon)
    {
        // Both heights lie between the two middle corner levels, so six edges are cut twice: 6 * 2
        // = 12.
        CHECK_EQUAL(12, RotatedHullCorners(-0.3F, 0.3F));
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, AlignedCylinderOverlapsOrientedBox_NoOverlapAbove)
    {
        float depth;
        // The centre is right under the cube's top corner; only the height, 3 against 1.732, keeps
        // the two apart.
        CHECK(!RotatedOverlap(depth, Vector3f::zero, 0.5F, 3.0F, 4.0F));
        CHECK_CLOSE(0.0F, depth, 0.001F);
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, AlignedCylinderOverlapsOrientedBox_NoOverlap)
    {
        float depth;
        // The cut at 1.2 has a corner near (0.53, 0.53), about 0.66 from (1, 1), so a radius of
        // 0.5 falls short although the heights meet.
        CHECK(!RotatedOverlap(depth, Vector3f(1.0F, 0.0F, 1.0F), 0.5F, 1.2F, 2.2F));
        CHECK_CLOSE(0.0F, depth, 0.001F);
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, AlignedCylinderOverlapsOrientedBox_Overlap)
    {
        // The centre is a corner of the clipped footprint.
        float depth;
        CHECK(RotatedOverlap(depth, Vector3f(0.5F, 0.0F, 0.5F), 0.2F, 1.2320508F, 2.232051F));
        CHECK_CLOSE(0.2F, depth, 0.001F);
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, CalculatePointsFromClippedBox_InvalidBox)
    {
        CHECK_EQUAL(0, PointCount(invalidBox, -1.0F, 1.0F));
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, CalculatePointsFromClippedBox_AxisAlignedBoxInsideSlab)
    {
        CHECK_EQUAL(8, PointCount(axisAlignedBox, -1.1F, 1.1F));
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, CalculatePointsFromClippedBox_AxisAlignedBoxOutsideSlab)
    {
        CHECK_EQUAL(0, PointCount(axisAlignedBox, 1.1F, 10.0F));
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, CalculatePointsFromClippedBox_AxisAlignedBoxCutBySlab)
    {
        // Each vertical edge crosses both heights.
        CHECK_EQUAL(8, PointCount(axisAlignedBox, -0.5F, 0.5F));
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, CalculatePointsFromClippedBox_RotatedBoxCutBySlab)
    {
        // Each of the six middle edges crosses both heights.
        CHECK_EQUAL(12, PointCount(rotatedBox, -0.5F, 0.5F));
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, CalculateConvexHullFromPoints_EmptySet)
    {
        dynamic_array<Vector2f> points(kMemTempAlloc), hull(kMemTempAlloc);
        // A leftover point shows that an empty input clears the output rather than leaving it
        // alone.
        hull.push_back(Vector2f(3.0F, 3.0F));
        CalculateConvexHull(hull, points);
        CHECK_EQUAL(0, (int)hull.size());
    }

    TEST_FIXTURE(HullAvoidanceTestFixture, CalculateConvexHullFromPoints_Triangle)
    {
        dynamic_array<Vector2f> points(kMemTempAlloc), hull(kMemTempAlloc);
        points.push_back(Vector2f(0.0F, 0.0F));
        points.push_back(Vector2f(0.0F, 2.0F));
        points.push_back(Vector2f(2.0F, 0.0F));
        points.push_back(Vector2f(0.5F, 0.5F));
        CalculateConvexHull(hull, points);
        CHECK_EQUAL(3, (int)hull.size());
        // The count alone would not tell which point was dropped; it has to be the inner one.
        for (const Vector2f& corner : hull)
            CHECK(!(corner.x == 0.5F && corner.y == 0.5F));
    }

    TEST_FIXTURE(Hull2DTestFixture, OverlapCircleHull_Disjoint)
    {
        // The nearest point of the triangle is its corner (1, 1), a distance of 1 away.
        CHECK(!Overlaps(triangleHull, Vector2f(0.0F, 1.0F), 0.5F));
    }

    TEST_FIXTURE(Hull2DTestFixture, OverlapCircleHull_Inside)
    {
        // The centre lies on the edge x = 1.
        CHECK(Overlaps(triangleHull, Vector2f(1.0F, 0.5F), 0.1F));
    }

    TEST_FIXTURE(Hull2DTestFixture, OverlapCircleHull_OverlapCorner)
    {
        // The corner (1, 1) is 1 away.
        CHECK(!Overlaps(triangleHull, Vector2f(1.0F, 2.0F), 0.9F));
    }

    TEST_FIXTURE(Hull2DTestFixture, OverlapCircleHull_NoOverlapCorner)
    {
        CHECK(Overlaps(triangleHull, Vector2f(1.0F, 2.0F), 1.1F));
    }

    TEST_FIXTURE(Hull2DTestFixture, OverlapCircleHull_OverlapTriangleEdge)
    {
        // The centre is the midpoint of the sloping edge from (1, 1) to (2, 0).
        CHECK(Overlaps(triangleHull, Vector2f(1.5F, 0.5F), 0.1F));
    }

    TEST_FIXTURE(Hull2DTestFixture, OverlapCircleHull_OverlapSquareEdge)
    {
        // 0.2 outside the edge x = -1.5.
        CHECK(Overlaps(squareHull, Vector2f(-1.7F, -1.0F), 0.5F));
    }

    TEST_FIXTURE(Hull2DTestFixture, OverlapCircleHull_NoOverlapSquareEdge)
    {
        // The centre is 0.6 outside the edge x = -1.5, just beyond the radius.
        CHECK(!Overlaps(squareHull, Vector2f(-2.1F, -1.0F), 0.5F));
    }
}
