/*
 * Solves two- and three-bone limbs by editing the local rotations or translations of a top, middle
 * and end node. The solvers read positions from the global pose, bend the lower joints first, then
 * swing the top node so that the limb points at the goal, and finally blend with the old rotations
 * by weight. The global pose must be current on entry and serves as working space: on return its
 * entries along the limb may no longer match the local pose, so it has to be recomputed before the
 * next step that reads them.
 */
#include "Runtime/kinetra/skeleton/SkeletonIK.h"

#include "Runtime/Math/Simd/Trigonometry.h"
#include "Runtime/kinetra/skeleton/SkeletonAxes.h"

#include <cmath>

namespace kinetra
{
namespace skeleton
{
namespace
{
// Clears w, because IKLength and the dot products take all four components and a stray w would
// distort them.
inline math::_float4 IKPosition(const math::_float4& v)
{
    return math::_float4(math::_float3(v), 0.0f);
}

inline float IKLength(const math::_float4& v)
{
    return float(math::length(v));
}

// Converts this one node back from its global rotation, so its parent's global transform must be
// current.
inline void IKLocalFromGlobal(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose, int node)
{
    SkeletonPoseComputeLocal(skeleton, globalPose, localPose, node, node);
}

// Inner angle at the middle joint for a top-to-end distance of length. The precise arc
// cosine: the fast one leaves a goal in reach up to a millimetre per metre of limb off.
inline float IKInnerAngle(float a, float b, float length)
{
    // Law of cosines, with a and b nonzero. For a = b = 1 a length of 1.41421 gives 0, a right
    // angle; a length beyond a + b falls below -1 and is clamped to a straight limb.
    const float c = ((a * a + b * b) - length * length) / (a * b) / 2.0f;
    return std::acos(c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c));
}
} // namespace

void Skeleton2BoneIK(const Skeleton* skeleton, int top, int mid, int end, const math::_float4& goal, float weight,
                     SkeletonPose* localPose, SkeletonPose* globalPose)
{
    // Kept for the blends by weight, since both local rotations are overwritten along the way.
    const math::_float4 oldTop = localPose->m_X[top].q;
    const math::_float4 oldMid = localPose->m_X[mid].q;

    // Drops the middle joint's Y component and takes a tenth off Z before solving, so the solve
    // starts from an adjusted bend and not from the pose as it came in.
    const math::_float4 dof = SkeletonGetDoF(skeleton, localPose, mid) * math::_float4(1.0f, 0.0f, 0.9f, 0.0f);
    SkeletonSetDoF(skeleton, localPose, dof, mid);
    // Refreshes mid and end only; the top's entry is used as the caller left it.
    SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, end, mid);

    const math::_float4 t = IKPosition(globalPose->m_X[top].t);
    const math::_float4 m = IKPosition(globalPose->m_X[mid].t);
    const math::_float4 e = IKPosition(globalPose->m_X[end].t);
    const math::_float4 d = IKPosition(goal) - t;
    const math::_float4 upper = m - t, lower = e - m;
    const float a = IKLength(upper), b = IKLength(lower), c = IKLength(e - t), dl = IKLength(d);

