/*
 * Checks a plane's reset, side queries and robust normalization with hand-picked values. The side
 * tests share one constant plane, for which a point's signed distance is z - 2, so x and y have no
 * influence on the result. The normalization tests build their own planes, because the call
 * rewrites normal and distance in place.
 */
#include "Runtime/Geometry/Plane.h"

#include <UnitTest++/UnitTest++.h>

SUITE(PlaneTests)
{
    // z = 2, front side towards +z.
    const Plane kPlane(Vector3f(0, 0, 1), -2.0F);

    TEST(SetInvalid_ForPlane_ResetsNormalAndDistance)
    {
        Plane plane(Vector3f(0.6F, 0.8F, 0.0F), 3.0F);
        plane.SetInvalid();
        CHECK_EQUAL(0.0f, plane.normal.x);
        CHECK_EQUAL(0.0f, plane.normal.y);
        CHECK_EQUAL(0.0f, plane.normal.z);
        CHECK_EQUAL(0.0f, plane.distance);
    }

    TEST(SameSide_WithVectorsOnSameSide_ReturnsTrue)
    {
        CHECK(kPlane.SameSide(Vector3f(5, -1, 3), Vector3f(0, 0, 100)));
        // Both points lie behind the plane, at z - 2 = -1 and -102, so two negative distances must
        // count as one side too.
        CHECK(kPlane.SameSide(Vector3f(5, -1, 1), Vector3f(0, 0, -100)));
    }

    TEST(SameSide_WithVectorsOnDifferentSides_ReturnsFalse)
    {
        CHECK(!kPlane.SameSide(Vector3f(0, 0, 2.5F), Vector3f(0, 0, 1.5F)));
        CHECK(!kPlane.SameSide(Vector3f(7, 7, -3), Vector3f(-7, 7, 3)));
    }

    TEST(GetSide_WithVectorOnFrontSide_ReturnsTrue)
    {
        CHECK(kPlane.GetSide(Vector3f(0, 0, 2.001F)));
        CHECK(kPlane.GetSide(Vector3f(-40, 12, 9)));
    }

    TEST(GetSide_WithVectorOnBackSide_ReturnsFalse)
    {
        CHECK(!kPlane.GetSide(Vector3f(0, 0, 1.999F)));
        CHECK(!kPlane.GetSide(Vector3f(-40, 12, -9)));
    }

    TEST(NormalizeRobust_OnNormalPlane_Works)
    {
        // A zero normal falls back to (0, 1, 0) with invOriginalLength 0.
        Plane plane(Vector3f(0, 0, 0), 1.0F);
        plane.NormalizeRobust();
        Vector3f n = plane.normal;
        CHECK(IsNormalized(n));
        CHECK(n == Vector3f(0, 1, 0));
        CHECK_EQUAL(0.0f, plane.distance);
    }

    TEST(NormalizeRobust_OnPlaneWithVerySmallMagniturde_Works)
    {
        Plane plane(Vector3f(2.5e-5F, 3.1e-5F, 1.2e-5F), 1.0F);
        plane.NormalizeRobust();
        Vector3f n = plane.normal;
        CHECK(IsNormalized(n));

        // The free function also reports the inverse of the input's length: that length is about
        // 4.4654e-5, and its inverse about 22394.3.
        float invOriginalLength;
        NormalizeRobust(Vector3f(2.3e-5F, 2.1e-5F, 3.2e-5F), invOriginalLength);
        CHECK(CompareApproximately (22394.295f, invOriginalLength));
    }
}
