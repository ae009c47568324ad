/*
 * Checks conversions between Euler angles, quaternions and matrices, plus interpolation, angular
 * distance and look rotations, on fixed inputs. Expected Euler results are composed from
 * single-axis rotations by helpers that know each order only through a table of axis indices.
 * Since q and -q are one rotation, a further helper aligns signs before comparing. Loops over the
 * orders cast a plain index to the enum, so they rely on its values running from 0 without gaps.
 */
#include "Runtime/Math/EulerAngles.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

namespace
{
// Index of the axis applied first and of the one applied second, per order.
struct OrderAxes
{
    int first;
    int middle;
};
// Rows are indexed by the enum's value, so they must stay in its sequence. The axis applied last
// is not stored: the indices 0, 1 and 2 add up to 3, so ZXY with {2, 0} leaves 3 - 2 - 0 = 1, the
// Y axis.
const OrderAxes kOrderAxes[math::kRotationOrderCount] = {
    {0, 1}, // XYZ
    {0, 2}, // XZY
    {1, 2}, // YZX
    {1, 0}, // YXZ
    {2, 0}, // ZXY
    {2, 1}, // ZYX
};

Quaternionf AxisRotation(int axis, float angle)
{
    // Only one component is set below, so the default constructor has to zero the other two for
    // the axis to have unit length.
    Vector3f direction;
    direction[axis] = 1.0F;
    return AxisAndAngleToQuaternion(direction, angle);
}

// The product of the order's axis rotations, built independently of the
// conversion under test.
Quaternionf ComposeInOrder(const Vector3f& euler, math::RotationOrder order)
{
    const OrderAxes axes = kOrderAxes[order];
    const int last = 3 - axes.first - axes.middle;
    return AxisRotation(last, euler[last]) * AxisRotation(axes.middle, euler[axes.middle]) * AxisRotation(axes.first, euler[axes.first]);
}

// Component-wise distance, taking q and -q as one rotation.
float QuaternionDistance(const Quaternionf& a, const Quaternionf& b)
{
    const Quaternionf aligned = Dot(a, b) < 0.0F ? -b : b;
    float largest = 0.0F;
    for (int i = 0; i < 4; ++i)
        largest = std::max(largest, std::fabs(a[i] - aligned[i]));
    return largest;
}
} // namespace

