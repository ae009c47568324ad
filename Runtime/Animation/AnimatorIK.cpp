// What scripts steer and read of a humanoid's pose: the IK goals, hints and
// look-at of the current IK pass, the body transform, single bones, muscle
// values of a sampled clip and the foot placement settings. The values live
// in the avatar data set; the IK job consumes them after the pass.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/KinetraMathConversion.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/MotionOutput.h"
#include "Runtime/kinetra/animation/MuscleCurveTable.h"
#include "Runtime/kinetra/human/HumanPose.h"

namespace
{
using kinetra::human::HumanGoal;
using kinetra::human::HumanPose;

using kinetraconvert::ToFloat4;
using kinetraconvert::ToQuaternionf;
using kinetraconvert::ToVector3f;

// A zero or broken rotation from a script must not reach the solver.
math::float4 UnitRotation(const math::float4& q)
{
    // Any non-zero length is accepted: (0, 1.2, 0, 1.6) has length 2 and becomes (0, 0.6, 0, 0.8),
    // while an all-zero rotation becomes identity.
    return math::quatNormalizeOrIdentity(q);
}

// Fixed rotation between a goal's frame in the pose and the frame scripts use. The cast does no
// range check, so callers first get a non-null goal from IKGoalOf for the same index.
math::float4 GoalOrientationOffset(int goal)
{
    return kinetra::human::HumanGetGoalOrientationOffset(kinetra::human::Goal(goal));
}

// The pose of a humanoid whose avatar data set is ready, else null.
HumanPose* HumanPoseOf(const Animator::AvatarDataSet& set)
{
    // The order matters: the avatar constant is read only once the set is known to be initialized.
    // The returned m_HumanPose may still be null, so every caller tests the result.
    if (!set.m_IsInitialized || !kinetra::animation::AvatarIsHuman(set.m_AvatarConstant) || set.m_AvatarOutput == nullptr)
        return nullptr;
    return set.m_AvatarOutput->m_HumanPose;
}

// The pose while the IK pass runs, else null.
HumanPose* IKPoseOf(const Animator& animator)
{
    // This is the one gate that limits goals, hints and look-at to the pass. The body accessors
    // call HumanPoseOf directly and therefore work at any time.
    return animator.IsInIKPass() ? HumanPoseOf(animator.GetAvatarDataSet()) : nullptr;
}

// Goals and hints share this lookup, so a hint index obeys the same 0 to 3 range as a goal index.
// The index is checked before it reaches m_GoalArray, and the result points into the live pose, so
// writes through it take effect there without a copy back.
HumanGoal* IKGoalOf(const Animator& animator, int goal)
{
    if (!Animator::ValidateGoalIndex(goal))
        return nullptr;
    HumanPose* pose = IKPoseOf(animator);
    return pose != nullptr ? &pose->m_GoalArray[goal] : nullptr;
}

// The member pointer picks which weight of the goal is read, so the position, rotation and hint
// weights share one lookup and one fallback of 0.
float GoalWeight(const Animator& animator, int goal, float HumanGoal::*weight)
{
    const HumanGoal* target = IKGoalOf(animator, goal);
    return target != nullptr ? target->*weight : 0.0f;
}

// Stores the value as given, without clamping it to 0..1. A bad index or a call outside the pass
// is dropped silently.
void SetGoalWeight(const Animator& animator, int goal, float HumanGoal::*weight, float value)
{
    if (HumanGoal* target = IKGoalOf(animator, goal))
        target->*weight = value;
}

// The look-at weights by lane: 0 clamp, 1 body, 2 head, 3 eyes.
void SetLookAtWeight(const Animator& animator, int lane, float value)
{
    HumanPose* pose = IKPoseOf(animator);
    if (pose == nullptr)
        return;
    // Read, change one lane, write back: the other three weights survive. Setting lane 2 to 1 on
    // (0.5, 0, 0, 0) gives (0.5, 0, 1, 0). The lane is not checked; the four callers pass
    // constants 0 to 3.
    const math::float4 old = pose->m_LookAtWeight;
    float lanes[4] = {old.x, old.y, old.z, old.w};
    lanes[lane] = value;
    pose->m_LookAtWeight = math::float4(lanes[0], lanes[1], lanes[2], lanes[3]);
}

// The avatar's human with a non-empty skeleton, for bone access.
const kinetra::animation::AvatarConstant* HumanAvatarConstant(const Animator& animator)
{
    // A non-null result also means GetAvatar() is non-null, which the bone functions rely on when
    // they dereference it. No avatar output or IK pass is needed here.
    const Animator::AvatarDataSet& set = animator.GetAvatarDataSet();
    const Avatar* avatar = animator.GetAvatar();
    if (!set.m_IsInitialized || avatar == nullptr || !avatar->IsHuman())
        return nullptr;
    return avatar->GetAsset();
}
} // namespace

// ---- IK goals, hints and look-at

Vector3f Animator::GetGoalPosition(int goal) const
{
    const HumanGoal* target = IKGoalOf(*this, goal);
    return target != nullptr ? ToVector3f(target->m_X.t) : Vector3f::zero;
}

