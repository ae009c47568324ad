/*
 * Plays a single clip as a node of an animation graph. Each frame the node's time is advanced
 * first; evaluation then samples the bound clip at that time into the node's values, mask, motion
 * and human pose, and event preparation reports the stretch between the previous and the current
 * time. Binding finds the clip in the evaluation's clip set and creates the clip memory that
 * sampling needs. A node without bound memory yields defaults or carries the current values on
 * instead. Temporary arrays live in a scratch allocator and are freed before the evaluation
 * returns.
 */
#include "Runtime/Animation/Director/AnimationClipPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Director/AnimationRootMotion.h"
#include "Runtime/kinetra/animation/AnimationSetClip.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/ClipMuscleEvaluation.h"
#include "Runtime/kinetra/animation/ClipValues.h"
#include "Runtime/kinetra/animation/RootMotion.h"
#include "Runtime/kinetra/statemachine/StateMachineMemory.h"
#include "Runtime/kinetra/statemachine/StateMachineMessage.h"

#include <algorithm>

using namespace kinetra;
using namespace kinetra::animation;

namespace
{
    // The clip's time in seconds for a normalised time, as playback maps it.
    float ClipSeconds(const ClipMuscleConstant& clip, float normalizedTime, float cycleOffset, bool loop, float reverse, bool negative,
                      float* normalizedClipTime = nullptr)
    {
        float fraction = 0.0f, cycles = 0.0f;
        // The clip's own cycle offset is added to the caller's. The fraction is the normalised
        // position that loop blending needs; the cycle count is not used.
        const float seconds =
            ComputeClipTime(normalizedTime, clip.m_StartTime, clip.m_StopTime, cycleOffset + clip.m_CycleOffset, loop, reverse, fraction, cycles, negative);
        if (normalizedClipTime != nullptr)
            *normalizedClipTime = fraction;
        return seconds;
    }

    // The clip's reference pose for additive playback, at the motion's place.
    // An array shorter than the clip's curves is not read; without one the
    // reference is the rest pose.
    void SubtractReferencePose(const ClipMuscleConstant& clip, MotionOutput& motion, human::HumanPose& pose)
    {
        human::HumanPose reference;
        const std::uint32_t curves = GetClipCurveCount(clip);
        // The dedicated reference pose comes first and the clip's delta array is the fallback. The
        // extra test for a count above zero keeps a clip without curves from choosing an empty
        // reference pose.
        if (clip.m_ValueArrayReferencePoseCount > 0 && clip.m_ValueArrayReferencePoseCount >= curves && !clip.m_ValueArrayReferencePose.IsNull())
            GetHumanPose(clip, clip.m_ValueArrayReferencePose.Get(), reference);
        else if (clip.m_ValueArrayDeltaCount >= curves && !clip.m_ValueArrayDelta.IsNull())
            GetHumanPose(clip, clip.m_ValueArrayDelta.Get(), reference);
        if (clip.m_Mirror)
        {
            const human::HumanPose unmirrored = reference;
            human::HumanPoseMirror(reference, unmirrored);
        }
        // Places the reference root relative to the current motion, so the subtraction compares
        // two roots in the same space. The product's rotation is normalised again because rounding
        // can move it off unit length.
        reference.m_RootX = math::mul(motion.m_MotionX, reference.m_RootX);
        reference.m_RootX.q = math::normalize(reference.m_RootX.q);
        const human::HumanPose animated = pose;
        human::HumanPoseSub(pose, animated, reference);
        // Goals are reset after the subtraction, so the additive pose carries no goal offsets.
        for (human::HumanGoal& goal : pose.m_GoalArray)
            goal.m_X = math::trsIdentity();
        // Has to come last, since the motion's transform was needed for the reference root above.
        // Cleared, the additive clip adds no motion of its own.
        MotionOutputClear(&motion);
    }
}

AnimationClipPlayable::~AnimationClipPlayable() { ReleaseClipMemory(); }

