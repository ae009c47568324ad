/*
 * Holds one node state of its own and copies it to the output on each evaluation. Allocation
 * creates the buffer, a pending pre-process fills it once, and processing then reads it without
 * changing it. While the buffer is missing, neither capture nor output happens.
 */
#include "Runtime/Animation/Director/AnimationPosePlayable.h"

#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/human/HumanPose.h"

using namespace kinetra;
using namespace kinetra::animation;

AnimationPosePlayable::~AnimationPosePlayable()
{
    if (m_Pose != nullptr)
        DestroyAnimationNodeState(m_Pose, m_Allocator);
}

void AnimationPosePlayable::AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant& constant)
{
    // An existing pose is kept, so a second call neither leaks it nor replaces what was captured.
    if (!m_ResourcesAllocated && m_Pose == nullptr)
        m_Pose = CreateAnimationNodeState(*constant.valueArrayConstant, constant.hasRootMotion, constant.isHuman, constant.layersAffectMassCenter,
                                          m_Allocator);
    m_ResourcesAllocated = true;
}

void AnimationPosePlayable::DeallocateResources()
{
    if (m_ResourcesAllocated && m_Pose != nullptr)
    {
        DestroyAnimationNodeState(m_Pose, m_Allocator);
        // The destructor frees a non-null pose, so without this the same state would be destroyed
        // twice.
        m_Pose = nullptr;
    }
    AnimationPlayable::DeallocateResources();
}

void AnimationPosePlayable::PreProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationNodeState* nodeState)
{
    // The request stays pending while either state is missing, so a later call can still capture.
    if (m_CapturePending && nodeState != nullptr && m_Pose != nullptr)
    {
        CopyAnimationNodeState(nodeState, m_Pose, constant.hasRootMotion, constant.isHuman, human::FullBodyMask());
        m_CapturePending = false;
    }
    AnimationPlayable::PreProcessAnimation(constant, nodeState);
}

void AnimationPosePlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                                             const AnimationPlayableEvaluationOutput& output)
{
    if (m_Pose == nullptr)
        return;
    CopyAnimationNodeState(m_Pose, output.nodeState, constant.hasRootMotion, constant.isHuman,
                           input.humanPoseMask != nullptr ? *input.humanPoseMask : human::FullBodyMask());
}
