/*
 * Checks transforms built from translation, rotation and scale against algebraic identities and
 * against their affine matrix form, rather than against stored results. A small sample generator
 * supplies the inputs, and a lane-wise tolerance compare judges most outcomes. Further tests cover
 * the 3x3 transpose, blending, and the arc rotation between two directions, including degenerate
 * input.
 */
#include "Runtime/Math/Simd/Float3x3.h"
#include "Runtime/Math/Simd/Xform.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

using namespace math;

namespace
{
// All four lanes count, w included. The bound is inclusive, so a tolerance of 0 demands equal
// values, and a NaN lane fails because its comparison is false.
bool XformTestNear(const _float4& a, const _float4& b, float tolerance)
{
    return all(abs(a - b) <= _float4(tolerance));
}

bool XformTestFinite(const _float4& v)
{
    return std::isfinite(float(v.x)) && std::isfinite(float(v.y)) && std::isfinite(float(v.z)) && std::isfinite(float(v.w));
}

// Scale stays positive for k above -10; k = -2 gives an x scale of 0.8. Only the x lanes depend on
// k.
trsX XformTestSample(float k)
{
    return trsX(_float4(0.5f * k, -1.0f, 2.0f, 0.0f), normalize(_float4(0.2f * k, -0.3f, 0.1f, 1.0f)),
                _float4(1.0f + 0.1f * k, 2.0f, 0.5f, 1.0f));
}
} // namespace

SUITE(SimdTransformTest)
{
TEST(transpose_Works)
{
    float3x3 matrix = transpose(float3x3(float3(0, 1, 2), float3(4, 5, 6), float3(8, 9, 10)));
    CHECK(all(matrix.m0 == float3(0, 4, 8)));
    CHECK(all(matrix.m1 == float3(1, 5, 9)));
    CHECK(all(matrix.m2 == float3(2, 6, 10)));
}

TEST(TrsProductInverseAndInvMul_UndoEachOther)
{
    const trsX a = XformTestSample(1.0f), b = XformTestSample(-2.0f);
    const trsX ab = mul(a, b);
    const trsX back = invMul(a, ab);
    CHECK(XformTestNear(back.t, b.t, 1e-5f));
    CHECK(XformTestNear(back.q, b.q, 1e-5f));
    CHECK(XformTestNear(back.s, b.s, 1e-6f));
    // Scale is replaced by one here, so this checks only that the rotation cancels.
    const trsX identity = mul(a, inverse(trsX(a.t, a.q, _float4(1.0f))));
    CHECK(XformTestNear(identity.q, quatIdentity(), 1e-5f));
    // Transforming a point must equal composing with a pure translation to that point.
    CHECK(XformTestNear(mulPoint(a, _float4(1.0f, 0.0f, 0.0f, 0.0f)), mul(a, trsX(_float4(1, 0, 0, 0), quatIdentity(), _float4(1.0f))).t, 1e-6f));
}

TEST(AffineMatchesTrs_AndConvertsBack)
{
    const trsX a = XformTestSample(0.5f), b = XformTestSample(3.0f);
    // The outer scale must be uniform: a non-uniform scale applied after a rotation can shear,
    // which a matrix holds but separate translation, rotation and scale cannot.
    const trsX uniform(a.t, a.q, _float4(2.0f, 2.0f, 2.0f, 1.0f));
    const affineX product = mul(affineFromTrs(uniform), affineFromTrs(b));
    const trsX expected = mul(uniform, b);
    const affineX expectedAffine = affineFromTrs(expected);
    CHECK(XformTestNear(product.m0, expectedAffine.m0, 1e-5f));
    CHECK(XformTestNear(product.t, expectedAffine.t, 1e-5f));
    const trsX round = trsFromAffine(affineFromTrs(b));
    CHECK(XformTestNear(round.t, b.t, 1e-6f));
    // q and -q are the same rotation, so either sign is accepted.
    CHECK(XformTestNear(round.q, b.q, 1e-5f) || XformTestNear(round.q, -b.q, 1e-5f));
    CHECK(XformTestNear(round.s, b.s, 1e-5f));
    const affineX inv = mul(inverse(affineFromTrs(b)), affineFromTrs(b));
    CHECK(XformTestNear(inv.m1, _float4(0, 1, 0, 0), 1e-5f));
    CHECK(XformTestNear(inv.t, _float4(0.0f), 1e-5f));
}

TEST(TrsFromAffine_DegenerateColumnsFallBackToUnitAxes)
{
    // Two columns have zero length and so no direction. The stray 7 in the translation's w must
    // come back as 0.
    const affineX flat(_float4(0.0f), _float4(0.0f), _float4(0, 0, 3, 0), _float4(1, 2, 3, 7));
    const trsX x = trsFromAffine(flat);
    CHECK(XformTestNear(x.q, quatIdentity(), 1e-6f));
    CHECK(XformTestNear(x.s, _float4(0, 0, 3, 1), 1e-6f));
    CHECK(XformTestNear(x.t, _float4(1, 2, 3, 0), 0.0f));
}

TEST(Blend_EndsAndHemisphere)
{
    const trsX a = XformTestSample(1.0f), b = XformTestSample(2.0f);
    CHECK(XformTestNear(lerp(a, b, _float1(0.0f)).q, a.q, 1e-6f));
    CHECK(XformTestNear(lerp(a, b, _float1(1.0f)).t, b.t, 1e-6f));
    // A negated target quaternion is the same rotation: the blend stays in from's hemisphere.
    CHECK(XformTestNear(quatLerp(a.q, -b.q, _float1(0.5f)), quatLerp(a.q, b.q, _float1(0.5f)), 1e-6f));
}

TEST(ArcRotate_Table)
{
    struct Case
    {
        _float4 u, v;
    };
    const Case cases[] = {
        {_float4(1, 0, 0, 0), _float4(0, 2, 0, 0)},
        {_float4(1, 0, 0, 0), _float4(-3, 0, 0, 0)}, // opposite
        {_float4(0, 0, 1, 0), _float4(0, 0, -1, 0)}, // opposite, along the first fallback axis' cross
        {_float4(0.3f, 0.4f, 0, 0), _float4(0.3f, 0.4f, 0, 0)},
    };
    for (const Case& c : cases)
    {
        const _float4 q = quatArcRotate(c.u, c.v);
        CHECK(XformTestFinite(q));
        CHECK_CLOSE(1.0f, float(length(q)), 1e-5f);
        // The inputs are not unit length, for example (0, 2, 0), so only directions are compared.
        CHECK(XformTestNear(normalize(quatMulVec(q, c.u)), normalize(c.v), 1e-5f));
    }
    // A zero vector has no direction, and exactly the identity is expected.
    CHECK(XformTestNear(quatArcRotate(_float4(0.0f), _float4(1, 0, 0, 0)), quatIdentity(), 0.0f));
}
}
