/*
 * Checks containment, intersection and the ways to set a sphere. The comparisons share constant
 * spheres placed around one large sphere of radius 4 at the origin, each standing for one
 * arrangement: inside, touching from either side, overlapping or apart. Where the answer depends
 * on direction, both orders are tested.
 */
#include "Runtime/Geometry/Sphere.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
// Whole numbers and halves, so the touching arrangements touch exactly.
const Sphere kLarge(Vector3f(0.0F, 0.0F, 0.0F), 4.0F);
const Sphere kInsideLarge(Vector3f(1.0F, 0.5F, 0.0F), 1.0F);
// The centre distance 2.5 equals the radius difference 4 - 1.5, the limit that still counts as
// inside.
const Sphere kTouchingLargeFromInside(Vector3f(2.5F, 0.0F, 0.0F), 1.5F);
const Sphere kApartFromLarge(Vector3f(10.0F, 0.0F, 0.0F), 1.0F);
// Distance 4 is below the radius sum 6 but above the radius difference 2, so the surfaces cross.
const Sphere kOverlappingLarge(Vector3f(4.0F, 0.0F, 0.0F), 2.0F);
// Distance 6.5 equals the radius sum 4 + 2.5, so the spheres meet in one point.
const Sphere kTouchingLargeFromOutside(Vector3f(0.0F, 6.5F, 0.0F), 2.5F);
} // namespace

SUITE(SphereTests)
{
    TEST(IsInside_WithSphereInsideAnotherSphere_ReturnsTrue)
    {
        CHECK(kInsideLarge.IsInside(kLarge));
        // Containment is one-way: the larger sphere never fits into the smaller one.
        CHECK(!kLarge.IsInside(kInsideLarge));
    }

    TEST(IsInside_WithSphereInsideAnotherSphereTouchingOnOneSide_ReturnsTrue)
    {
        CHECK(kTouchingLargeFromInside.IsInside(kLarge));
    }

    TEST(IsInside_WithExactSameSpheres_ReturnsFalse)
    {
        // With equal radii no room is left, so containment is strict for a sphere against itself.
        CHECK(!kLarge.IsInside(kLarge));
    }

    TEST(IsInside_WithSeparateSphere_ReturnsFalse)
    {
        CHECK(!kApartFromLarge.IsInside(kLarge));
    }

    TEST(IsInside_WithIntersectingSpheres_ReturnsFalse)
    {
        CHECK(!kOverlappingLarge.IsInside(kLarge));
        CHECK(!kLarge.IsInside(kOverlappingLarge));
    }

    TEST(Intersect_WithIntersectingSpheres_ReturnsTrue)
    {
        CHECK(kOverlappingLarge.Intersect(kLarge));
        CHECK(kLarge.Intersect(kOverlappingLarge));
    }

    TEST(Intersect_WithNonIntersectingSpheres_ReturnsFalse)
    {
        CHECK(!kApartFromLarge.Intersect(kLarge));
    }

    TEST(Intersect_WithSpheresTouchingOnOneSideFromExterior_ReturnsFalse)
    {
        CHECK(!kTouchingLargeFromOutside.Intersect(kLarge));
    }

    TEST(Intersect_WithSphereInsideAnotherSphere_ReturnsTrue)
    {
        // Intersection is about shared volume, not crossing surfaces, so full containment counts
        // in both orders.
        CHECK(kInsideLarge.Intersect(kLarge));
        CHECK(kLarge.Intersect(kInsideLarge));
    }

    TEST(Intersect_WithExactSameSpheres_ReturnsTrue)
    {
        CHECK(kLarge.Intersect(kLarge));
    }

    TEST(Set_WithOneVector_CreatesSphereWithZeroRadius)
    {
        // Starts with other values, so Set has to replace both the centre and the radius.
        Sphere sphere(Vector3f(5.0F, 5.0F, 5.0F), 3.0F);
        sphere.Set(Vector3f(1.0F, 0.0F, 0.0F));
        CHECK_CLOSE(0.0F, sphere.GetRadius(), 0.0001F);
        CHECK(sphere.GetCenter() == Vector3f(1.0F, 0.0F, 0.0F));
    }

    TEST(Set_WithTwoVectors_CreatesSphereWithCorrectCenterAndRadius)
    {
        Sphere sphere;
        sphere.Set(Vector3f(1.0F, 0.0F, 0.0F), Vector3f(1.0F, 1.0F, 0.0F));
        CHECK_CLOSE(1.0F, sphere.GetCenter().x, 0.0001F);
        CHECK_CLOSE(0.5F, sphere.GetCenter().y, 0.0001F);
        CHECK_CLOSE(0.0F, sphere.GetCenter().z, 0.0001F);
        CHECK_CLOSE(0.5F, sphere.GetRadius(), 0.0001F);
    }

    TEST(Set_WithPointArray_CentresAtOriginAndReachesFarthestPoint)
    {
        const Vector3f points[] = {Vector3f(3.0F, 0.0F, 0.0F), Vector3f(0.0F, 4.0F, 0.0F)};
        Sphere sphere(Vector3f(9.0F, 9.0F, 9.0F), 9.0F);
        sphere.Set(points, 2);
        CHECK(sphere.GetCenter() == Vector3f::zero);
        // The larger squared length is 16, whose root is exact, so no tolerance is needed.
        CHECK_EQUAL(4.0F, sphere.GetRadius());

        // Centred on the origin, not on the points: far-off points need a big sphere.
        const Vector3f offCentre[] = {Vector3f(10.0F, 0.0F, 0.0F), Vector3f(12.0F, 0.0F, 0.0F)};
        // A sphere around the centroid would need radius 1 only; this one has to reach from the
        // origin to x = 12.
        sphere.Set(offCentre, 2);
        CHECK_EQUAL(12.0F, sphere.GetRadius());

        // A count of 0 must also reset the radius of 12 left by the previous call.
        sphere.Set(points, 0);
        CHECK(sphere.GetCenter() == Vector3f::zero);
        CHECK_EQUAL(0.0F, sphere.GetRadius());
    }
}
