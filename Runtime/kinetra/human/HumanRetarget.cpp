/*
 * Turns a human pose into a skeleton pose and back. Going out, a first pass places the body and
 * hips, an optional second pass lays another pose's motion over it, and node 0 receives the final
 * placement. Coming back, the input's global pose is kept as a fixed target while the limbs are
 * aligned, passed through muscle space and corrected against it; root and goals are derived last.
 * Root, goal and offset translations are free of the human's scale in the result of the way back,
 * and are multiplied by m_Scale on the way out.
 */
#include "Runtime/kinetra/human/HumanRetarget.h"

namespace kinetra
{
namespace human
{
namespace
{
inline int RetargetNode(const Human* human, int bone)
{
    // A negative index means the skeleton has no node for this bone, so it must not be used to
    // index a pose.
    return human->m_HumanBoneIndex[bone];
}

inline float RetargetBoneLength(const skeleton::Skeleton* skel, int node)
{
    // A node without axes counts as length 0, which leaves a foot goal at the node itself.
    const math::Axes* axes = skeleton::SkeletonNodeAxes(skel, node);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

// The rotation of a node's joint frame in the pose's space.
inline math::_float4 RetargetFrame(const Human* human, const skeleton::SkeletonPose* pose, int node)
{
    return AddAxis(human, node, pose->m_X[node].q);
}

inline bool RetargetTDoFNodes(const Human* human, int tdof, int& bone, int& parent)
{
    // An offset is usable when both ends exist; on false either output may be negative.
    bone = RetargetNode(human, BoneFromTDoF(tdof));
    parent = RetargetNode(human, BoneParentFromTDoF(tdof));
    return bone >= 0 && parent >= 0;
}

// Leaves root and goals alone, so RetargetTo can lay b's motion over a body that a has already
// placed.
inline void RetargetCopyMotion(HumanPose* out, const HumanPose* in)
{
    for (int i = 0; i < kLastDoF; ++i)
        out->m_DoFArray[i] = in->m_DoFArray[i];
    hand::HandPoseCopy(&in->m_LeftHandPose, &out->m_LeftHandPose);
    hand::HandPoseCopy(&in->m_RightHandPose, &out->m_RightHandPose);
    for (int i = 0; i < kLastTDoF; ++i)
        out->m_TDoFArray[i] = in->m_TDoFArray[i];
}

// The offset of a bone from its parent in the parent's joint frame.
inline math::_float4 RetargetParentOffset(const Human* human, const skeleton::SkeletonPose* global, int bone, int parent)
{
    // Both nodes must be global in the same space. Dividing by the parent's scale undoes the
    // multiplication in RetargetToTDoF: an offset of 0.1 under a parent of scale 2 adds 0.2
    // globally and reads back as 0.1.
    const math::trsX& p = global->m_X[parent];
    const math::_float4 frame = RetargetFrame(human, global, parent);
    return math::quatMulVec(math::quatConj(frame), global->m_X[bone].t - p.t) / p.s;
}

// Pairs of bone and chain top, parents first: shoulders are aligned before the upper arms that
// hang from them, and those before the lower arms.
const int kRetargetLimbAlign[10][2] = {
    {kLeftShoulder, kLeftShoulder}, {kRightShoulder, kRightShoulder}, {kLeftUpperArm, kLeftShoulder},
    {kRightUpperArm, kRightShoulder}, {kLeftUpperLeg, kLeftUpperLeg}, {kRightUpperLeg, kRightUpperLeg},
    {kLeftLowerArm, kLeftUpperArm}, {kRightLowerArm, kRightUpperArm}, {kLeftLowerLeg, kLeftUpperLeg},
    {kRightLowerLeg, kRightUpperLeg}};
const int kRetargetMidPairs[4][2] = {
    {kLeftUpperArm, kLeftLowerArm}, {kRightUpperArm, kRightLowerArm}, {kLeftUpperLeg, kLeftLowerLeg}, {kRightUpperLeg, kRightLowerLeg}};
const int kRetargetEndPairs[4][2] = {
    {kLeftLowerArm, kLeftHand}, {kRightLowerArm, kRightHand}, {kLeftLowerLeg, kLeftFoot}, {kRightLowerLeg, kRightFoot}};
// End bone first and top bone second, the reverse of the two tables above, to match the parameters
// of Human2LimbAlign.
const int kRetargetLimbDirection[4][2] = {
    {kLeftFoot, kLeftUpperLeg}, {kRightFoot, kRightUpperLeg}, {kLeftHand, kLeftUpperArm}, {kRightHand, kRightUpperArm}};
const int kRetargetEndPoints[5] = {kLeftHand, kRightHand, kLeftFoot, kRightFoot, kHead};
} // namespace

void RetargetTo(const Human* human, const HumanPose* a, const HumanPose* b, const math::trsX& x, HumanPose* out,
                skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose)
{
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    const math::_float4 scale(human->m_Scale);

    out->m_RootX = a->m_RootX;
    for (int g = 0; g < kLastGoal; ++g)
        out->m_GoalArray[g].m_X = a->m_GoalArray[g].m_X;
    RetargetCopyMotion(out, a);

    // Scaling comes before x, so the placement's own translation is not scaled. With scale 2, a
    // root at 0.2 and an unrotated shift of 1 give 1.4 and not 2.4.
    out->m_RootX.t = out->m_RootX.t * scale;
    out->m_RootX = math::mul(x, out->m_RootX);

    const HumanPose* goals = b != nullptr ? b : a;
    for (int g = 0; g < kLastGoal; ++g)
    {
        math::trsX goal = goals->m_GoalArray[g].m_X;
        goal.t = goal.t * scale;
        goal = math::mul(x, goal);
        if (g == kLeftFootGoal || g == kRightFootGoal)
        {
            // A foot goal sits at the tip of the foot bone. It is pulled back along its own x axis
            // to land on the foot node, undoing the length RetargetFrom adds: with length 0.1 and
            // scale 1, an unrotated goal at x 0.5 moves to 0.4.
            const int foot = RetargetNode(human, g == kLeftFootGoal ? kLeftFoot : kRightFoot);
            const float length = foot >= 0 ? RetargetBoneLength(skel, foot) : 0.0f;
            goal.t = goal.t + math::quatMulVec(goal.q, math::_float4(-length * float(goal.s.x), 0.0f, 0.0f, 0.0f));
        }
        out->m_GoalArray[g].m_X = goal;
    }

    // Starting from the defaults gives a defined value to nodes that no muscle drives.
    skeleton::SkeletonPoseCopy(human->m_SkeletonPose.Get(), localPose);
    HumanPoseAdjustForMissingBones(human, out);
    Human2SkeletonPose(human, out, localPose);
    skeleton::SkeletonPoseComputeGlobal(skel, localPose, globalPose);

    // The hips relative to a body frame at the centre of mass.
    const math::trsX body = HumanComputeRootXform(human, globalPose);
    const int hips = RetargetNode(human, kHips);
    if (hips >= 0)
    {
        // Rebased so that node 0 can carry the body frame. Unrotated, with the body at height 1
        // and the hips at 0.9, the hips get -0.1 under node 0, and a root at 1.2 then puts them at
        // 1.1.
        const math::trsX& g = globalPose->m_X[hips];
        const math::_float4 inverse = math::quatConj(body.q);
        localPose->m_X[hips] = math::trsX(math::quatMulVec(inverse, g.t - body.t), math::normalize(math::quatMul(inverse, g.q)), g.s);
    }

    if (b != nullptr)
    {
        // The hips are settled by now. Bringing in b's muscles any earlier would shift the centre
        // of mass and move the hips with it.
        RetargetCopyMotion(out, b);
        HumanPoseAdjustForMissingBones(human, out);
        Human2SkeletonPose(human, out, localPose);
    }
    if (human->m_HasTDoF)
        RetargetToTDoF(human, out, localPose, globalPose);
    // globalPose is not recomputed after this, so treat it as a work pose and not as the global
    // form of localPose.
    if (skel->m_Count > 0)
        localPose->m_X[0] = out->m_RootX;
}

void RetargetToTDoF(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose)
{
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    const math::_float4 scale(human->m_Scale);
    for (int t = 0; t < kLastTDoF; ++t)
    {
        int b, p;
        if (!RetargetTDoFNodes(human, t, b, p))
            continue;
        // With identity above it, the parent's global transform equals its local one, and just the
        // chain down to the bone has to be computed. What lies higher up does not affect an offset
        // between the two.
        const int above = skel->m_Node[p].m_ParentId;
        if (above >= 0)
            globalPose->m_X[above] = math::trsIdentity();
        globalPose->m_X[p] = localPose->m_X[p];
        skeleton::SkeletonPoseComputeGlobal(skel, localPose, globalPose, b, p);
        const math::trsX& parent = globalPose->m_X[p];
        // Global positions include the parent's scale, so the offset must too. An offset of 0.1
        // with m_Scale 2 and parent scale 1 moves the bone by 0.2.
        const math::_float4 offset = scale * pose->m_TDoFArray[t] * parent.s;
        globalPose->m_X[b].t = globalPose->m_X[b].t + math::quatMulVec(RetargetFrame(human, globalPose, p), offset);
        // Just the moved bone is converted back; nodes below keep their local values and follow
        // it.
        skeleton::SkeletonPoseComputeLocal(skel, globalPose, localPose, b, b);
    }
}

void RetargetFromTDoFBase(const Human* human, skeleton::SkeletonPose* workPose, math::_float4* tdofBase)
{
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    const skeleton::SkeletonPose* defaults = human->m_SkeletonPose.Get();
    for (int t = 0; t < kLastTDoF; ++t)
    {
        tdofBase[t] = math::_float4(0.0f);
        int b, p;
        if (!RetargetTDoFNodes(human, t, b, p))
            continue;
        const int above = skel->m_Node[p].m_ParentId;
        if (above >= 0)
            workPose->m_X[above] = math::trsIdentity();
        workPose->m_X[p] = defaults->m_X[p];
        skeleton::SkeletonPoseComputeGlobal(skel, defaults, workPose, b, p);
        // Stays in skeleton units: RetargetFromTDoF subtracts this base first and divides by
        // m_Scale afterwards.
        tdofBase[t] = RetargetParentOffset(human, workPose, b, p);
    }
}

void RetargetFromTDoF(const Human* human, const skeleton::SkeletonPose* referencePose, const math::_float4* tdofBase, HumanPose* out,
                      skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose)
{
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    const math::_float4 scale(human->m_Scale);
    for (int t = 0; t < kLastTDoF; ++t)
    {
        out->m_TDoFArray[t] = math::_float4(0.0f);
        int b, p;
        if (!RetargetTDoFNodes(human, t, b, p))
            continue;
        // Recomputed for each offset, so local changes made for earlier bones are included. The
        // bone is then pinned to its reference transform and the chain written back, which also
        // leaves localPose with the bone in place.
        skeleton::SkeletonPoseComputeGlobal(skel, localPose, globalPose, b, -1);
        globalPose->m_X[b] = referencePose->m_X[b];
        skeleton::SkeletonPoseComputeLocal(skel, globalPose, localPose, b, -1);
        const math::_float4 offset = RetargetParentOffset(human, globalPose, b, p);
        // A measured 0.4 against a base of 0.3 with scale 2 gives 0.05.
        out->m_TDoFArray[t] = (offset - tdofBase[t]) / scale;
    }
}

void RetargetFrom(const Human* human, const skeleton::SkeletonPose* input, HumanPose* out, skeleton::SkeletonPose* referencePose,
                  skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* workPose,
                  const math::_float4* tdofBase)
{
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    const skeleton::SkeletonPose* defaults = human->m_SkeletonPose.Get();
    const math::_float4 scale(human->m_Scale);
    const int hips = RetargetNode(human, kHips);
    // Nothing is written on this path, so out keeps its earlier contents.
    if (skel == nullptr || hips < 0)
        return;

    skeleton::SkeletonPoseComputeGlobal(skel, input, referencePose);
    skeleton::SkeletonPoseCopy(referencePose, globalPose);
    skeleton::SkeletonPoseCopy(input, localPose);

    // Nodes between the human bones take their default local rotation; the bones keep their global one.
    if (skel->m_Count >= 2)
    {
        // Reads the parent's rotation after it was replaced, which relies on parents having lower
        // indices than their children. Node 0 is skipped because it has no parent to read.
        for (std::uint32_t i = 1; i < skel->m_Count; ++i)
            if (skel->m_Node[i].m_AxesId == -1)
                globalPose->m_X[i].q = math::quatMul(globalPose->m_X[skel->m_Node[i].m_ParentId].q, defaults->m_X[i].q);
        skeleton::SkeletonPoseComputeLocalQ(skel, globalPose, localPose);
    }

    if (human->m_HasTDoF)
    {
        // Without a caller's base the offsets are measured against the human's own defaults.
        math::_float4 measuredBase[kLastTDoF];
        // The array is declared outside this block because tdofBase may point to it until
        // RetargetFromTDoF returns.
        if (tdofBase == nullptr)
        {
            RetargetFromTDoFBase(human, workPose, measuredBase);
            tdofBase = measuredBase;
        }
        if (skel->m_Count > 0)
            localPose->m_X[0] = math::trsIdentity();
        // Under an identity node 0 the hips take their global transform, so chains built from
        // localPose land in the same space as referencePose.
        localPose->m_X[hips] = referencePose->m_X[hips];
        RetargetFromTDoF(human, referencePose, tdofBase, out, localPose, globalPose);
    }

    for (const auto& pair : kRetargetLimbAlign)
    {
        int top = pair[1];
        if ((pair[0] == kLeftShoulder || pair[0] == kRightShoulder) && RetargetNode(human, pair[0]) < 0)
            continue;
        // Without a shoulder the upper arm becomes the top of its own chain.
        if ((pair[0] == kLeftUpperArm || pair[0] == kRightUpperArm) && RetargetNode(human, top) < 0)
            top = pair[0];
        HumanAlignSkeletonPose(human, referencePose, out, globalPose, localPose, pair[0], top);
    }
    for (const auto& pair : kRetargetMidPairs)
        HumanFixMidDoF(human, localPose, workPose, pair[0], pair[1], 0.1f, 10);

    // The round trip through muscles leaves in localPose what the muscles can express; the
    // corrections below then work on that remaining error.
    Skeleton2HumanPose(human, localPose, out);
    Human2SkeletonPose(human, out, localPose);
    skeleton::SkeletonPoseComputeGlobal(skel, localPose, globalPose);

    for (const auto& pair : kRetargetLimbDirection)
        Human2LimbAlign(human, referencePose, globalPose, localPose, pair[0], pair[1]);
    for (int bone : kRetargetEndPoints)
        HumanFixEndPointsSkeletonPose(human, referencePose, out, globalPose, localPose, workPose, bone);
    for (const auto& pair : kRetargetEndPairs)
        HumanFixEndDoF(human, localPose, workPose, pair[0], pair[1], 0.1f, 5);

    Skeleton2HumanPose(human, localPose, out);
    // Rebuilt from the defaults and the final muscles, so the body frame below matches what
    // RetargetTo will compute from the same muscles.
    skeleton::SkeletonPoseCopy(defaults, localPose);
    Human2SkeletonPose(human, out, localPose);
    skeleton::SkeletonPoseComputeGlobal(skel, localPose, globalPose);

    // The body frame, carried from the rebuilt hips back onto the input's hips.
    const math::trsX body = HumanComputeRootXform(human, globalPose);
    // If the rebuilt body lies 0.2 above the rebuilt hips, unrotated, and the input's hips are at
    // height 1, the root goes to 1.2.
    const math::trsX relative = math::invMul(globalPose->m_X[hips], body);
    out->m_RootX = math::mul(referencePose->m_X[hips], relative);
    out->m_RootX.s = math::_float4(1.0f);

    const math::_float4 rootInverse = math::quatConj(out->m_RootX.q);
    for (int g = 0; g < kLastGoal; ++g)
    {
        const int n = RetargetNode(human, s_HumanGoalInfo[g].m_Index);
        math::_float4 t = referencePose->m_X[n].t;
        const math::_float4 q = RetargetFrame(human, referencePose, n);
        if (g == kLeftFootGoal || g == kRightFootGoal)
            t = t + math::quatMulVec(q, math::_float4(RetargetBoneLength(skel, n), 0.0f, 0.0f, 0.0f));
        math::trsX& goal = out->m_GoalArray[g].m_X;
        goal.t = math::quatMulVec(rootInverse, t - out->m_RootX.t) / scale;
        goal.q = math::normalize(math::quatMul(rootInverse, q));
        goal.s = math::_float4(1.0f);
    }
    // Divided after the goal loop, which subtracts the root while it is still in skeleton units.
    out->m_RootX.t = out->m_RootX.t / scale;
}
} // namespace human
} // namespace kinetra
