/*
 * Checks ray, triangle, sphere, box, plane and segment queries against answers worked out by hand.
 * Each test builds its own shapes, or uses the constant box and sphere, and calls the query
 * directly, so tests share no changing state and can run in any order. Many cases sit exactly on a
 * boundary, because the strict and inclusive variants differ only there. Outputs are often preset
 * to a marker value, which shows whether a query wrote them or left them alone.
 */
#include "Runtime/Geometry/Intersection.h"

#include <UnitTest++/UnitTest++.h>

#include <cfloat>

namespace
{
// Spans x 0..10, y 0..20, z 0..40.
const AABB kBox(Vector3f(5.0F, 10.0F, 20.0F), Vector3f(5.0F, 10.0F, 20.0F));
// Spans z 10..30 along x = 5, y = 10.
const Sphere kSphere(Vector3f(5.0F, 10.0F, 20.0F), 10.0F);

// Suits expected distances that are small whole numbers; tests whose inputs round, such as 40.01,
// use a wider tolerance.
const float kDistanceTolerance = 0.000001F;
} // namespace

SUITE(IntersectionTests)
{
    TEST(IntersectRayAABB_WithRayInsideAABB_ReturnsTrue)
    {
        Ray ray(Vector3f(5.0F, 10.0F, 20.0F), Vector3f::zAxis);
        CHECK(IntersectRayAABB(ray, kBox));
    }

    // Distances are signed along the ray. From the centre, the faces z = 0 and z = 40 are 20 away
    // on either side, so the entry is at -20, behind the origin, and the exit at 20.
    TEST(IntersectRayAABB_WithRayInsideAABB_ReturnsCorrectIntersectionPoints)
    {
        Ray ray(Vector3f(5.0F, 10.0F, 20.0F), Vector3f::zAxis);
        float t0, t1;
        bool result = IntersectRayAABB(ray, kBox, &t0, &t1);
        CHECK(result);
        CHECK_CLOSE(t0, -20.0F, kDistanceTolerance);
        CHECK_CLOSE(t1, 20.0F, kDistanceTolerance);
    }

    // With the direction reversed the ray enters through z = 40 and leaves through z = 0. The pair
    // must still come out in ascending order, so the query has to swap near and far faces for a
    // negative direction.
    TEST(IntersectRayAABB_WithRayInsideAABBAndOppositeDirection_ReturnsCorrectIntersectionPoints)
    {
        Ray ray(Vector3f(5.0F, 10.0F, 20.0F), -Vector3f::zAxis);
        float t0, t1;
        bool result = IntersectRayAABB(ray, kBox, &t0, &t1);
        CHECK(result);
        CHECK_CLOSE(t0, -20.0F, kDistanceTolerance);
        CHECK_CLOSE(t1, 20.0F, kDistanceTolerance);
    }

    TEST(IntersectRayAABB_WithRayOutsideAABB_ReturnsFalse)
    {
        // The origin lies on the planes x = 10 and y = 20 with no motion along
        // them; only z, along which the box is behind, may decide.
        Ray ray(Vector3f(10.0F, 20.0F, 40.01F), Vector3f::zAxis);
        float t0, t1;
        CHECK(!IntersectRayAABB(ray, kBox));
        CHECK(!IntersectRayAABB(ray, kBox, &t0, &t1));
        // Turned round, the same origin does hit: the face planes did not reject.
        Ray back(Vector3f(10.0F, 20.0F, 40.01F), -Vector3f::zAxis);
        CHECK(IntersectRayAABB(back, kBox, &t0, &t1));
        // From z = 40.01 the faces z = 40 and z = 0 are 0.01 and 40.01 away. Floats near 40 are
        // about 4e-6 apart, so kDistanceTolerance would be too tight here.
        CHECK_CLOSE(t0, 0.01F, 1e-5F);
        CHECK_CLOSE(t1, 40.01F, 1e-5F);
    }

    TEST(IntersectRayAABB_WhereRayHitsAABBFrontal_ReturnsTrue)
    {
        Ray ray(Vector3f(5.0F, 10.0F, 60.0F), -Vector3f::zAxis);
        float t0, t1;
        CHECK(IntersectRayAABB(ray, kBox));
        CHECK(IntersectRayAABB(ray, kBox, &t0, &t1));
        CHECK_CLOSE(t0, 20.0F, kDistanceTolerance);
        CHECK_CLOSE(t1, 60.0F, kDistanceTolerance);
        float tEnter = 0.0F;
        // The form with one output must report the same entry distance as the form with two, down
        // to the last bit.
        CHECK(IntersectRayAABB(ray, kBox, &tEnter));
        CHECK_EQUAL(t0, tEnter);
    }

    // The line through the ray crosses the box at -60 and -20. With both crossings behind the
    // origin, this is a miss, unlike an origin inside the box, where only the entry is negative.
    TEST(IntersectRayAABB_WhereRayHitsAABBBackward_ReturnsFalse)
    {
        Ray ray(Vector3f(5.0F, 10.0F, 60.0F), Vector3f(0.0F, 0.0F, 1.0F));
        float t0, t1;
        CHECK(!IntersectRayAABB(ray, kBox));
        CHECK(!IntersectRayAABB(ray, kBox, &t0, &t1));
    }

    // The sphere's surface crosses the ray's line at z = 10 and z = 30. From z = 25 heading up,
    // those are -15 and 5; the centre lies 5 behind the origin, and the ray still hits because the
    // exit is ahead.
    TEST(IntersectRaySphere_WithRayInsideSphereAndSphereOriginInFrontOfRayOrigin_ReturnsTrue)
    {
        Ray ray(Vector3f(5.0F, 10.0F, 25.0F), Vector3f(0.0F, 0.0F, 1.0F));
        float t0, t1;
        CHECK(IntersectRaySphere(ray, kSphere));
        CHECK(IntersectRaySphere(ray, kSphere, &t0, &t1));
        CHECK_CLOSE(t0, -15.0F, kDistanceTolerance);
        CHECK_CLOSE(t1, 5.0F, kDistanceTolerance);
    }

    // Same origin heading down: z = 30 is now 5 behind and z = 10 is 15 ahead, so the pair becomes
    // -5 and 15.
    TEST(IntersectRaySphere_WithRayInsideSphereAndSphereOriginInFrontOfRayOriginAndRayDirBackward_ReturnsTrue)
    {
        Ray ray(Vector3f(5.0F, 10.0F, 25.0F), Vector3f(0.0F, 0.0F, -1.0F));
        float t0, t1;
        CHECK(IntersectRaySphere(ray, kSphere));
        CHECK(IntersectRaySphere(ray, kSphere, &t0, &t1));
        CHECK_CLOSE(t0, -5.0F, kDistanceTolerance);
        CHECK_CLOSE(t1, 15.0F, kDistanceTolerance);
    }

    // From z = 0 both crossings, z = 10 and z = 30, lie ahead, so the distances equal the heights.
    TEST(IntersectRaySphere_WhereRayHitsSphereFrontal_ReturnsTrue)
    {
        Ray ray(Vector3f(5.0F, 10.0F, 0.0F), Vector3f(0.0F, 0.0F, 1.0F));
        float t0, t1;
        CHECK(IntersectRaySphere(ray, kSphere));
        CHECK(IntersectRaySphere(ray, kSphere, &t0, &t1));
        CHECK_CLOSE(t0, 10.0F, kDistanceTolerance);
        CHECK_CLOSE(t1, 30.0F, kDistanceTolerance);
    }

    TEST(IntersectRaySphere_WhereRayHitsSphereBackwards_ReturnsFalse)
    {
        Ray ray(Vector3f(5.0F, 10.0F, 40.0F), Vector3f(0.0F, 0.0F, 1.0F));
        // Marker values: the crossings at -30 and -10 are both behind the origin, and a miss must
        // leave the outputs as they were.
        float t0 = 123.0F, t1 = 456.0F;
        CHECK(!IntersectRaySphere(ray, kSphere));
        CHECK(!IntersectRaySphere(ray, kSphere, &t0, &t1));
        // No pair of negative distances is reported.
        CHECK_EQUAL(123.0F, t0);
        CHECK_EQUAL(456.0F, t1);
    }

    TEST(IntersectRaySphere_WhereRayMissesSphere_ReturnsFalse)
    {
        // The ray passes the centre at a distance of 10.01, just over the radius of 10.
        Ray ray(Vector3f(5.0F, 10.0F, 30.01F), Vector3f(0.0F, 1.0F, 0.0F));
        float t0, t1;
        CHECK(!IntersectRaySphere(ray, kSphere));
        CHECK(!IntersectRaySphere(ray, kSphere, &t0, &t1));
        // Grazing the top of the sphere is a hit.
        Ray tangent(Vector3f(5.0F, 0.0F, 30.0F), Vector3f(0.0F, 1.0F, 0.0F));
        CHECK(IntersectRaySphere(tangent, kSphere, &t0, &t1));
        // The ray touches at (5, 10, 30), ten units on, where entry and exit fall together.
        CHECK_CLOSE(10.0F, t0, 1e-5F);
        CHECK_CLOSE(10.0F, t1, 1e-5F);
    }

    // The triangles lie in the parallel planes z = 0 and z = 1.
    TEST(IntersectTriTri_WithNonIntersectingTriangles_ReturnsFalse)
    {
        Vector3f a1(0, 0, 0), a2(1, 1, 0), a3(2, 0, 0);
        Vector3f b1(0, 0, 1), b2(1, 1, 1), b3(2, 0, 1);
        const Vector3f untouched(-7.0F, -7.0F, -7.0F);
        Vector3f r1 = untouched, r2 = untouched;
        // Preset to the opposite of the expected answer, so the check fails if the flag is never
        // written on a miss.
        bool coplanar = true;
        CHECK(!IntersectTriTri(a1, a2, a3, b1, b2, b3, &r1, &r2, &coplanar));
        CHECK(!coplanar);
        CHECK(r1 == untouched && r2 == untouched);
    }

    // Triangle a lies in y = 2 and b in x = 0, so they can only meet along the line x = 0, y = 2.
    // There a covers z 0..5 and b covers z 0..1.2, since its slanted edge rises 3 over a run of 5
    // and 3 * 2 / 5 = 1.2. The shared part is the expected segment.
    TEST(IntersectTriTri_WithIntersectingTriangles_ReturnsTrue)
    {
        Vector3f a1(0, 2, 5), a2(2, 2, 0), a3(0, 2, 0);
        Vector3f b1(0, 0, 0), b2(0, 5, 0), b3(0, 5, 3);
        Vector3f r1, r2;
        bool coplanar = true;
        CHECK(IntersectTriTri(a1, a2, a3, b1, b2, b3, &r1, &r2, &coplanar));
        CHECK(CompareApproximately(r1, Vector3f(0, 2, 0)));
        CHECK(CompareApproximately(r2, Vector3f(0, 2, 1.2f)));
        CHECK(!coplanar);
    }

    // Both triangles lie in z = 0 and overlap near (0, 4.5, 0). An overlap in one plane is an
    // area, not a single segment, so the hit is reported through the flag and the two points stay
    // unwritten.
    TEST(IntersectTriTri_CorrectlyDetectsCoplanarTriangles)
    {
        Vector3f a1(0, 8, 0), a2(0, 4, 0), a3(5, 4, 0);
        Vector3f b1(0, 5, 0), b2(5, 0, 0), b3(0, 0, 0);
        const Vector3f untouched(-7.0F, -7.0F, -7.0F);
        Vector3f r1 = untouched, r2 = untouched;
        bool coplanar = false;
        CHECK(IntersectTriTri(a1, a2, a3, b1, b2, b3, &r1, &r2, &coplanar));
        CHECK(coplanar);
        CHECK(r1 == untouched && r2 == untouched);
    }

    TEST(IntersectTriTri_CoversCrossingContainedAndSeparateCases)
    {
        struct Case
        {
            const char* name;
            Vector3f a[3];
            Vector3f b[3];
            bool intersect;
            // Expected even for a miss: two triangles apart in one plane still report coplanar.
            bool coplanar;
        };
        const Case cases[] = {
            // b pierces a's interior: the segment runs along x = 1, z = 0.
            {"piercing", {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0)},
             {Vector3f(1, 0.5f, -1), Vector3f(1, 0.5f, 1), Vector3f(1, 2, 1)}, true, false},
            // b's plane cuts a, but b's own extent stops short of a.
            {"planes cross, triangles miss", {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0)},
             {Vector3f(10, 0, -1), Vector3f(10, 0, 1), Vector3f(10, 3, 0)}, false, false},
            // Coplanar, b wholly inside a: no edges cross, containment decides.
            {"coplanar contained", {Vector3f(0, 0, 0), Vector3f(10, 0, 0), Vector3f(0, 10, 0)},
             {Vector3f(1, 1, 0), Vector3f(2, 1, 0), Vector3f(1, 2, 0)}, true, true},
            {"coplanar apart", {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
             {Vector3f(5, 5, 0), Vector3f(6, 5, 0), Vector3f(5, 6, 0)}, false, true},
            // Within 1e-6 of the plane counts as in it.
            {"nearly coplanar", {Vector3f(0, 0, 0), Vector3f(10, 0, 0), Vector3f(0, 10, 0)},
             {Vector3f(1, 1, 1e-9f), Vector3f(2, 1, 0), Vector3f(1, 2, -1e-9f)}, true, true},
            // Touching at a single vertex counts.
            {"vertex on face", {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0)},
             {Vector3f(1, 1, 0), Vector3f(1, 1, 3), Vector3f(2, 2, 3)}, true, false},
        };
        for (const Case& c : cases)
        {
            Vector3f r1, r2;
            // Starts as the opposite of the expected flag, so a query that forgets to write it
            // fails the row.
            bool coplanar = !c.coplanar;
            const bool intersect = IntersectTriTri(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2], &r1, &r2, &coplanar);
            CHECK_EQUAL(c.intersect, intersect);
            if (intersect || c.coplanar)
                CHECK_EQUAL(c.coplanar, coplanar);
            else
                CHECK(!coplanar);
            // The test is symmetric in its answer.
            bool swappedCoplanar;
            // Exchanging the triangles must not change whether they meet. The segment ends and the
            // flag from this call are not compared.
            CHECK_EQUAL(c.intersect,
                        IntersectTriTri(c.b[0], c.b[1], c.b[2], c.a[0], c.a[1], c.a[2], &r1, &r2, &swappedCoplanar));
        }

        Vector3f r1, r2;
        bool coplanar;
        // The segment checked below belongs to the first row, so that row must stay at index 0.
        const Case& piercing = cases[0];
        IntersectTriTri(piercing.a[0], piercing.a[1], piercing.a[2], piercing.b[0], piercing.b[1], piercing.b[2],
                        &r1, &r2, &coplanar);
        // The line runs along y, its dominant axis; start is the lower end.
        CHECK(CompareApproximately(Vector3f(1, 0.5f, 0), r1));
        // In b, the edge from (1, 0.5, -1) to (1, 2, 1) crosses z = 0 halfway, at y = 1.25, and
        // the edge between the first two vertices crosses at y = 0.5. Triangle a covers y 0..3 at
        // x = 1, so b alone limits the segment.
        CHECK(CompareApproximately(Vector3f(1, 1.25f, 0), r2));
    }

    // The sphere's centre lies on the triangle itself, so the distance is 0.
    TEST(IntersectSphereTriangle_WithIntersectingSphereAndTriangle_ReturnsTrue)
    {
        const Sphere sphere(Vector3f(0.3F, 0.3F, 0.0F), 0.2F);
        CHECK(IntersectSphereTriangle(sphere, Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)));
    }

    // The nearest point of the triangle is its vertex (1, 1, 0), about 0.99 from the centre,
    // against a radius of 0.2.
    TEST(IntersectSphereTriangle_WithNonIntersectingSphereAndTriangle_ReturnsFalse)
    {
        const Sphere sphere(Vector3f(0.3F, 0.3F, 0.0F), 0.2F);
        CHECK(!IntersectSphereTriangle(sphere, Vector3f(1, 1, 0), Vector3f(1, 2, 0), Vector3f(2, 1, 0)));
    }

    // Only one vertex is inside, about 0.71 from the centre; the other two are about 2.06 away.
    // Passing it first, second and third makes sure no argument position is treated differently.
    TEST(IntersectSphereTriangle_WithOneTriangleVertexInsideSphere_ReturnsTrue)
    {
        const Sphere sphere(Vector3f(0, 0, 0), 1.0F);
        const Vector3f inside(0.5F, 0.5F, 0.0F), p(0.5F, 2.0F, 0.0F), q(2.0F, 0.5F, 0.0F);
        CHECK(IntersectSphereTriangle(sphere, inside, p, q));
        CHECK(IntersectSphereTriangle(sphere, q, inside, p));
        CHECK(IntersectSphereTriangle(sphere, p, q, inside));
    }

    TEST(IntersectSphereTriangle_FindsEdgesAndFacesAwayFromVertices)
    {
        // Triangle (0,0,0), (4,0,0), (0,4,0); each sphere is far from every vertex.
        const Vector3f a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
        struct Case
        {
            Sphere sphere;
            bool intersect;
        };
        // Touching counts as a hit here, so the rows come in pairs: distance 1 against radius 1
        // hits, and 1.01 misses.
        const Case cases[] = {
            {Sphere(Vector3f(2, 0, 0), 0.5F), true},    // edge midpoint a-b
            {Sphere(Vector3f(2, 2, 0), 0.5F), true},    // edge midpoint b-c
            {Sphere(Vector3f(0, 2, 0), 0.5F), true},    // edge midpoint c-a
            {Sphere(Vector3f(1, 1, 1), 1.0F), true},    // touching the face from above
            {Sphere(Vector3f(1, 1, 1.01f), 1.0F), false},
            {Sphere(Vector3f(2, -1, 0), 1.0F), true},   // touching edge a-b from outside
            {Sphere(Vector3f(2, -1.01f, 0), 1.0F), false},
            {Sphere(Vector3f(3, 3, 0), 1.0F), false},   // beyond the hypotenuse: sqrt(2) away
            {Sphere(Vector3f(-1, -1, 0), 1.0F), false}, // beyond vertex a: sqrt(2) away
        };
        for (const Case& tc : cases)
        {
            CHECK_EQUAL(tc.intersect, IntersectSphereTriangle(tc.sphere, a, b, c));
            // Rotating the vertices gives each edge a different place in the argument list, and
            // the answer must not depend on it.
            CHECK_EQUAL(tc.intersect, IntersectSphereTriangle(tc.sphere, c, a, b));
        }
    }

    // The query returns a squared distance, so a point 3 beyond edge a-b expects 9. Beyond a
    // vertex the offsets add up: (6, -1, 0) is 2 and 1 away from b, which gives 4 + 1 = 5.
    TEST(CalculateSqrDistancePointTriangle_MeasuresEveryRegion_AndDegenerateIsFarthest)
    {
        const Vector3f a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
        struct Case
        {
            Vector3f point;
            float sqrDistance;
        };
        const Case cases[] = {
            {Vector3f(1, 1, 2), 4.0F},    // interior
            {Vector3f(3, 3, 0), 2.0F},    // beyond the hypotenuse
            {Vector3f(-1, 2, 0), 1.0F},   // beyond edge c-a
            {Vector3f(2, -3, 0), 9.0F},   // beyond edge a-b
            {Vector3f(-1, -1, 0), 2.0F},  // beyond vertex a
            {Vector3f(6, -1, 0), 5.0F},   // beyond vertex b
            {Vector3f(-1, 6, 0), 5.0F},   // beyond vertex c
        };
        for (const Case& tc : cases)
            CHECK_CLOSE(tc.sqrDistance, CalculateSqrDistancePointTriangle(tc.point, a, b, c), 1e-5F);

        // Collinear vertices leave only the interior region, which has no solution.
        const Vector3f p0(0, 0, 0), p1(2, 0, 0), p2(4, 0, 0);
        // The literal is FLT_MAX written out. The result is a fixed marker and not a measurement,
        // so it is compared exactly.
        CHECK_EQUAL(3.4028235e38F, CalculateSqrDistancePointTriangle(Vector3f(1, 0.1f, 0), p0, p1, p2));
        CHECK_EQUAL(FLT_MAX, CalculateSqrDistancePointTriangle(Vector3f(1, 0.1f, 0), p0, p1, p2));
        // The point is only 0.1 from the collinear vertices' line, well within the radius, yet the
        // test misses because FLT_MAX exceeds any squared radius of this size.
        CHECK(!IntersectSphereTriangle(Sphere(Vector3f(1, 0.1f, 0), 0.5F), p0, p1, p2));
    }

    // Along x the boxes span -1..1 and 0..2, so they share 0..1.
    TEST(IntersectAABBAABB_WithIntersectingAABBs_ReturnsTrue)
    {
        AABB aabb1(Vector3f(0, 0, 0), Vector3f(1, 2, 1));
        AABB aabb2(Vector3f(1, 0, 0), Vector3f(1, 2, 1));
        CHECK(IntersectAABBAABB(aabb1, aabb2));
    }

    TEST(IntersectAABBAABB_WithSameAABBs_ReturnsTrue)
    {
        AABB aabb1(Vector3f(0, 0, 0), Vector3f(1, 2, 1));
        AABB aabb2 = aabb1;
        CHECK(IntersectAABBAABB(aabb1, aabb2));
    }

    // The boxes have zero size and sit at the same point. The strict test needs overlap of more
    // than zero on each axis, so even equal boxes miss when they have no extent.
    TEST(IntersectAABBAABB_WithInvalidAABBs_ReturnsFalse)
    {
        AABB aabb1(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        AABB aabb2 = aabb1;
        CHECK(!IntersectAABBAABB(aabb1, aabb2));
    }

    // Both boxes have a face at x = 1: the first ends where the second begins. The strict test on
    // AABB calls that a miss, while the MinMaxAABB overload counts it, so changing the box type
    // changes the answer.
    TEST(IntersectAABBAABB_WithTouchingAABBs_ReturnsFalse)
    {
        AABB aabb1(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        AABB aabb2(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
        CHECK(!IntersectAABBAABB(aabb1, aabb2));

        // As corner boxes the same pair overlaps, in a box of zero thickness.
        const MinMaxAABB minMax1(aabb1), minMax2(aabb2);
        CHECK(IntersectAABBAABB(minMax1, minMax2));
        MinMaxAABB overlap;
        CHECK(IntersectionAABBAABB(minMax1, minMax2, &overlap));
        // The overlap takes the larger of the two minimums and the smaller of the two maximums:
        // along x that is 1 and 1, along y and z -1 and 1.
        CHECK(overlap.m_Min == Vector3f(1, -1, -1));
        CHECK(overlap.m_Max == Vector3f(1, 1, 1));

        const MinMaxAABB apart(Vector3f(1.01f, 0, 0), Vector3f(2, 1, 1));
        // Holds values that no overlap of these boxes could give, so the check on m_Min shows that
        // a miss leaves the output alone.
        MinMaxAABB untouched(Vector3f(-5, -5, -5), Vector3f(-4, -4, -4));
        CHECK(!IntersectAABBAABB(minMax1, apart));
        CHECK(!IntersectionAABBAABB(minMax1, apart, &untouched));
        CHECK(untouched.m_Min == Vector3f(-5, -5, -5));
    }

    // Boxes that overlap by volume must pass the inclusive test as well as the strict one.
    TEST(IntersectAABBAABBInclusive_WithIntersectingAABBs_ReturnsTrue)
    {
        AABB aabb1(Vector3f(0, 0, 0), Vector3f(1, 2, 1));
        AABB aabb2(Vector3f(1, 0, 0), Vector3f(1, 2, 1));
        CHECK(IntersectAABBAABBInclusive(aabb1, aabb2));
    }

    TEST(IntersectAABBAABBInclusive_WithSameAABBs_ReturnsTrue)
    {
        AABB aabb1(Vector3f(0, 0, 0), Vector3f(1, 2, 1));
        AABB aabb2 = aabb1;
        CHECK(IntersectAABBAABBInclusive(aabb1, aabb2));
    }

    // The faces meet at x = 1, the same pair the strict test rejects. Moving the second box to
    // 2.01 opens a gap of 0.01, which is enough for a miss.
    TEST(IntersectAABBAABBInclusive_WithTouchingAABBs_ReturnsTrue)
    {
        AABB aabb1(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        AABB aabb2(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
        CHECK(IntersectAABBAABBInclusive(aabb1, aabb2));
        CHECK(!IntersectAABBAABBInclusive(aabb1, AABB(Vector3f(2.01f, 0, 0), Vector3f(1, 1, 1))));
    }

    // The centres are about 0.42 apart, against a radius sum of 2.
    TEST(IntersectSphereSphere_WithInteresctingSpheres_ReturnsTrue)
    {
        CHECK(IntersectSphereSphere(Sphere(Vector3f(0.0F, 0.0F, 0.0F), 1.0F),
                                    Sphere(Vector3f(0.3F, 0.3F, 0.0F), 1.0F)));
    }

    // The centres are about 0.52 apart, against a radius sum of 0.2.
    TEST(IntersectSphereSphere_WithNonInteresctingSpheres_ReturnsFalse)
    {
        CHECK(!IntersectSphereSphere(Sphere(Vector3f(0.0F, 0.0F, 0.0F), 0.1F),
                                     Sphere(Vector3f(0.3F, 0.3F, 0.3F), 0.1F)));
    }

    // The distance of 2 equals the radius sum exactly, and these values have no rounding in float,
    // so the case tests the comparison itself.
    TEST(IntersectSphereSphere_WithTouchingSpheres_ReturnsFalse)
    {
        CHECK(!IntersectSphereSphere(Sphere(Vector3f(0.0F, 0.0F, 0.0F), 1.0F),
                                     Sphere(Vector3f(2.0F, 0.0F, 0.0F), 1.0F)));
    }

    TEST(IntersectSphereSphereInclusive_WithInteresctingSpheres_ReturnsTrue)
    {
        CHECK(IntersectSphereSphereInclusive(Sphere(Vector3f(0.0F, 0.0F, 0.0F), 1.0F),
                                             Sphere(Vector3f(0.3F, 0.3F, 0.0F), 1.0F)));
    }

    TEST(IntersectSphereSphereInclusive_WithNonInteresctingSpheres_ReturnsFalse)
    {
        CHECK(!IntersectSphereSphereInclusive(Sphere(Vector3f(0.0F, 0.0F, 0.0F), 0.1F),
                                              Sphere(Vector3f(0.3F, 0.3F, 0.3F), 0.1F)));
    }

    // The same touching pair as in the strict test, with the opposite answer.
    TEST(IntersectSphereSphereInclusive_WithTouchingSpheres_ReturnsTrue)
    {
        CHECK(IntersectSphereSphereInclusive(Sphere(Vector3f(0.0F, 0.0F, 0.0F), 1.0F),
                                             Sphere(Vector3f(2.0F, 0.0F, 0.0F), 1.0F)));
    }

    TEST(IntersectAABBSphere_StrictAndInclusiveDifferOnlyWhenTouching)
    {
        const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        struct Case
        {
            Sphere sphere;
            bool strict;
            bool inclusive;
        };
        // The box spans -1..1 on each axis, so a centre at x = 3 is 2 from the face. A centre at
        // (2, 2, 0) is 1 beyond on two axes, or about 1.414 from the edge, which lies between the
        // radii 1.4 and 1.5.
        const Case cases[] = {
            {Sphere(Vector3f(0, 0, 0), 0.1F), true, true},  // centre inside
            {Sphere(Vector3f(3, 0, 0), 2.0F), false, true}, // touching a face
            {Sphere(Vector3f(3, 0, 0), 2.5F), true, true},
            {Sphere(Vector3f(3, 0, 0), 1.5F), false, false},
            {Sphere(Vector3f(2, 2, 0), 1.5F), true, true},  // near an edge: sqrt(2) < 1.5
            {Sphere(Vector3f(2, 2, 0), 1.4F), false, false},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.strict, IntersectAABBSphere(box, c.sphere));
            CHECK_EQUAL(c.inclusive, IntersectAABBSphereInclusive(box, c.sphere));
        }
    }

    TEST(IntersectRayTriangle_HitsEdgesAndVertices_MissesParallelAndBehind)
    {
        const Vector3f a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
        const Vector3f down(0, 0, -1);
        struct Case
        {
            Ray ray;
            bool hit;
            // Distance along the ray in multiples of its direction, which need not have unit
            // length: from z = 4 with direction (0, 0, -2), the plane z = 0 is reached at t = 2.
            float t;
        };
        const Case cases[] = {
            {Ray(Vector3f(1, 1, 2), down), true, 2.0F},
            {Ray(Vector3f(4, 0, 3), down), true, 3.0F},             // through vertex b
            {Ray(Vector3f(0, 0, 1), down), true, 1.0F},             // through vertex a
            {Ray(Vector3f(2, 2, 1), down), true, 1.0F},             // on the edge b-c (u + v = 1)
            {Ray(Vector3f(0, 2, 5), down), true, 5.0F},             // on the edge c-a (u = 0)
            {Ray(Vector3f(1, 1, -2), down), false, 0.0F},           // triangle behind
            {Ray(Vector3f(1, 1, -2), -down), true, 2.0F},           // from below: no back-face culling
            {Ray(Vector3f(2.1f, 2, 1), down), false, 0.0F},         // just outside b-c
            {Ray(Vector3f(1, 1, 0), down), true, 0.0F},             // starts on the triangle
            {Ray(Vector3f(-1, 1, 0), Vector3f(1, 0, 0)), false, 0.0F}, // in the plane: parallel
            {Ray(Vector3f(-1, 1, 1), Vector3f(1, 0, 0)), false, 0.0F}, // parallel above
            {Ray(Vector3f(1, 1, 4), Vector3f(0, 0, -2)), true, 2.0F},  // t in multiples of the direction
        };
        for (const Case& tc : cases)
        {
            float t = -1.0F;
            CHECK_EQUAL(tc.hit, IntersectRayTriangle(tc.ray, a, b, c, &t));
            // The form without an output must agree with the form that has one.
            CHECK_EQUAL(tc.hit, IntersectRayTriangle(tc.ray, a, b, c));
            // t is checked for hits only; its value after a miss is left open by this test.
            if (tc.hit)
                CHECK_CLOSE(tc.t, t, 1e-6F);
        }
    }

    TEST(IntersectRayAABB_FromInsideGivesNegativeEnter_ParallelOutsideMisses)
    {
        const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        float tEnter = 0.0F, tExit = 0.0F;
        // From x = 0.5 heading along x, the faces -1 and 1 are at -1.5 and 0.5.
        CHECK(IntersectRayAABB(Ray(Vector3f(0.5f, 0, 0), Vector3f(1, 0, 0)), box, &tEnter, &tExit));
        CHECK_CLOSE(-1.5F, tEnter, 1e-6F);
        CHECK_CLOSE(0.5F, tExit, 1e-6F);
        float oneOutput = 0.0F;
        // With one output the entry stays negative for an origin inside the box; callers that need
        // a point ahead must handle that themselves.
        CHECK(IntersectRayAABB(Ray(Vector3f(0.5f, 0, 0), Vector3f(1, 0, 0)), box, &oneOutput));
        CHECK(oneOutput < 0.0F);

        // Parallel to the x slab and outside it.
        CHECK(!IntersectRayAABB(Ray(Vector3f(2, -5, 0), Vector3f(0, 1, 0)), box));
        // Parallel and inside the slabs: hits.
        CHECK(IntersectRayAABB(Ray(Vector3f(0.5f, -5, 0.5f), Vector3f(0, 1, 0)), box, &tEnter, &tExit));
        // From y = -5, the faces y = -1 and y = 1 are 4 and 6 ahead; x and z, where the ray does
        // not move, add no limits.
        CHECK_CLOSE(4.0F, tEnter, 1e-6F);
        CHECK_CLOSE(6.0F, tExit, 1e-6F);
    }

    // A hit needs t above zero, but t is written whenever the ray is not parallel, even when the
    // answer is false. A plane behind gives -2 and an origin on the plane gives 0, both misses.
    // With direction (0, 4, 0) the plane y = 2 is reached at 2 / 4 = 0.5.
    TEST(IntersectRayPlane_WritesTWheneverNotParallel)
    {
        const Plane plane(Vector3f(0, 1, 0), -2.0F); // y = 2
        struct Case
        {
            Ray ray;
            bool hit;
            bool written;
            float t;
        };
        const Case cases[] = {
            {Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), true, true, 2.0F},
            {Ray(Vector3f(0, 0, 0), Vector3f(0, -1, 0)), false, true, -2.0F}, // plane behind
            {Ray(Vector3f(5, 2, 5), Vector3f(0, 1, 0)), false, true, 0.0F},   // starts on the plane
            {Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), false, false, 0.0F},  // parallel
            {Ray(Vector3f(0, 0, 0), Vector3f(0, 4, 0)), true, true, 0.5F},
        };
        for (const Case& c : cases)
        {
            // No row expects 99, so finding it afterwards means t was not written.
            float t = 99.0F;
            CHECK_EQUAL(c.hit, IntersectRayPlane(c.ray, plane, &t));
            CHECK_CLOSE(c.written ? c.t : 99.0F, t, 1e-6F);
        }
    }

    // Unlike the ray test, a segment that starts on the plane hits. From (0, 0, 0) to (2, 2, 0)
    // the plane x = 1 is crossed halfway, at (1, 1, 0).
    TEST(IntersectSegmentPlane_CountsEndpointsOnThePlane)
    {
        const Plane plane(Vector3f(1, 0, 0), -1.0F); // x = 1
        struct Case
        {
            Vector3f a, b;
            bool hit;
            // Read only when hit is true; rows that miss leave it at its default.
            Vector3f point;
        };
        const Case cases[] = {
            {Vector3f(0, 0, 0), Vector3f(2, 2, 0), true, Vector3f(1, 1, 0)},
            {Vector3f(1, 3, 0), Vector3f(5, 0, 0), true, Vector3f(1, 3, 0)},  // starts on it
            {Vector3f(0, 0, 0), Vector3f(1, 4, 0), true, Vector3f(1, 4, 0)},  // ends on it
            {Vector3f(2, 0, 0), Vector3f(3, 0, 0), false, Vector3f()},        // wholly in front
            {Vector3f(0, 0, 0), Vector3f(0, 5, 0), false, Vector3f()},        // parallel
        };
        for (const Case& c : cases)
        {
            // A miss must leave this marker in place, which the last check compares against.
            Vector3f point(-9, -9, -9);
            CHECK_EQUAL(c.hit, IntersectSegmentPlane(c.a, c.b, plane, &point));
            CHECK(CompareApproximately(c.hit ? c.point : Vector3f(-9, -9, -9), point));
        }
    }
}
