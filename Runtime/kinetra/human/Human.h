#pragma once
// The human model: 24 body bones and 52 body muscles mapped onto an avatar
// skeleton, with masses, the reference pose, the body frame, colliders,
// handles and the tuning settings.
#include "Runtime/Math/Simd/Collider.h"
#include "Runtime/kinetra/human/Hand.h"

namespace kinetra
{
namespace human
{
enum Bones
{
    kHips, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kLeftFoot, kRightFoot,
    kSpine, kChest, kNeck, kHead, kLeftShoulder, kRightShoulder, kLeftUpperArm, kRightUpperArm,
    kLeftLowerArm, kRightLowerArm, kLeftHand, kRightHand, kLeftToes, kRightToes, kLeftEye, kRightEye, kJaw,
    kLastBone
};

const int kLastDoF = 52;
const int kLastTDoF = 7;

enum Goal { kLeftFootGoal, kRightFootGoal, kLeftHandGoal, kRightHandGoal, kLastGoal };

struct HumanGoalInfo
{
    int m_Index, m_TopIndex, m_MidIndex, m_EndIndex;
};
extern const HumanGoalInfo s_HumanGoalInfo[kLastGoal];

struct Handle
{
    math::trsX m_X;
    std::uint32_t m_ParentHumanIndex;
    std::uint32_t m_ID;

    Handle() : m_X(math::trsIdentity()), m_ParentHumanIndex(0xFFFFFFFFu), m_ID(0xFFFFFFFFu) {}
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Human
{
    math::trsX m_RootX;
    OffsetPtr<skeleton::Skeleton> m_Skeleton;
    OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose;
    OffsetPtr<hand::Hand> m_LeftHand;
    OffsetPtr<hand::Hand> m_RightHand;
    std::uint32_t m_HandlesCount;
    OffsetPtr<Handle> m_Handles;
    std::uint32_t m_ColliderCount;
    OffsetPtr<math::Collider> m_ColliderArray;
    std::int32_t m_HumanBoneIndex[kLastBone];
    float m_HumanBoneMass[kLastBone];
    std::int32_t m_ColliderIndex[kLastBone];
    float m_Scale;
    float m_ArmTwist;
    float m_ForeArmTwist;
    float m_UpperLegTwist;
    float m_LegTwist;
    float m_ArmStretch;
    float m_LegStretch;
    float m_FeetSpacing;
    bool m_HasLeftHand;
    bool m_HasRightHand;
    bool m_HasTDoF;

    Human();
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

const char* BoneName(unsigned bone);
const char* MuscleName(unsigned muscle);
bool RequiredBone(unsigned bone);
int MuscleFromBone(int bone, int dof);
int BoneFromMuscle(int muscle);
// The skeleton DoF (0 X, 1 Y, 2 Z) a body muscle drives, -1 out of range.
int BoneDoFFromMuscle(int muscle);
int BoneFromTDoF(int tdof);
int BoneParentFromTDoF(int tdof);
const skeleton::SetupAxesInfo* GetAxeInfo(unsigned bone);
float HumanBoneDefaultMass(unsigned bone);

Human* CreateHuman(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* pose, std::uint32_t handleCount, std::uint32_t colliderCount,
                   memory::Allocator& allocator);
void DestroyHuman(Human* human, memory::Allocator& allocator);

void HumanAdjustMass(Human* human);
void HumanSetupAxes(Human* human, const skeleton::SkeletonPose* globalPose);
math::_float4 HumanComputeBoneMassCenter(const Human* human, const skeleton::SkeletonPose* globalPose, int bone);
math::_float4 HumanComputeMassCenter(const Human* human, const skeleton::SkeletonPose* globalPose);
float HumanComputeMomentumOfInertia(const Human* human, const skeleton::SkeletonPose* globalPose);
math::_float4 HumanComputeOrientation(const Human* human, const skeleton::SkeletonPose* globalPose);
math::trsX HumanComputeRootXform(const Human* human, const skeleton::SkeletonPose* globalPose);

// q with the node's joint frame added or removed; a node without a joint record leaves q as it is.
math::_float4 AddAxis(const Human* human, int node, const math::_float4& q);
math::_float4 RemoveAxis(const Human* human, int node, const math::_float4& q);
float HumanGetFootHeight(const Human* human, bool left);
math::_float4 HumanGetFootBottom(const Human* human, bool left);

// Colliders, handles and axis queries.
void HumanSetupCollider(Human* human, const skeleton::SkeletonPose* globalPose);
math::trsX HumanGetColliderXform(const Human* human, const math::trsX& boneX, int bone);
math::trsX HumanSubColliderXform(const Human* human, const math::trsX& colliderX, int bone);
math::trsX NormalizedHandleX(const Human* human, int handle);
math::Axes GetAxes(const Human* human, int bone);
void HumanCopyAxes(const Human* src, Human* dst);
void GetMuscleRange(const Human* human, int muscle, float& min, float& max);
math::_float4 HumanGetGoalOrientationOffset(Goal goal);
math::_float4 HumanGetHintPosition(const Human* human, const skeleton::SkeletonPose* globalPose, Goal goal);

// The joint record of a body bone's node, or null when the bone or its record is absent.
const math::Axes* HumanBoneAxes(const Human* human, int bone);
// The same for a skeleton node.
const math::Axes* HumanNodeAxes(const Human* human, int node);
} // namespace human
} // namespace kinetra
