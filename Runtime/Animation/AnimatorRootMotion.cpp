// Root motion of one animation step and the move step that hands it to
// scripts, behaviours, physics bodies or the Transform; and target matching,
// which bends a humanoid's root delta so a body part reaches a given pose.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimatedValueWriting.h"
#include "Runtime/Animation/KinetraMathConversion.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/human/Human.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <algorithm>
#include <cmath>

namespace
{
ProfilerInformation gApplyOnAnimatorMoveMarker("Animator.ApplyOnAnimatorMove", kGroupAnimation, false);
ProfilerInformation gApplyBuiltinRootMotionMarker("Animator.ApplyBuiltinRootMotion", kGroupAnimation, false);

using kinetraconvert::ToFloat4;
using kinetraconvert::ToQuaternionf;
using kinetraconvert::ToVector3f;

math::float4 Normalized(const math::float4& q)
{
    return math::quatNormalizeOrIdentity(q);
}

// Rotation weights of the goals: left foot, right foot, left hand, right hand.
math::float4 GoalOffset(int targetIndex)
{
    return Normalized(kinetra::human::HumanGetGoalOrientationOffset(kinetra::human::Goal(targetIndex - 2)));
}

const int kFirstGoalTarget = 2;
const int kBodyTarget = 1;
} // namespace

// ---- getters

Quaternionf Animator::GetTargetRotation() const
{
    const kinetra::animation::AvatarInput* input = m_AvatarDataSet.m_AvatarInput;
    if (!m_AvatarDataSet.m_IsInitialized || input == nullptr || input->m_TargetIndex < kFirstGoalTarget || input->m_TargetIndex >= kTargetCount)
        return m_TargetRotation;
    return ToQuaternionf(math::quatMul(ToFloat4(m_TargetRotation), GoalOffset(input->m_TargetIndex)));
}

float Animator::GetGravityWeight() const
{
    const kinetra::animation::AvatarOutput* output = m_AvatarDataSet.m_AvatarOutput;
    return m_AvatarDataSet.m_IsInitialized && output != nullptr && output->m_MotionOutput != nullptr ? output->m_MotionOutput->m_GravityWeight : 0.0f;
}

Vector3f Animator::GetAvatarPosition() const
{
    return m_AvatarDataSet.m_IsInitialized ? ToVector3f(m_AvatarDataSet.m_AvatarMemory->m_AvatarX.t) : Vector3f::zero;
}

Quaternionf Animator::GetAvatarRotation() const
{
    return m_AvatarDataSet.m_IsInitialized ? ToQuaternionf(Normalized(m_AvatarDataSet.m_AvatarMemory->m_AvatarX.q)) : Quaternionf::identity();
}

Vector3f Animator::GetAvatarScale() const
{
    return m_AvatarDataSet.m_IsInitialized ? ToVector3f(m_AvatarDataSet.m_AvatarMemory->m_AvatarX.s) : Vector3f::one;
}

// ---- root-motion values of a step

void Animator::ResetRootMotionValues()
{
    m_DeltaPosition = Vector3f::zero;
    m_DeltaRotation = Quaternionf::identity();
    m_Velocity = Vector3f::zero;
    m_AngularVelocity = Vector3f::zero;
}

void Animator::ComputeRootMotionValues()
{
    const AvatarDataSet& set = m_AvatarDataSet;
    if (!set.m_IsInitialized || set.m_AvatarOutput == nullptr || set.m_AvatarOutput->m_MotionOutput == nullptr)
        return;
    kinetra::animation::MotionOutput& motion = *set.m_AvatarOutput->m_MotionOutput;
    const bool human = kinetra::animation::AvatarIsHuman(set.m_AvatarConstant);
    const float h = human ? set.m_AvatarConstant->m_Human->m_Scale : 1.0f;
    if (human)
    {
        motion.m_TargetX.t = motion.m_TargetX.t * math::float4(h, h, h, 1.0f);
        TargetMatch();
        m_CompleteMatchTarget = false;
    }
    const math::trsX& avatarX = set.m_AvatarMemory->m_AvatarX;
    const math::float4 q = Normalized(avatarX.q);
    const math::float4 scale = avatarX.s * math::float4(h, h, h, 0.0f);
    m_DeltaPosition = ToVector3f(math::quatMulVec(q, kinetra::animation::MotionOutputGetDeltaPosition(&motion) * scale));
    m_DeltaRotation = ToQuaternionf(Normalized(kinetra::animation::MotionOutputGetDeltaRotation(&motion)));
    m_Velocity = ToVector3f(math::quatMulVec(q, motion.m_Velocity * scale));
    m_AngularVelocity = ToVector3f(math::quatMulVec(q, motion.m_AngularVelocity));
}

