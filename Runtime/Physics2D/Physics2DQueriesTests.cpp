/*
 * Places box, edge and circle colliders in a 2D physics scene and checks what the manager's
 * overlap, ray, line, shape, 3D-ray and batched queries report about them. A test builds its scene
 * through the fixture's helpers, queries the manager, and compares counts, order and hit fields
 * with values worked out from the geometry. Results depend on shared settings for triggers and for
 * casts that start inside a collider, so tests about those rules set them before querying. Invalid
 * input such as NaN is expected to give zero results rather than an error. The last test runs the
 * batched query from eight threads and needs the same answer as a serial run.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using physics2dtest::BodyFixture;

namespace
{
    // NaN compares false with everything, itself included, so a range check can let it through
    // unnoticed. The tables below feed it into positions, radii, directions, distances and depths,
    // and expect no hits.
    const float kQueryTestNaN = std::numeric_limits<float>::quiet_NaN();
    // Serves three purposes: an open end for depth ranges, an unlimited cast distance, and an
    // invalid coordinate or size where a finite one is required.
    const float kQueryTestInf = std::numeric_limits<float>::infinity();

    // UnitTest++ constructs a new fixture object for every TEST_FIXTURE. Manager() and settings
    // come from the base, while the helpers here cut the repeated query arguments down to the ones
    // a test varies.
    struct QueryFixture2D : BodyFixture
    {
        // A static box of the given size centred at (x, y, z).
        BoxCollider2D& Box(float x, float y, float z = 0.0F, Vector2f size = Vector2f(1.0F, 1.0F))
        {
            // The object gets a collider and no Rigidbody2D. Later checks rely on this: such a hit
            // resolves to the collider's own object and, in batches, to the collider's own ID.
            Norvo::GameObject& gameObject = NewObject({BoxCollider2D::kClassID});
            TransformOf(gameObject).SetPosition(Vector3f(x, y, z));
            BoxCollider2D& box = Get<BoxCollider2D>(gameObject);
            // The size is the full extent, so the default box at x = 4.5 spans 4.0 to 5.0.
            box.SetSize(size);
            return box;
        }

        EdgeCollider2D& Edge(std::vector<Vector2f> points)
        {
            // The object is never moved, and the tests treat the given points as world positions.
            EdgeCollider2D& edge = NewWith<EdgeCollider2D>({EdgeCollider2D::kClassID});
            edge.SetPoints(points.data(), points.size());
            return edge;
        }

        // A mask of -1 has all 32 bits set and the default depths span everything, so a bare call
        // filters by position alone. The array is discarded because callers need just the count.
        int PointCount(Vector2f point, int mask = -1, float minDepth = -kQueryTestInf, float maxDepth = kQueryTestInf)
        {
            dynamic_array<Collider2D*> found(kMemTempAlloc);
            return Manager().OverlapPointAll(point, mask, minDepth, maxDepth, found);
        }

        int CircleCount(Vector2f point, float radius)
        {
            dynamic_array<Collider2D*> found(kMemTempAlloc);
            return Manager().OverlapCircleAll(point, radius, -1, -kQueryTestInf, kQueryTestInf, found);
        }

        // Returns the hits by value, so a test can keep one result while casting again.
        dynamic_array<RaycastHit2D> RayAll(Vector2f origin, Vector2f direction, float distance)
        {
            dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
            Manager().RaycastAll(origin, direction, distance, -1, -kQueryTestInf, kQueryTestInf, false, hits);
            return hits;
        }
    };
}

SUITE(Physics2DQueriesTests)
{
    // The box covers -0.5 to 0.5 on both axes, and the edge is a vertical line at x = 3. Their 2.5
    // unit gap lets one circle reach neither, one or both.
    TEST_FIXTURE(QueryFixture2D, OverlapPointAndCircle_PointModeEdgesAndTouchingGap)
    {
        Box(0.0F, 0.0F);
        Edge({Vector2f(3.0F, -1.0F), Vector2f(3.0F, 1.0F)});
        CHECK_EQUAL(1, PointCount(Vector2f(0.2F, 0.2F)));
        CHECK_EQUAL(0, PointCount(Vector2f(0.7F, 0.0F)));
        // A chain contains no point, even one on its segment.
        CHECK_EQUAL(0, PointCount(Vector2f(3.0F, 0.0F)));

        struct Case
        {
            Vector2f centre;
            float radius;
            int expected;
        };
        // A circle at 1.6 with radius 1.45 spans 0.15 to 3.05, so it reaches the box face at 0.5
        // and the edge at 3. At 3.6 with radius 0.5 it stops at 3.1 and misses. The last row's
        // centre is inside the box, so its zero comes from the NaN radius alone.
        const Case cases[] = {
            {Vector2f(3.0F, 0.0F), 0.0F, 0},        // point mode on the edge
            {Vector2f(3.0F, 0.0F), 9e-6F, 0},       // below the point-mode radius
            {Vector2f(3.0F, 0.0F), -1.0F, 0},       // negative radii are points too
            {Vector2f(0.2F, 0.0F), 9e-6F, 1},       // point mode inside the box
            {Vector2f(3.5F, 0.0F), 0.5F, 1},        // touches the edge
            {Vector2f(3.6F, 0.0F), 0.5F, 0},        // short of it
            {Vector2f(1.6F, 0.0F), 1.45F, 2},       // both
            {Vector2f(kQueryTestNaN, 0.0F), 1.0F, 0},
            {Vector2f(0.0F, 0.0F), kQueryTestNaN, 0},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, CircleCount(c.centre, c.radius));
    }

    TEST_FIXTURE(QueryFixture2D, OverlapCircle_GapWithinTouchingDistanceIsReported)
    {
        Box(0.0F, 0.0F);
        // The box's polygon skin lies outside its half-extent of 0.5.
        const float face = 0.5F + b2_polygonRadius;
        // Touching has a tolerance: a gap of 0.00002 still counts and one of 0.0001 does not. The
        // skin must be added to the face first, or both circles would overlap the box and the
        // limit would go unmeasured.
        CHECK_EQUAL(1, CircleCount(Vector2f(face + 0.5F + 2e-5F, 0.0F), 0.5F));
        CHECK_EQUAL(0, CircleCount(Vector2f(face + 0.5F + 1e-4F, 0.0F), 0.5F));
    }

    TEST_FIXTURE(QueryFixture2D, Overlaps_OrderedByDepth_DepthRangeEitherWay_Mask31_AndOneEntryPerCollider)
    {
        // The boxes are created at depths 3, 1, 2, so neither creation order nor its reverse can
        // pass for the expected order 1, 2, 3.
        BoxCollider2D& far = Box(0.0F, 0.0F, 3.0F);
        BoxCollider2D& near = Box(0.0F, 0.0F, 1.0F);
        BoxCollider2D& middle = Box(0.0F, 0.0F, 2.0F);
        dynamic_array<Collider2D*> found(kMemTempAlloc);
        // REQUIRE ends the test if the count is wrong, which protects the indexing of found that
        // follows.
        REQUIRE CHECK_EQUAL(3, Manager().OverlapAreaAll(Vector2f(-1, -1), Vector2f(1, 1), -1, -kQueryTestInf, kQueryTestInf, found));
        CHECK(found[0] == &near && found[1] == &middle && found[2] == &far);
        // The single-result forms return the collider that comes first in depth order, here the
        // one at depth 1.
        CHECK(Manager().OverlapPoint(Vector2f(0, 0), -1, -kQueryTestInf, kQueryTestInf) == &near);
        CHECK(Manager().OverlapCircle(Vector2f(0, 0), 0.2F, -1, -kQueryTestInf, kQueryTestInf) == &near);

        struct Case
        {
            float minDepth, maxDepth;
            int expected;
        };
        // With boxes at depths 1, 2 and 3, the range 2 to 2 still finds one, so both ends are
        // inclusive. Swapped ends mean the same range, and 1.0001 to 3 drops just the box at 1.
        const Case ranges[] = {{1, 5, 3}, {5, 1, 3}, {2, 2, 1}, {1.0001F, 3, 2}, {1, 2.9999F, 2}, {4, 9, 0}};
        for (const Case& c : ranges)
            CHECK_EQUAL(c.expected, PointCount(Vector2f(0, 0), -1, c.minDepth, c.maxDepth));
        // A NaN bound matches nothing, even though the other bound, 5, lies beyond all three
        // boxes.
        CHECK_EQUAL(0, PointCount(Vector2f(0, 0), -1, kQueryTestNaN, 5.0F));

        // Layer 31 is the sign bit of the int mask. Selecting it alone must find this box, and the
        // mask with every other bit set must find the other two.
        near.GetGameObjectPtr()->SetLayer(31);
        CHECK_EQUAL(1, PointCount(Vector2f(0, 0), int(0x80000000u)));
        CHECK_EQUAL(2, PointCount(Vector2f(0, 0), 0x7fffffff));
        CHECK_EQUAL(0, PointCount(Vector2f(0, 0), 0));

        // Corners in any order per axis.
        const Vector2f corners[][2] = {{Vector2f(1, 1), Vector2f(-1, -1)}, {Vector2f(1, -1), Vector2f(-1, 1)}};
        // Both pairs describe the square from -1 to 1, so the result stays 3. The box on layer 31
        // still counts because the mask is -1.
        for (const auto& pair : corners)
            CHECK_EQUAL(3, Manager().OverlapAreaAll(pair[0], pair[1], -1, -kQueryTestInf, kQueryTestInf, found));
        // The array still holds three entries from the loop above, so the size check after this
        // call proves that a rejected query empties its output.
        CHECK_EQUAL(0, Manager().OverlapAreaAll(Vector2f(-kQueryTestInf, 0), Vector2f(1, 1), -1, -kQueryTestInf, kQueryTestInf, found));
        CHECK_EQUAL(0u, found.size());
    }

    TEST_FIXTURE(QueryFixture2D, Overlaps_TriggersOnlyWhileQueriesHitTriggers)
    {
        // The same trigger is queried under both values of the setting, so a change must take
        // effect on the next query without rebuilding the collider.
        Box(0.0F, 0.0F).SetIsTrigger(true);
        settings->SetQueriesHitTriggers(false);
        CHECK_EQUAL(0, PointCount(Vector2f(0, 0)));
        settings->SetQueriesHitTriggers(true);
        CHECK_EQUAL(1, PointCount(Vector2f(0, 0)));
    }

    TEST_FIXTURE(QueryFixture2D, RayAndLineCasts_FractionsDistancesAndLongCasts)
    {
        BoxCollider2D& box = Box(4.5F, 0.0F);
        // Ray casts meet the polygon itself, not its skin.
        const float face = 4.0F;
        RaycastHit2D hit;
        // With an infinite distance the fraction comes back in world units, 4. The direction has
        // length 2 to show that it is normalised first; measured in multiples of the raw vector,
        // the fraction would be 2.
        REQUIRE CHECK_EQUAL(1, Manager().Raycast(Vector2f(0, 0), Vector2f(2, 0), kQueryTestInf, -1, -kQueryTestInf, kQueryTestInf, false, &hit, 1));
        CHECK(hit.collider == &box);
        CHECK_CLOSE(face, hit.fraction, 1e-3F);
        CHECK_CLOSE(face, hit.distance, 1e-3F);
        CHECK_CLOSE(-1.0F, hit.normal.x, 1e-5F);
        // A ray has no width, so the centroid and the touch point are the same value and can be
        // compared exactly.
        CHECK_EQUAL(hit.point.x, hit.centroid.x);

        // A line cast takes an end point, so the fraction is relative to the 10 unit segment, 4 /
        // 10 = 0.4, while the distance stays in units.
        REQUIRE CHECK_EQUAL(1, Manager().Linecast(Vector2f(0, 0), Vector2f(10, 0), -1, -kQueryTestInf, kQueryTestInf, false, &hit, 1));
        CHECK_CLOSE(face / 10.0F, hit.fraction, 1e-4F);
        CHECK_CLOSE(face, hit.distance, 1e-3F);

        // A finite distance too long to measure casts 100000 units without rescaling.
        REQUIRE CHECK_EQUAL(1, Manager().Raycast(Vector2f(0, 0), Vector2f(1, 0), 1e20F, -1, -kQueryTestInf, kQueryTestInf, false, &hit, 1));
        // Squaring 1e20 gives 1e40, which overflows a float. The fraction is therefore relative to
        // the substituted length, 4 / 100000 = 0.00004, unlike the infinite cast above, which gave
        // 4. The tolerance has to be this small to mean anything.
        CHECK_CLOSE(face / 100000.0F, hit.fraction, 1e-7F);

        struct Case
        {
            Vector2f origin, direction;
            float distance;
            int maxHits;
        };
        // Every row must produce zero hits, whether from a plain miss, a buffer with no capacity,
        // or unusable input.
        const Case nothing[] = {
            {Vector2f(0, 0), Vector2f(1, 0), 3.0F, 1},                // short of the box
            {Vector2f(0, 0), Vector2f(1, 0), kQueryTestInf, 0},       // no room
            {Vector2f(kQueryTestNaN, 0), Vector2f(1, 0), 10.0F, 1},
            {Vector2f(0, 0), Vector2f(kQueryTestNaN, 0), 10.0F, 1},
            {Vector2f(0, 0), Vector2f(1, 0), kQueryTestNaN, 1},
            {Vector2f(0, 0), Vector2f(0, 0), 10.0F, 1},               // zero direction, start-inside off
        };
        for (const Case& c : nothing)
        {
            RaycastHit2D untouched;
            // The 7 is a marker: a cast that finds nothing must leave the caller's buffer as it
            // was.
            untouched.fraction = 7.0F;
            CHECK_EQUAL(0, Manager().Raycast(c.origin, c.direction, c.distance, -1, -kQueryTestInf, kQueryTestInf, false, &untouched, c.maxHits));
            CHECK_EQUAL(7.0F, untouched.fraction);
        }
        CHECK_EQUAL(0, Manager().Linecast(Vector2f(0, kQueryTestNaN), Vector2f(10, 0), -1, -kQueryTestInf, kQueryTestInf, false, &hit, 1));
    }

    TEST_FIXTURE(QueryFixture2D, Raycast_HitsNearestFirst_OncePerCollider_AndMaxHitsCopiesTheFront)
    {
        // The boxes are created at 7, 2, 5 so that the sorted order 2, 5, 7 cannot come from
        // creation order.
        BoxCollider2D& c7 = Box(7.0F, 0.0F);
        BoxCollider2D& c2 = Box(2.0F, 0.0F);
        BoxCollider2D& c5 = Box(5.0F, 0.0F);
        dynamic_array<RaycastHit2D> hits = RayAll(Vector2f(0, 0), Vector2f(1, 0), 10.0F);
        REQUIRE CHECK_EQUAL(3u, hits.size());
        CHECK(hits[0].collider == &c2 && hits[1].collider == &c5 && hits[2].collider == &c7);
        // The buffer has three slots but the call is told of two. The marker 9 in the third shows
        // that nothing is written past the stated capacity, and the two kept hits must be the
        // nearest.
        RaycastHit2D two[3];
        two[2].fraction = 9.0F;
        CHECK_EQUAL(2, Manager().Raycast(Vector2f(0, 0), Vector2f(1, 0), 10.0F, -1, -kQueryTestInf, kQueryTestInf, false, two, 2));
        CHECK(two[0].collider == &c2 && two[1].collider == &c5);
        CHECK_EQUAL(9.0F, two[2].fraction);
        // The boxes reach up to y = 0.5, so a ray at y = 5 passes above them all.
        CHECK_EQUAL(0u, RayAll(Vector2f(0, 5), Vector2f(1, 0), 10.0F).size());
    }

    TEST_FIXTURE(QueryFixture2D, Raycast_StartInside_ReportsTheStartOnlyWithTheSetting)
    {
        BoxCollider2D& box = Box(0.0F, 0.0F);
        // With the setting off, a ray that starts inside a box does not report that box at all,
        // not even where it leaves through the far face.
        settings->SetQueriesStartInColliders(false);
        CHECK_EQUAL(0u, RayAll(Vector2f(0, 0), Vector2f(1, 0), 5.0F).size());
        settings->SetQueriesStartInColliders(true);
        // A start inside has no surface to take a normal from, so the normal is the reversed unit
        // direction. The direction (3, 0) must give -1, not -3. The point is the origin itself,
        // hence the exact comparisons.
        dynamic_array<RaycastHit2D> hits = RayAll(Vector2f(0.1F, 0.2F), Vector2f(3, 0), 5.0F);
        REQUIRE CHECK_EQUAL(1u, hits.size());
        CHECK(hits[0].collider == &box);
        CHECK_EQUAL(0.0F, hits[0].fraction);
        CHECK_EQUAL(0.0F, hits[0].distance);
        CHECK_EQUAL(0.1F, hits[0].point.x);
        CHECK_EQUAL(0.2F, hits[0].centroid.y);
        CHECK_CLOSE(-1.0F, hits[0].normal.x, 1e-6F);
        CHECK_EQUAL(0.0F, hits[0].normal.y);
        // A zero direction still reports the collider around the start, but there is nothing to
        // reverse, so the normal is zero.
        hits = RayAll(Vector2f(0.1F, 0.2F), Vector2f(0, 0), 5.0F);
        REQUIRE CHECK_EQUAL(1u, hits.size());
        CHECK_EQUAL(0.0F, hits[0].normal.x);
        CHECK_EQUAL(0.0F, hits[0].normal.y);
    }

    TEST_FIXTURE(QueryFixture2D, RayIntersection3D_PassesDepthsInOrder_AndTheInterfaceSlots)
    {
        // The deeper box is created first, so the order of the hits has to come from depth along
        // the ray.
        BoxCollider2D& deep = Box(0.0F, 0.0F, 5.0F);
        BoxCollider2D& shallow = Box(0.0F, 0.0F, 0.0F);
        // The ray passes exactly through this edge, yet the expected count is two, because a chain
        // contains no point.
        Edge({Vector2f(-1, 0), Vector2f(1, 0)});
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        REQUIRE CHECK_EQUAL(2, Manager().GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 20.0F, -1, hits));
        CHECK(hits[0].collider == &shallow && hits[1].collider == &deep);
        // From z = -10 over 20 units, depth 0 is reached at 10 / 20 = 0.5 and depth 5 at 15 / 20 =
        // 0.75. For this query the distance field carries the same value as the fraction, not the
        // 10 units travelled.
        CHECK_CLOSE(0.5F, hits[0].fraction, 1e-6F);
        CHECK_CLOSE(0.5F, hits[0].distance, 1e-6F);
        CHECK_CLOSE(0.75F, hits[1].fraction, 1e-6F);
        // Backwards the deeper plane comes first.
        REQUIRE CHECK_EQUAL(2, Manager().GetRayIntersectionAll(Vector3f(0, 0, 10), Vector3f(0, 0, -1), kQueryTestInf, -1, hits));
        CHECK(hits[0].collider == &deep);
        // The infinite cast reports units instead: from z = 10 to the plane at z = 5 is 5.
        CHECK_CLOSE(5.0F, hits[0].distance, 1e-4F);

        // A ray must cross depth planes to hit anything. A z component of 1e-8 counts as no change
        // in depth, just like zero.
        const Vector3f noDepthChange[] = {Vector3f(1, 0, 0), Vector3f(1, 0, 1e-8F), Vector3f(kQueryTestNaN, 0, 1)};
        for (const Vector3f& direction : noDepthChange)
            CHECK_EQUAL(0, Manager().GetRayIntersectionAll(Vector3f(0, 0, -10), direction, 20.0F, -1, hits));

        // The remaining calls go through the interface, whose Raycast takes a 3D Ray, fills a
        // single hit and returns whether there was one.
        IPhysics2D& slots = Manager();
        RaycastHit2D hit;
        REQUIRE CHECK(slots.Raycast(Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), 20.0F, -1, hit));
        CHECK(hit.collider == &shallow);
        CHECK(slots.GetGameObjectForRaycastHit(hit) == shallow.GetGameObjectPtr());
        // A default-constructed hit has no collider and gives null.
        CHECK(slots.GetGameObjectForRaycastHit(RaycastHit2D()) == nullptr);
        RaycastHit2D untouched;
        // On a miss the hit passed in must keep its contents, so the marker 3 has to survive.
        untouched.distance = 3.0F;
        CHECK(!slots.Raycast(Ray(Vector3f(9, 9, -10), Vector3f(0, 0, 1)), 20.0F, -1, untouched));
        CHECK_EQUAL(3.0F, untouched.distance);
    }

    TEST_FIXTURE(QueryFixture2D, GameObjectForHit_IsTheAttachedBodysObject)
    {
        Norvo::GameObject& parent = NewObject({Rigidbody2D::kClassID});
        // The child has a collider but no body of its own, so its collider belongs to the parent's
        // Rigidbody2D. The lookup must follow that body instead of returning the collider's
        // object.
        Norvo::GameObject& child = NewObject({CircleCollider2D::kClassID}, &parent);
        RaycastHit2D hit;
        hit.collider = &Get<CircleCollider2D>(child);
        CHECK(Manager().GetGameObjectForRaycastHit(hit) == &parent);
    }

    TEST_FIXTURE(QueryFixture2D, ShapeCasts_TouchPointNormalFractions_AndDegenerateShapes)
    {
        // The near face is at x = 5. A circle of radius 0.5 stops with its centre at 4.5 and
        // touches at 5.0, so centroid and point differ, and the fraction is 4.5 / 10 = 0.45.
        BoxCollider2D& box = Box(5.5F, 0.0F);
        RaycastHit2D hit;
        REQUIRE CHECK_EQUAL(1, Manager().CircleCast(Vector2f(0, 0), 0.5F, Vector2f(1, 0), 10.0F, -1, -kQueryTestInf, kQueryTestInf, &hit, 1));
        CHECK(hit.collider == &box);
        CHECK_CLOSE(4.5F, hit.centroid.x, 0.02F);
        CHECK_CLOSE(0.0F, hit.centroid.y, 1e-4F);
        CHECK_CLOSE(5.0F, hit.point.x, 0.02F);
        CHECK_CLOSE(-1.0F, hit.normal.x, 1e-4F);
        CHECK_CLOSE(4.5F, hit.distance, 0.02F);
        CHECK_CLOSE(0.45F, hit.fraction, 0.002F);
        REQUIRE CHECK_EQUAL(1, Manager().CircleCast(Vector2f(0, 0), 0.5F, Vector2f(1, 0), kQueryTestInf, -1, -kQueryTestInf, kQueryTestInf, &hit, 1));
        CHECK_CLOSE(4.5F, hit.fraction, 0.02F);
        CHECK_CLOSE(4.5F, hit.distance, 0.02F);

        dynamic_array<RaycastHit2D> all(kMemTempAlloc);
        // Half the diagonal of a unit square is about 0.707, so the centre should stop near 5 -
        // 0.707 = 4.293. The angle is in degrees.
        REQUIRE CHECK_EQUAL(1, Manager().BoxCastAll(Vector2f(0, 0), Vector2f(1, 1), 45.0F, Vector2f(1, 0), 10.0F, -1, -kQueryTestInf, kQueryTestInf, all));
        // The rotated box leads with its corner, half a diagonal ahead.
        CHECK_CLOSE(5.0F - std::sqrt(0.5F), all[0].centroid.x, 0.03F);

        struct Case
        {
            float radius;
            Vector2f origin, direction;
            float distance;
        };
        // A radius of 0.0001 is too small to cast, whereas the circle overlap treats tiny radii as
        // points. In the last row the front of the circle gets to 3 + 0.5 = 3.5, short of the face
        // at 5.
        const Case nothing[] = {
            {1e-4F, Vector2f(0, 0), Vector2f(1, 0), 10.0F},
            {kQueryTestNaN, Vector2f(0, 0), Vector2f(1, 0), 10.0F},
            {0.5F, Vector2f(kQueryTestNaN, 0), Vector2f(1, 0), 10.0F},
            {0.5F, Vector2f(0, 0), Vector2f(1, kQueryTestNaN), 10.0F},
            {0.5F, Vector2f(0, 0), Vector2f(1, 0), kQueryTestNaN},
            {0.5F, Vector2f(0, 0), Vector2f(1, 0), 3.0F},
        };
        for (const Case& c : nothing)
        {
            CHECK_EQUAL(0, Manager().CircleCast(c.origin, c.radius, c.direction, c.distance, -1, -kQueryTestInf, kQueryTestInf, &hit, 1));
            CHECK_EQUAL(0, Manager().CircleCastAll(c.origin, c.radius, c.direction, c.distance, -1, -kQueryTestInf, kQueryTestInf, all));
        }
        // One bad side is enough to reject a box, whether it is too thin, zero, NaN or infinite.
        const Vector2f badSizes[] = {Vector2f(1e-4F, 1), Vector2f(1, 0), Vector2f(kQueryTestNaN, 1), Vector2f(kQueryTestInf, 1)};
        for (const Vector2f& size : badSizes)
            CHECK_EQUAL(0, Manager().BoxCast(Vector2f(0, 0), size, 0.0F, Vector2f(1, 0), 10.0F, -1, -kQueryTestInf, kQueryTestInf, &hit, 1));
    }

    TEST_FIXTURE(QueryFixture2D, ShapeCasts_NearestFirst_StartInsideRule_AndEdgesOnce)
    {
        BoxCollider2D& far = Box(6.5F, 0.0F);
        BoxCollider2D& near = Box(3.5F, 0.0F);
        // The chain runs from y = 3 to 6 at x = 1.5, clear of the first cast along y = 0, so that
        // cast counts just the two boxes.
        Edge({Vector2f(1.5F, 3), Vector2f(1.5F, 4), Vector2f(1.5F, 5), Vector2f(1.5F, 6)});
        dynamic_array<RaycastHit2D> all(kMemTempAlloc);
        REQUIRE CHECK_EQUAL(2, Manager().CircleCastAll(Vector2f(0, 0), 0.5F, Vector2f(1, 0), 10.0F, -1, -kQueryTestInf, kQueryTestInf, all));
        CHECK(all[0].collider == &near && all[1].collider == &far);
        CHECK(all[0].fraction < all[1].fraction);
        // Across all three segments of the edge: one hit.
        CHECK_EQUAL(1, Manager().CircleCastAll(Vector2f(0, 4.5F), 0.5F, Vector2f(1, 0), 10.0F, -1, -kQueryTestInf, kQueryTestInf, all));
        // Moving up along the chain, the circle meets all three segments one after another, and
        // they must still merge into one hit for the collider.
        CHECK_EQUAL(1, Manager().CircleCastAll(Vector2f(1.5F, 0), 0.25F, Vector2f(0, 1), 10.0F, -1, -kQueryTestInf, kQueryTestInf, all));

        // The centre inside the near box: reported at 0 only with the setting.
        settings->SetQueriesStartInColliders(false);
        REQUIRE CHECK_EQUAL(1, Manager().CircleCastAll(Vector2f(3.5F, 0), 0.25F, Vector2f(1, 0), 10.0F, -1, -kQueryTestInf, kQueryTestInf, all));
        CHECK(all[0].collider == &far);
        settings->SetQueriesStartInColliders(true);
        REQUIRE CHECK_EQUAL(2, Manager().CircleCastAll(Vector2f(3.5F, 0), 0.25F, Vector2f(1, 0), 10.0F, -1, -kQueryTestInf, kQueryTestInf, all));
        CHECK(all[0].collider == &near);
        CHECK_EQUAL(0.0F, all[0].fraction);
        CHECK_EQUAL(0.0F, all[0].distance);
    }

    TEST_FIXTURE(QueryFixture2D, BatchIntersect_PacksHitsInRequestOrder_LimitPlusOne_NeverPastTheArray)
    {
        BoxCollider2D& box = Box(5.5F, 0.0F);
        // A collider with a body, so that the batch can show separate collider and rigidbody IDs.
        // Being kinematic does not hide it from queries.
        Norvo::GameObject& bodyObject = NewObject({Rigidbody2D::kClassID, CircleCollider2D::kClassID});
        TransformOf(bodyObject).SetPosition(Vector3f(0, 10, 0));
        Get<Rigidbody2D>(bodyObject).SetIsKinematic(true);

        dynamic_array<BatchedRaycast> requests(kMemTempAlloc);
        // The index is the caller's label for a request. It comes back in the result, which is how
        // a hit is matched to its request once misses have been left out.
        auto add = [&requests](uint32_t index, Vector3f from, Vector3f to) {
            BatchedRaycast request;
            request.index = index;
            request.from = from;
            request.to = to;
            request.radius = 0.1F;
            requests.push_back(request);
        };
        // Request 11 passes below the box and 14 has a NaN start, so neither yields a hit. The
        // hits of 12 and 13 must fill slots 0 and 1 without gaps.
        add(11, Vector3f(0, -3, 0), Vector3f(10, -3, 0));
        add(12, Vector3f(0, 0, 0), Vector3f(10, 0, 2.5F));
        add(13, Vector3f(-2, 10, 0), Vector3f(2, 10, 0));
        add(14, Vector3f(kQueryTestNaN, 0, 0), Vector3f(10, 0, 0));
        dynamic_array<BatchedRaycastResult> results(kMemTempAlloc);
        // The array has to be sized before the call, because its size is the room the query may
        // write into.
        results.resize_initialized(requests.size());

        IPhysics2D& slots = Manager();
        REQUIRE CHECK_EQUAL(2, slots.BatchIntersect(requests, results, ~0u, 5));
        CHECK_EQUAL(12u, results[0].index);
        // The z value is the request's end depth, 2.5, not the depth interpolated at the hit,
        // which would be about 1.2.
        CHECK_EQUAL(2.5F, results[0].point.z);
        // The reported x is the centre of the swept circle at contact, the face at 5 minus the
        // radius 0.1, and not the point on the surface.
        CHECK_CLOSE(5.0F - 0.1F, results[0].point.x, 0.02F);
        CHECK_CLOSE(-1.0F, results[0].normal.x, 1e-4F);
        CHECK_EQUAL(0.0F, results[0].normal.z);
        CHECK_EQUAL(box.GetInstanceID(), results[0].colliderInstanceID);
        // Without a rigidbody, the collider's ID fills both ID fields; the hit on 13 shows them
        // differing.
        CHECK_EQUAL(box.GetInstanceID(), results[0].rigidbodyInstanceID);
        CHECK_EQUAL(13u, results[1].index);
        CHECK_EQUAL(Get<CircleCollider2D>(bodyObject).GetInstanceID(), results[1].colliderInstanceID);
        CHECK_EQUAL(Get<Rigidbody2D>(bodyObject).GetInstanceID(), results[1].rigidbodyInstanceID);

        // The limit counts hits beyond the first, so 0 still allows one, and the 5 used above
        // would allow six.
        CHECK_EQUAL(1, slots.BatchIntersect(requests, results, ~0u, 0));
        CHECK_EQUAL(0, slots.BatchIntersect(requests, results, 0u, 5));
        // A limit the caller's room cannot hold stops at the room.
        dynamic_array<BatchedRaycastResult> one(kMemTempAlloc);
        one.resize_initialized(1);
        CHECK_EQUAL(1, slots.BatchIntersect(requests, one, ~0u, 5));
        CHECK_EQUAL(12u, one[0].index);
    }

    TEST_FIXTURE(QueryFixture2D, BatchIntersect_EightThreadsAtOnceEqualASerialRun)
    {
        // The six boxes step right by 1.5 while cycling through y = -1, 0 and 1, so sweeps at
        // different heights meet different boxes.
        for (int i = 0; i < 6; ++i)
            Box(2.0F + 1.5F * i, float(i % 3) - 1.0F, 0.0F, Vector2f(1.0F, 0.5F));
        dynamic_array<BatchedRaycast> requests(kMemTempAlloc);
        // Start and end heights grow at different rates and the radius cycles through seven
        // values, which varies the hit points between requests. A result mixed up between threads
        // would then show.
        for (uint32_t i = 0; i < 200; ++i)
        {
            BatchedRaycast request;
            request.index = i;
            request.from = Vector3f(0.0F, -1.5F + 0.015F * float(i), 0.0F);
            request.to = Vector3f(12.0F, -1.5F + 0.013F * float(i), 1.0F);
            request.radius = 0.05F + 0.001F * float(i % 7);
            requests.push_back(request);
        }
        // Callers share the requests, which are only read, and pass separate result arrays. The
        // resize to full size is needed on every run because the previous one trimmed the array to
        // its hit count. A limit of -1 does not stop after one hit as 0 does.
        auto run = [&requests](dynamic_array<BatchedRaycastResult>& results) {
            results.resize_initialized(requests.size());
            const int count = GetPhysicsManager2D()->BatchIntersect(requests, results, ~0u, -1);
            results.resize_initialized(size_t(count));
        };
        dynamic_array<BatchedRaycastResult> serial(kMemTempAlloc);
        run(serial);
        // Guards against an empty comparison: with few or no hits, the parallel runs would match
        // trivially.
        REQUIRE CHECK(serial.size() > 50u);

        // All eight arrays exist before any thread starts, so the references captured below stay
        // valid while the threads run.
        std::vector<dynamic_array<BatchedRaycastResult> > parallel(8, dynamic_array<BatchedRaycastResult>(kMemTempAlloc));
        std::vector<std::thread> threads;
        for (auto& results : parallel)
            threads.emplace_back([&run, &results] {
                // Repeating the query makes the threads more likely to overlap. Each pass
                // overwrites the last, so the final one is compared.
                for (int repeat = 0; repeat < 3; ++repeat)
                    run(results);
            });
        // All threads must be joined before their arrays are read, and destroying a std::thread
        // that is still joinable would terminate the program.
        for (std::thread& thread : threads)
            thread.join();
        for (const auto& results : parallel)
        {
            // The sizes must match before both arrays are indexed together. The values are
            // compared exactly, since the same request should give the same floats on any thread.
            REQUIRE CHECK_EQUAL(serial.size(), results.size());
            for (size_t i = 0; i < serial.size(); ++i)
            {
                CHECK_EQUAL(serial[i].index, results[i].index);
                CHECK_EQUAL(serial[i].point.x, results[i].point.x);
                CHECK_EQUAL(serial[i].normal.y, results[i].normal.y);
                CHECK_EQUAL(serial[i].colliderInstanceID, results[i].colliderInstanceID);
            }
        }
    }
}
