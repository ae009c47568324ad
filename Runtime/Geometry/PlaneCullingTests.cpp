#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Simd/SimdMath.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace
{
// Planes whose inside, x >= -100, holds every box of these tests; a test
// swaps in a rejecting plane where it needs one.
std::vector<Plane> MakeAcceptingPlanes(int count)
{
    return std::vector<Plane>(count, Plane(Vector3f(1, 0, 0), 100.0F));
}

// Inside is x <= 0.
const Plane kRejectsPositiveX(Vector3f(-1, 0, 0), 0.0F);

bool AllCullTestsAgree(const AABB& box, const Plane* planes, int count, bool expected)
{
    math::float4 prepared[64];
    const int preparedCount = PrepareOptimizedPlanes(planes, count, prepared);
    bool agree = IntersectAABBPlaneBounds(box, planes, count) == expected;
    agree &= TestPlanesAABB(planes, count, box) == expected;
    agree &= IntersectAABBPlaneBoundsOptimized(box, prepared, preparedCount) == expected;
    if (count <= kMaxPlaneMaskPlanes)
        agree &= IntersectAABBFrustum(box, planes, (1u << count) - 1u) == expected;
    if (count == 6)
        agree &= IntersectAABBFrustumFull(box, planes) == expected;
    return agree;
}
} // namespace