Object* AnimationClipPlayable::GetAsset() const { return m_Clip; }

// The instance id is stored beside the pointer so that GetLiveClip can later tell whether the clip
// still exists.
void AnimationClipPlayable::SetClip(AnimationClip* clip)
{
    m_Clip = clip;
    m_ClipInstanceID = clip != nullptr ? clip->GetInstanceID() : 0;
}

// Looks the id up and compares addresses without ever reading through the stored pointer, which
// may dangle once the clip is destroyed. Gives null when the id no longer leads to the same
// object.
AnimationClip* AnimationClipPlayable::GetLiveClip() const
{
    return m_Clip != nullptr && Object::IDToPointer(m_ClipInstanceID) == m_Clip ? m_Clip : nullptr;
}

// Advances the time at most once per update. A node reached twice in the same update would
// otherwise move twice and lose the true previous time, which the events and the motion depend on.
// A frame of 0.02 s at speed 2 adds 0.04 s.
void AnimationClipPlayable::PrepareFrame(const FrameData& frameData, Playable* output)
{
    AnimationPlayable::PrepareFrame(frameData, output);
    if (GetPlayState() == kPlayStatePaused || frameData.m_UpdateId == m_LastUpdateId)
        return;
    m_PreviousTime = m_Time;
    m_Time += float(frameData.m_Time - frameData.m_LastTime) * m_Speed;
    m_LastUpdateId = frameData.m_UpdateId;
}

// Frees the memory and clears the pointers together, so a second call does nothing and
// ProcessAnimation falls back to the unbound path. The destructor relies on this after an earlier
// release.
void AnimationClipPlayable::ReleaseClipMemory()
{
    if (m_Memory.m_ClipMemory != nullptr)
        DestroyClipMemory(m_Memory.m_ClipMemory, m_Allocator);
    m_Memory.m_ClipMemory = nullptr;
    m_Memory.m_ClipConstant = nullptr;
    m_Memory.m_ClipBindings = ClipBindings();
}

// Binds the clip to its entry in the evaluation's clip set and creates its sampling memory.
void AnimationClipPlayable::AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant)
{
    if (m_ResourcesAllocated)
        return;
    // Set before the lookups, so a clip that cannot be bound is not searched for again each time;
    // ClearBindings resets the flag and allows another try.
    m_ResourcesAllocated = true;
    if (m_Clip == nullptr || constant.clipBindings == nullptr)
        return;
    const AnimationSetClip* entry = nullptr;
    for (std::uint32_t i = 0; i < constant.clipBindingCount && entry == nullptr; ++i)
    {
        if (constant.clipBindings[i].m_AnimationClip == m_Clip)
            entry = &constant.clipBindings[i];
    }
    const ClipMuscleConstant* clip = entry != nullptr ? m_Clip->GetRuntimeAsset() : nullptr;
    if (clip == nullptr || clip->m_Clip.Get() == nullptr)
        return;
    m_Memory.m_ClipBindings = entry->m_Bindings;
    m_Memory.m_ClipConstant = clip;
    // The memory is sized either for the curves that the bindings use or for all curves of the
    // clip, as the evaluation asks.
    const std::int32_t curves = constant.useBindingCurveCount ? std::int32_t(entry->m_UsedCurveCount) : std::int32_t(GetClipCurveCount(*clip));
    m_Memory.m_ClipMemory = CreateClipMemory(clip->m_Clip.Get(), curves, m_Allocator);
}

// Clears the flag as well as the memory, so the next allocation binds the clip again, possibly
// against a different clip set.
void AnimationClipPlayable::ClearBindings()
{
    if (m_ResourcesAllocated)
    {
        ReleaseClipMemory();
        m_ResourcesAllocated = false;
    }
    AnimationPlayable::ClearBindings();
}

