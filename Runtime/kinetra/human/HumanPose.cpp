/*
 * Converts between the muscle values of a human pose and the local rotations of a skeleton, and
 * clears or copies poses whole or by mask. Toward the skeleton, a body bone's muscles are packed
 * into one vector and written to the node mapped to it; the way back reads that vector and stores
 * it in the same muscles. Bones without a valid node are skipped both ways, so
 * HumanPoseAdjustForMissingBones has to run before the conversion if their motion is to survive.
 * Hand muscles go through the hand functions instead.
 */
#include "Runtime/kinetra/human/HumanPose.h"

namespace kinetra
{
namespace human
{
namespace
{
inline void PoseClearTransform(math::trsX& x)
{
    x = math::trsIdentity();
}

inline int PoseBoneMuscle(int bone, int dof)
{
    return MuscleFromBone(bone, dof);
}

// The muscle vector of a body bone (x, y, z, 0); a missing or non-finite value is 0.
inline math::_float4 PoseBoneDoF(const HumanPose* pose, int bone)
{
    float v[3] = {0.0f, 0.0f, 0.0f};
    for (int dof = 0; dof < 3; ++dof)
    {
        // A negative index means the bone has no muscle for this axis; its lane then stays 0.
        const int muscle = PoseBoneMuscle(bone, dof);
        if (muscle >= 0)
            v[dof] = hand::SanitizeMuscle(pose->m_DoFArray[muscle]);
    }
    return math::_float4(v[0], v[1], v[2], 0.0f);
}

// Looks up the skeleton node of a bone; false if there is no skeleton, no mapping or an index past
// the node count. The bone number itself is not checked here, so callers must keep it below
// kLastBone.
inline bool PoseBoneNode(const Human* human, int bone, int& node)
{
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    node = human->m_HumanBoneIndex[bone];
    return skel != nullptr && node >= 0 && std::uint32_t(node) < skel->m_Count;
}

void PoseBoneToSkeleton(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose, int bone)
{
    int node;
    if (PoseBoneNode(human, bone, node))
        skeleton::SkeletonSetDoF(human->m_Skeleton.Get(), localPose, PoseBoneDoF(pose, bone), node);
}

// Muscles of a bone without a node keep the value they had in pose. A caller that wants zeros
// there has to clear them first.
void PoseSkeletonToBone(const Human* human, const skeleton::SkeletonPose* localPose, HumanPose* pose, int bone)
{
    int node;
    if (!PoseBoneNode(human, bone, node))
        return;
    const math::_float4 d = skeleton::SkeletonGetDoF(human->m_Skeleton.Get(), localPose, node);
    const float values[3] = {d.x, d.y, d.z};
    for (int dof = 0; dof < 3; ++dof)
    {
        const int muscle = PoseBoneMuscle(bone, dof);
        if (muscle >= 0)
            pose->m_DoFArray[muscle] = values[dof];
    }
}

inline void PoseMoveMuscles(HumanPose* pose, int from, int to, int count)
{
    for (int i = 0; i < count; ++i)
    {
        pose->m_DoFArray[to + i] += pose->m_DoFArray[from + i];
        pose->m_DoFArray[from + i] = 0.0f;
    }
}
} // namespace

// Goals and hand poses are left to their own default constructors.
HumanPose::HumanPose() : m_RootX(math::trsIdentity()), m_LookAtPosition(0.0f), m_LookAtWeight(0.0f)
{
    for (int i = 0; i < kLastDoF; ++i)
        m_DoFArray[i] = 0.0f;
    for (int i = 0; i < kLastTDoF; ++i)
        m_TDoFArray[i] = math::_float4(0.0f);
}

HumanPoseMask FullBodyMask()
{
    return HumanPoseMask(true);
}

bool MaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    return mask.test(int(kMaskGoalStartIndex) + int(kLeftFootGoal));
}

bool MaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return mask.test(int(kMaskGoalStartIndex) + int(kRightFootGoal));
}

// A default mask has no bit set, so nothing is protected from the clear.
void HumanPoseClear(HumanPose& pose)
{
    HumanPoseClear(pose, HumanPoseMask());
}

// Look-at data and the weights and hints of the goals have no mask bit and keep their values, even
// with an empty mask.
void HumanPoseClear(HumanPose& pose, const HumanPoseMask& mask)
{
    if (!mask.test(kMaskRootIndex))
        PoseClearTransform(pose.m_RootX);
    for (int i = 0; i < kLastDoF; ++i)
        if (!mask.test(kMaskDoFStartIndex + i))
            pose.m_DoFArray[i] = 0.0f;
    for (int g = 0; g < kLastGoal; ++g)
        if (!mask.test(kMaskGoalStartIndex + g))
            PoseClearTransform(pose.m_GoalArray[g].m_X);
    for (int side = 0; side < 2; ++side)
        if (!mask.test(side == 0 ? kMaskLeftHand : kMaskRightHand))
        {
            hand::HandPose& h = side == 0 ? pose.m_LeftHandPose : pose.m_RightHandPose;
            for (int i = 0; i < hand::kLastDoF; ++i)
                h.m_DoFArray[i] = 0.0f;
        }
    for (int i = 0; i < kLastTDoF; ++i)
        if (!mask.test(kMaskTDoFStartIndex + i))
            pose.m_TDoFArray[i] = math::_float4(0.0f);
}

