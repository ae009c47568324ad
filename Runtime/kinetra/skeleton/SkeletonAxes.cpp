/*
 * Builds joint records from a reference pose, turns node rotations into degrees of freedom and
 * back through them, and uses them for bone end points and alignment. SetupAxes writes a node's
 * record from a global pose, and the other functions read that record, so it has to run before
 * their joint values mean anything. SkeletonGetDoF and SkeletonSetDoF work on local poses and hand
 * over to AxesGetDoF and AxesSetDoF, which pass through the record's pre- and post-rotation in
 * opposite directions. Nodes without a record take a plain path or are left alone.
 */
#include "Runtime/kinetra/skeleton/SkeletonAxes.h"

#include "Runtime/Math/Simd/Trigonometry.h"

#include <cmath>

namespace kinetra
{
namespace skeleton
{
namespace
{
// The math library's joint conversion measures the joint frame against the
// conjugate of its post-rotation; a skeleton's record stores the frame itself.
inline math::Axes AxesForJointConversion(const math::Axes& axes)
{
    math::Axes adapted = axes;
    adapted.m_PostQ = math::quatConj(axes.m_PostQ);
    return adapted;
}

// Vectors shorter than about 1e-12 (squared 1e-24) take the fallback, since their direction is not
// usable; a NaN length fails the comparison and takes it too.
inline math::_float4 AxesSafeNormalize(const math::_float4& v, const math::_float4& fallback)
{
    const float squared = float(math::dot(v, v));
    return squared > 1e-24f ? math::normalize(v) : fallback;
}

// Y = normalize(V x X); when V is parallel to X, V is the first global axis that is not.
inline math::_float4 AxesFrameY(const math::_float4& mainAxis, const math::_float4& x)
{
    // With V = (0, 0, 1) and X = (0, 1, 0) this gives Y = (-1, 0, 0), and the caller's X x Y then
    // gives Z = (0, 0, 1), which is V again.
    math::_float3 y = math::cross(math::_float3(mainAxis), math::_float3(x));
    const math::_float3 globals[3] = {math::_float3(1.0f, 0.0f, 0.0f), math::_float3(0.0f, 1.0f, 0.0f),
                                      math::_float3(0.0f, 0.0f, 1.0f)};
    // For V = (0, 3, 0) and X = (0, 1, 0) the first product is zero, so global X is tried and
    // gives Y = (0, 0, 1). X is of unit length and cannot be parallel to two global axes, so the
    // loop ends with a usable vector.
    for (int i = 0; i < 3 && !(float(math::dot(y, y)) > 1e-12f); ++i)
        y = math::cross(globals[i], math::_float3(x));
    return math::_float4(math::normalize(y), 0.0f);
}

inline math::_float4 AxesSelectorDirection(int selector, const math::_float4& fromAxisNode)
{
    switch (selector)
    {
        case 0: return fromAxisNode;
        case 1: return math::_float4(1.0f, 0.0f, 0.0f, 0.0f);
        case 2: return math::_float4(0.0f, 1.0f, 0.0f, 0.0f);
        case 3: return math::_float4(0.0f, 0.0f, 1.0f, 0.0f);
        case -1: return math::_float4(-1.0f, 0.0f, 0.0f, 0.0f);
        case -2: return math::_float4(0.0f, -1.0f, 0.0f, 0.0f);
        default: return math::_float4(0.0f, 0.0f, -1.0f, 0.0f);
    }
}
} // namespace

math::_float4 AxesGetDoF(const math::Axes& axes, const math::_float4& q)
{
    // The record stores the joint frame itself, so its post-rotation applies as it is.
    const math::_float4 joint = math::normalize(math::quatMul(math::quatMul(math::quatConj(axes.m_PreQ), q), axes.m_PostQ));
    math::_float4 dof = math::jointToAxes(axes, joint);
    if (axes.m_Type == math::kAxesEulerXYZ)
    {
        // At a Y angle of +-90 degrees the X angle carries the whole X and Z rotation.
        const float x = joint.x, y = joint.y, z = joint.z, w = joint.w;
        // For a pure turn by angle a about Y this is -sin(a), hence the minus sign before the
        // arcsine below. The limit on s * s is met within about 0.002 radians of a quarter turn;
        // the negated test also sends NaN into this branch.
        const float s = 2.0f * (x * z - y * w);
        if (!(s * s < 0.99999595f))
        {
            const float ax = float(math::atan2(math::_float1(8.0f * x * w * (y * y + z * z)),
                                               math::_float1(4.0f * (y * y * w * w + z * z * w * w - x * x * z * z - x * x * y * y))));
            const float ay = -float(math::asin(math::clamp(math::_float1(s), math::_float1(-1.0f), math::_float1(1.0f))));
            // Z is fixed at 0 because X already holds the combined turn. The limits are applied
            // here since this value replaces the one from jointToAxes.
            dof = math::detail::ProjectLimits(math::_float4(ax, ay, 0.0f, 0.0f), axes.m_Limit);
        }
    }
    return dof;
}

math::_float4 AxesSetDoF(const math::Axes& axes, const math::_float4& dof)
{
    if (axes.m_Type == math::kAxesEulerXYZ)
    {
        // Euler components are plain radians: no limit mapping on the way back.
        math::Axes adapted = AxesForJointConversion(axes);
        adapted.m_Limit = math::Limit();
        return math::axesToQuat(adapted, dof);
    }
    // The tangent forms, with the half-angle tangent from the precise sine and
    // cosine: the fast pair would leave muscle values read back 3e-4 off.
    const math::_float4 angles = math::detail::UnprojectLimits(dof, axes.m_Limit);
    // Wrapping comes before halving: 1.5 pi becomes -0.5 pi and then -0.25 pi, whose tangent is
    // -1. The clamp stays just inside a quarter turn so that the cosine used as divisor below does
    // not reach zero.
    const math::_float4 half = math::clamp(math::detail::WrapToPi(angles) * math::_float4(0.5f), math::_float4(-1.5707954f),
                                           math::_float4(1.5707954f));
    // Angles are counted in whole turns here, so taking off 0.25 turns the cosine into a sine, and
    // the quotient is the tangent of the half angle.
    const __m128 turns = math::detail::Turns(half.v);
    const math::_float4 tangent(_mm_div_ps(math::detail::CosTurnsPrecise(_mm_sub_ps(turns, _mm_set1_ps(0.25f))),
                                           math::detail::CosTurnsPrecise(turns)));
    const math::_float4 t = math::detail::ApplySigns(tangent, axes.m_Sgn);
    const float tx = t.x, ty = t.y, tz = t.z;
    // A quaternion with w = 1 and half-angle tangents as its vector part, not yet of unit length.
    // The two roll types add the cross terms of a product of twist (tx, 0, 0, 1) and swing (0, ty,
    // tz, 1): swing * twist for kAxesZYRoll, twist * swing for kAxesRollZY.
    math::_float4 joint(tx, ty, tz, 1.0f);
    if (axes.m_Type == math::kAxesZYRoll)
        joint = math::_float4(tx, ty + tx * tz, tz - tx * ty, 1.0f);
    else if (axes.m_Type == math::kAxesRollZY)
        joint = math::_float4(tx, ty - tx * tz, tz + tx * ty, 1.0f);
    // The products scale with the joint's length, so one normalisation at the end serves.
    return math::normalize(math::quatMul(math::quatMul(axes.m_PreQ, joint), math::quatConj(axes.m_PostQ)));
}

math::_float4 SkeletonGetDoF(const Skeleton* skeleton, const SkeletonPose* localPose, int index)
{
    const math::_float4& q = localPose->m_X[index].q;
    const math::Axes* axes = SkeletonNodeAxes(skeleton, index);
    if (axes == nullptr)
    {
        // Without a record the values are half-angle tangents, not angles or limit fractions. A
        // half turn has w = 0, and the small divisor keeps the result finite: x = 1 gives 1e6.
        const float w = q.w;
        const float d = w == 0.0f ? 1e-6f : w;
        return math::_float4(float(q.x) / d, float(q.y) / d, float(q.z) / d, 0.0f);
    }
    return AxesGetDoF(*axes, q);
}

void SkeletonSetDoF(const Skeleton* skeleton, SkeletonPose* localPose, const math::_float4& dof, int index)
{
    const math::Axes* axes = SkeletonNodeAxes(skeleton, index);
    if (axes == nullptr)
    {
        // Undoes the division by w: the tangents with w = 1 are the same rotation up to length,
        // which the normalisation restores.
        localPose->m_X[index].q = math::normalize(math::_float4(float(dof.x), float(dof.y), float(dof.z), 1.0f));
        return;
    }
    localPose->m_X[index].q = AxesSetDoF(*axes, dof);
}

void SetupAxes(Skeleton* skeleton, const SkeletonPose* globalPose, const SetupAxesInfo& info, int index, int axisIndex,
               bool side, float length)
{
    const int axesId = skeleton->m_Node[index].m_AxesId;
    if (axesId < 0 || std::uint32_t(axesId) >= skeleton->m_AxesCount)
        return;
    math::Axes& axes = skeleton->m_AxesArray[axesId];

    const float toRadians = 0.017453292f;
    axes.m_Limit.m_Min = math::_float4(info.m_MinDegrees[0] * toRadians, info.m_MinDegrees[1] * toRadians,
                                       info.m_MinDegrees[2] * toRadians, 0.0f);
    axes.m_Limit.m_Max = math::_float4(info.m_MaxDegrees[0] * toRadians, info.m_MaxDegrees[1] * toRadians,
                                       info.m_MaxDegrees[2] * toRadians, 0.0f);
    // The other side mirrors the X and Z signs and keeps Y, so signs (1, -1, 1) become (-1, -1,
    // -1), with w telling the sides apart.
    axes.m_Sgn = side ? math::_float4(info.m_Signs[0], info.m_Signs[1], info.m_Signs[2], 1.0f)
                      : math::_float4(-info.m_Signs[0], info.m_Signs[1], -info.m_Signs[2], -1.0f);
    axes.m_Type = std::uint32_t(info.m_AxesType);
    axes.m_Length = 1.0f;

    const math::_float4 mainAxis(info.m_MainAxis[0], info.m_MainAxis[1], info.m_MainAxis[2], 0.0f);
    math::_float4 x(1.0f, 0.0f, 0.0f, 0.0f);
    float boneLength = 1.0f;
    if (axisIndex != -1)
    {
        math::_float4 d = globalPose->m_X[axisIndex].t - globalPose->m_X[index].t;
        d = math::_float4(math::_float3(d), 0.0f);
        // Measured before the length factor is applied, so the factor's sign changes the direction
        // of X but not the stored length.
        boneLength = float(math::length(d));
        // Coincident nodes keep the global X axis.
        x = AxesSafeNormalize(d * math::_float4(length), x);
    }
    x = AxesSelectorDirection(info.m_AxisSelector, x);
    math::_float4 y(0.0f, 1.0f, 0.0f, 0.0f);
    math::_float4 z(0.0f, 0.0f, 1.0f, 0.0f);
    // With neither an axis node nor a selector there is no bone direction; the frame stays on the
    // global axes and the main axis is ignored.
    if (axisIndex != -1 || info.m_AxisSelector != 0)
    {
        y = AxesFrameY(mainAxis, x);
        z = math::_float4(math::cross(math::_float3(x), math::_float3(y)), 0.0f);
    }
    axes.m_Length = std::fabs(length) * boneLength;

    const math::_float4 qm = math::quatFromBasis(x, y, z);
    const math::_float4 qn = globalPose->m_X[index].q;
    const int parent = skeleton->m_Node[index].m_ParentId;
    const math::_float4 qp = parent >= 0 ? globalPose->m_X[parent].q : math::quatIdentity();
    // Negating w gives the opposite turn (the conjugate, up to an overall sign), so one table row
    // serves both sides.
    const math::_float4 pre(info.m_PreRotation[0], info.m_PreRotation[1], info.m_PreRotation[2],
                            side ? info.m_PreRotation[3] : -info.m_PreRotation[3]);
    // The post-rotation is the joint frame seen from the node: qn * m_PostQ gives qm.
    axes.m_PostQ = math::normalize(math::quatMul(math::quatConj(qn), qm));
    // The pre-rotation is the same frame seen from the parent, turned by pre. With pre the
    // identity, the reference pose's local rotation conj(qp) * qn cancels to the identity in
    // AxesGetDoF, so that pose reads as zero.
    axes.m_PreQ = math::normalize(math::quatMul(math::quatMul(math::quatConj(qp), pre), qm));
}

math::_float4 SkeletonNodeEndPoint(const Skeleton* skeleton, int index, const SkeletonPose* pose)
{
    const math::trsX& x = pose->m_X[index];
    const math::Axes* axes = SkeletonNodeAxes(skeleton, index);
    if (axes == nullptr)
        return x.t;
    // The bone runs along the joint frame's X axis, expressed in node space. Scale is therefore
    // applied first, then the node's rotation, then its position.
    const math::_float4 bone = math::quatXAxis(axes->m_PostQ) * math::_float4(axes->m_Length);
    return x.t + math::quatMulVec(x.q, x.s * bone);
}

void SkeletonAlign(const Skeleton* skeleton, const math::_float4& reference, math::_float4& rotation, int index)
{
    const math::Axes* axes = SkeletonNodeAxes(skeleton, index);
    if (axes == nullptr)
        return;
    // Both rotations must be in the same space. Both directions are taken before rotation is
    // written, so reference and rotation may be the same object.
    const math::_float4 u = math::quatXAxis(math::normalize(math::quatMul(reference, axes->m_PostQ)));
    const math::_float4 v = math::quatXAxis(math::normalize(math::quatMul(rotation, axes->m_PostQ)));
    // The arc goes on the left because u and v are in the space that the rotation maps into. It is
    // the shortest turn from v to u, so it adds no twist about the bone.
    rotation = math::normalize(math::quatMul(math::quatArcRotate(v, u), rotation));
}

void SkeletonAlign(const Skeleton* skeleton, const SkeletonPose* referencePose, SkeletonPose* pose, int index)
{
    // Changes this one entry; in a global pose the descendants keep their old transforms until
    // they are recomputed.
    SkeletonAlign(skeleton, referencePose->m_X[index].q, pose->m_X[index].q, index);
}
} // namespace skeleton
} // namespace kinetra