SUITE(PlaneCullingTests)
{
    TEST(BoxOnInsideFaceOrStraddling_IsNotCulled_ByAnyForm)
    {
        // Six planes of the box -10..10; the first one's inside is x >= -10.
        Plane planes[6] = {Plane(1, 0, 0, 10), Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                           Plane(0, -1, 0, 10), Plane(0, 0, 1, 10), Plane(0, 0, -1, 10)};
        struct Case
        {
            AABB box;
            bool visible;
        };
        const Case cases[] = {
            {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), true},
            {AABB(Vector3f(-11, 0, 0), Vector3f(1, 1, 1)), true},     // face on x = -10, outside
            {AABB(Vector3f(-10, 5, 5), Vector3f(1, 1, 1)), true},     // straddling
            {AABB(Vector3f(-11.01f, 0, 0), Vector3f(1, 1, 1)), false}, // just beyond
            {AABB(Vector3f(0, 0, 12), Vector3f(1, 1, 1.5f)), false},
            {AABB(Vector3f(0, 25, 0), Vector3f(1, 20, 1)), true},      // long box reaching in
        };
        for (const Case& c : cases)
            CHECK(AllCullTestsAgree(c.box, planes, 6, c.visible));

        // A tilted plane uses the box's reach along its normal: inside is
        // x + y >= 0 and the box's corner (-1, 1) touches it.
        Plane tilted(Normalize(Vector3f(1, 1, 0)), 0.0F);
        CHECK(AllCullTestsAgree(AABB(Vector3f(-1, -1, 0), Vector3f(1, 1, 1)), &tilted, 1, true));
        CHECK(AllCullTestsAgree(AABB(Vector3f(-1.01f, -1.01f, 0), Vector3f(1, 1, 1)), &tilted, 1, false));
    }

    TEST(IntersectAABBFrustum_ReadsOnlyMaskedPlanes)
    {
        const AABB box(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        CHECK(IntersectAABBFrustum(box, nullptr, 0u));

        Plane planes[3] = {kRejectsPositiveX, kRejectsPositiveX, Plane(Vector3f(1, 0, 0), 0.0F)};
        CHECK(IntersectAABBFrustum(box, planes, 0b100u));
        CHECK(!IntersectAABBFrustum(box, planes, 0b101u));
        planes[2] = kRejectsPositiveX;
        CHECK(!IntersectAABBFrustum(box, planes, 0b100u));
    }

    TEST(IntersectAABBFrustum_WithBit31_TestsPlane31AndEnds)
    {
        const AABB box(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        std::vector<Plane> planes = MakeAcceptingPlanes(32);
        CHECK(IntersectAABBFrustum(box, planes.data(), 0x80000000u));
        CHECK(IntersectAABBFrustum(box, planes.data(), 0xFFFFFFFFu));
        planes[31] = kRejectsPositiveX;
        CHECK(!IntersectAABBFrustum(box, planes.data(), 0x80000000u));
        CHECK(!IntersectAABBFrustum(box, planes.data(), 0xFFFFFFFFu));
        CHECK(IntersectAABBFrustum(box, planes.data(), 0x7FFFFFFFu));
    }

    TEST(TestPlanesAABB_AgreesWithPlaneBounds_ForAnyCount)
    {
        const AABB box(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        const int counts[] = {1, 5, 6, 31, 32, 40};
        for (int count : counts)
        {
            std::vector<Plane> planes = MakeAcceptingPlanes(count);
            CHECK(AllCullTestsAgree(box, planes.data(), count, true));
            // Only the last plane rejects: a mask built past 31 bits would skip it.
            planes[count - 1] = kRejectsPositiveX;
            CHECK(AllCullTestsAgree(box, planes.data(), count, false));
            planes[count - 1] = planes[0];
            planes[0] = kRejectsPositiveX;
            CHECK(AllCullTestsAgree(box, planes.data(), count, false));
        }
        CHECK(TestPlanesAABB(nullptr, 0, box));
        CHECK(TestPlanesAABB(nullptr, -3, box));
        CHECK(IntersectAABBPlaneBounds(box, nullptr, 0));
    }

    TEST(PrepareOptimizedPlanes_GroupsLanesAndRepeatsTheLastPlane)
    {
        Plane planes[5];
        for (int i = 0; i < 5; ++i)
            planes[i] = Plane(1.0F + i, 10.0F + i, 20.0F + i, 30.0F + i);
        math::float4 prepared[8];
        CHECK_EQUAL(8, PrepareOptimizedPlanes(planes, 5, prepared));

        float lanes[8][4];
        for (int v = 0; v < 8; ++v)
            math::store(prepared[v], lanes[v]);
        for (int plane = 0; plane < 8; ++plane)
        {
            const Plane& expected = planes[plane < 5 ? plane : 4];
            const int group = plane / 4;
            const int lane = plane % 4;
            CHECK_EQUAL(expected.normal.x, lanes[group * 4 + 0][lane]);
            CHECK_EQUAL(expected.normal.y, lanes[group * 4 + 1][lane]);
            CHECK_EQUAL(expected.normal.z, lanes[group * 4 + 2][lane]);
            CHECK_EQUAL(expected.distance, lanes[group * 4 + 3][lane]);
        }

        CHECK_EQUAL(0, PrepareOptimizedPlanes(planes, 0, prepared));
        CHECK_EQUAL(4, PrepareOptimizedPlanes(planes, 4, prepared));
        const AABB anyBox(Vector3f(100, 100, 100), Vector3f::one);
        CHECK(IntersectAABBPlaneBoundsOptimized(anyBox, prepared, 0));
        CHECK(IntersectSpherePlaneBoundsOptimized(math::float4(100, 100, 100, 1), prepared, 0));
    }

    TEST(OptimizedTests_MatchScalarTests_AgainstACameraFrustum)
    {
        Matrix4x4f projection, view, viewProjection;
        projection.SetPerspective(60.0F, 1.5F, 0.5F, 50.0F);
        view.SetTRInverse(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.3F, 0.8F, 0.1F)));
        MultiplyMatrices4x4REF(&projection, &view, &viewProjection);
        Plane planes[kPlaneFrustumNum];
        ExtractProjectionPlanes(viewProjection, planes);
        math::float4 prepared[8];
        const int preparedCount = PrepareOptimizedPlanes(planes, kPlaneFrustumNum, prepared);

        int visibleBoxes = 0, visibleSpheres = 0;
        for (int x = -30; x <= 30; x += 4)
            for (int y = -30; y <= 30; y += 4)
                for (int z = -30; z <= 30; z += 4)
                {
                    const Vector3f centre((float)x, (float)y, (float)z);
                    const AABB box(centre, Vector3f(1.5f, 0.5f, 2.0f));
                    const bool boxVisible = IntersectAABBPlaneBounds(box, planes, kPlaneFrustumNum);
                    CHECK_EQUAL(boxVisible, IntersectAABBPlaneBoundsOptimized(box, prepared, preparedCount));
                    CHECK_EQUAL(boxVisible, IntersectAABBFrustumFull(box, planes));
                    visibleBoxes += boxVisible;

                    const float radius = 1.75f;
                    bool sphereVisible = true;
                    for (const Plane& plane : planes)
                        sphereVisible &= plane.GetDistanceToPoint(centre) >= -radius;
                    const math::float4 sphere(centre.x, centre.y, centre.z, radius);
                    CHECK_EQUAL(sphereVisible, IntersectSpherePlaneBoundsOptimized(sphere, prepared, preparedCount));
                    visibleSpheres += sphereVisible;
                }
        // Both answers occur, so the comparison means something.
        CHECK(visibleBoxes > 0 && visibleBoxes < 16 * 16 * 16);
        CHECK(visibleSpheres > 0 && visibleSpheres < 16 * 16 * 16);
    }

    TEST(IntersectSpherePlaneBoundsOptimized_KeepsSphereTouchingFromOutside)
    {
        const Plane plane(Vector3f(0, 1, 0), 0.0F); // inside is y >= 0
        math::float4 prepared[4];
        const int count = PrepareOptimizedPlanes(&plane, 1, prepared);
        CHECK(IntersectSpherePlaneBoundsOptimized(math::float4(3, -2, 1, 2), prepared, count));
        CHECK(IntersectSpherePlaneBoundsOptimized(math::float4(3, -1, 1, 2), prepared, count));
        CHECK(!IntersectSpherePlaneBoundsOptimized(math::float4(3, -2.01f, 1, 2), prepared, count));
    }

    TEST(PointDistanceToFrustum_IsTheSmallestAmountBehindAPlane)
    {
        // Inside is x >= 0, y >= 0 and z >= 0.
        const Plane planes[3] = {Plane(1, 0, 0, 0), Plane(0, 1, 0, 0), Plane(0, 0, 1, 0)};
        struct Case
        {
            Vector4f point;
            float distance;
        };
        const Case cases[] = {
            {Vector4f(-5, -1, 3, 99), 1.0F}, // behind two planes, by 5 and 1; w ignored
            {Vector4f(-5, 2, 3, 0), 5.0F},
            {Vector4f(1, 2, 3, 0), 0.0F},    // inside all
            {Vector4f(0, 0, 0, 0), 0.0F},    // on the planes is not behind them
            {Vector4f(-2, -3, -4, 0), 2.0F},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.distance, PointDistanceToFrustum(c.point, planes, 3));
        CHECK_EQUAL(0.0F, PointDistanceToFrustum(Vector4f(-5, -5, -5, 0), planes, 0));
    }

    TEST(IntersectTransformedAABBSphere_UniformScale_MeasuresInTheBoxSpace)
    {
        const AABB box(Vector3f::zero, Vector3f::one);
        Matrix4x4f scaled;
        scaled.SetScale(Vector3f(2, 2, 2));
        // The box reaches x = 2 in the world.
        CHECK(IntersectTransformedAABBSphere(box, scaled, kTransformUniformScale, Sphere(Vector3f(2.4f, 0, 0), 0.5F)));
        CHECK(!IntersectTransformedAABBSphere(box, scaled, kTransformUniformScale, Sphere(Vector3f(2.6f, 0, 0), 0.5F)));
        // Touching is not overlapping.
        CHECK(!IntersectTransformedAABBSphere(box, scaled, kTransformUniformScale, Sphere(Vector3f(2.5f, 0, 0), 0.5F)));

        // Rotated, mirrored and moved: the corner direction is the nearest part.
        Matrix4x4f m;
        m.SetTRS(Vector3f(10, 0, 0), EulerToQuaternion(Vector3f(0, 0, 0.785398163F)), Vector3f(-3, -3, -3));
        // The box's corner (1, 1) rotated 45 degrees, mirrored and scaled 3 lies
        // at distance 3·sqrt(2) from the centre along -y.
        const float cornerReach = 3.0F * std::sqrt(2.0F);
        const Sphere justReaching(Vector3f(10, -cornerReach - 0.4f, 0), 0.5F);
        const Sphere justShort(Vector3f(10, -cornerReach - 0.6f, 0), 0.5F);
        CHECK(IntersectTransformedAABBSphere(box, m, kTransformUniformScale, justReaching));
        CHECK(!IntersectTransformedAABBSphere(box, m, kTransformUniformScale, justShort));

        Matrix4x4f moved;
        moved.SetTranslate(Vector3f(0, 5, 0));
        CHECK(IntersectTransformedAABBSphere(box, moved, kTransformNoScale, Sphere(Vector3f(0, 6.4f, 0), 0.5F)));
        CHECK(!IntersectTransformedAABBSphere(box, moved, kTransformNoScale, Sphere(Vector3f(0, 6.6f, 0), 0.5F)));
    }

    TEST(IntersectTransformedAABBSphere_NonUniformScale_ExactUnlessSkewed)
    {
        const AABB box(Vector3f(1, 0, 0), Vector3f::one);
        const TransformType type = kTransformNonUniformScale;

        // Perpendicular axes, scale (1, 2, 3), rotated a quarter turn about z:
        // the box spans x -2..2, y 0..2, z -3..3 in the world.
        Matrix4x4f m;
        m.SetTRS(Vector3f::zero, EulerToQuaternion(Vector3f(0, 0, 1.57079632679F)), Vector3f(1, 2, 3));
        struct Case
        {
            Vector3f centre;
            float radius;
            bool overlap;
        };
        const Case perpendicular[] = {
            {Vector3f(0, 1, 0), 0.01F, true},      // at the box centre
            {Vector3f(0, 2.4f, 0), 0.5F, true},
            {Vector3f(0, 2.6f, 0), 0.5F, false},
            {Vector3f(2.3f, 2.4f, 0), 0.5F, false}, // near an edge: 0.5 away exactly
            {Vector3f(2.3f, 2.3f, 0), 0.5F, true},
            {Vector3f(0, 1, 3.4f), 0.5F, true},
            {Vector3f(0, 1, 3.6f), 0.5F, false},
        };
        for (const Case& c : perpendicular)
            CHECK_EQUAL(c.overlap, IntersectTransformedAABBSphere(box, m, type, Sphere(c.centre, c.radius)));

        // Skewed: y axis leaned into x. The box is the unit cube's image with
        // column 0 = (1, 0, 0) and column 1 = (1, 1, 0); per face the test is
        // exact, near an edge it accepts spheres beyond the true distance.
        Matrix4x4f skewed = Matrix4x4f::identity;
        skewed.Get(0, 1) = 1.0F;
        const AABB unit(Vector3f::zero, Vector3f::one);
        // Faces y = ±1 (world): 1.4 above the top face with radius 0.5 is out.
        CHECK(!IntersectTransformedAABBSphere(unit, skewed, type, Sphere(Vector3f(0, 1.6f, 0), 0.5F)));
        CHECK(IntersectTransformedAABBSphere(unit, skewed, type, Sphere(Vector3f(0, 1.4f, 0), 0.5F)));
        // Beyond the top right corner (2, 1): each face alone is within 0.5
        // though the corner itself is farther; conservative means true.
        const Vector3f nearCorner(2.35f, 1.4f, 0);
        CHECK(IntersectTransformedAABBSphere(unit, skewed, type, Sphere(nearCorner, 0.5F)));
    }
}
