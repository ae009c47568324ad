/*
 * Checks the obstacle shape functions on raw float arrays: boxes and capsules clipped to the slab
 * from 0 to 2, the outlines that result, their overlap with circles and cylinders, and their
 * extents in world space. Most shapes sit on the y axis, so expected values can be worked out from
 * the half sizes alone. Depths start at 7, a value no case expects, so a 0 after a miss proves
 * that the call wrote it.
 */
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/Obstacles/HullAvoidance.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

namespace
{
    const float kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0}, kZ[3] = {0, 0, 1};

    // Writes eight corners of three floats each for an unrotated box that spans -1 to 1 in x and
    // -2 to 2 in z. Only its height range varies, so each box that meets the slab has the same
    // outline.
    void BoxCorners(float* corners, float cy, float halfY)
    {
        const float centre[3] = {0, cy, 0};
        const float half[3] = {1, halfY, 2};
        CalculateOrientedBoxCorners(corners, centre, half, kX, kY, kZ);
    }
}

SUITE(ObstacleShapeTests)
{
    TEST(ClippedBoxHull_FollowsTheSlab)
    {
        struct Case
        {
            float centreY, halfY;
            int hullPoints;
        };
        const Case cases[] = {
            {1.0F, 0.5F, 4}, // wholly inside
            {1.0F, 5.0F, 4}, // cut by both heights
            {9.0F, 1.0F, 0}, // above
            {-9.0F, 1.0F, 0}, // below
        };
        for (const Case& c : cases)
        {
            float corners[24];
            BoxCorners(corners, c.centreY, c.halfY);
            float positions[kMaxBoxHullPoints * 3];
            CHECK_EQUAL(c.hullPoints, CalculateClippedBoxConvexHull(positions, corners, 0.0F, 2.0F));
            if (c.hullPoints == 4)
            {
                // Clockwise from the smallest point.
                CHECK_EQUAL(-1.0F, positions[0]);
                CHECK_EQUAL(-2.0F, positions[2]);
                CHECK_EQUAL(-1.0F, positions[3]);
                CHECK_EQUAL(2.0F, positions[5]);
                // The hull point takes the slab's lower height, not that of a box face: the two
                // boxes that get here have their bottoms at 0.5 and -4.
                CHECK_EQUAL(0.0F, positions[1]);
            }
            float depth = 7.0F;
            // In x and z this is (0, 1), which is 1 away from the edges x = -1, x = 1 and z = 2.
            // With the radius of 0.5 that gives a depth of 1.5.
            const float inside[3] = {0, 1, 1};
            CHECK_EQUAL(c.hullPoints > 0, AlignedCylinderOverlapsOrientedBox(depth, corners, inside, 0.5F, 0.0F, 2.0F));
            // Inside: distance to the nearest edge of its wedge plus the radius.
            CHECK_EQUAL(c.hullPoints > 0 ? 1.5F : 0.0F, depth);
        }
    }

    TEST(ExpandedHull_MovesEveryEdgeOutwards)
    {
        float corners[24];
        BoxCorners(corners, 1.0F, 0.5F);
        // An edge takes four floats, the x and z of both its ends; a hull point takes two.
        float edges[kMaxBoxHullPoints * 4], hull[kMaxBoxHullPoints * 2];
        REQUIRE CHECK_EQUAL(4, CalculateExpandedClippedBoxConvexHull(edges, hull, corners, 0.0F, 2.0F, 0.5F));
        // The first edge runs up the x = -1 side and moves to x = -1.5.
        CHECK_EQUAL(-1.5F, edges[0]);
        // The edge shifts by 0.5 along its normal without growing longer, so its ends stay at z =
        // -2 and z = 2.
        CHECK_EQUAL(-2.0F, edges[1]);
        CHECK_EQUAL(-1.5F, edges[2]);
        CHECK_EQUAL(2.0F, edges[3]);
    }

    TEST(CircleHullOverlap_InsideNearAndFar)
    {
        const float square[8] = {-1, -1, -1, 1, 1, 1, 1, -1};
        struct Case
        {
            float x, z, radius;
            bool overlap;
            float depth;
        };
        // Inside, the depth is the radius plus the distance to the nearest edge; outside, it is
        // the radius minus that distance, as in 1 - 0.5 = 0.5. The centre (1.6, 1.6) is about 0.85
        // from the corner (1, 1), more than its radius.
        const Case cases[] = {
            {0.0F, 0.5F, 0.25F, true, 0.75F}, // inside: 0.5 to the top edge + radius
            {1.5F, 0.0F, 1.0F, true, 0.5F}, // across the right edge
            {1.6F, 1.6F, 0.5F, false, 0.0F}, // near a corner, out of reach
            {9.0F, 0.0F, 1.0F, false, 0.0F},
        };
        for (const Case& c : cases)
        {
            float depth = 7.0F;
            const float centre[2] = {c.x, c.z};
            CHECK_EQUAL(c.overlap, CircleHullOverlap(depth, square, 4, centre, c.radius));
            CHECK_CLOSE(c.depth, depth, 1e-5F);
        }
    }

    TEST(ClippedCapsule_CircleSweptCircleOrNothing)
    {
        // The radius is 0.5, which leaves 1.5 - 0.5 = 1 for half the inner segment.
        const float extents[3] = {0.5F, 1.5F, 0.5F};
        struct Case
        {
            float centreY;
            const float* axis;
            int result;
            float radius;
        };
        // A result of 1 is a single circle, 2 a circle swept between two points, and 0 nothing.
        // Upright at 3.3, the segment starts at 2.3, so the cap cut at height 2 has radius
        // sqrt(0.25 - 0.09) = 0.4. At 3.8 the gap is 0.8, more than the radius. The upright
        // capsule at 1 still gives 2, though both ends project to one point.
        const Case cases[] = {
            {3.3F, kY, 1, std::sqrt(0.25F - 0.09F)}, // segment 0.3 above the band
            {3.8F, kY, 0, 0.0F}, // out of reach
            {1.0F, kX, 2, 0.5F}, // lying across the band
            {1.0F, kY, 2, 0.5F}, // standing in it
        };
        for (const Case& c : cases)
        {
            const float centre[3] = {0, c.centreY, 0};
            float points[4];
            float radius = 0.0F;
            CHECK_EQUAL(c.result, CalculateClippedCapsule(points, radius, centre, extents, c.axis, 0.0F, 2.0F));
            if (c.result > 0)
                CHECK_CLOSE(c.radius, radius, 1e-5F);
        }
        const float lying[3] = {0, 1, 0};
        float points[4], radius = 0.0F;
        CalculateClippedCapsule(points, radius, lying, extents, kX, 0.0F, 2.0F);
        // The points are the x and z of the two segment ends, so indices 0 and 2 hold x: one half
        // segment to either side of the centre.
        CHECK_EQUAL(-1.0F, points[0]);
        CHECK_EQUAL(1.0F, points[2]);
    }

    TEST(WorldExtents_OfRotatedBoxesAndCapsules)
    {
        // A quarter turn about y swaps the box's x and z extents.
        const float half[3] = {1, 2, 3};
        const float turnedX[3] = {0, 0, 1}, turnedZ[3] = {-1, 0, 0};
        float out[3];
        CalcBoxWorldExtents(out, half, turnedX, kY, turnedZ);
        CHECK_EQUAL(3.0F, out[0]);
        CHECK_EQUAL(2.0F, out[1]);
        CHECK_EQUAL(1.0F, out[2]);
        // Radius 0.5 (the larger of x and z), half segment 1.0 along the axis.
        const float capsule[3] = {0.5F, 1.5F, 0.25F};
        CalcCapsuleWorldExtents(out, capsule, kX, kX);
        CHECK_EQUAL(1.5F, out[0]);
        CHECK_EQUAL(0.5F, out[1]);
        CHECK_EQUAL(0.5F, out[2]);
        float depth = 7.0F;
        // Even pointing along x, the capsule reaches only 1 + 0.5, and the cylinder adds 0.5; 5 is
        // far beyond that sum of 2.
        const float far[3] = {5, 1, 0};
        CHECK(!AlignedCylinderOverlapsOrientedCapsule(depth, far, capsule, kY, kX, 0.5F, 0.0F, 2.0F));
        CHECK_EQUAL(0.0F, depth);
        const float nearby[3] = {0.75F, 1, 0};
        CHECK(AlignedCylinderOverlapsOrientedCapsule(depth, nearby, capsule, kY, kX, 0.5F, 0.0F, 2.0F));
        CHECK_CLOSE(0.75F, depth, 1e-5F);
    }
}
