#include "Runtime/Math/Simd/Axes.h"
#include "Runtime/Math/Simd/SimdMath.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/Quaternion.h"

#include <cmath>

using namespace math;

SUITE(SimdQuaternionTest)
{
const float kPrecisionTolerance = 0.0045f;

// The rotation built as an explicit product of the three axis quaternions,
// from the same fast half-angle estimates as the library. Not normalised.
float4 testRefQuatMul(const float4& angles, RotationOrder order)
{
    float4 half = angles * float4(0.5f);
    float4 s = math::sin(half), c = math::cos(half);
    float4 qX(s.x, 0.0f, 0.0f, c.x);
    float4 qY(0.0f, s.y, 0.0f, c.y);
    float4 qZ(0.0f, 0.0f, s.z, c.z);
    switch (order)
    {
        case kRotationOrderXYZ: return quatMul(quatMul(qZ, qY), qX);
        case kRotationOrderXZY: return quatMul(quatMul(qY, qZ), qX);
        case kRotationOrderYZX: return quatMul(quatMul(qX, qZ), qY);
        case kRotationOrderYXZ: return quatMul(quatMul(qZ, qX), qY);
        case kRotationOrderZXY: return quatMul(quatMul(qY, qX), qZ);
        case kRotationOrderZYX: return quatMul(quatMul(qX, qY), qZ);
        default: return quatIdentity();
    }
}

// The same rotation with the C library's sinf and cosf, as the scalar
// quaternion conversion builds it.
// The scalar conversion is the reference.
float4 ExactEulerToQuat(const float4& angles, RotationOrder order)
{
    Quaternionf q = EulerToQuaternion(Vector3f(angles.x, angles.y, angles.z), order);
    return float4(q.x, q.y, q.z, q.w);
}

// Angle between two unit rotations; q and -q are the same rotation.
float AngularDistance(const float4& p, const float4& r)
{
    float4 d = normalize(quatMul(p, quatConj(r)));
    float1 w = math::abs(clamp(float1(d.w), float1(-1.0f), float1(1.0f)));
    return 2.0f * math::acos(w);
}

// Calls body(scaledAngles) for every angle triple of a 30-degree grid from
// -pi to pi, each scaled by 0.99 to 1.009 so the ends reach slightly past pi.
template<typename Body>
void ForEachGridAngle(Body body)
{
    const double pi = 3.141592653589793;
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j)
            for (int k = 0; k <= 12; ++k)
            {
                float4 angles(float(i * pi / 6 + -pi), float(j * pi / 6 + -pi), float(k * pi / 6 + -pi), 0.0f);
                for (int l = 0; l < 20; ++l)
                    body(angles * float4(l * 0.001f + 0.99f));
            }
}

TEST(QuaternionToEuler_CheckPrecisionWork)
{
    auto conversionCycleError = [](const float4& angles, RotationOrder order) {
        float4 q1 = normalize(quatEulerToQuat(angles, order));
        float4 ref = normalize(testRefQuatMul(angles, order));
        float4 e2 = quatQuatToEuler(q1, order);
        float4 q2 = normalize(quatEulerToQuat(e2, order));
        return AngularDistance(q2, ref);
    };
    ForEachGridAngle([&](const float4& angles) {
        for (int order = 0; order < kRotationOrderCount; ++order)
            CHECK_CLOSE(0.0f, conversionCycleError(angles, (RotationOrder)order), kPrecisionTolerance);
    });
}

TEST(QuaternionToEuler_ComparePrecisionBetweenSimdAndNonSimdWork)
{
    ForEachGridAngle([&](const float4& angles) {
        for (int order = 0; order < kRotationOrderCount; ++order)
        {
            float4 qs = normalize(quatEulerToQuat(angles, order));
            float4 qn = normalize(ExactEulerToQuat(angles, (RotationOrder)order));
            CHECK_CLOSE(0.0f, AngularDistance(qs, qn), kPrecisionTolerance);
        }
    });
}

TEST(quatMulVec_ZRotateByXResultIsMinusZ)
{
    float4 v = quatMulVec(float4(1, 0, 0, 0), float4(0, 0, 1, 0));
    CHECK(all(v == float4(0.f, 0.f, -1.f, 0.f)));
}

