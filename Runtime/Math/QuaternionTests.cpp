/*
 * Checks the quaternion conversions mainly against each other: Euler angles to quaternion and
 * back, quaternion to matrix to Euler angles and back, and a vector rotated by quaternion and by
 * matrix. Different Euler triples can mean the same rotation, so the broad round trips compare
 * rotations, not angles. ConversionCycleError measures the leftover turn and the matrix test uses
 * the absolute dot product, which lets q and -q count as equal.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/Random/Rand.h"
#include <algorithm>
#include <cstdint>

namespace
{
float RadiansToDegrees(float radians)
{
    return radians / 2.0F / kPI * 360.0F;
}

// Angle of the rotation that leads from the Euler angles (degrees) to what a
// round trip through QuaternionToEuler makes of them.
float ConversionCycleError(float x, float y, float z, math::RotationOrder order)
{
    const Vector3f euler(x * 0.017453292F, y * 0.017453292F, z * 0.017453292F);
    const Quaternionf q1 = Normalize(EulerToQuaternion(euler, order));
    const Quaternionf q2 = Normalize(EulerToQuaternion(QuaternionToEuler(q1, order), order));
    // r is q2 times the conjugate of q1: the turn still needed after q1 to reach q2. Its w is the
    // dot of the two, and only w and the length are used below.
    const Quaternionf r(q1.w * q2.x - q2.w * q1.x - q2.y * q1.z + q2.z * q1.y,
                        q1.w * q2.y - q2.w * q1.y - q2.z * q1.x + q2.x * q1.z,
                        q1.w * q2.z - q2.w * q1.z - q2.x * q1.y + q2.y * q1.x,
                        q2.x * q1.x + q2.w * q1.w + q2.y * q1.y + q2.z * q1.z);
    // sqrt(w*w) can round below |w|; keep the cosine in range.
    const double cosine = std::min(1.0, (double)(std::fabs(r.w) / Magnitude(r)));
    return (float)(2.0 * std::acos(cosine));
}

} // namespace

SUITE(QuaternionTests)
{
    // Skipped by its name: the first case comes back as an equivalent triple
    // (x about 270.5 degrees, y and z of pi), not the input.
    TEST(DISABLED_QuaternionToEuler_WorksWithAnglesCloseToGimbalLock)
    {
        // 89.5 degrees gives |s| = 0.49998 in QuaternionToEuler, just under the lock threshold of
        // 0.499999, so it still takes the ordinary branch.
        const float degrees[4] = {269.5F, 89.5F, 89.0F, 88.5F};
        for (float d : degrees)
        {
            const float a = d / 180.0F * kPI;
            const Vector3f e = QuaternionToEuler(EulerToQuaternion(Vector3f(a, 0.0F, 0.0F), math::kRotationOrderZXY), math::kRotationOrderZXY);
            CHECK_CLOSE(d, RadiansToDegrees(e.x), 0.01F);
            CHECK_CLOSE(0.0F, e.y, 0.01F);
            CHECK_CLOSE(0.0F, e.z, 0.01F);
        }
    }

    TEST(EulerAngles_MatchAxisAngle)
    {
        // 20 degrees about Y leaves X, the angle applied second, at 0, far from gimbal lock.
        // Rounding noise just below 0 is not wrapped to nearly 2pi, because the wrapped range
        // starts at -0.0001.
        const Quaternionf q = AxisAndAngleToQuaternion(Vector3f::yAxis, 0.34906587F);
        const Vector3f e = QuaternionToEuler(q, math::kRotationOrderZXY);
        CHECK_EQUAL(true, CompareApproximately(0.0F, e.x));
        CHECK_EQUAL(true, CompareApproximately(0.34906587F, e.y));
        CHECK_EQUAL(true, CompareApproximately(0.0F, e.z));
    }

    // Every 30 degrees on each axis, slightly scaled, in every order: the
    // gimbal-lock configurations are included.
    TEST(EulerAngles_WorkInQuaternionTransformations)
    {
        for (int i = 0; i <= 12; ++i)
            for (int j = 0; j <= 12; ++j)
                for (int k = 0; k <= 12; ++k)
                    for (int n = 0; n < 20; ++n)
                    {
                        const float x = (float)i * 30.0F + -180.0F;
                        const float y = (float)j * 30.0F + -180.0F;
                        const float z = (float)k * 30.0F + -180.0F;
                        // Runs from 0.99 to 1.009. When the angle applied second is 90 degrees, n
                        // = 9 to 11 (89.91 to 90.09) reach the lock branch and n = 8 (89.82) does
                        // not, so both sides of the threshold are exercised.
                        const float s = (float)n * 0.001F + 0.99F;
                        // The tolerance is in radians. acos is steep near 1: a cosine one float
                        // step short of 1 already reads as 0.0007.
                        for (int order = 0; order < math::kRotationOrderCount; ++order)
                            CHECK_CLOSE(0.0F, ConversionCycleError(x * s, y * s, z * s, (math::RotationOrder)order), 0.0035F);
                    }
    }

    TEST(MatrixQuaternionConversionWorks)
    {
        Rand random(20240611u); // fixed seed: a failure reproduces
        for (int iteration = 0; iteration < 500; ++iteration)
        {
            Quaternionf q;
            q.x = 1.0F - random.GetFloat() * 2.0F;
            q.y = 1.0F - random.GetFloat() * 2.0F;
            q.z = 1.0F - random.GetFloat() * 2.0F;
            q.w = 1.0F - random.GetFloat() * 2.0F;
            const float length = Magnitude(q);
            q = length < Vector3f::epsilon ? Quaternionf::identity() : q / length;
            if (Dot(q, Quaternionf::identity()) < 0.0F)
                q = -q;

            Matrix3x3f m;
            QuaternionToMatrix(q, m);
            Vector3f e;
            MatrixToEuler(m, e);
            Matrix3x3f m2;
            EulerToMatrix(e, m2);
            // The angles go back by two routes, directly as qe and through EulerToMatrix as q2;
            // both must match q.
            const Quaternionf qe = EulerToQuaternion(e, math::kRotationOrderZXY);
            Quaternionf q2;
            MatrixToQuaternion(m2, q2);

            const Matrix4x4f outm(m2);
            CHECK(CompareApproximately (Matrix4x4f(m) , outm, 0.1f));
            // A dot of 0.99 corresponds to a turn of 2·acos(0.99), about 0.28 radians.
            CHECK_CLOSE(1.0F, std::fabs(Dot(q2, q)), 0.01F);
            CHECK_CLOSE(1.0F, std::fabs(Dot(qe, q)), 0.01F);
        }
    }

    TEST(QuaternionMatrixEquivalenceTests)
    {
        Matrix3x3f m;
        EulerToMatrix(Vector3f(0.2617994F, 0.34906587F, 1.1170108F), m);
        Quaternionf q;
        MatrixToQuaternion(m, q);
        const Vector3f v(25.3F, 27.14F, 34.2F);
        const Vector3f matrixRes = m.MultiplyVector3(v);

        Vector3f quatRes = RotateVectorByQuaternion(q, v);
        CHECK(CompareApproximately (matrixRes, quatRes));

        // Negating one axis takes the determinant from 1 to -1: a mirror image, which no unit
        // quaternion can represent.
        Matrix3x3f m2 = m;
        m2.Scale(Vector3f(1.0F, 1.0F, -1.0F));
        CHECK(CompareApproximately (m2.GetDeterminant (), -1.0F));

        struct SignCase
        {
            float x, y, z, w;
            bool sameRotation;
        };
        // The rotation is quadratic in q: only flipping all four signs keeps it.
        const SignCase cases[] = {
            {1, 1, 1, 1, true}, {-1, -1, -1, -1, true}, {1, -1, -1, -1, false}, {1, 1, -1, -1, false}, {1, 1, 1, -1, false},
            {-1, -1, 1, -1, false}, {-1, -1, 1, 1, false}, {1, 1, -1, 1, false}, {-1, 1, -1, 1, false},
        };
        for (const SignCase& c : cases)
        {
            // q is about (0.20, 0.08, 0.50, 0.84). The false rows rely on no component being zero:
            // with z = 0, {1, 1, -1, 1} would leave the rotation unchanged.
            const Quaternionf signedQ(q.x * c.x, q.y * c.y, q.z * c.z, q.w * c.w);
            quatRes = RotateVectorByQuaternion(signedQ, v);
            CHECK_EQUAL(c.sameRotation, CompareApproximately(matrixRes, quatRes));
        }
    }

    TEST(SetTR_ForMatrix_CorrectlyAppliesTranslationAndRotation)
    {
        const Quaternionf q = AxisAndAngleToQuaternion(Vector3f::zAxis, kPI / 2.0F);
        Matrix4x4f m;
        m.SetTR(Vector3f(10.0F, 0.0F, 0.0F), q);
        Vector3f v(1.0F, 0.0F, 0.0F);
        // Rotates in place, with v as source and destination. The quarter turn about Z takes X to
        // Y, and the offset of 10 must not appear here.
        TransformPoints3x3(m, &v, &v, 1);
        CHECK(CompareApproximately (v, Vector3f(0, 1, 0)));
        // The translation column holds the position.
        CHECK(CompareApproximately(m.MultiplyPoint3(Vector3f(1.0F, 0.0F, 0.0F)), Vector3f(10, 1, 0)));
    }
}
