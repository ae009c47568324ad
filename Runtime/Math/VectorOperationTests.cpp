#include "Runtime/Math/Vector3.h"
#include <UnitTest++/UnitTest++.h>

namespace VectorOperationTestsDetail
{
void CheckUnitAndPerpendicular(UnitTest::TestResults& results, const UnitTest::TestDetails& details, const Vector3f& a, const Vector3f& b)
{
    UnitTest::CheckClose(results, 1.0F, Magnitude(a), 1e-6F, details);
    UnitTest::CheckClose(results, 0.0F, Dot(a, b), 1e-6F, details);
}
#define CHECK_UNIT_AND_PERPENDICULAR(a, b) \
    VectorOperationTestsDetail::CheckUnitAndPerpendicular(*UnitTest::CurrentTest::Results(), UnitTest::TestDetails(*UnitTest::CurrentTest::Details(), __LINE__), a, b)
} // namespace VectorOperationTestsDetail

SUITE(VectorOperationTests)
{
    TEST(NormalizeFastest_UsesOneRefinedBitEstimate)
    {
        const Vector3f v = NormalizeFastest(Vector3f(3.0F, 4.0F, 0.0F));
        CHECK_EQUAL(0.5990693F, v.x);
        CHECK_EQUAL(0.79875904F, v.y);
        CHECK_EQUAL(0.0F, v.z);
    }

    TEST(NormalizeRobust_FlushesTinyComponentsAndAvoidsOverflow)
    {
        struct Case
        {
            Vector3f input;
            Vector3f expected;
            float invLength;
            float largest;
        };
        const Case cases[] = {
            // Every component flushed: the fallback direction and no length.
            {Vector3f(1e-6F, -2e-6F, 0.0F), Vector3f(0.0F, 1.0F, 0.0F), 0.0F, 1.0F},
            {Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 1.0F, 0.0F), 0.0F, 1.0F},
            // The squares alone would overflow to infinity.
            {Vector3f(3e38F, 3e38F, 0.0F), Vector3f(0.70710677F, 0.70710677F, 0.0F), 0.70710677F / 3e38F, 3e38F},
            // The tiny component is flushed before the direction is taken.
            {Vector3f(0.000005F, 0.0F, -5.0F), Vector3f(0.0F, 0.0F, -1.0F), 0.2F, 5.0F},
            {Vector3f(3.0F, -4.0F, 0.0F), Vector3f(0.6F, -0.8F, 0.0F), 0.2F, 4.0F},
            // Ties go to x before y before z.
            {Vector3f(-2.0F, 2.0F, 2.0F), Vector3f(-0.57735026F, 0.57735026F, 0.57735026F), 0.28867513F, 2.0F},
        };
        for (const Case& c : cases)
        {
            float invLength = -1.0F;
            const Vector3f result = NormalizeRobust(c.input, invLength);
            CHECK(CompareApproximately(c.expected, result, 1e-6F));
            CHECK_CLOSE(c.invLength, invLength, c.invLength * 1e-6F + 1e-45F);
            float ratio, largest;
            NormalizeRobust(c.input, ratio, largest);
            CHECK_EQUAL(c.largest, largest);
        }
    }

    TEST(OrthoNormalize_TwoVectors_FallsBackForZeroAndParallelInput)
    {
        Vector3f u(0.0F, 0.0F, 0.0F), v(0.0F, 2.0F, 0.0F);
        OrthoNormalize(&u, &v);
        CHECK(u == Vector3f::xAxis);
        CHECK(CompareApproximately(v, Vector3f::yAxis));

        u = Vector3f(0.0F, 0.0F, 3.0F);
        v = Vector3f(0.0F, 0.0F, -7.0F);
        OrthoNormalize(&u, &v);
        CHECK(u == Vector3f::zAxis);
        CHECK_UNIT_AND_PERPENDICULAR(v, u);

        u = Vector3f(2.0F, 0.0F, 0.0F);
        v = Vector3f(1.0F, 1.0F, 0.0F);
        OrthoNormalize(&u, &v);
        CHECK(CompareApproximately(v, Vector3f::yAxis));
    }

    TEST(OrthoNormalize_ThreeVectors_BuildsRightHandedFallback)
    {
        Vector3f u(1.0F, 1.0F, 0.0F), v(1.0F, -1.0F, 0.0F), w(1.0F, 0.0F, 0.0F);
        OrthoNormalize(&u, &v, &w);
        // w lay in the plane of u and v: it becomes u x v.
        CHECK(CompareApproximately(w, Cross(u, v)));
        CHECK_UNIT_AND_PERPENDICULAR(w, u);
        CHECK_UNIT_AND_PERPENDICULAR(w, v);

        u = Vector3f(0.0F, 3.0F, 0.0F);
        v = Vector3f(1.0F, 1.0F, 0.0F);
        w = Vector3f(1.0F, 1.0F, 1.0F);
        OrthoNormalizeFast(&u, &v, &w);
        CHECK(CompareApproximately(u, Vector3f::yAxis));
        CHECK(CompareApproximately(v, Vector3f::xAxis));
        CHECK(CompareApproximately(w, Vector3f::zAxis));
    }

    TEST(OrthoNormalVectorFast_IsUnitAndPerpendicular)
    {
        const Vector3f normals[] = {Vector3f::xAxis, Vector3f::yAxis, Vector3f::zAxis, Vector3f(0.1F, -0.2F, -0.9F),
                                    Vector3f(0.6F, 0.6F, 0.52F), Vector3f(-3.0F, 0.0F, 0.0F)};
        for (const Vector3f& n : normals)
            CHECK_UNIT_AND_PERPENDICULAR(OrthoNormalVectorFast(n), Normalize(n));
    }

    TEST(MoveTowards_StopsAtTargetAndKeepsTinySteps)
    {
        const Vector3f current(1.0F, 2.0F, 3.0F);
        const Vector3f target(1.0F, 2.0F, 7.0F);
        CHECK(MoveTowards(current, target, 10.0F) == target);
        CHECK(CompareApproximately(MoveTowards(current, target, 1.5F), Vector3f(1.0F, 2.0F, 4.5F)));
        CHECK(CompareApproximately(MoveTowards(current, target, -1.0F), Vector3f(1.0F, 2.0F, 2.0F)));

        const Vector3f nearby = current + Vector3f(0.000001F, 0.0F, 0.0F);
        CHECK(MoveTowards(current, nearby, 0.0F) == current);
    }

    TEST(RotateTowards_LimitsAngleAndLength)
    {
        // A quarter turn limited to 0.5 rad, the length from 2 towards 5 by at most 1.
        const Vector3f r = RotateTowards(Vector3f(2.0F, 0.0F, 0.0F), Vector3f(0.0F, 5.0F, 0.0F), 0.5F, 1.0F);
        CHECK(CompareApproximately(r, Vector3f(std::cos(0.5F), std::sin(0.5F), 0.0F) * 3.0F));

        // Within reach: exactly the target direction and length.
        const Vector3f reached = RotateTowards(Vector3f(2.0F, 0.0F, 0.0F), Vector3f(0.0F, 5.0F, 0.0F), 4.0F, 10.0F);
        CHECK(CompareApproximately(reached, Vector3f(0.0F, 5.0F, 0.0F)));

        // Opposite directions turn about OrthoNormalVectorFast of the current
        // direction, by the full delta even past pi.
        const Vector3f current(0.0F, 0.0F, 1.0F);
        const Vector3f axis = OrthoNormalVectorFast(current);
        CHECK(CompareApproximately(axis, Vector3f(0.0F, -1.0F, 0.0F)));
        const Vector3f turned = RotateTowards(current, -current, 4.0F, 0.0F);
        const Vector3f expected = current * std::cos(4.0F) + Cross(axis, current) * std::sin(4.0F);
        CHECK(CompareApproximately(turned, expected));
    }

    TEST(Slerp_InterpolatesDirectionAndLength)
    {
        const Vector3f half = Slerp(Vector3f(1.0F, 0.0F, 0.0F), Vector3f(0.0F, 3.0F, 0.0F), 0.5F);
        CHECK(CompareApproximately(half, Vector3f(1.4142135F, 1.4142135F, 0.0F)));

        // Opposite directions pass through a perpendicular.
        const Vector3f a(0.0F, 0.0F, 2.0F);
        const Vector3f across = Slerp(a, -a, 0.5F);
        CHECK_UNIT_AND_PERPENDICULAR(across / 2.0F, Normalize(a));

        // Zero length has no direction: plain lerp.
        CHECK(CompareApproximately(Slerp(Vector3f::zero, Vector3f(0.0F, 4.0F, 0.0F), 0.25F), Vector3f(0.0F, 1.0F, 0.0F)));
        // t is not clamped.
        CHECK(CompareApproximately(Slerp(Vector3f::xAxis, Vector3f::yAxis, 2.0F), Vector3f(-1.0F, 0.0F, 0.0F)));
    }
}