void Animator::SetGoalPosition(int goal, const Vector3f& position)
{
    if (HumanGoal* target = IKGoalOf(*this, goal))
        target->m_X.t = ToFloat4(position);
}

Quaternionf Animator::GetGoalRotation(int goal) const
{
    const HumanGoal* target = IKGoalOf(*this, goal);
    // Undoes what SetGoalRotation stored: (r * conj(o)) * o gives r back. The offset must stay on
    // the right, because quaternion products do not commute.
    return target != nullptr ? ToQuaternionf(UnitRotation(math::quatMul(target->m_X.q, GoalOrientationOffset(goal)))) : Quaternionf::identity();
}

void Animator::SetGoalRotation(int goal, const Quaternionf& rotation)
{
    // Normalizing comes after the product, so a zero rotation is stored as identity in the pose's
    // frame and reads back as the goal's offset, not as identity.
    if (HumanGoal* target = IKGoalOf(*this, goal))
        target->m_X.q = UnitRotation(math::quatMul(ToFloat4(rotation), math::quatConj(GoalOrientationOffset(goal))));
}

float Animator::GetGoalWeightPosition(int goal) const
{
    return GoalWeight(*this, goal, &HumanGoal::m_WeightT);
}

void Animator::SetGoalWeightPosition(int goal, float weight)
{
    SetGoalWeight(*this, goal, &HumanGoal::m_WeightT, weight);
}

float Animator::GetGoalWeightRotation(int goal) const
{
    return GoalWeight(*this, goal, &HumanGoal::m_WeightR);
}

void Animator::SetGoalWeightRotation(int goal, float weight)
{
    SetGoalWeight(*this, goal, &HumanGoal::m_WeightR, weight);
}

// The hint lives in the same HumanGoal entry as the goal of that index, so hint 2 is
// m_GoalArray[2].m_HintT.
Vector3f Animator::GetHintPosition(int hint) const
{
    const HumanGoal* target = IKGoalOf(*this, hint);
    return target != nullptr ? ToVector3f(target->m_HintT) : Vector3f::zero;
}

void Animator::SetHintPosition(int hint, const Vector3f& position)
{
    if (HumanGoal* target = IKGoalOf(*this, hint))
        target->m_HintT = ToFloat4(position);
}

float Animator::GetHintWeightPosition(int hint) const
{
    return GoalWeight(*this, hint, &HumanGoal::m_HintWeightT);
}

void Animator::SetHintWeightPosition(int hint, float weight)
{
    SetGoalWeight(*this, hint, &HumanGoal::m_HintWeightT, weight);
}

void Animator::SetLookAtPosition(Vector3f position)
{
    if (HumanPose* pose = IKPoseOf(*this))
        pose->m_LookAtPosition = ToFloat4(position);
}

void Animator::SetLookAtClampWeight(float weight)
{
    SetLookAtWeight(*this, 0, weight);
}

void Animator::SetLookAtBodyWeight(float weight)
{
    SetLookAtWeight(*this, 1, weight);
}

void Animator::SetLookAtHeadWeight(float weight)
{
    SetLookAtWeight(*this, 2, weight);
}

void Animator::SetLookAtEyesWeight(float weight)
{
    SetLookAtWeight(*this, 3, weight);
}

// ---- body and bones

Vector3f Animator::GetBodyPosition() const
{
    // A generic avatar or an uninitialized set has no human pose and reads as the zero vector.
    const HumanPose* pose = HumanPoseOf(m_AvatarDataSet);
    return pose != nullptr ? ToVector3f(pose->m_RootX.t) : Vector3f::zero;
}

Quaternionf Animator::GetBodyRotation() const
{
    const HumanPose* pose = HumanPoseOf(m_AvatarDataSet);
    return pose != nullptr ? ToQuaternionf(UnitRotation(pose->m_RootX.q)) : Quaternionf::identity();
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    if (HumanPose* pose = HumanPoseOf(m_AvatarDataSet))
        pose->m_RootX.t = ToFloat4(position);
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    if (HumanPose* pose = HumanPoseOf(m_AvatarDataSet))
        pose->m_RootX.q = UnitRotation(ToFloat4(rotation));
}

// Changes the local pose in the workspace, not a Transform, so the rotation shows only once that
// pose is written to the bones. This function does not test for the IK pass itself.
void Animator::SetBoneLocalRotation(int humanBone, Quaternionf rotation)
{
    const Avatar* avatar = GetAvatar();
    if (HumanAvatarConstant(*this) == nullptr || m_AvatarDataSet.m_AvatarWorkspace == nullptr)
        return;
    kinetra::skeleton::SkeletonPose* local = m_AvatarDataSet.m_AvatarWorkspace->m_HumanLocalPose;
    const int node = HumanTrait::GetBoneId(*avatar, humanBone);
    // An unknown bone, such as -1 or 54, must not index the pose. The sign is tested before the
    // cast to unsigned.
    if (local == nullptr || node < 0 || std::uint32_t(node) >= local->m_Count)
        return;
    local->m_X[node].q = UnitRotation(ToFloat4(rotation));
}

