/*
 * Lines limb bones up with a reference pose and moves rotation that one joint should not carry
 * onto its neighbour. The DoF and twist fixers share a pattern: record the starting rotations,
 * change a local one, realign the upper bone, then put back the lower bone's starting rotation and
 * derive its local one. localPose takes the result, while workPose is scratch space for rotations
 * relative to the limb's parent. Bone indices go straight into the pose arrays, so the bones
 * passed in must have nodes.
 */
#include "Runtime/kinetra/human/HumanRetarget.h"

#include <cmath>

namespace kinetra
{
namespace human
{
namespace
{
// Half-angle tangents: a is the twist about X, b and c are the swing about Y and Z.
struct CorrectionTangents
{
    float a, b, c;
};

// Takes a local rotation into the joint frame. CorrectionLocalRotation is its inverse, since the
// pre and post rotations cancel.
inline math::_float4 CorrectionAxesRotation(const math::Axes& axes, const math::_float4& q)
{
    return math::normalize(math::quatMul(math::quatMul(math::quatConj(axes.m_PreQ), q), axes.m_PostQ));
}

inline math::_float4 CorrectionLocalRotation(const math::Axes& axes, const math::_float4& q)
{
    return math::normalize(math::quatMul(math::quatMul(axes.m_PreQ, q), math::quatConj(axes.m_PostQ)));
}

// Twist about x, then the swing after it, as half-angle tangents.
inline CorrectionTangents CorrectionZYRollTangents(const math::_float4& q)
{
    // A half turn has w = 0, which would divide by zero. With 1e-6 the tangent becomes very large
    // and its angle comes out close to 180 degrees.
    const float w = q.w == 0.0f ? 1e-6f : float(q.w);
    const float hx = q.x / w, hy = q.y / w, hz = q.z / w;
    // Solves the products in CorrectionFromZYRoll for b and c. With hx = 1, hy = 1 and hz = 0, k
    // is 2 and b and c are both 0.5; building again gives b + ac = 1 and c - ab = 0.
    const float k = 1.0f + hx * hx;
    return {hx, (hy - hx * hz) / k, (hz + hx * hy) / k};
}

inline math::_float4 CorrectionFromZYRoll(float a, float b, float c)
{
    return math::normalize(math::_float4(a, b + a * c, c - a * b, 1.0f));
}

inline float CorrectionAngleDegrees(float tangent)
{
    return std::fabs(2.0f * std::atan(tangent)) * 57.2957802f;
}

// With the parent at identity, rotations computed from node down are relative to that parent and
// can be combined directly with node's local rotation.
inline void CorrectionIdentityParent(const skeleton::Skeleton* skel, skeleton::SkeletonPose* work, int node)
{
    const int parent = skel->m_Node[node].m_ParentId;
    if (parent >= 0)
        work->m_X[parent].q = math::quatIdentity();
}

inline const math::Axes* CorrectionAxes(const skeleton::Skeleton* skel, int node)
{
    return skeleton::SkeletonNodeAxes(skel, node);
}
} // namespace

void HumanAlignSkeletonPose(const Human* human, const skeleton::SkeletonPose* referencePose, HumanPose* pose,
                            skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* localPose, int bone, int topBone)
{
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    const int n = human->m_HumanBoneIndex[bone];
    const int top = human->m_HumanBoneIndex[topBone];
    // Through the muscles and back keeps only what they can express.
    Skeleton2HumanPose(human, localPose, pose, bone);
    Human2SkeletonPose(human, pose, localPose, bone);
    skeleton::SkeletonPoseComputeGlobalQ(skel, localPose, globalPose, n, top);
    skeleton::SkeletonAlign(skel, referencePose->m_X[n].q, globalPose->m_X[n].q, n);
    skeleton::SkeletonPoseComputeLocalQ(skel, globalPose, localPose, n, top);
}

// Swings the top bone so that the end bone lies in the direction of the reference end, seen from
// the current top. The distance is not corrected: with the top at the origin, an end at (1, 0, 0)
// and a reference at (0, 2, 0), the end finishes at (0, 1, 0). globalPose must be current for the
// limb on entry.
void Human2LimbAlign(const Human* human, const skeleton::SkeletonPose* referencePose, skeleton::SkeletonPose* globalPose,
                     skeleton::SkeletonPose* localPose, int endBone, int topBone)
{
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    const int e = human->m_HumanBoneIndex[endBone];
    const int t = human->m_HumanBoneIndex[topBone];
    const math::_float4 top = globalPose->m_X[t].t;
    const math::_float4 arc = math::quatArcRotate(globalPose->m_X[e].t - top, referencePose->m_X[e].t - top);
    globalPose->m_X[t].q = math::normalize(math::quatMul(arc, globalPose->m_X[t].q));
    skeleton::SkeletonPoseComputeLocal(skel, globalPose, localPose, t, t);
    skeleton::SkeletonPoseComputeGlobal(skel, localPose, globalPose, e, t);
}

void HumanFixEndPointsSkeletonPose(const Human* human, const skeleton::SkeletonPose* referencePose, HumanPose*,
                                   skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose*,
                                   int bone)
{
    const int n = human->m_HumanBoneIndex[bone];
    // Takes over the rotation but not the position. The local rotation depends on the parent's
    // global one, which must be up to date.
    globalPose->m_X[n].q = referencePose->m_X[n].q;
    skeleton::SkeletonPoseComputeLocalQ(human->m_Skeleton.Get(), globalPose, localPose, n, n);
}

// Clears the middle bone's Y swing, the b tangent, and lets the top bone absorb it, while the
// middle bone keeps its starting global rotation. Restoring that rotation can bring some swing
// back, hence the loop.
void HumanFixMidDoF(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose, int topBone, int midBone,
                    float thresholdDegrees, int iterations)
{
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    const int t = human->m_HumanBoneIndex[topBone];
    const int m = human->m_HumanBoneIndex[midBone];
    const math::Axes* axes = CorrectionAxes(skel, m);
    CorrectionIdentityParent(skel, workPose, t);
    skeleton::SkeletonPoseComputeGlobalQ(skel, localPose, workPose, m, t);
    const math::_float4 topStart = workPose->m_X[t].q;
    const math::_float4 midStart = workPose->m_X[m].q;
    if (axes == nullptr)
        return;
    // Larger than any angle CorrectionAngleDegrees returns, so the growth test cannot stop the
    // first pass.
    float previous = 360.0f;
    for (int k = 0; k < iterations; ++k)
    {
        const CorrectionTangents tan = CorrectionZYRollTangents(CorrectionAxesRotation(*axes, localPose->m_X[m].q));
        const float angle = CorrectionAngleDegrees(tan.b);
        // Growth stops the loop once the angle is under ten times the threshold: at 0.05 degrees a
        // rise from 0.2 to 0.3 ends it, a rise from 2 to 3 does not.
        if (angle < thresholdDegrees || (angle < 10.0f * thresholdDegrees && angle > previous))
            break;
        localPose->m_X[m].q = CorrectionLocalRotation(*axes, CorrectionFromZYRoll(tan.a, 0.0f, tan.c));
        skeleton::SkeletonPoseComputeGlobalQ(skel, localPose, workPose, m, m);
        // delta is what the middle bone lost. In front of the top's rotation it carries down the
        // chain and returns the middle bone to midStart, until the alignment changes the top
        // again.
        const math::_float4 delta = math::quatMul(midStart, math::quatConj(workPose->m_X[m].q));
        localPose->m_X[t].q = math::normalize(math::quatMul(delta, localPose->m_X[t].q));
        skeleton::SkeletonAlign(skel, topStart, localPose->m_X[t].q, t);
        skeleton::SkeletonPoseComputeGlobalQ(skel, localPose, workPose, m, t);
        workPose->m_X[m].q = midStart;
        skeleton::SkeletonPoseComputeLocalQ(skel, workPose, localPose, m, m);
        previous = angle;
    }
}

// Works like HumanFixMidDoF, but clears the end bone's twist, the a tangent, and gives it to the
// middle bone.
void HumanFixEndDoF(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose, int midBone, int endBone,
                    float thresholdDegrees, int iterations)
{
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    const int m = human->m_HumanBoneIndex[midBone];
    const int e = human->m_HumanBoneIndex[endBone];
    CorrectionIdentityParent(skel, workPose, m);
    skeleton::SkeletonPoseComputeGlobalQ(skel, localPose, workPose, e, m);
    const math::_float4 midStart = localPose->m_X[m].q;
    const math::_float4 endStart = workPose->m_X[e].q;
    const math::Axes* midAxes = CorrectionAxes(skel, m);
    const math::Axes* endAxes = CorrectionAxes(skel, e);
    if (midAxes == nullptr || endAxes == nullptr)
        return;
    float previous = 360.0f;
    for (int k = 0; k < iterations; ++k)
    {
        const CorrectionTangents tan = CorrectionZYRollTangents(CorrectionAxesRotation(*endAxes, localPose->m_X[e].q));
        const float angle = CorrectionAngleDegrees(tan.a);
        // Growth is ignored in the first two passes: the first restarts from neutral rotations, so
        // the angle before it is no measure for the second.
        if (angle < thresholdDegrees || (k >= 2 && angle > previous))
            break;
        if (k == 0)
        {
            // The first pass rebuilds both bones from their neutral rotations.
            const math::_float4 zero(0.0f);
            localPose->m_X[m].q = skeleton::AxesSetDoF(*midAxes, zero);
            localPose->m_X[e].q = skeleton::AxesSetDoF(*endAxes, zero);
            skeleton::SkeletonPoseComputeGlobalQ(skel, localPose, workPose, e, m);
        }
        else
        {
            localPose->m_X[e].q = CorrectionLocalRotation(*endAxes, CorrectionFromZYRoll(0.0f, tan.b, tan.c));
            skeleton::SkeletonPoseComputeGlobalQ(skel, localPose, workPose, e, e);
        }
        const math::_float4 delta = math::quatMul(endStart, math::quatConj(workPose->m_X[e].q));
        localPose->m_X[m].q = math::normalize(math::quatMul(delta, localPose->m_X[m].q));
        skeleton::SkeletonAlign(skel, midStart, localPose->m_X[m].q, m);
        skeleton::SkeletonPoseComputeGlobalQ(skel, localPose, workPose, e, m);
        workPose->m_X[e].q = endStart;
        skeleton::SkeletonPoseComputeLocalQ(skel, workPose, localPose, e, e);
        previous = angle;
    }
}

// Turns a global goal rotation into the end bone's local one, then passes its twist to the middle
// bone. globalPose must be current at the parent. A goal out of range changes nothing.
void ReachGoalRotation(const Human* human, const math::_float4& goalRotation, int goal,
                       skeleton::SkeletonPose* localPose, const skeleton::SkeletonPose* globalPose,
                       skeleton::SkeletonPose* workPose)
{
    if (unsigned(goal) >= unsigned(kLastGoal))
        return;
    const HumanGoalInfo& info = s_HumanGoalInfo[goal];
    const int n = human->m_HumanBoneIndex[info.m_Index];
    const int parent = human->m_Skeleton->m_Node[n].m_ParentId;
    const math::_float4 parentQ = parent >= 0 ? globalPose->m_X[parent].q : math::quatIdentity();
    localPose->m_X[n].q = math::normalize(math::quatMul(math::quatConj(parentQ), goalRotation));
    HumanFixEndDoF(human, localPose, workPose, info.m_MidIndex, info.m_EndIndex, 0.05f, 1);
}

// Keeps the given share of the bone's X DoF and leaves the rest to the child: 0.4 with a share of
// 0.25 leaves 0.1. The child's global rotation is restored, so the removed twist ends up in its
// local rotation.
void HumanFixTwist(const Human* human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose, int bone, int childBone,
                   const math::_float1& share)
{
    // A full share keeps the twist where it is; the round trip through the muscles would only add rounding.
    if (float(share) == 1.0f)
        return;
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    const int b = human->m_HumanBoneIndex[bone];
    const int c = human->m_HumanBoneIndex[childBone];
    CorrectionIdentityParent(skel, workPose, b);
    skeleton::SkeletonPoseComputeGlobalQ(skel, localPose, workPose, c, b);
    const math::_float4 boneStart = localPose->m_X[b].q;
    const math::_float4 childStart = workPose->m_X[c].q;
    math::_float4 dof = skeleton::SkeletonGetDoF(skel, localPose, b);
    dof = math::_float4(float(dof.x) * float(share), dof.y, dof.z, 0.0f);
    skeleton::SkeletonSetDoF(skel, localPose, dof, b);
    skeleton::SkeletonAlign(skel, boneStart, localPose->m_X[b].q, b);
    skeleton::SkeletonPoseComputeGlobalQ(skel, localPose, workPose, c, b);
    // This has to follow the alignment, or the child's local rotation would be derived against a
    // bone rotation that still changes.
    workPose->m_X[c].q = childStart;
    skeleton::SkeletonPoseComputeLocalQ(skel, workPose, localPose, c, c);
}
} // namespace human
} // namespace kinetra