void Animator::ComputeTargetAndPivot()
{
    const AvatarDataSet& set = m_AvatarDataSet;
    if (!set.m_IsInitialized || !kinetra::animation::AvatarIsHuman(set.m_AvatarConstant) || set.m_AvatarOutput->m_MotionOutput == nullptr)
        return;
    const kinetra::animation::MotionOutput& motion = *set.m_AvatarOutput->m_MotionOutput;
    const math::trsX& avatarX = set.m_AvatarMemory->m_AvatarX;
    const float h = set.m_AvatarConstant->m_Human->m_Scale;
    const math::float4 q = Normalized(avatarX.q);
    auto place = [&](const math::float4& point) { return avatarX.t + math::quatMulVec(q, avatarX.s * point); };
    m_TargetPosition = ToVector3f(place(motion.m_TargetX.t));
    m_TargetRotation = ToQuaternionf(Normalized(math::quatMul(avatarX.q, motion.m_TargetX.q)));
    m_PivotPosition = ToVector3f(place(set.m_AvatarMemory->m_Pivot * math::float4(h, h, h, 0.0f)));
}

// ---- the move step

void Animator::WriteRootTransformProperties(Transform& transform)
{
    const NorvoEngine::Animation::AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (generic == nullptr || m_AvatarDataSet.m_AvatarOutput == nullptr || m_AvatarDataSet.m_AvatarOutput->m_DynamicValues == nullptr)
        return;
    if (NorvoEngine::Animation::HasGenericRootTransformPropertyValues(*generic, m_ApplyRootMotion))
        NorvoEngine::Animation::SetGenericRootTransformPropertyValues(*generic, *m_AvatarDataSet.m_AvatarOutput->m_DynamicValues, transform,
                                                                      m_ApplyRootMotion);
}

void Animator::SendRootMotionToTransform(Transform& transform)
{
    transform.SetPositionAndRotationSafe(GetAvatarPosition(), GetAvatarRotation());
}

void Animator::ApplyOnAnimatorMove()
{
    PROFILER_AUTO(gApplyOnAnimatorMoveMarker);
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    SetStateFlag(kInAnimatorMovePass, true);
    if (IsPlayingBack())
    {
        if (m_ApplyRootMotion)
            SendRootMotionToTransform(*transform);
        WriteRootTransformProperties(*transform);
        SetStateFlag(kInAnimatorMovePass, false);
        return;
    }
    bool taken = false;
    if (SupportsOnAnimatorMove())
    {
        const int selfID = GetInstanceID();
        MessageData none;
        gameObject->SendMessageAny(kAnimatorMove, none);
        // The script may have destroyed this animator outright.
        if (Object::IDToPointer(selfID) != this)
            return;
        taken = true;
    }
    {
        const bool previous = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        taken = FireBehaviours(kinetra::statemachine::kStateMove) || taken;
        SetDisableImmediateDestruction(previous);
    }
    // The script or behaviour may have destroyed the object.
    transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr;
    if (transform == nullptr)
    {
        SetStateFlag(kInAnimatorMovePass, false);
        return;
    }
    if (!taken)
    {
        if (m_ApplyRootMotion)
            ApplyBuiltinRootMotion();
        WriteRootTransformProperties(*transform);
    }
    if (m_AvatarDataSet.m_IsInitialized)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.t = ToFloat4(position);
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.q = ToFloat4(rotation);
    }
    SetStateFlag(kInAnimatorMovePass, false);
}

void Animator::ApplyBuiltinRootMotion()
{
    PROFILER_AUTO(gApplyBuiltinRootMotionMarker);
    if (IsPlayingBack() || !IsInAnimatorMovePass())
        return;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetTransformPtr() == nullptr)
        return;
    NorvoEngine::Animation::RootMotionData motion;
    motion.deltaPosition = m_DeltaPosition;
    motion.targetRotation = GetAvatarRotation();
    motion.gravityWeight = GetGravityWeight();
    motion.handled = false;
    MessageData data;
    data.SetData(&motion, kMessageParamAnimatorMove);
    gameObject->SendMessageAny(kAnimatorMoveBuiltin, data);
    if (motion.handled)
        return;
    const NorvoEngine::Animation::AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (generic != nullptr && generic->boundRectTransform && m_Velocity == Vector3f::zero && m_AngularVelocity == Vector3f::zero)
        return;
    SendRootMotionToTransform(*gameObject->GetTransformPtr());
}

