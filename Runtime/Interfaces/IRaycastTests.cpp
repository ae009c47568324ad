/*
 * Checks the box tests that IRaycast offers its implementations: the box grown around a batch, and
 * the overlap of a segment's box with a list of boxes. The functions are static, so no raycast
 * module has to be installed.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Interfaces/IRaycast.h"

SUITE(IRaycastTests)
{
    TEST(ComputeBatchAABB_EnclosesStartAndEndOfEveryRay)
    {
        dynamic_array<BatchedRaycast> rays(kMemTempAlloc);
        rays.push_back(BatchedRaycast{0, Vector3f(0, 0, 0), Vector3f(1, -2, 3), 0});
        MinMaxAABB box = IRaycast::ComputeBatchAABB(rays);
        // Minimum and maximum are taken for each axis apart: y runs from 0 down to -2, so here the
        // end point supplies the minimum and the start point the maximum.
        CHECK(box.GetMin() == Vector3f(0, -2, 0));
        CHECK(box.GetMax() == Vector3f(1, 0, 3));

        rays.push_back(BatchedRaycast{1, Vector3f(-4, 5, 1), Vector3f(2, 2, 2), 0});
        box = IRaycast::ComputeBatchAABB(rays);
        // The second ray widens x to -4..2 and y up to 5, while the y of -2 and the z of 0 and 3
        // still come from the first.
        CHECK(box.GetMin() == Vector3f(-4, -2, 0));
        CHECK(box.GetMax() == Vector3f(2, 5, 3));
    }

    TEST(ComputeBatchAABB_OfNoRays_IsTheEmptyBox)
    {
        dynamic_array<BatchedRaycast> rays(kMemTempAlloc);
        CHECK(!IRaycast::ComputeBatchAABB(rays).IsValid());
    }

    TEST(IntersectAny_TestsTheBoxAroundTheSegment)
    {
        // A unit box at x 4..6.
        const AABB boxes[] = {AABB(Vector3f(10, 10, 10), Vector3f(1, 1, 1)), AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1))};
        struct Case
        {
            Vector3f origin, direction;
            float distance;
            // How many boxes from the front of the array are tested; with 1 the box at x 4..6 is
            // left out.
            unsigned long count;
            bool hits;
        } cases[] = {
            {Vector3f(0, 0, 0), Vector3f(1, 0, 0), 3.9f, 2, false},  // stops short
            {Vector3f(0, 0, 0), Vector3f(1, 0, 0), 4.0f, 2, true},   // touches the face
            {Vector3f(0, 0, 0), Vector3f(1, 0, 0), 10.0f, 2, true},
            {Vector3f(0, 0, 0), Vector3f(-1, 0, 0), 10.0f, 2, false},  // backwards
            {Vector3f(8, 0, 0), Vector3f(-1, 0, 0), 4.0f, 2, true},
            {Vector3f(0, 0, 0), Vector3f(1, 0, 0), 10.0f, 1, false},  // only the far box counted
            {Vector3f(0, 0, 0), Vector3f(1, 0, 0), 10.0f, 0, false},
            // A zero direction or distance is a point box: on the face counts.
            {Vector3f(4, 1, 1), Vector3f(0, 0, 0), 5.0f, 2, true},
            {Vector3f(4, 1, 1), Vector3f(1, 0, 0), 0.0f, 2, true},
            {Vector3f(3.9f, 0, 0), Vector3f(0, 0, 0), 5.0f, 2, false},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.hits, IRaycast::IntersectAny(Ray(c.origin, c.direction), c.distance, boxes, c.count));
            // The same segment given as two end points, so both overloads must agree in each case.
            const BatchedRaycast batched{0, c.origin, c.origin + c.direction * c.distance, 0};
            CHECK_EQUAL(c.hits, IRaycast::IntersectAny(batched, boxes, c.count));
        }
    }
}
