/*
 * Checks the six extracted planes against an orthographic box, where each plane is known exactly,
 * and against a perspective frustum, where points of known position are tested by the sign of
 * their distance. Positive means inside, so a flipped normal or two swapped planes would show.
 */
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Math/Matrix4x4.h"

#include <UnitTest++/UnitTest++.h>

SUITE(ProjectionPlanesTests)
{
    TEST(ExtractProjectionPlanes_OfOrtho_GivesInwardUnitPlanesInOrder)
    {
        // The camera looks down -z, so near is at z = -1 and far at z = -10.
        Matrix4x4f ortho;
        ortho.SetOrtho(-4.0F, 4.0F, -1.0F, 1.0F, 1.0F, 10.0F);
        // The extraction writes through a bare pointer, two planes for each of three axes, so the
        // array needs all six places.
        Plane planes[kPlaneFrustumNum];
        ExtractProjectionPlanes(ortho, planes);
        // The signed distance is dot(normal, p) + distance. The left plane gives x + 4, zero at x
        // = -4; the near plane gives -z - 1, zero at z = -1.
        const Plane expected[kPlaneFrustumNum] = {
            Plane(1, 0, 0, 4), Plane(-1, 0, 0, 4), Plane(0, 1, 0, 1),
            Plane(0, -1, 0, 1), Plane(0, 0, -1, -1), Plane(0, 0, 1, 10)};
        for (int i = 0; i < kPlaneFrustumNum; ++i)
        {
            CHECK(CompareApproximately(expected[i].normal, planes[i].normal));
            CHECK_CLOSE(expected[i].distance, planes[i].distance, 1e-5F);
        }
    }

    TEST(ExtractProjectionPlanes_OfPerspective_KeepsInsidePointsOnPositiveSides)
    {
        Matrix4x4f perspective;
        perspective.SetPerspective(90.0F, 1.0F, 1.0F, 100.0F);
        Plane planes[kPlaneFrustumNum];
        ExtractProjectionPlanes(perspective, planes);
        for (const Plane& plane : planes)
            CHECK(IsNormalized(plane.normal));

        const Vector3f inside(0.0F, 0.0F, -50.0F);
        for (const Plane& plane : planes)
            CHECK(plane.GetDistanceToPoint(inside) > 0.0F);

        // At a 90 degree field of view the side planes pass through (±z, ±z).
        CHECK_CLOSE(0.0F, planes[kPlaneFrustumLeft].GetDistanceToPoint(Vector3f(-20.0F, 0.0F, -20.0F)), 1e-4F);
        CHECK_CLOSE(0.0F, planes[kPlaneFrustumTop].GetDistanceToPoint(Vector3f(0.0F, 20.0F, -20.0F)), 1e-4F);
        // One unit past the right plane, which is at x = 20 for this depth: (20 - 21) / sqrt(2) is
        // about -0.71.
        CHECK(planes[kPlaneFrustumRight].GetDistanceToPoint(Vector3f(21.0F, 0.0F, -20.0F)) < 0.0F);
        CHECK(planes[kPlaneFrustumNear].GetDistanceToPoint(Vector3f(0.0F, 0.0F, -0.5F)) < 0.0F);
        CHECK(planes[kPlaneFrustumFar].GetDistanceToPoint(Vector3f(0.0F, 0.0F, -101.0F)) < 0.0F);
    }
}