SUITE(RotationTests)
{
    TEST(EulerToQuaternion_ComposesAxisRotationsInTheOrdersSequence)
    {
        const Vector3f euler(0.3F, -1.2F, 2.5F);
        for (int order = 0; order < math::kRotationOrderCount; ++order)
        {
            const Quaternionf q = EulerToQuaternion(euler, (math::RotationOrder)order);
            CHECK_CLOSE(0.0F, QuaternionDistance(ComposeInOrder(euler, (math::RotationOrder)order), q), 1e-6F);
        }
    }

    TEST(QuaternionToEuler_RoundTripsEveryOrder)
    {
        // (first, middle, last) angles; the middle one is unique only within
        // (-pi/2, pi/2), the outer ones anywhere in a turn.
        const Vector3f angles[] = {
            Vector3f(0.3F, 0.2F, 0.1F), Vector3f(-0.7F, 1.3F, 2.9F), Vector3f(2.0F, -1.0F, -3.0F),
            Vector3f(5.5F, 0.0F, 1.2F), Vector3f(6.0F, -1.4F, -0.2F), Vector3f(0.0F, 0.0F, 0.0F),
        };
        for (int order = 0; order < math::kRotationOrderCount; ++order)
        {
            const math::RotationOrder rotationOrder = (math::RotationOrder)order;
            const OrderAxes axes = kOrderAxes[order];
            for (const Vector3f& a : angles)
            {
                // Angles are assigned by role and not by axis, so the limit on the middle one
                // holds in each order. Under ZXY the second case puts -0.7 on z, 1.3 on x and 2.9
                // on y; the -0.7 comes back as about 5.583.
                Vector3f input;
                input[axes.first] = a.x;
                input[axes.middle] = a.y;
                input[3 - axes.first - axes.middle] = a.z;
                const Vector3f result = QuaternionToEuler(EulerToQuaternion(input, rotationOrder), rotationOrder);
                for (int axis = 0; axis < 3; ++axis)
                {
                    // The same angle, wrapped into [-0.0001, 2pi - 0.0001].
                    CHECK_CLOSE(0.0F, DeltaAngleRad(input[axis], result[axis]), 1e-5F);
                    CHECK(result[axis] >= -0.0001F && result[axis] <= 6.2830853F);
                }
            }
        }
    }

    TEST(QuaternionToEuler_AtGimbalLock_ZeroesTheFirstAngle)
    {
        for (int order = 0; order < math::kRotationOrderCount; ++order)
        {
            const math::RotationOrder rotationOrder = (math::RotationOrder)order;
            const OrderAxes axes = kOrderAxes[order];
            for (float middle : {kHalfPI, -kHalfPI})
            {
                Vector3f input(0.4F, 0.8F, 1.1F);
                input[axes.middle] = middle;
                const Quaternionf q = EulerToQuaternion(input, rotationOrder);
                const Vector3f result = QuaternionToEuler(q, rotationOrder);

                // With the middle axis at a quarter turn the outer two turn about the same line,
                // so only their combination is defined. The first is set to exactly 0 and the last
                // carries both, which is why the rotations are compared below and not the outer
                // angles.
                CHECK_EQUAL(0.0F, result[axes.first]);
                // The arcsine near ±1 turns one rounding step of s into about 3.5e-4 rad.
                CHECK_CLOSE(0.0F, DeltaAngleRad(middle, result[axes.middle]), 0.0005F);
                CHECK_CLOSE(0.0F, QuaternionDistance(q, EulerToQuaternion(result, rotationOrder)), 0.0002F);
            }
        }
    }

    TEST(QuaternionToEuler_WrapsSlightlyNegativeAnglesOnlyPastTheMargin)
    {
        const Quaternionf identity = Quaternionf::identity();
        for (int order = 0; order < math::kRotationOrderCount; ++order)
        {
            const Vector3f e = QuaternionToEuler(identity, (math::RotationOrder)order);
            CHECK_EQUAL(0.0F, e.x);
            CHECK_EQUAL(0.0F, e.y);
            CHECK_EQUAL(0.0F, e.z);
        }

        // -0.00005 lies inside the margin of 0.0001 and keeps its sign, so rounding noise around
        // zero does not jump to almost a full turn; -0.001 below lies outside and gains 2 pi.
        const Vector3f kept = QuaternionToEuler(EulerToQuaternion(Vector3f(-0.00005F, 0, 0)), math::kRotationOrderZXY);
        CHECK_CLOSE(-0.00005F, kept.x, 1e-7F);
        const Vector3f wrapped = QuaternionToEuler(EulerToQuaternion(Vector3f(-0.001F, 0, 0)), math::kRotationOrderZXY);
        CHECK_CLOSE(kTwoPI - 0.001F, wrapped.x, 1e-6F);

        CHECK_EQUAL(-0.00005F, WrapEulerAngle(-0.00005F));
        CHECK_EQUAL(-0.0001F, WrapEulerAngle(-0.0001F));
        CHECK_EQUAL(6.2830853F, WrapEulerAngle(6.2830853F));
        CHECK_CLOSE(0.0000002F, WrapEulerAngle(6.2831857F), 1e-6F);
    }

    TEST(RotationOrder_OutsideTheTable_IsUsedAsDefaultWithAnAssert)
    {
        const Vector3f euler(0.3F, -1.2F, 2.5F);
        const Quaternionf expected = EulerToQuaternion(euler, math::kRotationOrderZXY);
        const int invalidOrders[] = {6, -1, 1000000};
        for (int order : invalidOrders)
        {
            // Each conversion raises its own assert for a bad order, so an expectation is
            // registered before each call. 6 is the first value past the table.
            ExpectLogMessageTriggeredByTest(LogType_Assert, "Invalid rotation order");
            CHECK(expected == EulerToQuaternion(euler, (math::RotationOrder)order));
            ExpectLogMessageTriggeredByTest(LogType_Assert, "Invalid rotation order");
            const Vector3f back = QuaternionToEuler(expected, (math::RotationOrder)order);
            CHECK(back == QuaternionToEuler(expected, math::kRotationOrderZXY));
        }
    }

    TEST(MatrixToQuaternion_OfHalfTurns_UsesTheLargestDiagonal)
    {
        struct Case
        {
            Vector3f diagonal;
            Quaternionf expected;
        };
        const Case cases[] = {
            {Vector3f(-1, 1, -1), Quaternionf(0, 1, 0, 0)},
            {Vector3f(1, -1, -1), Quaternionf(1, 0, 0, 0)},
            {Vector3f(-1, -1, 1), Quaternionf(0, 0, 1, 0)},
            {Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1)},
        };
        for (const Case& c : cases)
        {
            Matrix3x3f m;
            // Diagonal entries of 1 and -1 describe a half turn about the axis that keeps its +1.
            // The trace is then -1 and w is 0, so a formula dividing by w would fail; the case (1,
            // 1, 1) is the identity with trace 3.
            m.SetScale(c.diagonal);
            Quaternionf q(9, 9, 9, 9);
            MatrixToQuaternion(m, q);
            CHECK(q == c.expected);
        }

        // The 4x4 form reads the upper 3x3 only.
        Matrix4x4f m4;
        m4.SetTRS(Vector3f(5, 6, 7), Normalize(Quaternionf(0.1F, 0.7F, -0.2F, 0.3F)), Vector3f::one);
        Quaternionf q4;
        MatrixToQuaternion(m4, q4);
        CHECK(CompareApproximately(q4, Normalize(Quaternionf(0.1F, 0.7F, -0.2F, 0.3F))));
    }

    TEST(QuaternionToMatrix_OfAProduct_IsTheProductOfTheMatrices)
    {
        const Quaternionf a = Normalize(Quaternionf(0.3F, -0.1F, 0.5F, 0.8F));
        const Quaternionf b = Normalize(Quaternionf(-0.6F, 0.2F, 0.1F, 0.4F));
        Matrix3x3f ma, mb, mab;
        QuaternionToMatrix(a, ma);
        QuaternionToMatrix(b, mb);
        QuaternionToMatrix(a * b, mab);
        // Matrix and quaternion products have to compose the same way round: in both, b acts on
        // the vector first.
        ma *= mb;
        CHECK(CompareApproximately(Matrix4x4f(ma), Matrix4x4f(mab), 1e-6F));

        const Vector3f v(1.0F, -2.0F, 0.5F);
        CHECK(CompareApproximately(mab.MultiplyVector3(v), RotateVectorByQuaternion(a, RotateVectorByQuaternion(b, v))));

        Quaternionf triple;
        CreateQuaternionFromAxisQuaternions(a, b, a, &triple);
        CHECK(triple == (a * b) * a);
    }

    TEST(Slerp_SwitchesToNormalisedLerpAboveDot095)
    {
        const float t = 0.25F;
        for (float cosine : {0.96F, 0.94F})
        {
            const float angle = std::acos(cosine);
            const Quaternionf q1 = Quaternionf::identity();
            const Quaternionf q2(std::sin(angle), 0.0F, 0.0F, cosine);
            const Quaternionf result = Slerp(q1, q2, t);

            const Quaternionf lerped = Normalize(q1 + (q2 - q1) * t);
            // Starting from the identity and turning about a fixed axis, the exact path just
            // scales the half-angle by t.
            const Quaternionf spherical(std::sin(t * angle), 0.0F, 0.0F, std::cos(t * angle));
            // The paths differ by about 4e-4 here, far above rounding.
            const bool linear = cosine >= 0.95F;
            CHECK_CLOSE(0.0F, QuaternionDistance(linear ? lerped : spherical, result), 1e-6F);
            // The result must also miss the other formula; otherwise a Slerp with only one path
            // could pass if both gave nearly the same answer.
            CHECK(QuaternionDistance(linear ? spherical : lerped, result) > 1e-4F);
        }
    }

    TEST(Slerp_OfQAndMinusQ_ReturnsQ)
    {
        const Quaternionf q = Normalize(Quaternionf(0.2F, -0.5F, 0.4F, 0.7F));
        // The dot product is -1, so the second end is negated to q and the blend has equal ends.
        // At t = 1 this gives q and not -q, and 1.7, beyond the range, gives q as well.
        for (float t : {0.0F, 0.3F, 1.0F, 1.7F})
        {
            const Quaternionf result = Slerp(q, -q, t);
            for (int i = 0; i < 4; ++i)
                CHECK_CLOSE(q[i], result[i], 1e-6F);
        }
        // Opposite hemispheres take the short way.
        const Quaternionf quarter = AxisAndAngleToQuaternion(Vector3f::zAxis, kHalfPI);
        const Quaternionf half = Slerp(Quaternionf::identity(), -quarter, 0.5F);
        CHECK(CompareApproximately(half, AxisAndAngleToQuaternion(Vector3f::zAxis, kHalfPI / 2.0F)));
    }

    TEST(AngularDistance_ToleratesDotsJustAboveOne)
    {
        const Quaternionf q(0.5F, 0.5F, 0.5F, 0.5000001F);
        // The squares add up to just over 1 in float, where an arccosine returns NaN. This
        // confirms that the input reaches that case before the distance is checked.
        CHECK(Dot(q, q) > 1.0F);
        CHECK_EQUAL(0.0F, AngularDistance(q, q));
        CHECK_CLOSE(kHalfPI, AngularDistance(Quaternionf::identity(), AxisAndAngleToQuaternion(Vector3f::xAxis, kHalfPI)), 1e-6F);
        // q and -q are no rotation apart.
        CHECK_CLOSE(0.0F, AngularDistance(Quaternionf::identity(), -Quaternionf::identity()), 1e-6F);
    }

    TEST(LookAndFromToQuaternions)
    {
        Quaternionf q(9, 9, 9, 9);
        // Forward and up are parallel, so no sideways axis can be derived: the call returns false
        // and leaves the output as it was.
        CHECK(!LookRotationToQuaternion(Vector3f(0, 1, 0), Vector3f(0, 1, 0), &q));
        CHECK(q == Quaternionf(9, 9, 9, 9));
        CHECK(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), &q));
        CHECK(CompareApproximately(RotateVectorByQuaternion(q, Vector3f::zAxis), Vector3f::xAxis));

        CHECK(FromToQuaternionSafe(Vector3f::zero, Vector3f::xAxis) == Quaternionf::identity());
        CHECK(FromToQuaternionSafe(Vector3f::xAxis, Vector3f(0, 0, 1e-6F)) == Quaternionf::identity());
        // The lengths 3 and 2 must cancel out, leaving the quarter turn from x to -z.
        const Quaternionf fromTo = FromToQuaternionSafe(Vector3f(3, 0, 0), Vector3f(0, 0, -2));
        CHECK(CompareApproximately(RotateVectorByQuaternion(fromTo, Vector3f::xAxis), Vector3f(0, 0, -1)));
    }

    TEST(QuaternionToEulerOld_GoesThroughTheMatrix)
    {
        // x is the middle angle in ZXY and 0.5 is within a quarter turn; 1 and 2 lie between 0 and
        // 2 pi. The same three numbers therefore come back, with no wrapping to allow for.
        const Quaternionf q = EulerToQuaternion(Vector3f(0.5F, 1.0F, 2.0F), math::kRotationOrderZXY);
        const Vector3f e = QuaternionToEulerOld(q);
        CHECK(CompareApproximately(e, Vector3f(0.5F, 1.0F, 2.0F), 1e-5F));
    }
}