void AnimationClipPlayable::DeallocateResources()
{
    if (m_ResourcesAllocated)
        ReleaseClipMemory();
    AnimationPlayable::DeallocateResources();
}

void AnimationClipPlayable::GetAnimationClips(std::vector<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::GetAnimationClips(clips);
}

// The result of a node with nothing to sample. When defaults are written, the empty mask marks no
// value as set by this node. Otherwise the full mask passes on the current values, or the defaults
// when there are none, so the node holds what was there.
void AnimationClipPlayable::ProcessUnbound(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                                           const AnimationPlayableEvaluationOutput& output) const
{
    AnimationNodeState& state = *output.nodeState;
    if (m_WriteDefaultValues)
        SetValueMask(state.m_NodeValuesMask, false);
    else
    {
        SetValueMask(state.m_NodeValuesMask, true);
        ValueArrayCopy(input.currentValues != nullptr ? input.currentValues : constant.defaultValues, state.m_NodeValues);
    }
    ClearMotionAndHumanPoses(constant, state);
}

// Samples the clip in a fixed order: motion, raw curves, node values, loop and reference data,
// human pose or root motion, and last the additive and loop corrections to the node values.
void AnimationClipPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                                             const AnimationPlayableEvaluationOutput& output)
{
    if (m_Memory.m_ClipConstant == nullptr || m_Memory.m_ClipMemory == nullptr || m_Clip == nullptr)
    {
        ProcessUnbound(constant, input, output);
        return;
    }
    const ClipMuscleConstant& clip = *m_Memory.m_ClipConstant;
    const bool isHuman = constant.isHuman, hasRootMotion = constant.hasRootMotion;
    AnimationNodeState& state = *output.nodeState;
    const AvatarInput* avatarInput = input.avatarInput;
    memory::KinetraAllocator scratch(kMemTempAlloc);

    const float duration = m_Clip->GetAverageDuration();
    ClipMuscleInput muscle{};
    // Converts seconds to clip lengths, so 3 s into a 2 s clip is 1.5. A clip of zero length stays
    // at 0 rather than dividing by zero.
    muscle.m_Time = duration != 0.0f ? m_Time / duration : 0.0f;
    muscle.m_PreviousTime = duration != 0.0f ? m_PreviousTime / duration : 0.0f;
    muscle.m_TargetIndex = avatarInput != nullptr ? std::clamp(avatarInput->m_TargetIndex, 0, 5) : 0;
    muscle.m_TargetTime = avatarInput != nullptr ? avatarInput->m_TargetTime : 0.0f;
    muscle.m_Direction = m_Reverse;
    muscle.m_Mirror = m_Mirror;
    muscle.m_CycleOffset = m_CycleOffset;

    float normalizedClipTime = 0.0f;
    const float clipTime = ClipSeconds(clip, muscle.m_Time, m_CycleOffset, clip.m_LoopTime, m_Reverse, muscle.m_Time < 0.0f, &normalizedClipTime);

    MotionOutput* motion = state.m_MotionOutput;
    if (isHuman && motion != nullptr)
        EvaluateClipMusclePrevTime(clip, muscle, *motion, *m_Memory.m_ClipMemory);
    else if (hasRootMotion && motion != nullptr)
        EvaluateClipRootMotionDeltaX(clip, muscle, *motion, *m_Memory.m_ClipMemory);

    ClipOutput* clipOutput = CreateClipOutput(clip.m_Clip.Get(), scratch);
    ClipInput clipInput;
    clipInput.m_Time = clipTime;
    EvaluateClip(clip.m_Clip.Get(), &clipInput, m_Memory.m_ClipMemory, clipOutput);

    // The values that the clip is laid over: the defaults when they are to be written or nothing
    // else is given, otherwise the current values.
    const ValueArray& source = m_WriteDefaultValues || input.currentValues == nullptr ? *constant.defaultValues : *input.currentValues;
    ValuesFromClip(source, clip, *clipOutput, m_Memory.m_ClipBindings, constant.pptrCurveMappingStride, *state.m_NodeValues,
                   *state.m_NodeValuesMask, !m_WriteDefaultValues);

    const bool loopPose = clip.m_LoopTime && clip.m_LoopBlend;
    ValueArray* starts = nullptr;
    ValueArray* stops = nullptr;
    ValueArray* references = nullptr;
    // Starts and stops serve the loop blend and the references serve additive playback. One call
    // fills all three, so either need creates them all.
    if (loopPose || input.additive)
    {
        starts = CreateValueArray(constant.valueArrayConstant, scratch);
        stops = CreateValueArray(constant.valueArrayConstant, scratch);
        references = CreateValueArray(constant.valueArrayConstant, scratch);
        DeltasFromClip(clip, m_Memory.m_ClipBindings, *state.m_NodeValuesMask, *starts, *stops, *references);
    }

    const AvatarConstant* avatar = constant.avatarConstant;
    const bool hasRootNode = avatar != nullptr && avatar->m_RootMotionBoneIndex != -1;
    if ((isHuman || hasRootMotion) && motion != nullptr)
    {
        if (isHuman && state.m_HumanPose != nullptr)
        {
            EvaluateClipMuscle(clip, muscle, clipOutput->m_Values, *motion, *state.m_HumanPose, *m_Memory.m_ClipMemory);
            if (input.additive)
                SubtractReferencePose(clip, *motion, *state.m_HumanPose);
            // Copied after the additive subtraction, so the base layer pose receives the same
            // result as the human pose.
            if (state.m_BaseLayerHumanPose != nullptr)
                human::HumanPoseCopy(*state.m_BaseLayerHumanPose, *state.m_HumanPose);
        }
        else if (!isHuman && hasRootNode)
        {
            // An additive clip on a non-human rig contributes no root motion.
            if (input.additive)
                MotionOutputClear(motion);
            else if (const skeleton::Skeleton* rootSkeleton = avatar->m_RootMotionSkeleton.Get())
            {
                skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose<math::trsX>(rootSkeleton, scratch);
                skeleton::SkeletonPose* globalPose = skeleton::CreateSkeletonPose<math::trsX>(rootSkeleton, scratch);
                // Reads the node values as sampled, so it must run before the subtraction and loop
                // blend further down change them. Additive clips never get here, so starts and
                // stops are present exactly when the pose loops.
                ComputeRootMotion(*avatar, constant.skeletonTQSMap, *motion, *state.m_NodeValues, starts, stops, *pose, *globalPose, loopPose);
                skeleton::DestroySkeletonPose(globalPose, scratch);
                skeleton::DestroySkeletonPose(pose, scratch);
            }
        }

        const std::int32_t gravity = constant.gravityWeightIndex;
        // A gravity weight animated by the clip wins. The test against -1 comes before the
        // unsigned cast, and the mask shows whether this node really wrote the value. Otherwise
        // the weight follows the clip's vertical blend setting, or is 1 without a human or a root
        // bone.
        if (gravity != -1 && std::uint32_t(gravity) < state.m_NodeValuesMask->m_FloatCount && state.m_NodeValuesMask->m_FloatValues[gravity])
            motion->m_GravityWeight = state.m_NodeValues->m_FloatValues[gravity];
        else if (isHuman || hasRootNode)
            motion->m_GravityWeight = clip.m_LoopBlendPositionY ? 1.0f : 0.0f;
        else
            motion->m_GravityWeight = 1.0f;

        // The division by the frame's delta comes at the end of the evaluation.
        if (avatarInput == nullptr || !avatarInput->m_LinearVelocityBlending)
        {
            // Turns velocities into per-frame amounts: 3 units per second over 0.02 s become 0.06.
            // With linear velocity blending they stay as rates.
            const math::float4 factor(motion->m_DeltaTime);
            motion->m_Velocity = math::float4(motion->m_Velocity) * factor;
            motion->m_AngularVelocity = math::float4(motion->m_AngularVelocity) * factor;
        }
    }

    // The reference is subtracted first, so the loop correction then works on the difference. Both
    // are limited by the node's mask.
    if (input.additive && references != nullptr)
        ValueArraySub(*references, *state.m_NodeValues, state.m_NodeValuesMask);
    if (loopPose)
        ValueArrayLoop(*starts, *stops, *state.m_NodeValues, normalizedClipTime, *state.m_NodeValuesMask);

    // Released in the reverse order of creation; entries stay null when neither looping nor
    // additive playback needed them.
    for (ValueArray* values : {references, stops, starts})
    {
        if (values != nullptr)
            DestroyValueArray(values, scratch);
    }
    DestroyClipOutput(clipOutput, scratch);
}