// With musclesOnly, hand muscles and translation offsets are still copied, but root and goal
// transforms of out stay. Look-at data, goal weights and hints are not copied in either case.
void HumanPoseCopy(HumanPose& out, const HumanPose& in, bool musclesOnly)
{
    for (int i = 0; i < kLastDoF; ++i)
        out.m_DoFArray[i] = in.m_DoFArray[i];
    // HandPoseCopy takes the source first, the reverse of this function's order.
    hand::HandPoseCopy(&in.m_LeftHandPose, &out.m_LeftHandPose);
    hand::HandPoseCopy(&in.m_RightHandPose, &out.m_RightHandPose);
    for (int i = 0; i < kLastTDoF; ++i)
        out.m_TDoFArray[i] = in.m_TDoFArray[i];
    if (!musclesOnly)
    {
        out.m_RootX = in.m_RootX;
        for (int g = 0; g < kLastGoal; ++g)
            out.m_GoalArray[g].m_X = in.m_GoalArray[g].m_X;
    }
}

// This is no merge: with only bit 57 set, out gets the left hand of in, and its other masked
// elements are reset whatever they held.
void HumanPoseCopy(HumanPose& out, const HumanPose& in, const HumanPoseMask& mask)
{
    out.m_RootX = mask.test(kMaskRootIndex) ? in.m_RootX : math::trsIdentity();
    for (int i = 0; i < kLastDoF; ++i)
        out.m_DoFArray[i] = mask.test(kMaskDoFStartIndex + i) ? in.m_DoFArray[i] : 0.0f;
    for (int g = 0; g < kLastGoal; ++g)
        out.m_GoalArray[g].m_X = mask.test(kMaskGoalStartIndex + g) ? in.m_GoalArray[g].m_X : math::trsIdentity();
    const bool left = mask.test(kMaskLeftHand), right = mask.test(kMaskRightHand);
    for (int i = 0; i < hand::kLastDoF; ++i)
    {
        out.m_LeftHandPose.m_DoFArray[i] = left ? in.m_LeftHandPose.m_DoFArray[i] : 0.0f;
        out.m_RightHandPose.m_DoFArray[i] = right ? in.m_RightHandPose.m_DoFArray[i] : 0.0f;
    }
    for (int i = 0; i < kLastTDoF; ++i)
        out.m_TDoFArray[i] = mask.test(kMaskTDoFStartIndex + i) ? in.m_TDoFArray[i] : math::_float4(0.0f);
}

void Human2SkeletonPose(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose)
{
    // Starts at 1, so bone 0 is not written here; the single-bone overload does accept it.
    for (int b = 1; b < kLastBone; ++b)
        PoseBoneToSkeleton(human, pose, localPose, b);
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    if (human->m_HasLeftHand && !human->m_LeftHand.IsNull())
        hand::Hand2SkeletonPose(human->m_LeftHand.Get(), skel, &pose->m_LeftHandPose, localPose);
    if (human->m_HasRightHand && !human->m_RightHand.IsNull())
        hand::Hand2SkeletonPose(human->m_RightHand.Get(), skel, &pose->m_RightHandPose, localPose);
}

void Human2SkeletonPose(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose, int bone)
{
    // The unsigned compare rejects negative bones too, as -1 turns into the largest unsigned
    // value.
    if (unsigned(bone) < unsigned(kLastBone))
        PoseBoneToSkeleton(human, pose, localPose, bone);
}

// Fills muscles only; root, goals and translation offsets of pose are left as they were.
void Skeleton2HumanPose(const Human* human, const skeleton::SkeletonPose* localPose, HumanPose* pose)
{
    for (int b = 1; b < kLastBone; ++b)
        PoseSkeletonToBone(human, localPose, pose, b);
    const skeleton::Skeleton* skel = human->m_Skeleton.Get();
    if (human->m_HasLeftHand && !human->m_LeftHand.IsNull())
        hand::Skeleton2HandPose(human->m_LeftHand.Get(), skel, localPose, &pose->m_LeftHandPose, 0.0f);
    if (human->m_HasRightHand && !human->m_RightHand.IsNull())
        hand::Skeleton2HandPose(human->m_RightHand.Get(), skel, localPose, &pose->m_RightHandPose, 0.0f);
}

void Skeleton2HumanPose(const Human* human, const skeleton::SkeletonPose* localPose, HumanPose* pose, int bone)
{
    if (unsigned(bone) < unsigned(kLastBone))
        PoseSkeletonToBone(human, localPose, pose, bone);
}

// Hands the muscles of an unmapped neck, chest or shoulder to a neighbouring bone. The sources end
// at 0, so a second call adds nothing more.
void HumanPoseAdjustForMissingBones(const Human* human, HumanPose* pose)
{
    if (human->m_HumanBoneIndex[kNeck] == -1)
        PoseMoveMuscles(pose, 6, 9, 3);
    if (human->m_HumanBoneIndex[kChest] == -1)
        PoseMoveMuscles(pose, 3, 0, 3);
    // Each row holds the bone, its first muscle and the first muscle that receives its share.
    const int shoulders[2][3] = {{kLeftShoulder, 34, 36}, {kRightShoulder, 43, 45}};
    for (const auto& s : shoulders)
        if (human->m_HumanBoneIndex[s[0]] == -1)
        {
            // Only part of the shoulder motion is passed on: 0.5 in muscle 34 adds 0.075 to muscle
            // 36, and 0.5 in muscle 35 adds 0.140625 to muscle 37.
            pose->m_DoFArray[s[2]] += 0.150000006f * pose->m_DoFArray[s[1]];
            pose->m_DoFArray[s[2] + 1] += 0.28125f * pose->m_DoFArray[s[1] + 1];
            pose->m_DoFArray[s[1]] = 0.0f;
            pose->m_DoFArray[s[1] + 1] = 0.0f;
        }
}
} // namespace human
} // namespace kinetra
