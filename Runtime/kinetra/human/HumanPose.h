#pragma once
// The muscle-space human pose: body transform, four limb goals, look-at data,
// 52 body muscles, two hand poses and seven translation offsets; its 66-bit
// element mask, clearing, copying, the conversions to and from a skeleton's
// local rotations, and the arithmetic of blending and layering.
#include "Runtime/kinetra/generic/bitset.h"
#include "Runtime/kinetra/human/Human.h"

namespace kinetra
{
namespace human
{
struct HumanGoal
{
    math::trsX m_X;
    float m_WeightT;
    float m_WeightR;
    math::_float4 m_HintT;
    float m_HintWeightT;

    HumanGoal() : m_X(math::trsIdentity()), m_WeightT(0.0f), m_WeightR(0.0f), m_HintT(0.0f), m_HintWeightT(0.0f) {}
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct HumanPose
{
    math::trsX m_RootX;
    math::_float4 m_LookAtPosition;
    math::_float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kLastGoal];
    hand::HandPose m_LeftHandPose;
    hand::HandPose m_RightHandPose;
    float m_DoFArray[kLastDoF];
    math::_float4 m_TDoFArray[kLastTDoF];

    HumanPose();
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Bits of the pose mask.
enum HumanPoseMaskBits
{
    kMaskRootIndex = 0,
    kMaskDoFStartIndex = 1,
    kMaskGoalStartIndex = kMaskDoFStartIndex + kLastDoF, // 53
    kMaskLeftHand = kMaskGoalStartIndex + kLastGoal,      // 57
    kMaskRightHand,                                       // 58
    kMaskTDoFStartIndex,                                  // 59
    kLastMaskIndex = kMaskTDoFStartIndex + kLastTDoF      // 66
};
typedef bitset<kLastMaskIndex> HumanPoseMask;

HumanPoseMask FullBodyMask();
bool MaskHasLeftFootGoal(const HumanPoseMask& mask);
bool MaskHasRightFootGoal(const HumanPoseMask& mask);

void HumanPoseClear(HumanPose& pose);
// Clears the elements whose bit is not set.
void HumanPoseClear(HumanPose& pose, const HumanPoseMask& mask);
void HumanPoseCopy(HumanPose& out, const HumanPose& in, bool musclesOnly = false);
// Copies the elements whose bit is set and clears the others.
void HumanPoseCopy(HumanPose& out, const HumanPose& in, const HumanPoseMask& mask);

void Human2SkeletonPose(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose);
void Human2SkeletonPose(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* localPose, int bone);
void Skeleton2HumanPose(const Human* human, const skeleton::SkeletonPose* localPose, HumanPose* pose);
void Skeleton2HumanPose(const Human* human, const skeleton::SkeletonPose* localPose, HumanPose* pose, int bone);
void HumanPoseAdjustForMissingBones(const Human* human, HumanPose* pose);

void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& out, const HumanPose& in, float weight);
// Mirrors out in place; in is not read (callers pass the same pose twice).
void HumanPoseMirror(HumanPose& out, const HumanPose& in);
void HumanPoseBlendBegin(HumanPose& pose);
void HumanPoseBlendNode(HumanPose& out, HumanPose* in, float weight);
void HumanPoseBlendEnd(HumanPose& pose, float& weightSum);
void HumanPoseAddOverrideLayer(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask);
void HumanPoseAddAdditiveLayer(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask);
} // namespace human
} // namespace kinetra