// Reports which stretch of the clip was played this frame, for the events in it to be found later.
// A weight of zero normally silences the clip, but entering or leaving its state still reports it.
void AnimationClipPlayable::PrepareAnimationEvents(float weight, std::vector<AnimationClipEventInfo>& events)
{
    const bool entering = (m_StateMachineMessage & statemachine::kStateEnter) != 0;
    const bool exiting = (m_StateMachineMessage & statemachine::kStateExit) != 0;
    const ClipMuscleConstant* clip = m_Clip != nullptr ? m_Clip->GetRuntimeAsset() : nullptr;
    if (m_Clip != nullptr && clip != nullptr && m_Clip->HasEvents() && (weight > 0.0f || entering || exiting))
    {
        AnimationClipEventInfo info;
        info.clip = m_Clip;
        info.stateInfo = m_StateInfo;
        info.clipInstanceID = m_Clip->GetInstanceID();
        info.weight = weight;
        info.speed = m_StateInfo.m_SpeedMultiplier * m_Reverse;

        float duration = m_Clip->GetAverageDuration();
        // A clip of zero length is treated as one second long, only to keep the divisions below
        // defined.
        if (duration == 0.0f)
            duration = 1.0f;
        // The sign of the current time is used for both conversions, so the two ends of the
        // stretch are mapped by the same rule.
        const bool negative = m_Time < 0.0f;
        float previous = ClipSeconds(*clip, m_PreviousTime / duration, m_CycleOffset, clip->m_LoopTime, m_Reverse, negative);
        float time = ClipSeconds(*clip, m_Time / duration, m_CycleOffset, clip->m_LoopTime, m_Reverse, negative);
        // The previous time is pushed just outside the clip, to -0.000001 or 1.000001, so that an
        // event exactly on the boundary falls inside the stretch.
        if (entering)
        {
            // Events at the very start fire on entry.
            if (time == 0.0f || previous == 0.0f)
                previous = -1e-6f;
            else if (time == 1.0f || previous == 1.0f)
                previous = 1.000001f;
        }
        else if (exiting && clip->m_LoopTime && m_StateMachineMemory != nullptr)
        {
            const float start = m_StateMachineMemory->m_TransitionStartTime;
            // The time at which the transition out of the state ends: its start mapped to clip
            // seconds, plus its duration.
            const float end = ClipSeconds(*clip, start, m_CycleOffset, true, m_Reverse, start < 0.0f) + m_StateMachineMemory->m_TransitionDuration;
            // An end past the clip's stop time is left alone. Within it, a start at 1.0 s and a
            // duration of 0.25 s set the time to 1.25 s, and a previous time of 1.3 s is pulled
            // back to 1.25 s so the stretch does not run backwards.
            if (end <= clip->m_StopTime)
            {
                time = end;
                previous = std::min(previous, end);
            }
        }
        info.time = time;
        info.previousTime = previous;
        events.push_back(info);
    }
    // The base call comes last, so this clip's entry stands ahead of whatever that call appends.
    AnimationPlayable::PrepareAnimationEvents(weight, events);
}