    // A zero-length bone has no bend to solve.
    if (a * b > 1e-12f)
    {
        // Half the change in the inner angle, as a quaternion needs it. With a = b = 1, a straight
        // limb (c = 2) and a goal at 1.41421, it is (pi - pi / 2) / 2 = pi / 4. A positive value
        // bends further, because the axis is upper x lower.
        const float h = (IKInnerAngle(a, b, c) - IKInnerAngle(a, b, dl)) * 0.5f;
        math::_float3 n = math::cross(math::_float3(upper), math::_float3(lower));
        math::_float4 axis;
        // The bound scales with both lengths, so it tests the sine of the angle between the bones,
        // about 1e-6, whatever the limb's size.
        if (float(math::dot(n, n)) > 1e-12f * a * a * b * b)
            axis = math::_float4(math::normalize(n), 0.0f);
        else
        {
            // A straight limb: bend about the joint frame's Z axis.
            const math::Axes* axes = SkeletonNodeAxes(skeleton, mid);
            const math::_float4 frame = axes != nullptr ? math::normalize(math::quatMul(globalPose->m_X[mid].q, axes->m_PostQ))
                                                        : globalPose->m_X[mid].q;
            axis = math::quatZAxis(frame);
        }
        // The precise sine and cosine: the fast pair is not of unit length together, which
        // would leave the end a millimetre off a goal in reach.
        const math::_float4 bend(math::_float3(axis * math::_float4(std::sin(h))), std::cos(h));
        globalPose->m_X[mid].q = math::normalize(math::quatMul(bend, globalPose->m_X[mid].q));
        IKLocalFromGlobal(skeleton, globalPose, localPose, mid);
    }
    // The bend is blended before the top is aimed, so the swing below is measured from where the
    // end lands at this weight.
    localPose->m_X[mid].q = math::quatLerp(oldMid, localPose->m_X[mid].q, math::_float1(weight));
    SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, end, mid);

    const math::_float4 reach = IKPosition(globalPose->m_X[end].t) - IKPosition(globalPose->m_X[top].t);
    // The bend set the distance; this turn sets the direction. A goal out of reach leaves the limb
    // pointing straight at it.
    globalPose->m_X[top].q = math::normalize(math::quatMul(math::quatArcRotate(reach, d), globalPose->m_X[top].q));
    IKLocalFromGlobal(skeleton, globalPose, localPose, top);

    const float rest = 1.0f - weight;
    // The old top rotation fades out much faster than the middle joint's: at weight 0.5 its share
    // is 0.0625. At weight 0 it is 1, which restores the old rotation.
    const float f = rest * rest * rest * rest;
    localPose->m_X[top].q = math::quatLerp(localPose->m_X[top].q, oldTop, math::_float1(f));
}

void Skeleton2BoneAdjustLength(const Skeleton*, int top, int mid, int end, const math::_float4& goal,
                               const math::_float1& stretch, SkeletonPose* localPose, SkeletonPose* globalPose)
{
    const float k = float(stretch);
    const math::_float4 t = IKPosition(globalPose->m_X[top].t);
    const float a = IKLength(IKPosition(globalPose->m_X[mid].t) - t);
    const float b = IKLength(IKPosition(globalPose->m_X[end].t) - IKPosition(globalPose->m_X[mid].t));
    const float d = IKLength(IKPosition(goal) - t);
    if (!(a + b > 0.0f) || !(k > 0.0f))
        return;
    // Goal distance as a fraction of the limb's length; stretching begins at 1 - k, before the
    // limb is fully straight.
    const float r = d / (a + b);
    if (!(r > 1.0f - k))
        return;
    // Runs from 0 at r = 1 - k to 1 at r = 1 + k, and its square eases the stretch in. For k =
    // 0.1, r = 1 gives p = 0.5 and a factor of 1.025; from r = 1.1 on the factor stays at 1.1.
    float p = (r - (1.0f - k)) / (2.0f * k);
    p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
    const math::_float4 f(1.0f + k * p * p);
    // Only local translations change. Skeleton2BoneIK recomputes mid and end from them itself, so
    // it can follow directly.
    localPose->m_X[mid].t = localPose->m_X[mid].t * f;
    localPose->m_X[end].t = localPose->m_X[end].t * f;
}