TEST(quatMulVec_ZRotateByYResultIsMinusZ)
{
    float4 v = quatMulVec(float4(0, 1, 0, 0), float4(0, 0, 1, 0));
    CHECK(all(v == float4(0.f, 0.f, -1.f, 0.f)));
}

TEST(quatMulVec_ZRotateByZResultIsZ)
{
    // 40 degrees about z.
    float4 v = quatMulVec(float4(0, 0, 0.34202015f, 0.9396926f), float4(0, 0, 1, 0));
    CHECK(all(v == float4(0.f, 0.f, 1.f, 0.f)));
}

TEST(Axes_ConversionWork)
{
    const float4 c(1.3829988f, -0.028099801f, -0.5785767f, 0.0f);

    Axes euler;
    euler.m_Type = kAxesEulerXYZ;
    float4 q = normalize(c);
    float4 a = quatToAxes(euler, q);
    CHECK_CLOSE(3.121f, (float)a.x, 0.01);
    CHECK_CLOSE(0.792092f, (float)a.y, 0.01);
    CHECK_CLOSE(-0.0492416f, (float)a.z, 0.01);
    CHECK_CLOSE(0.0f, (float)a.w, 0.001);
    float4 r = axesToQuat(euler, a);
    CHECK_CLOSE(0.922363f, (float)r.x, 0.01);
    CHECK_CLOSE(-0.0187406f, (float)r.y, 0.01);
    CHECK_CLOSE(-0.38587f, (float)r.z, 0.01);
    CHECK_CLOSE(0.0f, (float)r.w, 0.001);

    Axes zyRoll;
    zyRoll.m_PreQ = float4(0.0f, -0.268f, -0.364f, 1.0f);
    zyRoll.m_PostQ = float4(0.0f, 2.0f, -1.0f, 0.0f);
    zyRoll.m_Sgn = float4(-1.0f, -1.0f, 1.0f, 1.0f);
    zyRoll.m_Type = kAxesZYRoll;
    float4 a2 = quatToAxes(zyRoll, c);
    CHECK_CLOSE(1.28582f, (float)a2.x, 0.01);
    CHECK_CLOSE(1.69701f, (float)a2.y, 0.01);
    CHECK_CLOSE(-0.652772f, (float)a2.z, 0.02);
    CHECK_CLOSE(0.0f, (float)a2.w, 0.01);
    float4 r2 = axesToQuat(zyRoll, a2);
    CHECK_CLOSE(0.922363f, (float)r2.x, 0.01);
    CHECK_CLOSE(-0.0187405f, (float)r2.y, 0.01);
    CHECK_CLOSE(-0.38587f, (float)r2.z, 0.01);
    CHECK_CLOSE(-0.0f, (float)r2.w, 0.01);
}

TEST(Axes_LimitsScaleEachSideAndRoundTrip)
{
    Axes plain;
    plain.m_Type = kAxesZYRoll;
    // x: -2 and 0.5 scale the two sides; y: a positive minimum and a negative
    // maximum pass radians through; z: zero limits flatten both sides.
    Axes limited = plain;
    limited.m_Limit = Limit(float4(-2.0f, 1.0f, 0.0f, 0.0f), float4(0.5f, -1.0f, 0.0f, 0.0f));

    const float4 q = axesToQuat(plain, float4(-0.3f, 0.2f, 0.4f, 0.0f));
    const float4 radians = quatToAxes(plain, q);
    CHECK_CLOSE(-0.3f, (float)radians.x, 0.002f);
    CHECK_CLOSE(0.2f, (float)radians.y, 0.002f);
    CHECK_CLOSE(0.4f, (float)radians.z, 0.002f);

    const float4 coordinates = quatToAxes(limited, q);
    CHECK_CLOSE((float)radians.x / 2.0f, (float)coordinates.x, 1e-6f);
    CHECK_EQUAL((float)radians.y, (float)coordinates.y);
    CHECK_EQUAL(0.0f, (float)coordinates.z);

    const float4 back = axesToQuat(limited, coordinates);
    const float4 expected = axesToQuat(plain, float4(radians.x, radians.y, 0.0f, 0.0f));
    CHECK_CLOSE((float)expected.x, (float)back.x, 1e-6f);
    CHECK_CLOSE((float)expected.y, (float)back.y, 1e-6f);
    CHECK_CLOSE((float)expected.z, (float)back.z, 1e-6f);
    CHECK_CLOSE((float)expected.w, (float)back.w, 1e-6f);
}