// ---- target matching

bool Animator::ReadLayerZeroState(AnimatorStateInfo& info)
{
    AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr && first->GetAnimatorStateInfo(0, kCurrentState, info);
}

bool Animator::IsInMatchTargetState()
{
    if (!m_AvatarDataSet.m_IsInitialized || m_BindingsDataSet.m_GenericBindingConstant == nullptr || !HasAnimatorController())
        return false;
    const kinetra::statemachine::StateMachineConstant* machine = m_ControllerPlayable->GetStateMachineConstant(0);
    if (machine == nullptr || machine->m_StateConstantCount == 0)
        return false;
    AnimatorStateInfo info;
    if (!m_ControllerPlayable->GetAnimatorStateInfo(0, kCurrentState, info))
        return false;
    return m_MatchStateID == info.m_FullPathHash || m_MatchStateID == info.m_PathHash || m_MatchStateID == info.m_NameHash;
}

bool Animator::ShouldInterruptMatchTarget()
{
    if (!IsMatchingTarget())
        return false;
    return !IsInMatchTargetState() || (m_ControllerPlayable != nullptr && m_ControllerPlayable->IsInTransitionInternal(0));
}

void Animator::InterruptMatchTarget(bool completeMatch)
{
    if (completeMatch)
        m_CompleteMatchTarget = true;
    else
    {
        m_MatchStartTime = -1.0f;
        m_MatchStateID = -1;
    }
}

void Animator::SetTarget(int targetIndex, float targetNormalizedTime)
{
    if (!ValidateTargetIndex(targetIndex) || !m_AvatarDataSet.m_IsInitialized || m_BindingsDataSet.m_GenericBindingConstant == nullptr)
        return;
    m_AvatarDataSet.m_AvatarInput->m_TargetIndex = targetIndex;
    m_AvatarDataSet.m_AvatarInput->m_TargetTime = targetNormalizedTime;
}

void Animator::MatchTarget(const Vector3f& matchPosition, const Quaternionf& matchRotation, int targetIndex, const MatchTargetWeightMask& weightMask,
                           float startNormalizedTime, float targetNormalizedTime)
{
    // Matching bends a humanoid's root delta; other avatars have no parts to match.
    if (!ValidateTargetIndex(targetIndex) || IsMatchingTarget() || !m_AvatarDataSet.m_IsInitialized ||
        !kinetra::animation::AvatarIsHuman(m_AvatarDataSet.m_AvatarConstant) ||
        m_BindingsDataSet.m_GenericBindingConstant == nullptr || m_ControllerPlayable == nullptr ||
        m_ControllerPlayable->IsInTransitionInternal(0))
        return;
    AnimatorStateInfo current;
    const float t = m_ControllerPlayable->GetAnimatorStateInfo(0, kCurrentState, current) ? current.m_NormalizedTime : 0.0f;
    const float whole = std::floor(t);
    const float fraction = t - whole;
    float start;
    float end;
    if (startNormalizedTime >= fraction)
    {
        start = whole + startNormalizedTime;
        end = whole + targetNormalizedTime;
    }
    else if (fraction < targetNormalizedTime)
    {
        start = whole + fraction;
        end = whole + targetNormalizedTime;
    }
    else
    {
        start = whole + startNormalizedTime + 1.0f;
        end = whole + targetNormalizedTime + 1.0f;
    }
    AnimatorStateInfo info;
    const bool known = ReadLayerZeroState(info);
    if ((!known || info.m_Loop == 0) && start > targetNormalizedTime)
        return;
    m_MatchTargetWeightMask = weightMask;
    m_MatchStartTime = start;
    m_MatchStateID = known ? info.m_NameHash : 0;
    m_MatchPosition = matchPosition;
    const float squared = matchRotation.x * matchRotation.x + matchRotation.y * matchRotation.y + matchRotation.z * matchRotation.z +
                          matchRotation.w * matchRotation.w;
    m_MatchRotation = squared > 0.0f ? matchRotation : Quaternionf::identity();
    m_AvatarDataSet.m_AvatarInput->m_TargetIndex = targetIndex;
    m_AvatarDataSet.m_AvatarInput->m_TargetTime = start > end ? end + 1.0f : end;
}