Transform* Animator::GetBoneTransform(int humanBone) const
{
    const kinetra::animation::AvatarConstant* constant = HumanAvatarConstant(*this);
    if (constant == nullptr)
        return nullptr;
    // The bone is mapped in two steps: human bone to human skeleton node, then through
    // m_HumanSkeletonIndexArray to the avatar skeleton node that the binding uses.
    const int humanNode = HumanTrait::GetBoneId(*GetAvatar(), humanBone);
    if (humanNode < 0 || std::uint32_t(humanNode) >= constant->m_HumanSkeletonIndexCount)
        return nullptr;
    const int node = constant->m_HumanSkeletonIndexArray[humanNode];
    const NorvoEngine::Animation::AvatarBindingConstant* binding = m_AvatarDataSet.m_AvatarBindingConstant;
    if (node < 0 || binding == nullptr)
        return nullptr;
    // With the full hierarchy the node indexes the transforms directly. A flattened one keeps only
    // exposed transforms, so they are searched by node: with just the left hand exposed, bone 17
    // is found and bone 18 gives null.
    if (m_HasTransformHierarchy)
        return node < binding->nodeTransformCount ? binding->nodeTransforms[node] : nullptr;
    for (std::uint32_t i = 0; i < binding->exposedCount; ++i)
        if (binding->exposed[i].nodeIndex == node)
            return binding->exposed[i].transform;
    return nullptr;
}

bool Animator::IsBoneTransform(const Transform* transform) const
{
    const NorvoEngine::Animation::AvatarBindingConstant* binding = m_AvatarDataSet.m_AvatarBindingConstant;
    // Rejecting null here also keeps it from matching an empty entry in the transform array.
    if (!m_AvatarDataSet.m_IsInitialized || binding == nullptr || transform == nullptr)
        return false;
    if (m_HasTransformHierarchy)
    {
        for (std::int32_t i = 0; i < binding->nodeTransformCount; ++i)
            if (binding->nodeTransforms[i] == transform)
                return true;
        return false;
    }
    // An exposed entry with node index -1 belongs to no skeleton node, so its transform does not
    // count as a bone.
    for (std::uint32_t i = 0; i < binding->exposedCount; ++i)
        if (binding->exposed[i].transform == transform && binding->exposed[i].nodeIndex != -1)
            return true;
    return false;
}

// The return value tells whether the muscle id is known, not whether a sample exists: a known id
// before any sampling returns true with 0. The value is cleared first, so each failure also leaves
// 0.
bool Animator::GetMuscleValue(int muscleId, float* value) const
{
    *value = 0.0f;
    const Avatar* avatar = GetAvatar();
    if (avatar == nullptr || !avatar->IsHuman())
        return false;
    const int index = kinetra::animation::FindMuscleIndex(std::uint32_t(muscleId));
    // Reads the data set used for sampling clips, which is separate from the m_AvatarDataSet that
    // the other functions use.
    const AvatarDataSet& sample = m_SampleDataSet.m_AvatarDataSet;
    const kinetra::animation::AvatarOutput* output = sample.m_AvatarOutput;
    if (index != -1 && sample.m_IsInitialized && output != nullptr && output->m_HumanPose != nullptr && output->m_MotionOutput != nullptr)
        *value = kinetra::animation::GetMuscleCurveValue(*output->m_HumanPose, output->m_MotionOutput->m_MotionX, index);
    return index != -1;
}

// ---- foot placement

float Animator::GetFeetPivotActive() const
{
    return m_AvatarDataSet.m_IsInitialized ? m_AvatarDataSet.m_AvatarInput->m_FeetPivotActive : 0.0f;
}

// A value set before the data set is initialized is dropped, not kept for later: after setup the
// getter gives the set's own default.
void Animator::SetFeetPivotActive(float active)
{
    if (m_AvatarDataSet.m_IsInitialized)
        m_AvatarDataSet.m_AvatarInput->m_FeetPivotActive = active;
}

bool Animator::GetStabilizeFeet() const
{
    return m_AvatarDataSet.m_IsInitialized && m_AvatarDataSet.m_AvatarInput->m_StabilizeFeet;
}

void Animator::SetStabilizeFeet(bool stabilize)
{
    if (m_AvatarDataSet.m_IsInitialized)
        m_AvatarDataSet.m_AvatarInput->m_StabilizeFeet = stabilize;
}

float Animator::GetPivotWeight() const
{
    // Only read here; it comes from the avatar memory, and 0 stands for a set that has none.
    return m_AvatarDataSet.m_IsInitialized && m_AvatarDataSet.m_AvatarMemory != nullptr ? m_AvatarDataSet.m_AvatarMemory->m_PivotWeight : 0.0f;
}

float Animator::GetLeftFeetBottomHeight() const
{
    // The height belongs to the avatar, so it is available even while the data set is not
    // initialized.
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetLeftFeetBottomHeight() : 0.0f;
}

float Animator::GetRightFeetBottomHeight() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetRightFeetBottomHeight() : 0.0f;
}