TEST(quatMul_MultiplyNormalizedQuaternionResultIsNormalized)
{
    const float4 e1(0.8726646f, -0.6981317f, 0.5235988f, 0.0f);
    const float4 e2(-0.5235988f, 0.6981317f, 0.8726646f, 0.0f);
    float4 q1 = quatEulerToQuat(e1, kRotationOrderXYZ);
    float4 q2 = quatEulerToQuat(e2, kRotationOrderXYZ);
    CHECK_CLOSE(1.0f, (float)math::length(quatMul(q1, q2)), 1e-4f);
}

TEST(quatMul_MultiplyNonNormalizedQuaternionIsValid)
{
    const float4 e1(0.8726646f, -0.6981317f, 0.5235988f, 0.0f);
    const float4 e2(-0.5235988f, 0.6981317f, 0.8726646f, 0.0f);
    float4 a = float4(3.0f) * quatEulerToQuat(e1, kRotationOrderXYZ);
    float4 b = float4(-5.0f) * quatEulerToQuat(e2, kRotationOrderXYZ);
    float4 expected = normalize(quatMul(a, b));
    float4 actual = quatMul(normalize(a), normalize(b));
    CHECK_CLOSE((float)expected.x, (float)actual.x, 1e-4f);
    CHECK_CLOSE((float)expected.y, (float)actual.y, 1e-4f);
    CHECK_CLOSE((float)expected.z, (float)actual.z, 1e-4f);
    CHECK_CLOSE((float)expected.w, (float)actual.w, 1e-4f);
}

TEST(normalize_EdgeCaseWork)
{
    struct Case
    {
        float4 input;
        float4 expected;
    };
    const Case cases[] = {
        {float4(0, 0, 0, 0), float4(0, 0, 0, 1)},
        {float4(5e-7f), float4(0, 0, 0, 1)}, // squared length 1e-12
        {float4(1, 0, 0, 1), float4(0.707107f, 0, 0, 0.707107f)},
        {float4(1, 0, 0, 0), float4(1, 0, 0, 0)},
    };
    for (const Case& t : cases)
    {
        float4 n = quatNormalizeOrIdentity(t.input);
        CHECK_CLOSE((float)t.expected.x, (float)n.x, 1e-4f);
        CHECK_CLOSE((float)t.expected.y, (float)n.y, 1e-4f);
        CHECK_CLOSE((float)t.expected.z, (float)n.z, 1e-4f);
        CHECK_CLOSE((float)t.expected.w, (float)n.w, 1e-4f);
    }
    // The unguarded form has no direction to give the zero vector.
    CHECK(std::isnan((float)normalize(float4(0.0f)).x));
}

TEST(EulerConversions_WithOrderOutOfRange_UseZXY)
{
    const float4 angles(0.3f, -0.7f, 1.1f, 0.0f);
    const float4 zxy = quatEulerToQuat(angles, kRotationOrderZXY);
    const float4 zxyAngles = quatQuatToEuler(zxy, kRotationOrderZXY);
    for (int order : {-1, 6, 1000})
    {
        ExpectLogMessageTriggeredByTest(LogType_Assert, "Invalid rotation order");
        CHECK(all(quatEulerToQuat(angles, order) == zxy));
        ExpectLogMessageTriggeredByTest(LogType_Assert, "Invalid rotation order");
        CHECK(all(quatQuatToEuler(zxy, order) == zxyAngles));
    }
}

TEST(quatQuatToEuler_AtGimbalLock_PutsTheWholeTurnOnTheRightMostAngle)
{
    // Order ZXY with x at a quarter turn: y (the left-most factor) becomes 0,
    // x is the arcsine estimate's limit and z carries the rest of the turn.
    const float4 q = normalize(quatEulerToQuat(float4(1.5707964f, 0.4f, 0.3f, 0.0f), kRotationOrderZXY));
    const float4 e = quatQuatToEuler(q, kRotationOrderZXY);
    CHECK_CLOSE(1.57046f, (float)e.x, 1e-5f);
    CHECK_EQUAL(0.0f, (float)e.y);
    CHECK_CLOSE(0.0f, AngularDistance(normalize(quatEulerToQuat(e, kRotationOrderZXY)), q), kPrecisionTolerance);
}
}