void Animator::TargetMatch()
{
    if (IsMatchingTarget() && (!IsInMatchTargetState() || (m_ControllerPlayable != nullptr && m_ControllerPlayable->IsInTransitionInternal(0))))
        m_CompleteMatchTarget = true;
    const AvatarDataSet& set = m_AvatarDataSet;
    if (!set.m_IsInitialized || m_BindingsDataSet.m_GenericBindingConstant == nullptr || !IsMatchingTarget() ||
        set.m_AvatarOutput->m_MotionOutput == nullptr)
        return;
    kinetra::animation::MotionOutput& motion = *set.m_AvatarOutput->m_MotionOutput;
    const math::trsX& avatarX = set.m_AvatarMemory->m_AvatarX;
    const bool human = kinetra::animation::AvatarIsHuman(set.m_AvatarConstant);
    const float h = human ? set.m_AvatarConstant->m_Human->m_Scale : 1.0f;
    const math::trsX delta = kinetra::animation::MotionOutputGetDeltaTransform(&motion);

    float normalizedTime = 0.0f;
    float length = 1.0f;
    const kinetra::animation::ControllerConstant* controller = GetControllerConstant();
    if (m_ControllerPlayable != nullptr && controller != nullptr && controller->m_LayerCount > 0)
    {
        AnimatorStateInfo info;
        if (ReadLayerZeroState(info))
        {
            normalizedTime = info.m_NormalizedTime;
            length = info.m_Length;
        }
        else
            length = 0.0f;
    }
    if (normalizedTime < m_MatchStartTime)
        return;

    const math::float4 q0 = Normalized(avatarX.q);
    const math::float4 q1 = Normalized(math::quatMul(q0, delta.q));
    const math::float4 p1 = avatarX.t + math::quatMulVec(q0, avatarX.s * delta.t * math::float4(h, h, h, 0.0f));
    const math::float4 s1 = avatarX.s * delta.s;

    const kinetra::animation::AvatarInput& input = *set.m_AvatarInput;
    const float remaining = std::max(input.m_TargetTime - normalizedTime, 0.0f);
    float k = 1.0f;
    if (remaining != 0.0f)
        k = std::clamp(length != 0.0f ? (input.m_DeltaTime / length) / remaining : 1.0f, 0.0f, 1.0f);

    const int target = input.m_TargetIndex;
    math::float4 g(0.0f);
    math::float4 r = math::quatIdentity();
    if (m_CompleteMatchTarget)
    {
        k = 1.0f;
        const kinetra::human::HumanPose* pose = set.m_AvatarOutput->m_HumanPose;
        if (target == kBodyTarget && pose != nullptr)
        {
            g = pose->m_RootX.t;
            r = pose->m_RootX.q;
        }
        else if (target >= kFirstGoalTarget && target < kTargetCount && pose != nullptr)
        {
            g = pose->m_GoalArray[target - kFirstGoalTarget].m_X.t;
            r = Normalized(math::quatMul(pose->m_GoalArray[target - kFirstGoalTarget].m_X.q, GoalOffset(target)));
        }
    }
    else
    {
        g = motion.m_TargetX.t;
        r = motion.m_TargetX.q;
        if (target >= kFirstGoalTarget && target < kTargetCount)
            r = Normalized(math::quatMul(r, GoalOffset(target)));
    }

    const math::float4 inverse = math::quatConj(q1);
    const math::float4 lp = math::quatMulVec(inverse, ToFloat4(m_MatchPosition) - p1) / math::float4(s1.x, s1.y, s1.z, 1.0f);
    const math::float4 lr = Normalized(math::quatMul(inverse, ToFloat4(m_MatchRotation)));
    const Vector3f& weights = m_MatchTargetWeightMask.positionXYZWeight;
    const math::float4 c = math::float4(weights.x * k, weights.y * k, weights.z * k, 0.0f) * (lp - g) / math::float4(h, h, h, 1.0f);
    math::float4 e = math::quatMul(lr, math::quatConj(r));
    if (e.w < 0.0f)
        e = math::float4(-e.x, -e.y, -e.z, -e.w);
    const float blend = m_MatchTargetWeightMask.rotationWeight * k;
    const math::float4 identity = math::quatIdentity();
    const math::float4 eBlend = Normalized(identity + (e - identity) * math::float4(blend));
    const math::trsX corrected(delta.t + math::quatMulVec(delta.q, delta.s * c), Normalized(math::quatMul(delta.q, eBlend)), delta.s);
    kinetra::animation::MotionOutputSetDeltaTransform(&motion, corrected);
    if (k >= 1.0f)
    {
        m_MatchStartTime = -1.0f;
        m_MatchStateID = -1;
    }
}