void Skeleton2BoneAdjustHint(const Skeleton* skeleton, int top, int mid, int end, const math::_float4& hint, float weight,
                             SkeletonPose* localPose, SkeletonPose* globalPose, float minimumBend)
{
    const math::_float4 t = IKPosition(globalPose->m_X[top].t);
    const math::_float4 m = IKPosition(globalPose->m_X[mid].t);
    const math::_float4 e = IKPosition(globalPose->m_X[end].t);
    const math::_float4 axis = e - t;
    const float axisLength = IKLength(axis);
    if (!(axisLength > 0.0f))
        return;
    const math::_float4 u = axis / math::_float4(axisLength);
    const math::_float4 toMid = m - t;
    // The part of the middle joint's offset at right angles to the line from top to end; its
    // length tells how far the limb is bent.
    const math::_float4 bendOffset = toMid - u * math::_float4(math::dot(toMid, u));
    const float bend = IKLength(bendOffset);
    if (!(bend > 0.0f))
        return;
    const math::_float4 toHint = IKPosition(hint) - t;
    const math::_float4 hintOffset = toHint - u * math::_float4(math::dot(toHint, u));
    if (!(IKLength(hintOffset) > 0.0f))
        return;
    // Near a straight limb the bend direction is unreliable, so nothing turns up to this bend. The
    // effect then grows linearly to full at twice the threshold: 1.5 times gives 0.5. A
    // minimumBend of 0 gives full effect without reaching the division.
    const float threshold = (IKLength(toMid) + IKLength(e - m)) * minimumBend;
    if (!(bend > threshold))
        return;
    const float fade = bend > 2.0f * threshold ? 1.0f : 1.0f - (2.0f * threshold - bend) / threshold;
    // Both offsets are perpendicular to the top-to-end line, so the turn is about that line and
    // the end keeps its position.
    const math::_float4 arc = math::quatArcRotate(bendOffset, hintOffset);
    // Scaling the vector part scales the tangent of the half angle, not the angle: half of a 90
    // degree turn comes out near 53 degrees. The normalisation below restores unit length.
    const math::_float4 turn(math::_float3(arc * math::_float4(fade * weight)), float(arc.w));
    globalPose->m_X[top].q = math::normalize(math::quatMul(turn, globalPose->m_X[top].q));
    IKLocalFromGlobal(skeleton, globalPose, localPose, top);
}

void Skeleton3BoneIK(const Skeleton* skeleton, int top, int mid, int end, const math::_float4& goal, float weight,
                     SkeletonPose* localPose, SkeletonPose* globalPose)
{
    if (!(weight > 0.0f))
        return;
    float total = 0.0f;
    const int chain[3] = {top, mid, end};
    for (int node : chain)
    {
        const math::Axes* axes = SkeletonNodeAxes(skeleton, node);
        // Uses the lengths stored by SetupAxes, not distances in the pose; a node without a record
        // adds nothing.
        total += axes != nullptr ? axes->m_Length : 0.0f;
    }
    if (!(total > 0.0f))
        return;
    const math::_float4 kept[3] = {localPose->m_X[top].q, localPose->m_X[mid].q, localPose->m_X[end].q};

    const math::_float4 t = IKPosition(globalPose->m_X[top].t);
    const math::_float4 target = IKPosition(goal);
    float r = IKLength(t - target) / total;
    r = r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
    // Maps reach to curl from -1 to 1: a goal at full length gives 1, one at half length gives 2 *
    // 0.0625 - 1 = -0.875. The bend is an estimate, so the tip is aimed at the goal but need not
    // touch it.
    const math::_float4 curl(0.0f, 0.0f, 2.0f * r * r * r * r - 1.0f, 0.0f);
    SkeletonSetDoF(skeleton, localPose, curl, mid);
    SkeletonSetDoF(skeleton, localPose, curl, end);
    SkeletonPoseComputeGlobal(skeleton, localPose, globalPose, end, mid);

    // The end of the last bone, not the end node's own position, is what gets aimed.
    const math::_float4 tip = IKPosition(SkeletonNodeEndPoint(skeleton, end, globalPose));
    globalPose->m_X[top].q = math::quatMul(math::quatArcRotate(tip - t, target - t), globalPose->m_X[top].q);
    IKLocalFromGlobal(skeleton, globalPose, localPose, top);

    // All three joints blend with the same weight, unlike the top in Skeleton2BoneIK.
    for (int i = 0; i < 3; ++i)
        localPose->m_X[chain[i]].q = math::quatLerp(kept[i], localPose->m_X[chain[i]].q, math::_float1(weight));
}
} // namespace skeleton
} // namespace kinetra
